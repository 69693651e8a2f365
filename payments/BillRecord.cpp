/*
 * Sets up the query of a bill and the query of its lines, and answers questions about the stored
 * bills. The set-up functions build insert, edit and check rules and update statements from shared
 * column lists and install them on the TZQQuery they are given. The installed rules stay editable:
 * SetBillRenumbering and RestrictLineNumbers look one up by field name and change it in place, so
 * they have an effect only after the set-up. The last functions read status, total and charge-due
 * use straight from the database, so they see what other workstations have saved rather than what
 * the open datasets hold.
 */
#include "payments/BillRecord.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "fees/FeeRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardLists.h"

namespace {

const QString kNumberField = QStringLiteral("CLIENT_PAY_ID");
const QString kNumberTaken = QStringLiteral("单据编号重复");

// Points into the rule array the query holds, so a change through the result changes the query's
// own check although the query is passed const. Null when no rules are set or none of them is for
// the bill number; both callers handle that. Do not keep the pointer across a SetCheckData.
TCheckData* NumberRule(const TZQQuery& bill)
{
    const TCheckDataArray& rules = bill.CheckData();
    if (!rules) return nullptr;
    for (TCheckData& c : *rules)
        if (c.FieldName == kNumberField) return &c;
    return nullptr;
}

} // namespace

// Yearly matters only together with On: BillInsertData looks at it only when it adds the number
// rule.
BillNumbering BillNumbering::FromSettings()
{
    BillNumbering n;
    n.On = IsParameterOn(QStringLiteral("物业收费单据"));
    n.Yearly = IsParameterOn(QStringLiteral("物业单据按年编号"));
    return n;
}

// Both update objects of the bill are built from this list, so a column missing here is missing
// from the statements of the ordinary and of the status write. It is built on the first call and
// shared afterwards.
const QStringList& BillColumns()
{
    static const QStringList columns = {
        QStringLiteral("PAY_RECORD_ID"),        QStringLiteral("ROOM_RECORD_ID"),        QStringLiteral("CLIENT_PAY_ID"),
        QStringLiteral("CLIENT_PAY_DATE"),      QStringLiteral("CLIENT_NAME"),           QStringLiteral("CLIENT_PAY_MODEL"),
        QStringLiteral("CLIENT_PAY_MONEY"),     QStringLiteral("CLIENT_PRIOR_SURPLUS"),  QStringLiteral("CLIENT_SUM_PAY_MONEY"),
        QStringLiteral("CLIENT_REAL_PAY_MONEY"), QStringLiteral("CLIENT_CURRENTLY_SURPLUS"), QStringLiteral("EMPLOYEE_NAME_PAY"),
        QStringLiteral("NOTE"),                 QStringLiteral("STATUS"),                QStringLiteral("CREATE_NAME"),
        QStringLiteral("CREATE_DATE"),          QStringLiteral("EDIT_NAME"),             QStringLiteral("EDIT_DATE"),
        QStringLiteral("VERIFY_NAME"),          QStringLiteral("VERIFY_DATE"),
    };
    return columns;
}

const QStringList& BillLineColumns()
{
    static const QStringList columns = {
        QStringLiteral("PAY_RECORD_ID"),       QStringLiteral("DETAIL_RECORD_ID"),     QStringLiteral("CHARGE_ITEM_NAME"),
        QStringLiteral("CHARGE_TYPE_ID"),      QStringLiteral("CHARGE_START_DATE"),    QStringLiteral("CHARGE_END_DATE"),
        QStringLiteral("CHARGE_START_DATA"),   QStringLiteral("CHARGE_END_DATA"),      QStringLiteral("CHARGE_MOVE_DATA"),
        QStringLiteral("CHARGE_MIN_NUMBER"),   QStringLiteral("CHARGE_WEAR"),          QStringLiteral("CHARGE_MONTH_NUMBER"),
        QStringLiteral("CHARGE_SUM_DATA"),     QStringLiteral("CHARGE_PRICE"),         QStringLiteral("CHARGE_MONEY"),
        QStringLiteral("CHARGE_EXPLAIN"),      QStringLiteral("CHARGE_LIMIT_DATE"),    QStringLiteral("CHARGE_OWE_MONEY"),
        QStringLiteral("CURRENTLY_PAY_MONEY"), QStringLiteral("CHARGE_AMERCEF_MONEY"), QStringLiteral("CHARGE_SUM_MONEY"),
        QStringLiteral("CHARGE_REDUCTION_MONEY"), QStringLiteral("CHARGE_REAL_MONEY"), QStringLiteral("CHARGE_OUGHT_ID"),
        QStringLiteral("NOTE"),                QStringLiteral("CREATE_NAME"),          QStringLiteral("CREATE_DATE"),
        QStringLiteral("EDIT_NAME"),           QStringLiteral("EDIT_DATE"),
    };
    return columns;
}

zq::UpdateSql BillUpdateSql()
{
    return zq::UpdateSql::ForTable(BillTable, BillColumns(), {QStringLiteral("PAY_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")});
}

// Works on a copy of the shared column list and takes CLIENT_NAME out, so a write through this
// object leaves the stored resident name alone.
zq::UpdateSql BillStatusUpdateSql()
{
    QStringList columns = BillColumns();
    columns.removeAll(QStringLiteral("CLIENT_NAME"));
    return zq::UpdateSql::ForTable(BillTable, columns, {QStringLiteral("PAY_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")});
}

zq::UpdateSql BillLineUpdateSql()
{
    return zq::UpdateSql::ForTable(BillLineTable, BillLineColumns(),
                                   {QStringLiteral("PAY_RECORD_ID"), QStringLiteral("DETAIL_RECORD_ID")});
}

TInsertDataArray BillInsertData(const BillNumbering& numbering)
{
    std::vector<TInsertData> rules;
    rules.push_back(FeeStamp(QStringLiteral("PAY_RECORD_ID"), QString()));
    rules.push_back(FixedValueRule(QStringLiteral("STATUS"), BillUnverified));
    for (TInsertData& r : FeeCreatedBy()) rules.push_back(r);
    rules.push_back(FixedValueRule(QStringLiteral("CLIENT_PAY_DATE"), WorkDate));
    // With numbering off no rule fills CLIENT_PAY_ID, so the user has to type it and
    // RefuseBlankBillNumber catches an empty one.
    if (numbering.On) {
        TInsertData number;
        number.FieldName = kNumberField;
        number.Caption = QStringLiteral("单据编号");
        number.Kind = numbering.Yearly ? QStringLiteral("Y") : QStringLiteral("M");
        number.Length = 12;
        rules.push_back(number);
    }
    return MakeRules<TInsertData>(std::move(rules));
}

TEditDataArray BillEditData() { return RecordEditRules(); }

TCheckDataArray BillCheckData(QWidget* numberInput)
{
    TCheckData number = FeeUniqueCheck(BillTable, {kNumberField}, kNumberTaken);
    number.Control = numberInput;
    number.CheckWhenInternal = true;
    // A bill still waiting for its number holds none; the blank refusal covers it.
    number.SkipIfEmpty = true;
    // Only the starting value: SetUpBillQuery sets it again through SetBillRenumbering, which
    // turns it to true when numbering is off, so that a typed number is not replaced.
    number.NoRegenerate = false;
    TCheckData record = FeeUniqueCheck(BillTable, {QStringLiteral("PAY_RECORD_ID")}, QStringLiteral("纪录编号重复"));
    record.CheckWhenInternal = true;
    // A stamp another workstation took in the same second moves on to the next free one.
    record.NoRegenerate = false;
    return MakeRules<TCheckData>({number, record});
}

void SetBillRenumbering(TZQQuery& bill, bool on)
{
    if (TCheckData* c = NumberRule(bill)) c->NoRegenerate = !on;
}

// The flag is stored inverted, hence the negation. A query without a number rule counts as not
// renumbering.
bool BillRenumbering(const TZQQuery& bill)
{
    const TCheckData* c = NumberRule(bill);
    return c && !c->NoRegenerate;
}

void SetUpBillQuery(TZQQuery& bill, const BillNumbering& numbering, QWidget* numberInput)
{
    bill.SetTableName(BillTable);
    // Overwrites the contents of the update object the query already has; the pointer stays the
    // same, so whoever else uses that object gets the ordinary statements too.
    if (bill.UpdateObject) *bill.UpdateObject = BillUpdateSql();
    bill.SetInsertData(BillInsertData(numbering));
    bill.SetEditData(BillEditData());
    // The totals are the sum of the stored lines, written again from them at the end of
    // every write under the bill: a save sends them but never finds them changed.
    bill.StampColumns << QStringLiteral("CLIENT_PAY_MONEY") << QStringLiteral("CLIENT_SUM_PAY_MONEY")
                      << QStringLiteral("CLIENT_REAL_PAY_MONEY") << QStringLiteral("CLIENT_CURRENTLY_SURPLUS");
    bill.SetCheckData(BillCheckData(numberInput));
    // Must follow SetCheckData: it edits the installed number rule, and before that call it would
    // find none or have its change replaced.
    SetBillRenumbering(bill, numbering.On);
    bill.SetStatusEditValue(BillUnverified);
    bill.ActiveStatus = true;
    bill.DetailTable = BillLineTable;
    bill.KeyValue = QStringLiteral("PAY_RECORD_ID");
    bill.DetailDError = QStringLiteral("该单据明细");
    // A bill keeps its number when its room is changed.
    bill.RecordIdField = QStringLiteral("PAY_RECORD_ID");
}

// True means the bill was refused and the user told, so the caller has to stop. A number of blanks
// only, such as "  ", is refused like an empty one; a query without the number field passes.
bool RefuseBlankBillNumber(TZQQuery& bill, QWidget* numberInput)
{
    const zq::Field* f = bill.FindField(kNumberField);
    if (!f || !f->AsString().trimmed().isEmpty()) return false;
    ShowHintBox(QStringLiteral("单据编号必须有一个值"));
    if (numberInput) numberInput->setFocus();
    else bill.FocusField(kNumberField);
    return true;
}

// ---------------------------------------------------------------- lines

TInsertDataArray BillLineInsertData(zq::Dataset& bill)
{
    TInsertData billId;
    billId.FieldName = QStringLiteral("PAY_RECORD_ID");
    billId.Kind = QStringLiteral("B");
    billId.Value = QStringLiteral("PAY_RECORD_ID");
    // The rule keeps the address of the bill dataset, so that dataset must outlive the rules of
    // the line query.
    billId.DataSet = &bill;
    std::vector<TInsertData> rules{billId};
    for (TInsertData& r : FeeCreatedBy()) rules.push_back(r);
    zq::Params params;
    // Only a placeholder: RestrictLineNumbers has to put in the bill's id before lines are
    // numbered, so that the counter looks at that bill's lines alone.
    params.ParamByName(QStringLiteral("BILL")).SetAsString(QString());
    rules.push_back(FeeCounter(QStringLiteral("DETAIL_RECORD_ID"), QStringLiteral("PAY_RECORD_ID = :BILL"), params));
    return MakeRules<TInsertData>(std::move(rules));
}

TEditDataArray BillLineEditData() { return RecordEditRules(); }

TCheckDataArray BillLineCheckData(QWidget* itemInput)
{
    TCheckData item = FeeUniqueCheck(BillLineTable, {QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("PAY_RECORD_ID")},
                                     QStringLiteral("收费项目重复,是否保存"));
    item.AskOnly = true;
    item.Control = itemInput;
    TCheckData record = FeeUniqueCheck(BillLineTable, {QStringLiteral("DETAIL_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")},
                                       QStringLiteral("纪录编号重复"), QStringLiteral("NC"));
    record.NoRegenerate = false;
    return MakeRules<TCheckData>({item, record});
}

void SetUpBillLineQuery(TZQQuery& lines, zq::Dataset& bill, QWidget* itemInput)
{
    lines.SetTableName(BillLineTable);
    if (lines.UpdateObject) *lines.UpdateObject = BillLineUpdateSql();
    lines.SetInsertData(BillLineInsertData(bill));
    lines.SetEditData(BillLineEditData());
    lines.SetCheckData(BillLineCheckData(itemInput));
}

// Call it after SetUpBillLineQuery, which installs fresh rules with the placeholder, and again
// whenever the lines belong to another bill. Without insert rules it does nothing.
void RestrictLineNumbers(TZQQuery& lines, const QString& payRecordId)
{
    const TInsertDataArray& rules = lines.InsertData();
    if (!rules) return;
    for (TInsertData& r : *rules)
        if (r.FieldName == QLatin1String("DETAIL_RECORD_ID"))
            r.ConditionParams.ParamByName(QStringLiteral("BILL")).SetAsString(payRecordId);
}

// A line counts as made from a charge due when its CHARGE_OUGHT_ID holds more than blanks; a
// dataset without that field gives false.
bool IsChargeDueLine(const zq::Dataset& lines)
{
    const zq::Field* f = lines.FindField(QStringLiteral("CHARGE_OUGHT_ID"));
    return f && !f->AsString().trimmed().isEmpty();
}

// ---------------------------------------------------------------- stored state

QString StoredBillStatus(zq::Database& db, const QString& payRecordId, const QString& roomRecordId, bool* exists)
{
    const zq::ResultRows rows =
        db.Select(QStringLiteral("SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :BILL AND ROOM_RECORD_ID = :ROOM"),
                  {{QStringLiteral("BILL"), payRecordId}, {QStringLiteral("ROOM"), roomRecordId}});
    // An empty result alone does not tell a missing bill from one stored with an empty status;
    // `exists` does. Since both ids must match, a bill moved to another room is not found under
    // its old one.
    if (exists) *exists = !rows.isEmpty();
    return rows.isEmpty() ? QString() : rows.rows.front().front().toString();
}

Decimal StoredBillTotal(zq::Database& db, const QString& payRecordId)
{
    const zq::Value v = db.SelectValue(
        QStringLiteral("SELECT SUM(CHARGE_REAL_MONEY) FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :BILL"),
        {{QStringLiteral("BILL"), payRecordId}});
    // SUM over a bill without lines is NULL, not 0, so that case is answered before the text is
    // converted. Lines of 100.50 and 20.00 give 120.50.
    return v.isNull() ? Decimal() : MoneyTextToNumber(v.toString());
}

// Gives the number of another bill that already holds this charge due while unverified or awaiting
// payment, or nothing when it is free. Call it inside the transaction that writes the line, since
// a row lock lasts only as long as its transaction.
std::optional<QString> ChargeDueHeldElsewhere(zq::Database& db, const QString& roomRecordId, const QString& oughtId,
                                              const QString& payRecordId)
{
    // The lock has to come before the search: of two workstations taking the same charge, the
    // second waits here until the first has finished, and then finds its line. Searching first
    // would let both see the charge as free.
    const zq::Params due{{QStringLiteral("ROOM"), roomRecordId}, {QStringLiteral("OUGHT"), oughtId}};
    // Where the backend locks rows (SQLite's write transaction already keeps other writers out).
    if (const QString lock = zq::RowLockClause(db.dialect()); !lock.isEmpty())
        db.Select(QStringLiteral("SELECT CHARGE_OUGHT_ID FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = :ROOM "
                                 "AND CHARGE_OUGHT_ID = :OUGHT") +
                      lock,
                  due);
    // The bill's own id is left out, so saving it again does not collide with itself. If several
    // bills hold the charge, the one with the lowest PAY_RECORD_ID is named.
    const zq::ResultRows held = db.Select(
        QStringLiteral("SELECT M.CLIENT_PAY_ID, M.PAY_RECORD_ID FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, ZQ_CLIENT_PAY_MASTER_TABLE M "
                       "WHERE D.PAY_RECORD_ID = M.PAY_RECORD_ID AND D.CHARGE_OUGHT_ID = :OUGHT AND M.PAY_RECORD_ID <> :BILL "
                       "AND M.STATUS IN (:UNVERIFIED, :AWAITING) ORDER BY M.PAY_RECORD_ID"),
        {{QStringLiteral("OUGHT"), oughtId},
         {QStringLiteral("BILL"), payRecordId},
         {QStringLiteral("UNVERIFIED"), BillUnverified},
         {QStringLiteral("AWAITING"), BillAwaiting}});
    if (held.isEmpty()) return std::nullopt;
    const auto& row = held.rows.front();
    // A bill may still be without a number; its record id is then returned, so the caller always
    // has something to show.
    const QString number = row[0].isNull() ? QString() : row[0].toString().trimmed();
    return number.isEmpty() ? row[1].toString() : number;
}

// `what` is the closing clause: stored "已付款" with "不能删除该单据" gives "该单据的状态已经被其他用户修改成 已付款，不能删除该单据".
// For a deleted bill `stored` is ignored. The arguments fit the result and `exists` flag of
// StoredBillStatus.
QString BillChangedText(const QString& stored, bool exists, const QString& what)
{
    if (!exists) return QStringLiteral("该单据已被其它用户删除，") + what;
    return QStringLiteral("该单据的状态已经被其他用户修改成 ") + stored + QStringLiteral("，") + what;
}
