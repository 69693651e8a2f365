/*
 * Supplies the shared rules of the charges-due lists (columns, checks, the list's SELECT, row
 * colours) and the guarded writes to the charges-due table. A status change runs in one
 * transaction: the stored status is compared with the loaded one, the room's fixed item gets a
 * newly worked-out period, then the status is written and everything is committed. That period is
 * worked out before the new status is stored, so the caller says through FixedItemPeriodSources
 * how the changing row counts. Both deletes share one conditional statement, so the stored row,
 * not the listed one, decides. The column list feeds both the update object and the SELECT.
 */
#include "charges/ChargeDue.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MoneyText.h"
#include "core/MessageBoxes.h"
#include "core/OneTransaction.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <optional>

namespace {

const QString kPaid = QStringLiteral("已付款");

// Used twice by a status change: when the first read finds another status, and when the write
// itself does.
QString ChangedByOther(const QString& stored)
{
    return QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored + QStringLiteral("，请重新打开窗口刷新数据后再审核");
}

// The footer alone is read as UTF-8 because it can hold Chinese text such as the total label; the
// other literals are plain ASCII codes.
TFieldsData Column(const QString& field, const QString& caption, const char* kind, const char* findKind = "",
                   const char* footer = "", const char* alias = "")
{
    TFieldsData r = FeeColumn(field, caption, QString::fromLatin1(kind));
    r.FindKind = QString::fromLatin1(findKind);
    r.Footer = QString::fromUtf8(footer);
    r.Alias = QString::fromLatin1(alias);
    return r;
}

// Without a caption the field name stands in, so CHARGE_TYPE_ID is captioned "CHARGE_TYPE_ID".
TFieldsData Hidden(const QString& field, const QString& caption = {})
{
    return FeeColumn(field, caption.isEmpty() ? field : caption, QStringLiteral("C"), false);
}

// A date as the tables hold it, whatever the backend hands back.
QDate DateOf(const zq::Value& v)
{
    // Null becomes an invalid QDate, which the callers test with isValid(). Only the first ten
    // characters are parsed, so "2024-03-31 00:00:00" gives 2024-03-31; text that is not an ISO
    // date also ends up invalid.
    if (v.isNull()) return {};
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The way back from DateOf: an invalid date is written as null, which is how a fixed item without
// a period is stored.
zq::Value DateValue(const QDate& d) { return d.isValid() ? zq::Value(d.toString(Qt::ISODate)) : zq::Value(); }

// The period of the group with the latest start date, and that group's latest end. A group
// without a start date counts as the earliest.
struct Period {
    QDate start;
    QDate end;
    bool found = false;
};

// Expects a start date in column 0 and that group's latest end in column 1, in any row order. For
// the groups (null, 2024-12-31), (2024-01-01, 2024-01-31) and (2024-02-01, 2024-02-29) the result
// is February, although the first group ends later. No rows leave both dates invalid.
Period LatestPeriod(const zq::ResultRows& groups)
{
    Period p;
    for (const auto& row : groups.rows) {
        const QDate start = DateOf(row[0]);
        const QDate end = DateOf(row[1]);
        // The first row is taken whatever it holds; after that only a valid start can replace the
        // one kept, so a group without a start survives only when no other group has one.
        const bool later = !p.found || (start.isValid() && (!p.start.isValid() || start > p.start));
        if (later) {
            p.start = start;
            p.end = end;
            p.found = true;
        }
    }
    return p;
}

// `exists` tells a deleted row from one whose status is empty or null, since both return an empty
// string.
QString StoredStatus(zq::Database& db, const QString& oughtId, bool* exists)
{
    const zq::ResultRows rows = db.Select(
        QStringLiteral("SELECT STATUS FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID"),
        {{QStringLiteral("ID"), oughtId}});
    *exists = !rows.isEmpty();
    return *exists ? rows.rows.front().front().toString() : QString();
}

// The one statement of a delete: the row goes only while it is unverified and unpaid.
qint64 DeleteIfFree(zq::Database& db, const QString& oughtId)
{
    // Returns the number of rows deleted: 1 when the row was free, 0 when it is gone, has another
    // status or has a bill line. Testing and deleting in one statement leaves no gap between a
    // check and the delete.
    return db.Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID AND STATUS = :FREE "
                                  "AND NOT EXISTS (SELECT 1 FROM ZQ_CLIENT_PAY_DETAIL_TABLE D "
                                  "WHERE D.CHARGE_OUGHT_ID = :ID)"),
                   {{QStringLiteral("ID"), oughtId}, {QStringLiteral("FREE"), ChargeDueUnverified}});
}

// Keeps a dataset event aside while a handler of the caller's stands in for it.
struct KeepEvent {
    // Holds a reference to the slot, so the slot must outlive this object. The destructor puts the
    // saved handler back on an exception as well as on a normal return.
    zq::DatasetEvent& slot;
    zq::DatasetEvent saved;
    explicit KeepEvent(zq::DatasetEvent& s) : slot(s), saved(s) {}
    ~KeepEvent() { slot = std::move(saved); }
};

} // namespace

// These are the names SetUpChargeDueQuery hands to the update object and ChargeDueListSelect reads
// from alias A. A name added here must therefore exist in the table itself; joined or derived
// columns belong in the rules instead.
const QStringList& ChargeDueColumns()
{
    static const QStringList columns = {
        QStringLiteral("CHARGE_OUGHT_ID"),    QStringLiteral("ROOM_RECORD_ID"),    QStringLiteral("CHARGE_MONTH"),
        QStringLiteral("CLIENT_NAME"),        QStringLiteral("CHARGE_ITEM_NAME"),  QStringLiteral("CHARGE_TYPE_ID"),
        QStringLiteral("CHARGE_START_DATE"),  QStringLiteral("CHARGE_START_DATA"), QStringLiteral("CHARGE_END_DATE"),
        QStringLiteral("CHARGE_END_DATA"),    QStringLiteral("CHARGE_MOVE_DATA"),  QStringLiteral("CHARGE_MIN_NUMBER"),
        QStringLiteral("CHARGE_WEAR"),        QStringLiteral("CHARGE_MONTH_NUMBER"), QStringLiteral("CHARGE_SUM_DATA"),
        QStringLiteral("CHARGE_PRICE"),       QStringLiteral("CHARGE_MONEY"),      QStringLiteral("CHARGE_PAY_MONEY"),
        QStringLiteral("CHARGE_OWE_MONEY"),   QStringLiteral("CHARGE_EXPLAIN"),    QStringLiteral("CHARGE_LIMIT_DATE"),
        QStringLiteral("STATUS"),             QStringLiteral("NOTE"),              QStringLiteral("CREATE_NAME"),
        QStringLiteral("CREATE_DATE"),        QStringLiteral("EDIT_NAME"),         QStringLiteral("EDIT_DATE"),
        QStringLiteral("VERIFY_NAME"),        QStringLiteral("VERIFY_DATE"),
    };
    return columns;
}

TFieldsDataArray RoomChargeDueFieldsData(const QString& clientCaption)
{
    // The register's columns but the room's own: the list is one room's. It joins the room,
    // which has a CLIENT_NAME of its own, so conditions name the charge due's columns.
    std::vector<TFieldsData> rules;
    // The room number's caption can be empty because the ROOM_ID rule is dropped in the loop
    // below.
    const TFieldsDataArray all = RegisterChargeDueFieldsData(QString(), clientCaption);
    // Each rule is copied, as its alias is changed before it goes into the new list.
    for (TFieldsData r : *all) {
        if (r.FieldName == QLatin1String("CLIENT_ROOM_ADD") || r.FieldName == QLatin1String("ROOM_ADD") ||
            r.FieldName == QLatin1String("ROOM_ID"))
            continue;
        // CHARGE_TYPE_NAME comes from a subselect and is no column of the charge due, so alias A
        // would be wrong for it.
        if (r.FieldName != QLatin1String("CHARGE_TYPE_NAME")) r.Alias = QStringLiteral("A");
        rules.push_back(r);
    }
    return MakeRules<TFieldsData>(std::move(rules));
}

// The order of these rules is also the column order of ChargeDueListSelect when it is called
// without rules, and RoomChargeDueFieldsData derives its list from them. Alias A marks columns of
// the charge due and B those of the room, matching the FROM clause of that SELECT.
TFieldsDataArray RegisterChargeDueFieldsData(const QString& roomIdCaption, const QString& clientCaption)
{
    TFieldsData status = Column(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "B", "合计", "A");
    status.Width = 8;
    // The two choices must stay the same texts as ChargeDueUnverified and ChargeDueVerified, which
    // the status guards compare with the stored value.
    status.AltText = QStringLiteral("未审核;已审核");
    status.Required = true;
    TFieldsData month = Column(QStringLiteral("CHARGE_MONTH"), QStringLiteral("费用年月"), "C", "T", "", "A");
    month.Required = true;
    TFieldsData item = Column(QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("收费项目"), "C", "DT", "", "A");
    item.Required = true;
    TFieldsData type = Column(QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("收费类别"), "C", "BS");
    type.Required = true;
    TFieldsData address = Hidden(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"));
    return MakeRules<TFieldsData>({
        status,
        address,
        Column(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), "C", "T", "@Count", "B"),
        Column(QStringLiteral("ROOM_ID"), roomIdCaption, "C", "T", "", "B"),
        Column(QStringLiteral("CLIENT_NAME"), clientCaption, "C", "T", "", "A"),
        month,
        item,
        type,
        Column(QStringLiteral("CHARGE_START_DATE"), QStringLiteral("起始日期"), "D", "D", "", "A"),
        Column(QStringLiteral("CHARGE_START_DATA"), QStringLiteral("起始表数"), "N", "T", "", "A"),
        Column(QStringLiteral("CHARGE_END_DATE"), QStringLiteral("终止日期"), "D", "D", "", "A"),
        Column(QStringLiteral("CHARGE_END_DATA"), QStringLiteral("终止表数"), "N", "T", "", "A"),
        Column(QStringLiteral("CHARGE_MOVE_DATA"), QStringLiteral("用量"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_WEAR"), QStringLiteral("分摊耗损"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_MIN_NUMBER"), QStringLiteral("最小用量"), "N"),
        Column(QStringLiteral("CHARGE_MONTH_NUMBER"), QStringLiteral("计费次数"), "N", "T"),
        Column(QStringLiteral("CHARGE_SUM_DATA"), QStringLiteral("合计用量"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_PRICE"), QStringLiteral("收费价格"), "N", "T", "", "A"),
        Column(QStringLiteral("CHARGE_MONEY"), QStringLiteral("收费金额"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_PAY_MONEY"), QStringLiteral("已交金额"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_OWE_MONEY"), QStringLiteral("未交金额"), "N", "T", "@Sum", "A"),
        Column(QStringLiteral("CHARGE_EXPLAIN"), QStringLiteral("收费说明"), "C"),
        Column(QStringLiteral("CHARGE_LIMIT_DATE"), QStringLiteral("交费期限"), "D", "D", "", "A"),
        Column(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", "T", "", "A"),
        Column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", "T", "", "A"),
        Column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", "D", "", "A"),
        Column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", "T", "", "A"),
        Column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", "D", "", "A"),
        Column(QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员"), "C", "T", "", "A"),
        Column(QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), "D", "D", "", "A"),
        Hidden(QStringLiteral("CHARGE_TYPE_ID")),
        Hidden(QStringLiteral("ROOM_RECORD_ID")),
        Hidden(QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("序号")),
    });
}

// Changes the caller's rules in place. Nothing happens while FinanceFormat is off or without
// rules, and names in `fields` that have no rule are passed over.
void ApplyFinanceFormat(TFieldsDataArray& rules, int width, int digits, const QStringList& fields)
{
    if (!FinanceFormat || !rules) return;
    for (TFieldsData& r : *rules) {
        if (!fields.contains(r.FieldName)) continue;
        r.Width = width;
        r.DigitCells = true;
        r.DigitCount = digits;
    }
}

// The resident is part of the first key, so the same room, month and item may occur again under
// another resident's name.
TCheckDataArray ChargeDueCheckData()
{
    return MakeRules<TCheckData>({
        FeeUniqueCheck(ChargeDueTable,
                       {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("CHARGE_MONTH"), QStringLiteral("CHARGE_ITEM_NAME"),
                        QStringLiteral("CLIENT_NAME")},
                       ChargeItemCaption + QStringLiteral("重复,该费用年月该物业已有该") + ChargeItemCaption + QStringLiteral("记录")),
        FeeUniqueCheck(ChargeDueTable, {QStringLiteral("CHARGE_OUGHT_ID")}, QStringLiteral("纪录编号重复")),
    });
}

// A new row starts unverified, which is the state in which it can be edited and in which
// DeleteIfFree will remove it.
TInsertDataArray ChargeDueInsertData()
{
    std::vector<TInsertData> rules = FeeCreatedBy();
    rules.push_back(FeeStamp(QStringLiteral("CHARGE_OUGHT_ID"), QString()));
    rules.push_back(FixedValueRule(QStringLiteral("STATUS"), ChargeDueUnverified));
    return MakeRules<TInsertData>(std::move(rules));
}

TEditDataArray ChargeDueEditData() { return RecordEditRules(); }

void SetUpChargeDueQuery(TZQQuery& query, const QStringList& keys)
{
    query.SetTableName(ChargeDueTable);
    // A query without an update object is left without one; the table name, checks and status
    // guard are set all the same.
    if (query.UpdateObject) *query.UpdateObject = zq::UpdateSql::ForTable(ChargeDueTable, ChargeDueColumns(), keys);
    query.SetCheckData(ChargeDueCheckData());
    query.SetStatusEditValue(ChargeDueUnverified);
    query.ActiveStatus = true;
}

// Counts lines whatever the status of their bill, so an unpaid bill also blocks an unverify or a
// delete. This is stricter than the period calculation, which looks at paid bills.
int BillLinesOf(zq::Database& db, const QString& oughtId)
{
    return int(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE CHARGE_OUGHT_ID = :ID"),
                              {{QStringLiteral("ID"), oughtId}})
                   .toInt());
}

// ---------------------------------------------------------------- the fixed item's period

FixedItemPeriod WorkOutFixedItemPeriod(zq::Database& db, const FixedItemPeriodSources& s)
{
    // Move starts out false, so every early return below means that the fixed item is left alone.
    FixedItemPeriod out;
    const QDate end = QDate::fromString(s.EndDate.left(10), Qt::ISODate);
    if (!end.isValid()) return out;
    const zq::Params item{{QStringLiteral("ROOM"), s.RoomRecordId}, {QStringLiteral("ITEM"), s.ItemName}};
    const zq::ResultRows fixed = db.Select(QStringLiteral("SELECT PRIOR_END_DATE FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                                                          "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME = :ITEM"),
                                           item);
    // The room has no fixed item of this name, so there is no period to keep.
    if (fixed.isEmpty()) return out;
    // Only a strictly later end stops the move. With a stored end of 2024-06-30, a row ending
    // 2024-03-31 changes nothing, but a row ending 2024-06-30 goes on: it may be the one that set
    // the period, and unverifying it must be able to take the period back.
    const QDate prior = DateOf(fixed.rows.front().front());
    // Paid up beyond this row already: whichever way its status goes, the item stays.
    if (prior.isValid() && prior > end) return out;

    // A copy, because the bill-line query below starts from the same room and item but binds other
    // names.
    zq::Params dueParams = item;
    dueParams.ParamByName(QStringLiteral("VERIFIED")).SetAsString(ChargeDueVerified);
    dueParams.ParamByName(QStringLiteral("ID")).SetAsString(s.OughtId);
    // Only the room's own rows are read: the item and the status are compared as
    // expressions, so that no index of theirs is taken (without statistics the engine would
    // otherwise walk every charge due of the item, or of the status, of the whole estate).
    const QString counted = s.OughtCounts ? QStringLiteral("(STATUS || '' = :VERIFIED OR CHARGE_OUGHT_ID = :ID)")
                                          : QStringLiteral("STATUS || '' = :VERIFIED AND CHARGE_OUGHT_ID <> :ID");
    // The changing row still has its old status in the table at this point. When it is being
    // verified it is let in by its ID although it is stored unverified; when it is being
    // unverified it is kept out by its ID although it is stored verified. Without this the result
    // would describe the state before the change.
    const Period due = LatestPeriod(db.Select(
        QStringLiteral("SELECT CHARGE_START_DATE, MAX(CHARGE_END_DATE) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                       "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME || '' = :ITEM AND ") +
            counted + QStringLiteral(" GROUP BY CHARGE_START_DATE"),
        dueParams));

    zq::Params lineParams = item;
    lineParams.ParamByName(QStringLiteral("PAID")).SetAsString(kPaid);
    QString paid = QStringLiteral("M.STATUS || '' = :PAID");
    // The added line counts although its bill is not yet stored as paid. The brackets around the
    // OR are needed: the exclusion appended below must apply to both sides of it, and the
    // conditions before it must too.
    if (!s.CountedPayRecordId.isEmpty()) {
        paid = QStringLiteral("(") + paid + QStringLiteral(" OR (D.PAY_RECORD_ID = :LINEBILL AND D.DETAIL_RECORD_ID = :LINE))");
        lineParams.ParamByName(QStringLiteral("LINEBILL")).SetAsString(s.CountedPayRecordId);
        lineParams.ParamByName(QStringLiteral("LINE")).SetAsInteger(s.CountedDetailId);
    }
    if (!s.ExcludedPayRecordId.isEmpty()) {
        paid += QStringLiteral(" AND D.PAY_RECORD_ID <> :EXCLUDED");
        lineParams.ParamByName(QStringLiteral("EXCLUDED")).SetAsString(s.ExcludedPayRecordId);
    }
    // The room is taken from the bill and the item from its line, as a bill can hold lines of
    // several items.
    const Period line = LatestPeriod(db.Select(
        QStringLiteral("SELECT D.CHARGE_START_DATE, MAX(D.CHARGE_END_DATE) FROM ZQ_CLIENT_PAY_MASTER_TABLE M, "
                       "ZQ_CLIENT_PAY_DETAIL_TABLE D WHERE D.PAY_RECORD_ID = M.PAY_RECORD_ID AND M.ROOM_RECORD_ID = :ROOM "
                       "AND D.CHARGE_ITEM_NAME || '' = :ITEM AND ") +
            paid + QStringLiteral(" GROUP BY D.CHARGE_START_DATE"),
        lineParams));

    // From here on the item is rewritten even if neither source has a period. Unverifying the only
    // charge due of an item without paid lines gives three null dates, which clears the stored
    // period.
    out.Move = true;
    out.Start = due.start;
    out.End = due.end;
    // The later end wins; on equal ends the charges due's period stands.
    if (line.end.isValid() && (!out.End.isValid() || line.end > out.End)) {
        out.Start = line.start;
        out.End = line.end;
    }
    // An end of 2024-03-31 gives a reminder on 2024-04-01; without an end the reminder stays null.
    if (out.End.isValid()) out.Reminder = out.End.addDays(1);
    return out;
}

// Opens no transaction of its own, so a caller that wants the period and its own change kept
// together must call it inside one and give up the commit on false. Only database errors are
// turned into a message; other exceptions pass through.
bool UpdateRoomChargeItemPeriod(zq::Database& db, const FixedItemPeriodSources& sources, const QString& roomText,
                                QString* failure)
{
    try {
        const FixedItemPeriod p = WorkOutFixedItemPeriod(db, sources);
        // Nothing to move counts as success, so the caller's status change still goes ahead.
        if (!p.Move) return true;
        db.Exec(QStringLiteral("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = :S, PRIOR_END_DATE = :E, "
                               "CHARGE_AWAKE_DATE = :A WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME = :ITEM"),
                {{QStringLiteral("S"), DateValue(p.Start)},
                 {QStringLiteral("E"), DateValue(p.End)},
                 {QStringLiteral("A"), DateValue(p.Reminder)},
                 {QStringLiteral("ROOM"), sources.RoomRecordId},
                 {QStringLiteral("ITEM"), sources.ItemName}});
        return true;
    } catch (const zq::DbError&) {
        const QString text = QStringLiteral("物业位置: ") + roomText + QStringLiteral("\r\n收费项目: ") + sources.ItemName +
                             QStringLiteral("\n\r修改该物业该项收费的提醒日期发生错误");
        if (failure)
            *failure = text;
        else
            ShowHintBox(text);
        return false;
    }
}

// ---------------------------------------------------------------- status changes and deletes

QString RoomText(const QString& roomAdd, const QString& roomId, const QString& clientName)
{
    return roomAdd + roomId + QLatin1Char(' ') + clientName;
}

StatusChangeOutcome ChangeChargeDueStatus(TZQQuery& query, const QString& status, const QString& roomText,
                                          QString* refusal)
{
    // Without a current row the call is refused silently: no message is shown and `refusal` is not
    // touched.
    if (!query.Active() || query.IsEmpty()) return StatusChangeOutcome::Refused;
    // The message goes to one place only: into `refusal` when the caller gave it, otherwise into a
    // hint box.
    auto refuse = [refusal](const QString& text) {
        if (refusal)
            *refusal = text;
        else
            ShowHintBox(text);
        return StatusChangeOutcome::Refused;
    };
    zq::Database& db = query.Db();
    const QString id = query.FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString();
    const QString loaded = query.FieldByName(QStringLiteral("STATUS")).AsString();
    FixedItemPeriodSources sources;
    sources.RoomRecordId = query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    sources.ItemName = query.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    sources.EndDate = query.FieldByName(QStringLiteral("CHARGE_END_DATE")).AsString();
    sources.OughtId = id;
    // Tells the period calculation to count this row as it will be after the change, since the
    // status is written later.
    sources.OughtCounts = status == ChargeDueVerified;

    // The period and the status go together or not at all, and only over the status this
    // window loaded: a row another workstation changed meanwhile keeps what it holds.
    // A refusal is told once the transaction is rolled back.
    const bool written = InOneTransaction(db, [&](zq::Transaction& t) {
        bool exists = false;
        const QString stored = StoredStatus(db, id, &exists);
        if (!exists) {
            refuse(DeletedByOtherText);
            return;
        }
        // Catches a change made since the list was loaded, before the period is touched.
        if (stored != loaded) {
            refuse(ChangedByOther(stored));
            return;
        }
        // Bill lines stand in the way of taking a verification back, not of giving one.
        if (status != ChargeDueVerified && BillLinesOf(db, id) > 0) {
            refuse(QStringLiteral("有该应收费用的收费记录，该应收费用不能取消审核"));
            return;
        }
        // On false the message has already been shown, so `refusal` stays as it was; returning
        // without the commit keeps the status unwritten too.
        if (!UpdateRoomChargeItemPeriod(db, sources, roomText)) return;
        // The write can still find a different status from the one read above. It then reports the
        // stored one, and an empty text is taken to mean that the row has gone.
        const TZQQuery::StatusResult result = query.ChangeStatus({status, true, {}, true});
        if (!result.written) {
            refuse(result.stored.isEmpty() ? DeletedByOtherText : ChangedByOther(result.stored));
            return;
        }
        // The only commit. Each return above it leaves the period and the status as they were.
        t.commit();
    });
    return written ? StatusChangeOutcome::Written : StatusChangeOutcome::Refused;
}

// Returns true or does not return normally: every refusal leaves through zq::Abort, so callers
// need no branch for false.
bool DeleteChargeDue(TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) zq::Abort();
    zq::Database& db = query.Db();
    const QString id = query.FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString();
    const QString loaded = query.FieldByName(QStringLiteral("STATUS")).AsString();
    // The handler set below refers to this function's local variables, so it must not stay on the
    // query after the call; `keep` puts the window's own handler back on every way out.
    KeepEvent keep(query.BeforeDelete);
    const zq::DatasetEvent window = keep.saved;
    // After the guard and the question (asked before the transaction opens), inside the
    // delete's transaction: the row goes by one conditional statement, and the query then
    // sends no delete of its own.
    query.BeforeDelete = [&](zq::Dataset& ds) {
        // The window's own handler runs first, so it can still stop the delete before anything is
        // sent to the database.
        if (window) window(ds);
        // Exactly one deleted row means success. The flag tells the query that the stored row is
        // already gone.
        if (DeleteIfFree(db, id) == 1) {
            query.StoredRowDeleted = true;
            return;
        }
        // The conditional delete does not say why it found nothing, so the reason is looked up
        // afterwards: bill lines first, then a deleted row, then a status changed by someone else.
        if (BillLinesOf(db, id) > 0) {
            ShowHintBox(QStringLiteral("有该应收费用的收费记录，该应收费用不能删除"));
            zq::Abort();
        }
        bool exists = false;
        const QString stored = StoredStatus(db, id, &exists);
        if (!exists) {
            query.RefuseDelete(DeletedByOtherText);
        } else if (stored != loaded) {
            query.RefuseDelete(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        } else {
            // Stored and loaded status agree and no bill line exists, so the row is simply not
            // unverified, for instance a verified one.
            ShowHintBox(QStringLiteral("状态为：  “ ") + stored + QStringLiteral(" ”   的记录不能删除"));
        }
        zq::Abort();
    };
    if (!query.DeleteInOneTransaction()) zq::Abort();
    return true;
}

// Rows that are verified or have bill lines are skipped without a message; the caller can tell
// from the returned count being smaller than the list.
int DeleteUnverifiedChargeDues(TZQQuery& query, const std::function<void(int)>& step)
{
    if (!query.Active() || query.IsEmpty()) return 0;
    zq::Database& db = query.Db();
    const zq::Field& idField = query.FieldByName(QStringLiteral("CHARGE_OUGHT_ID"));
    const int idNo = idField.FieldNo();
    // The deletes go straight to the database and leave the loaded list alone, so this count and
    // the row numbers stay valid throughout the loop.
    const int rows = query.RecordCount();
    int deleted = 0;
    {
        // The block ends the transaction before the list is reopened. An exception from a delete
        // or from `step` leaves it before the commit, and then the list is not reopened either.
        zq::Transaction t(db);
        for (int row = 0; row < rows; ++row) {
            // Told before the row's delete is tried, so the number is progress through the list
            // and not a count of deleted rows.
            if (step) step(row + 1);
            // The stored status decides, not the one listed: a row verified meanwhile by
            // another workstation stays.
            deleted += int(DeleteIfFree(db, query.CellValue(row, idNo).toString()));
        }
        t.commit();
    }
    // The list still shows the deleted rows until it is read again.
    query.CloseQuery();
    query.OpenWithHooks();
    return deleted;
}

// ---------------------------------------------------------------- the lists

QString ChargeDueListSelect(const TFieldsDataArray& rules)
{
    // The rules' names come first, then the table's columns, then the joined ones, so the result
    // holds every column even if the rules name only a few.
    const TFieldsDataArray order = rules ? rules : RegisterChargeDueFieldsData(QString(), QString());
    QStringList names;
    for (const TFieldsData& r : *order) names << r.FieldName;
    for (const QString& c : ChargeDueColumns()) names << c;
    for (const char* c : {"ROOM_ADD", "ROOM_ID", "ROOM_ORDER", "CLIENT_ROOM_ADD", "CHARGE_TYPE_NAME"}) names << QString::fromLatin1(c);
    // The first occurrence of a name is kept, which preserves the rules' order. With rules STATUS,
    // NOTE the SELECT begins with these two, and neither comes again among the table's columns.
    names.removeDuplicates();
    const QStringList table = ChargeDueColumns();
    QStringList columns;
    // The order of the branches matters: ROOM_RECORD_ID is in both tables and starts with ROOM_,
    // but the table's own columns are tested first, so it is read from A. A name that fits no
    // branch is left out of the SELECT.
    for (const QString& n : names) {
        // COALESCE is needed because joining a null with || gives null, so one missing part would
        // blank the whole address.
        if (n == QLatin1String("CLIENT_ROOM_ADD"))
            columns << QStringLiteral("COALESCE(B.ROOM_ADD, '') || COALESCE(B.ROOM_ID, '') || ' ' || COALESCE(A.CLIENT_NAME, '') "
                                      "AS CLIENT_ROOM_ADD");
        else if (n == QLatin1String("CHARGE_TYPE_NAME"))
            columns << QStringLiteral("(SELECT C.CHARGE_TYPE_NAME FROM ZQ_CHARGE_TYPE_TABLE C WHERE C.CHARGE_TYPE_ID = "
                                      "A.CHARGE_TYPE_ID) AS CHARGE_TYPE_NAME");
        else if (table.contains(n))
            columns << QStringLiteral("A.") + n;
        else if (n.startsWith(QLatin1String("ROOM_")))
            columns << QStringLiteral("B.") + n;
    }
    // The WHERE already holds the join condition, so callers can append " AND ..." directly. A
    // charge due whose room does not exist is not listed.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
}

// The unverified colour is decided first, so an overdue unverified row still gets that one. An
// invalid colour is returned for a row out of range or a list without the needed columns.
QColor ChargeDueRowColour(const zq::Dataset& ds, int row)
{
    const zq::Field* status = ds.FindField(QStringLiteral("STATUS"));
    if (!status || row < 0 || row >= ds.RecordCount()) return {};
    if (ds.CellText(row, *status) == ChargeDueUnverified) return ColorFromBgr(0x00FFD2FF);
    const zq::Field* owe = ds.FindField(QStringLiteral("CHARGE_OWE_MONEY"));
    const zq::Field* limit = ds.FindField(QStringLiteral("CHARGE_LIMIT_DATE"));
    if (!owe || !limit) return {};
    const QDate due = QDate::fromString(ds.CellText(row, *limit).left(10), Qt::ISODate);
    // The working date decides what is overdue, with the system date only when it cannot be
    // parsed. A deadline of 2024-03-31 is already coloured on that day, provided the amount owed
    // is above zero.
    const QDate today = QDate::fromString(WorkDate.left(10), Qt::ISODate);
    if (MoneyTextToNumber(ds.CellText(row, *owe)) > Decimal(0) && due.isValid() &&
        due <= (today.isValid() ? today : QDate::currentDate()))
        return ColorFromBgr(0x00CBD3FE);
    return {};
}

// Replaces any handler already set on the grid. The new one keeps a reference to the grid and
// looks up its dataset at each call, so a dataset assigned later is painted as well.
void PaintChargeDueRows(TZQNDBGrid& grid)
{
    grid.OnApplyCellAttr = [&grid](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Dataset* ds = grid.DataSet();
        if (!ds) return;
        const QColor colour = ChargeDueRowColour(*ds, state.index.row());
        if (!colour.isValid()) return;
        // A selected cell keeps its selection background and shows the row's colour in the text;
        // otherwise the colour fills the background and the pen is set to the normal text colour.
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(colour);
        } else {
            state.backgroundBrush = colour;
            canvas.setPen(grid.palette().color(QPalette::WindowText));
        }
    };
}
