#include "payments/BillStatus.h"

#include "charges/ChargeDue.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/OneTransaction.h"
#include "core/RefusedWrite.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "payments/BillRecord.h"
#include "payments/PaymentSettings.h"
#include "payments/TPOSPayForm.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"

#include <QDate>
#include <QHash>

#include <array>

#include <functional>
#include <memory>
#include <utility>

namespace {

const QString kSaveError = QStringLiteral("收款数据保存过程发生错误");
const QString kRefresh = QStringLiteral("，请重新打开窗口刷新数据后再审核");
const QString kBalanceChanged = QStringLiteral("前次结转数据读取错误");
const QString kNoVerifyRight = QStringLiteral("您没审核权限,不能改变已付款的物业收费单据");
const QString kChangedByOther = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
const QString kBalanceByHand =
    QStringLiteral("房产的收费结存数据保存到房产资料里发生错误,请手工修改下该房产的收费结存");

std::function<void(const QString&)>& probe()
{
    static std::function<void(const QString&)> p;
    return p;
}

void step(const QString& name)
{
    if (probe()) probe()(name);
}

QString text(const zq::Dataset& ds, const char* field)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

// An amount as the tables hand it back: a REAL through its shortest decimal text, a
// NUMERIC or a text by its digits.
Decimal amountOf(const zq::Value& v)
{
    if (v.isNull()) return {};
    if (v.type() == zq::Value::Type::Double) return Decimal::fromDouble(v.toDouble()).value_or(Decimal{});
    return MoneyTextToNumber(v.toString());
}

// An amount as it is written: its decimal text, which both engines take exactly.
zq::Value amountValue(const Decimal& d)
{
    const Decimal n = d.normalized();
    if (n.scale() == 0)
        if (const auto whole = n.toInt64()) return zq::Value(qint64(*whole));
    return zq::Value(n.toString());
}

// The key of the bill the window shows and what the change needs of it.
struct Bill {
    QString payRecordId;
    QString roomRecordId;
    QString clientName;
    QString status; // as loaded
    QString user;
    QString date;
};

Bill billOf(const TZQQuery& q)
{
    Bill b;
    b.payRecordId = text(q, "PAY_RECORD_ID");
    b.roomRecordId = text(q, "ROOM_RECORD_ID");
    b.clientName = text(q, "CLIENT_NAME");
    b.status = text(q, "STATUS");
    b.user = q.UserName.isEmpty() ? CurrentUserName : q.UserName;
    b.date = q.WorkDate.isEmpty() ? WorkDate : q.WorkDate;
    return b;
}

zq::Params billKey(const Bill& b)
{
    return {{QStringLiteral("ID"), b.payRecordId}, {QStringLiteral("ROOM"), b.roomRecordId}};
}

QString changedByOther(const TBillStatusWindow& w, const QString& stored)
{
    return w.ChangedByOtherText + stored + kRefresh;
}

} // namespace

QString RoomPlace(zq::Database& db, const QString& roomRecordId)
{
    const zq::ResultRows r = db.Select(
        QStringLiteral("SELECT ROOM_ADD, ROOM_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ROOM"),
        {{QStringLiteral("ROOM"), roomRecordId}});
    if (r.isEmpty()) return {};
    return r.rows.front()[0].toString() + r.rows.front()[1].toString();
}

namespace {

// Puts values just stored into the dataset's current row without writing them anywhere:
// the row's own events and update object stay out of it, so nothing is saved twice and no
// window's edit rules run.
void showStored(zq::Dataset& ds, const QList<QPair<QString, QString>>& values)
{
    if (!ds.Active() || ds.IsEmpty() || ds.Editing()) return;
    struct Aside {
        zq::Dataset& ds;
        zq::DatasetEvent beforeEdit = std::exchange(ds.BeforeEdit, nullptr);
        zq::DatasetEvent afterEdit = std::exchange(ds.AfterEdit, nullptr);
        zq::DatasetEvent beforePost = std::exchange(ds.BeforePost, nullptr);
        zq::DatasetEvent afterPost = std::exchange(ds.AfterPost, nullptr);
        zq::DatasetEvent beforeCancel = std::exchange(ds.BeforeCancel, nullptr);
        zq::DatasetEvent afterCancel = std::exchange(ds.AfterCancel, nullptr);
        bool cached = std::exchange(ds.CachedUpdates, true);
        ~Aside()
        {
            if (ds.Editing()) ds.Cancel();
            ds.BeforeEdit = std::move(beforeEdit);
            ds.AfterEdit = std::move(afterEdit);
            ds.BeforePost = std::move(beforePost);
            ds.AfterPost = std::move(afterPost);
            ds.BeforeCancel = std::move(beforeCancel);
            ds.AfterCancel = std::move(afterCancel);
            ds.CachedUpdates = cached;
        }
    } aside{ds};
    ds.Edit();
    for (const auto& [field, value] : values)
        if (zq::Field* f = ds.FindField(field)) f->SetAsString(value);
    ds.Post();
    ds.MarkApplied();
}

// The room row as a change reads it: its balance column as stored, the balance that belongs
// to the bill's resident (0 when another one lives there now), and its address and number
// for the lines' messages (read now: on PostgreSQL nothing can be read after a failed
// statement). With `lock` the row stays locked until the change commits.
struct RoomAsStored {
    bool exists = false;
    bool resident = false; // the bill's resident still lives there
    Decimal column;
    Decimal balance;
    QString place;
};

RoomAsStored readRoom(zq::Database& db, const QString& roomRecordId, const QString& clientName, bool lock)
{
    const zq::ResultRows r = db.Select(
        QStringLiteral("SELECT CLIENT_PAY_SURPLUS, ROOM_ADD, ROOM_ID, CLIENT_NAME FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ROOM") +
            (lock ? zq::RowLockClause(db.dialect()) : QString()),
        {{QStringLiteral("ROOM"), roomRecordId}});
    RoomAsStored room;
    if (r.isEmpty()) return room;
    const auto& row = r.rows.front();
    room.exists = true;
    room.resident = (row[3].isNull() ? QString() : row[3].toString()) == clientName;
    room.column = amountOf(row[0]);
    room.balance = room.resident ? room.column : Decimal();
    room.place = row[1].toString() + row[2].toString();
    return room;
}

// The room record of the window, when it shows the bill's room, takes the balance stored.
void showRoomBalance(const TBillStatusWindow& w, zq::Database& db, const QString& roomRecordId)
{
    if (!w.RoomRecord || !w.RoomRecord->Active() || w.RoomRecord->IsEmpty()) return;
    if (text(*w.RoomRecord, "ROOM_RECORD_ID") != roomRecordId) return;
    showStored(*w.RoomRecord, {{QStringLiteral("CLIENT_PAY_SURPLUS"), NumberForm(readRoom(db, roomRecordId, {}, false).column)}});
}

// What decides the paid and owed amounts of the charges due a bill's lines pay: each one's
// amount and the amounts of the lines that count for it.
struct DueFigures {
    Decimal charge;
    Decimal paid;
};
using DueMap = QHash<QString, DueFigures>;

// The effect of one line, inside the change's transaction.
struct LineEffect {
    zq::Database& db;
    const Bill& bill;
    const QString& place; // the room's address and number
    bool collecting;
    // The figures of every charge due of the bill, read at once before the lines run (the
    // lines' own writes change none of them); null: each line reads its own.
    const DueMap* dues = nullptr;

    // The lines that count for a charge due: those of the room's other paid bills, and this
    // bill's own only while it is being collected.
    static QString countedLines()
    {
        return QStringLiteral("FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, ZQ_CLIENT_PAY_MASTER_TABLE M WHERE D.PAY_RECORD_ID = "
                              "M.PAY_RECORD_ID AND M.ROOM_RECORD_ID = :ROOM AND ((M.PAY_RECORD_ID <> :BILL AND "
                              "M.STATUS = :PAID) OR (M.PAY_RECORD_ID = :BILL AND :OWN = 1)) AND ");
    }
    zq::Params params() const
    {
        return {{QStringLiteral("ROOM"), bill.roomRecordId},
                {QStringLiteral("BILL"), bill.payRecordId},
                {QStringLiteral("PAID"), BillPaid},
                {QStringLiteral("OWN"), qint64(collecting ? 1 : 0)}};
    }
    // Kind 0 rows carry a charge due's amount, kind 1 rows a counted line's.
    static void add(DueMap& map, const zq::ResultRows& rows)
    {
        for (const auto& row : rows.rows) {
            DueFigures& f = map[row[1].toString()];
            if (row[0].toInt() == 0)
                f.charge = amountOf(row[2]);
            else
                f.paid += amountOf(row[2]);
        }
    }
    DueMap readAll() const
    {
        const QString own = QStringLiteral("IN (SELECT CHARGE_OUGHT_ID FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :BILL)");
        DueMap map;
        add(map, db.Select(QStringLiteral("SELECT 0, CHARGE_OUGHT_ID, CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE "
                                          "ROOM_RECORD_ID = :ROOM AND CHARGE_OUGHT_ID ") +
                               own + QStringLiteral(" UNION ALL SELECT 1, D.CHARGE_OUGHT_ID, D.CURRENTLY_PAY_MONEY ") +
                               countedLines() + QStringLiteral("D.CHARGE_OUGHT_ID ") + own,
                           params()));
        return map;
    }
    DueFigures readOne(const QString& ought) const
    {
        zq::Params p = params();
        p.ParamByName(QStringLiteral("OUGHT")).SetAsString(ought);
        DueMap map;
        add(map, db.Select(QStringLiteral("SELECT 0, CHARGE_OUGHT_ID, CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE "
                                          "ROOM_RECORD_ID = :ROOM AND CHARGE_OUGHT_ID = :OUGHT UNION ALL SELECT 1, "
                                          "D.CHARGE_OUGHT_ID, D.CURRENTLY_PAY_MONEY ") +
                               countedLines() + QStringLiteral("D.CHARGE_OUGHT_ID = :OUGHT"),
                           p));
        return map.value(ought);
    }

    // False with the reason in `failure`: the caller shows it once the change is rolled back.
    bool run(const zq::Dataset& line, QString* failure) const
    {
        const QString item = text(line, "CHARGE_ITEM_NAME");
        const QString ought = text(line, "CHARGE_OUGHT_ID").trimmed();
        if (!ought.isEmpty()) return chargeDue(ought, item, failure);
        const zq::Field* end = line.FindField(QStringLiteral("CHARGE_END_DATE"));
        const QDate endDate = end ? end->AsDate() : QDate();
        if (!endDate.isValid()) return true;
        FixedItemPeriodSources s;
        s.RoomRecordId = bill.roomRecordId;
        s.ItemName = item;
        s.EndDate = endDate.toString(Qt::ISODate);
        if (collecting) {
            s.CountedPayRecordId = bill.payRecordId;
            s.CountedDetailId = int(line.FieldByName(QStringLiteral("DETAIL_RECORD_ID")).AsValue().toInt());
        } else {
            s.ExcludedPayRecordId = bill.payRecordId;
        }
        return UpdateRoomChargeItemPeriod(db, s, RoomText(place, QString(), bill.clientName), failure);
    }

    // Paid and owed are worked out again from every line that pays the charge due, never
    // moved by this line's amount: the lines of the room's other paid bills, and this bill's
    // own lines only while it is being collected.
    bool chargeDue(const QString& ought, const QString& item, QString* failure) const
    {
        try {
            // A charge due of the bill read beforehand, or this one now.
            const DueFigures f = dues && dues->contains(ought) ? dues->value(ought) : readOne(ought);
            const Decimal paid = f.paid;
            const Decimal charge = f.charge;
            // A charge due deleted meanwhile reads as 0 and the write finds no row: nothing to pay.
            db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = :PAY, CHARGE_OWE_MONEY = :OWE "
                                   "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_OUGHT_ID = :OUGHT"),
                    {{QStringLiteral("PAY"), amountValue(paid)},
                     {QStringLiteral("OWE"), amountValue(charge - paid)},
                     {QStringLiteral("ROOM"), bill.roomRecordId},
                     {QStringLiteral("OUGHT"), ought}});
            return true;
        } catch (const zq::DbError&) {
            *failure = QStringLiteral("物业位置: ") + place + QStringLiteral("\r\n收费项目: ") + item +
                       QStringLiteral("\n\r修改该物业该项应收费用的已收金额发生错误");
            return false;
        }
    }
};

// Every line from the first, the lines' position and display kept; false at the first
// line that fails (it has said why).
bool runLines(const TBillStatusWindow& w, LineEffect effect, QString* failure)
{
    zq::Dataset* lines = w.Lines;
    if (!lines || !lines->Active() || lines->IsEmpty()) return true;
    const DueMap dues = effect.readAll();
    effect.dues = &dues;
    lines->DisableControls();
    const int at = lines->RecNo();
    struct Back {
        zq::Dataset* lines;
        int at;
        ~Back()
        {
            lines->SetRecNo(at);
            lines->EnableControls();
        }
    } back{lines, at};
    int n = 0;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        if (!effect.run(*lines, failure)) return false;
        step(QStringLiteral("line %1").arg(++n));
    }
    return true;
}

// The room's new balance, into the row locked at the start of the change. A room that is
// not there fails the change; a room where another resident lives now keeps its balance,
// and `notice` names the balance to enter by hand.
void writeBalance(zq::Database& db, const QString& roomRecordId, const RoomAsStored& room, const Decimal& balance,
                  QString* notice)
{
    if (!room.exists)
        throw zq::DbError(zq::DbErrorKind::NotFound, QStringLiteral("room"),
                          QStringLiteral("no room %1 for its balance").arg(roomRecordId));
    if (!room.resident) {
        *notice = QStringLiteral("收费结存: ") + NumberForm(balance) + QStringLiteral("\r\n") + kBalanceByHand;
        return;
    }
    db.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = :B WHERE ROOM_RECORD_ID = :ROOM"),
            {{QStringLiteral("B"), amountValue(balance)}, {QStringLiteral("ROOM"), roomRecordId}});
}

// A line as the collection compares it: the columns that decide its effects and its share
// of the total, each in one text form whichever engine or dataset it comes from.
QString lineText(const std::array<zq::Value, 7>& cells)
{
    QStringList parts;
    for (int i = 0; i < 7; ++i) {
        const zq::Value& v = cells[i];
        if (i >= 5) {
            parts << amountOf(v).normalized().toString();
        } else {
            const QString t = v.isNull() ? QString() : v.toString().trimmed();
            parts << ((i == 3 || i == 4) ? t.left(10) : t);
        }
    }
    return parts.join(QChar(0x1f));
}

const char* const kComparedLineColumns[] = {"DETAIL_RECORD_ID",  "CHARGE_OUGHT_ID",     "CHARGE_ITEM_NAME", "CHARGE_START_DATE",
                                            "CHARGE_END_DATE",   "CURRENTLY_PAY_MONEY", "CHARGE_REAL_MONEY"};

// The stored bill is the one the counter showed: its total and, line by line, its lines
// are those of the window. Read inside the change, with the bill's row claimed.
bool storedAsShown(zq::Database& db, const Bill& b, const Decimal& shownTotal, const zq::Dataset* lines)
{
    const zq::ResultRows r = db.Select(
        QStringLiteral("SELECT M.CLIENT_PAY_MONEY, D.DETAIL_RECORD_ID, D.CHARGE_OUGHT_ID, D.CHARGE_ITEM_NAME, "
                       "D.CHARGE_START_DATE, D.CHARGE_END_DATE, D.CURRENTLY_PAY_MONEY, D.CHARGE_REAL_MONEY FROM "
                       "ZQ_CLIENT_PAY_MASTER_TABLE M LEFT JOIN ZQ_CLIENT_PAY_DETAIL_TABLE D ON D.PAY_RECORD_ID = "
                       "M.PAY_RECORD_ID WHERE M.PAY_RECORD_ID = :ID AND M.ROOM_RECORD_ID = :ROOM"),
        billKey(b));
    if (r.isEmpty() || amountOf(r.rows.front()[0]) != shownTotal) return false;
    QStringList stored;
    for (const auto& row : r.rows) {
        if (row[1].isNull()) continue;
        std::array<zq::Value, 7> cells;
        for (int i = 0; i < 7; ++i) cells[i] = row[i + 1];
        stored << lineText(cells);
    }
    QStringList shown;
    if (lines && lines->Active()) {
        std::array<const zq::Field*, 7> fields{};
        for (int i = 0; i < 7; ++i) fields[i] = lines->FindField(QString::fromLatin1(kComparedLineColumns[i]));
        for (int row = 0; row < lines->RecordCount(); ++row) {
            std::array<zq::Value, 7> cells;
            for (int i = 0; i < 7; ++i)
                if (fields[i]) cells[i] = lines->CellValue(row, fields[i]->FieldNo());
            shown << lineText(cells);
        }
    }
    stored.sort();
    shown.sort();
    return stored == shown;
}

// The window's bill row and lines as they are stored now, after another user's change.
void showStoredBill(const TBillStatusWindow& w, zq::Database& db, const Bill& b)
{
    const zq::ResultRows r =
        db.Select(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID AND ROOM_RECORD_ID = :ROOM"),
                  billKey(b));
    if (!r.isEmpty()) {
        QList<QPair<QString, QString>> values;
        for (int i = 0; i < int(r.columns.size()); ++i) {
            const zq::Value& v = r.rows.front()[i];
            values.append({r.columns[i], v.isNull() ? QString() : v.toString()});
        }
        showStored(*w.Bill, values);
    }
    if (w.Lines && w.Lines->Active()) {
        w.Lines->Close();
        w.Lines->Open();
    }
}

// Opens the bill's lines for a bill list, and closes them again whatever happens.
struct LoadedLines {
    zq::Dataset* lines = nullptr;
    LoadedLines(const TBillStatusWindow& w, const QString& payRecordId)
    {
        if (!w.LoadLines || !w.Lines) return;
        lines = w.Lines;
        lines->Close();
        lines->SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :PAY_RECORD_ID "
                                     "ORDER BY DETAIL_RECORD_ID"));
        lines->GetParams() = zq::Params{{QStringLiteral("PAY_RECORD_ID"), payRecordId}};
        lines->Open();
    }
    ~LoadedLines()
    {
        if (lines) lines->Close();
    }
};

bool stamp(const TBillStatusWindow& w, const QString& target)
{
    TZQQuery& q = *w.Bill;
    zq::Database& db = q.Db();
    const Bill b = billOf(q);
    zq::Params p = billKey(b);
    p.ParamByName(QStringLiteral("TARGET")).SetAsString(target);
    p.ParamByName(QStringLiteral("LOADED")).SetAsString(b.status);
    p.ParamByName(QStringLiteral("VN")).SetAsString(b.user);
    p.ParamByName(QStringLiteral("VD")).SetAsDateText(b.date);
    const qint64 n = db.Exec(
        QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = :TARGET, VERIFY_NAME = :VN, VERIFY_DATE = :VD "
                       "WHERE PAY_RECORD_ID = :ID AND ROOM_RECORD_ID = :ROOM AND COALESCE(STATUS, '') = :LOADED"),
        p);
    if (n != 1) {
        ShowHintBox(changedByOther(w, StoredBillStatus(db, b.payRecordId, b.roomRecordId)));
        return false;
    }
    showStored(q, {{QStringLiteral("STATUS"), target}, {QStringLiteral("VERIFY_NAME"), b.user},
                   {QStringLiteral("VERIFY_DATE"), b.date}});
    return true;
}

} // namespace

void SetBillStatusProbe(std::function<void(const QString&)> p)
{
    probe() = std::move(p);
}

Decimal StoredRoomBalance(zq::Database& db, const QString& roomRecordId, const QString& clientName)
{
    return readRoom(db, roomRecordId, clientName, false).balance;
}

bool UpdateChargeByPayDetail(const TBillStatusWindow& w, bool collecting)
{
    if (!w.Bill || !w.Lines || !w.Lines->Active() || w.Lines->IsEmpty()) return true;
    zq::Database& db = w.Bill->Db();
    const Bill b = billOf(*w.Bill);
    const QString place = RoomPlace(db, b.roomRecordId);
    QString failure;
    if (LineEffect{db, b, place, collecting}.run(*w.Lines, &failure)) return true;
    ShowHintBox(failure);
    return false;
}

namespace {

// Runs one collection or reversal in its transaction; the refusal or failure, if any, is
// shown only after the rollback, and what the change has to tell once it is committed only
// after the commit, so that no message box waits while the rows are locked.
// A failure the clerk can mend in one of the `typed` texts of the bill says so.
bool inTransaction(zq::Database& db, const std::function<QString(QString* notice)>& change,
                   const std::vector<TWrittenText>& typed = {})
{
    QString failure;
    QString notice;
    auto refused = [&](const std::exception& e) {
        const QString why = ExplainRefusedWrite(db, e, QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE"), typed);
        return why.isEmpty() ? kSaveError : why;
    };
    try {
        // What the change's own steps tell is held for the end of the transaction too.
        InOneTransaction(db, [&](zq::Transaction& t) {
            failure = change(&notice);
            if (failure.isEmpty()) t.commit();
        });
    } catch (const zq::DbError& e) {
        failure = refused(e);
    } catch (const zq::ConvertError& e) {
        failure = refused(e);
    }
    if (failure.isEmpty()) {
        if (!notice.isEmpty()) ShowHintBox(notice);
        return true;
    }
    ShowHintBox(failure);
    return false;
}

// The bill's values once collected, the pay date apart: what the collection writes and
// its preview shows.
QList<QPair<QString, QString>> collectedValues(const TBillCollection& c, const Bill& b)
{
    return {{QStringLiteral("CLIENT_PAY_MODEL"), c.PayModel},
            {QStringLiteral("CLIENT_PRIOR_SURPLUS"), NumberForm(c.PriorSurplus)},
            {QStringLiteral("CLIENT_SUM_PAY_MONEY"), NumberForm(c.SumPayMoney)},
            {QStringLiteral("CLIENT_REAL_PAY_MONEY"), NumberForm(c.RealPayMoney)},
            {QStringLiteral("CLIENT_CURRENTLY_SURPLUS"), NumberForm(c.CurrentSurplus)},
            {QStringLiteral("NOTE"), c.Note},
            {QStringLiteral("EMPLOYEE_NAME_PAY"), c.Collector},
            {QStringLiteral("STATUS"), BillPaid},
            {QStringLiteral("VERIFY_NAME"), b.user},
            {QStringLiteral("VERIFY_DATE"), b.date}};
}

} // namespace

bool CollectBill(const TBillStatusWindow& w, const TBillCollection& c)
{
    if (!w.Bill || !w.Bill->Active() || w.Bill->IsEmpty()) return false;
    // Money is collected to the fen: an amount finer than that, however it got past the
    // counter's inputs, is refused before anything is written.
    const std::pair<const Decimal*, const char*> amounts[] = {
        {&c.SumPayMoney, "应交金额"}, {&c.RealPayMoney, "实交金额"}, {&c.CurrentSurplus, "本次结存"}};
    for (const auto& [amount, caption] : amounts) {
        if (FinerThan(*amount, 2)) {
            ShowHintBox(AmountDecimalsRefusal(QString::fromUtf8(caption), 2) + QStringLiteral(",不能结帐"));
            return false;
        }
    }
    TZQQuery& q = *w.Bill;
    zq::Database& db = q.Db();
    const Bill b = billOf(q);
    QString payDate;
    bool stale = false;
    const bool collected = inTransaction(db, [&](QString* notice) -> QString {
        // Before anything is written: the balance the counter showed, read again under a
        // lock, so that no other counter collects or reverses for the room until this
        // collection is committed or rolled back.
        const RoomAsStored room = readRoom(db, b.roomRecordId, b.clientName, true);
        if (room.balance != c.PriorSurplus) return kBalanceChanged;
        zq::Params p = billKey(b);
        p.ParamByName(QStringLiteral("MODEL")).SetAsString(c.PayModel);
        p.ParamByName(QStringLiteral("PAYDATE")).SetAsDateText(c.PayDate);
        payDate = p.ParamByName(QStringLiteral("PAYDATE")).AsValue().toString();
        p.ParamByName(QStringLiteral("PRIOR")).SetValue(amountValue(c.PriorSurplus));
        p.ParamByName(QStringLiteral("SUM")).SetValue(amountValue(c.SumPayMoney));
        p.ParamByName(QStringLiteral("REAL")).SetValue(amountValue(c.RealPayMoney));
        p.ParamByName(QStringLiteral("CUR")).SetValue(amountValue(c.CurrentSurplus));
        p.ParamByName(QStringLiteral("NOTE")).SetAsString(c.Note);
        p.ParamByName(QStringLiteral("EMP")).SetAsString(c.Collector);
        p.ParamByName(QStringLiteral("PAID")).SetAsString(BillPaid);
        p.ParamByName(QStringLiteral("VN")).SetAsString(b.user);
        p.ParamByName(QStringLiteral("VD")).SetAsDateText(b.date);
        p.ParamByName(QStringLiteral("LOADED")).SetAsString(b.status);
        // The status goes over the loaded one only: a bill another counter collected
        // meanwhile is refused here, whatever its balance.
        const qint64 n = db.Exec(
            QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MODEL = :MODEL, CLIENT_PAY_DATE = :PAYDATE, "
                           "CLIENT_PRIOR_SURPLUS = :PRIOR, CLIENT_SUM_PAY_MONEY = :SUM, CLIENT_REAL_PAY_MONEY = :REAL, "
                           "CLIENT_CURRENTLY_SURPLUS = :CUR, NOTE = :NOTE, EMPLOYEE_NAME_PAY = :EMP, STATUS = :PAID, "
                           "VERIFY_NAME = :VN, VERIFY_DATE = :VD WHERE PAY_RECORD_ID = :ID AND ROOM_RECORD_ID = :ROOM "
                           "AND COALESCE(STATUS, '') = :LOADED"),
            p);
        if (n != 1) return changedByOther(w, StoredBillStatus(db, b.payRecordId, b.roomRecordId));
        // With the bill's row claimed, no line of it changes until this commits: what is
        // collected is what the counter showed, or nothing.
        if (!storedAsShown(db, b, c.PayMoney, w.Lines)) {
            stale = true;
            return kChangedByOther;
        }
        step(QStringLiteral("bill"));
        QString failure;
        if (!runLines(w, LineEffect{db, b, room.place, true}, &failure)) return failure;
        step(QStringLiteral("lines"));
        writeBalance(db, b.roomRecordId, room, c.CurrentSurplus, notice);
        step(QStringLiteral("balance"));
        return {};
    }, {{QStringLiteral("CLIENT_PAY_MODEL"), QStringLiteral("付款方式"), c.PayModel},
        {QStringLiteral("NOTE"), QStringLiteral("备注"), c.Note},
        {QStringLiteral("EMPLOYEE_NAME_PAY"), QStringLiteral("收费人员"), c.Collector}});
    if (stale) showStoredBill(w, db, b);
    if (!collected) return false;
    QList<QPair<QString, QString>> stored = collectedValues(c, b);
    stored.insert(1, {QStringLiteral("CLIENT_PAY_DATE"), payDate});
    showStored(q, stored);
    showRoomBalance(w, db, b.roomRecordId);
    return true;
}

struct TCollectionPreview::Kept {
    zq::Dataset& ds;
    zq::DatasetEvent beforeEdit = std::exchange(ds.BeforeEdit, nullptr);
    zq::DatasetEvent afterEdit = std::exchange(ds.AfterEdit, nullptr);
    zq::DatasetEvent beforeCancel = std::exchange(ds.BeforeCancel, nullptr);
    zq::DatasetEvent afterCancel = std::exchange(ds.AfterCancel, nullptr);
    // The values shown are never posted, whatever moves the row meanwhile.
    zq::DatasetEvent beforePost = std::exchange(ds.BeforePost, [](zq::Dataset&) { throw zq::EAbort(); });
};

TCollectionPreview::TCollectionPreview(const TBillStatusWindow& w, const TBillCollection& c)
{
    if (!w.Bill || !w.Bill->Active() || w.Bill->IsEmpty() || w.Bill->Editing()) return;
    TZQQuery& q = *w.Bill;
    const Bill b = billOf(q);
    // The windows on the bill are not told: the row is edited unseen and put back as
    // stored when the preview ends, so no bill input reacts to the values shown here.
    q.DisableControls();
    kept_ = std::make_unique<Kept>(Kept{q});
    try {
        q.Edit();
        QList<QPair<QString, QString>> values = collectedValues(c, b);
        // A date the collection would refuse is not shown: the bill's own stays.
        if (QDate::fromString(c.PayDate, Qt::ISODate).isValid()) values.append({QStringLiteral("CLIENT_PAY_DATE"), c.PayDate});
        for (const auto& [field, value] : values)
            if (zq::Field* f = q.FindField(field)) f->SetAsString(value);
    } catch (...) {
        restore();
        throw;
    }
}

TCollectionPreview::~TCollectionPreview() { restore(); }

void TCollectionPreview::restore()
{
    if (!kept_) return;
    zq::Dataset& ds = kept_->ds;
    if (ds.Editing()) ds.Cancel();
    ds.BeforeEdit = std::move(kept_->beforeEdit);
    ds.AfterEdit = std::move(kept_->afterEdit);
    ds.BeforeCancel = std::move(kept_->beforeCancel);
    ds.AfterCancel = std::move(kept_->afterCancel);
    ds.BeforePost = std::move(kept_->beforePost);
    kept_.reset();
    ds.EnableControls();
}

bool ReverseBill(const TBillStatusWindow& w, const QString& target)
{
    if (!w.Bill || !w.Bill->Active() || w.Bill->IsEmpty()) return false;
    TZQQuery& q = *w.Bill;
    zq::Database& db = q.Db();
    const Bill b = billOf(q);
    if (b.status != BillPaid) return false;
    Decimal sum;
    const bool reversed = inTransaction(db, [&](QString* notice) -> QString {
        const RoomAsStored room = readRoom(db, b.roomRecordId, b.clientName, true);
        // The bill as stored, not as listed: its payment is what the room gets back.
        const zq::ResultRows row = db.Select(
            QStringLiteral("SELECT STATUS, CLIENT_PRIOR_SURPLUS, CLIENT_CURRENTLY_SURPLUS, CLIENT_SUM_PAY_MONEY FROM "
                           "ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID AND ROOM_RECORD_ID = :ROOM") +
                zq::RowLockClause(db.dialect()),
            billKey(b));
        const QString status = row.isEmpty() || row.rows.front()[0].isNull() ? QString() : row.rows.front()[0].toString();
        if (row.isEmpty() || status != b.status) return changedByOther(w, status);
        const std::vector<zq::Value>& r = row.rows.front();
        const Decimal balance = room.balance + amountOf(r[1]) - amountOf(r[2]);
        sum = amountOf(r[3]);
        zq::Params p = billKey(b);
        p.ParamByName(QStringLiteral("TARGET")).SetAsString(target);
        p.ParamByName(QStringLiteral("VN")).SetAsString(b.user);
        p.ParamByName(QStringLiteral("VD")).SetAsDateText(b.date);
        p.ParamByName(QStringLiteral("LOADED")).SetAsString(b.status);
        const qint64 n = db.Exec(
            QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PRIOR_SURPLUS = 0, CLIENT_CURRENTLY_SURPLUS = 0, "
                           "CLIENT_REAL_PAY_MONEY = CLIENT_SUM_PAY_MONEY, STATUS = :TARGET, VERIFY_NAME = :VN, "
                           "VERIFY_DATE = :VD WHERE PAY_RECORD_ID = :ID AND ROOM_RECORD_ID = :ROOM "
                           "AND COALESCE(STATUS, '') = :LOADED"),
            p);
        if (n != 1) return changedByOther(w, StoredBillStatus(db, b.payRecordId, b.roomRecordId));
        step(QStringLiteral("bill"));
        QString failure;
        if (!runLines(w, LineEffect{db, b, room.place, false}, &failure)) return failure;
        step(QStringLiteral("lines"));
        writeBalance(db, b.roomRecordId, room, balance, notice);
        step(QStringLiteral("balance"));
        return {};
    });
    if (!reversed) return false;
    showStored(q, {{QStringLiteral("CLIENT_PRIOR_SURPLUS"), QStringLiteral("0")},
                   {QStringLiteral("CLIENT_CURRENTLY_SURPLUS"), QStringLiteral("0")},
                   {QStringLiteral("CLIENT_REAL_PAY_MONEY"), NumberForm(sum)},
                   {QStringLiteral("STATUS"), target},
                   {QStringLiteral("VERIFY_NAME"), b.user},
                   {QStringLiteral("VERIFY_DATE"), b.date}});
    showRoomBalance(w, db, b.roomRecordId);
    return true;
}

namespace {

// The status picker of the window with a bill's three statuses, made at its first use and
// kept with the window (making and filling it takes longer than the change it asks for);
// without a window, one for this change.
TSetStatusForm& statusPicker(QWidget* owner, std::unique_ptr<TSetStatusForm>& own)
{
    const char* const kept = "billStatusPicker";
    if (owner) {
        for (TSetStatusForm* p : owner->findChildren<TSetStatusForm*>(QString(), Qt::FindDirectChildrenOnly))
            if (p->property(kept).toBool()) return *p;
    }
    TSetStatusForm* picker = owner ? new TSetStatusForm(owner) : (own = std::make_unique<TSetStatusForm>()).get();
    picker->setProperty(kept, true);
    picker->ComboBox1->addItems({BillUnverified, BillAwaiting, BillPaid});
    return *picker;
}

} // namespace

bool ChangeBillStatus(TBillStatusWindow& w)
{
    if (!w.Bill || !w.Bill->Active() || w.Bill->IsEmpty() || w.Bill->Editing()) return false;
    TZQQuery& q = *w.Bill;
    const Bill b = billOf(q);

    std::unique_ptr<TSetStatusForm> ownPicker;
    TSetStatusForm& picker = statusPicker(w.Owner, ownPicker);
    picker.CurrentStatus = b.status;
    if (ExecModal(picker) != QDialog::Accepted) return false;
    const QString target = picker.Chosen();
    ownPicker.reset();
    if (target == b.status) return false;

    const LoadedLines loaded(w, b.payRecordId);
    zq::Database& db = q.Db();
    const QString stored = StoredBillStatus(db, b.payRecordId, b.roomRecordId);
    if (stored != b.status) {
        ShowHintBox(changedByOther(w, stored));
        return false;
    }

    if (target == BillPaid) {
        std::unique_ptr<TPOSPayForm> counter(CreateForm<TPOSPayForm>(w.Owner));
        counter->Prepare(w);
        ExecModal(*counter);
        return counter->Collected();
    }
    if (b.status == BillPaid) {
        if (!w.VerifyRight) {
            ShowHintBox(kNoVerifyRight);
            return false;
        }
        return ReverseBill(w, target);
    }
    try {
        return stamp(w, target);
    } catch (const zq::DbError&) {
        ShowHintBox(QStringLiteral("数据保存过程发生错误"));
        return false;
    }
}
