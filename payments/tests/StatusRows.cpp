/*
 * Puts bills and room balances straight into the tables, opens a bill as the status change needs
 * it, and reads the outcome back as one text or as a list of broken money rules. Amounts come in
 * as text, are calculated as Decimal and go out normalised, so that equal amounts give equal
 * texts. BillWindow links its queries to the window by pointer and must outlive any use of it.
 * StartWorkstation and HoldBillSave are two ends of one handshake: the child prints a ready text
 * while its transaction is still open, and the parent waits for it.
 */
#include "payments/tests/StatusRows.h"

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "fees/tests/FeeRows.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <iostream>

namespace statustest {

namespace {

QString numberText(const Decimal& d) { return d.normalized().toString(); }

} // namespace

// The room's balance and the bill's lines are not touched, so a test that wants them to agree adds
// them itself. The surplus after payment is not derived either: it is b.current as given.
void AddPayBill(zq::Database& db, const PayBill& b)
{
    // With money 100 and prior 30 the sum is 70, and an empty real is then 70 too; a prior of -20
    // would make both 120.
    const Decimal sum = b.sum.isEmpty() ? MoneyTextToNumber(b.money) - MoneyTextToNumber(b.prior) : MoneyTextToNumber(b.sum);
    const Decimal real = b.real.isEmpty() ? sum : MoneyTextToNumber(b.real);
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, "
                           "CLIENT_PAY_DATE, CLIENT_NAME, CLIENT_PAY_MODEL, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, "
                           "CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, STATUS) "
                           "VALUES (:ID, :ROOM, :ID, '2024-02-01', :CLIENT, '', :MONEY, :PRIOR, :SUM, :REAL, :CUR, :STATUS)"),
            {{"ID", b.id},
             {"ROOM", b.room},
             {"CLIENT", b.client},
             {"MONEY", b.money},
             {"PRIOR", b.prior},
             {"SUM", numberText(sum)},
             {"REAL", numberText(real)},
             {"CUR", b.current},
             {"STATUS", b.status}});
}

void SetRoomBalance(zq::Database& db, const QString& room, const QString& balance)
{
    db.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = :B WHERE ROOM_RECORD_ID = :R"),
            {{"B", balance}, {"R", room}});
}

QString RoomBalance(zq::Database& db, const QString& room)
{
    return feetest::Text(db, "SELECT CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :R", {{"R", room}});
}

// CurrentUserName and WorkDate are read here, so a test sets them before it builds the window.
BillWindow::BillWindow(zq::Database& db, const QString& payRecordId, const QString& databaseName)
{
    const QString name = databaseName.isEmpty() ? db.Name() : databaseName;
    bill.SetDatabaseName(name);
    lines.SetDatabaseName(name);
    bill.SetTableName(QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE"));
    bill.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID"));
    bill.GetParams() = {{"ID", payRecordId}};
    bill.CachedUpdates = true;
    bill.UserName = CurrentUserName;
    bill.WorkDate = WorkDate;
    lines.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :ID ORDER BY DETAIL_RECORD_ID"));
    lines.GetParams() = {{"ID", payRecordId}};
    bill.OpenWithHooks();
    lines.Open();
    // These are addresses of members, so the object must stay where it was built. The window is
    // declared last and is therefore destroyed before the queries it points at.
    window.Bill = &bill;
    window.Lines = &lines;
    window.VerifyRight = true;
    window.Decimals = {2, QStringLiteral("四舍五入")};
}

// A second call destroys the earlier room query and points the window at the new one.
void BillWindow::withRoom(const QString& roomRecordId)
{
    room = std::make_unique<TZQQuery>();
    room->SetDatabaseName(bill.DatabaseName());
    room->SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
    room->SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :R"));
    room->GetParams() = {{"R", roomRecordId}};
    room->CachedUpdates = true;
    room->OpenWithHooks();
    window.RoomRecord = room.get();
}

void BillWindow::reload()
{
    bill.CloseQuery();
    bill.OpenWithHooks();
    lines.Close();
    lines.Open();
}

QString Picture(zq::Database& db, bool bills)
{
    QStringList out;
    auto rows = [&](const char* sql) {
        const zq::ResultRows r = db.Select(QString::fromUtf8(sql));
        for (const auto& row : r.rows) {
            QStringList cells;
            for (const zq::Value& v : row) {
                if (v.isNull()) {
                    cells << QStringLiteral("null");
                } else if (v.type() == zq::Value::Type::Double || v.type() == zq::Value::Type::Int) {
                    cells << numberText(Decimal::fromDouble(v.toDouble()).value_or(Decimal{}));
                } else {
                    const QString t = v.toString();
                    const auto d = Decimal::parse(t);
                    // A text that is a number is normalised like a double, so 12.5 and "12.50"
                    // give the same cell. Other text with a dash in fifth place is cut to ten
                    // characters: "2024-02-10 08:30:00" becomes "2024-02-10".
                    cells << (d ? numberText(*d) : t.left(t.size() >= 10 && t[4] == '-' ? 10 : t.size()));
                }
            }
            out << cells.join(QLatin1Char('|'));
        }
    };
    rows("SELECT CHARGE_OUGHT_ID, CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
         "ORDER BY CHARGE_OUGHT_ID");
    rows("SELECT ROOM_RECORD_ID, CHARGE_ITEM_NAME, PRIOR_START_DATE, PRIOR_END_DATE, CHARGE_AWAKE_DATE FROM "
         "ZQ_ROOM_CHARGE_ITEM_TABLE ORDER BY ROOM_RECORD_ID, CHARGE_ITEM_NAME");
    rows("SELECT ROOM_RECORD_ID, CLIENT_NAME, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE ORDER BY ROOM_RECORD_ID");
    if (bills)
        rows("SELECT PAY_RECORD_ID, STATUS, CLIENT_PAY_DATE, CLIENT_PAY_MODEL, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, "
             "CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, EMPLOYEE_NAME_PAY, NOTE, VERIFY_NAME "
             "FROM ZQ_CLIENT_PAY_MASTER_TABLE ORDER BY PAY_RECORD_ID");
    return out.join(QLatin1Char('\n'));
}

TBillCollection Counter(const QString& money, const QString& prior, const QString& real, const QString& payDate)
{
    TBillCollection c;
    c.PayDate = payDate;
    c.PayModel = QStringLiteral("现金");
    c.Collector = QStringLiteral("收费员甲");
    c.Note = QStringLiteral("柜台");
    c.PayMoney = MoneyTextToNumber(money);
    c.PriorSurplus = MoneyTextToNumber(prior);
    // With money 100, prior 30 and real 80 the sum is 70 and the current surplus 10; a real of 50
    // leaves -20.
    c.SumPayMoney = c.PayMoney - c.PriorSurplus;
    c.RealPayMoney = MoneyTextToNumber(real);
    c.CurrentSurplus = c.RealPayMoney - c.SumPayMoney;
    return c;
}

QString Plain(const QString& amount)
{
    return numberText(MoneyTextToNumber(amount));
}

// On success the child is still running, and the caller waits for its end. `output` must not be
// null and is added to, so it should start empty: an old ready text in it would count as the
// child's.
bool StartWorkstation(QProcess& child, const QString& childTest, const QString& switchName, const QByteArray& ready,
                      QByteArray* output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(switchName, QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + childTest});
    if (!child.waitForStarted()) return false;
    while (!output->contains(ready) && child.waitForReadyRead(30000)) *output += child.readAllStandardOutput();
    // Output is gathered before it is searched, as the ready text may arrive in pieces. The thirty
    // seconds limit each wait for new output, not the whole run.
    return output->contains(ready);
}

void HoldBillSave(const QString& bill, const QString& total, const QByteArray& ready,
                  const std::function<void(zq::Database&)>& write)
{
    zq::Database& db = zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
    zq::Transaction t(db);
    const zq::Params key{{QStringLiteral("B"), bill}};
    // Changes no value, but as a write it takes the lock that keeps other writers off the bill
    // until the commit. A bill in another status matches no row, so the test stores it as 未审核
    // first.
    db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = STATUS WHERE PAY_RECORD_ID = :B AND STATUS = '未审核'"), key);
    write(db);
    db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = :T WHERE PAY_RECORD_ID = :B"),
            {{QStringLiteral("T"), total}, {QStringLiteral("B"), bill}});
    // Printed after the writes and before the commit, so the parent knows that the claim is held.
    // The flush matters: output to a pipe is buffered and would otherwise arrive late.
    std::cout << ready.constData() << std::endl;
    QThread::msleep(1500);
    t.commit();
}

namespace {

Decimal amount(const zq::Value& v)
{
    if (v.isNull()) return {};
    if (v.type() == zq::Value::Type::Double) return Decimal::fromDouble(v.toDouble()).value_or(Decimal{});
    return MoneyTextToNumber(v.toString());
}

} // namespace

QStringList BrokenInvariants(zq::Database& db, const QHash<QString, QString>& openingBalances)
{
    QStringList broken;
    auto differ = [&](const QString& what, const Decimal& stored, const Decimal& expected) {
        if (stored != expected)
            broken << QStringLiteral("%1: %2, not %3").arg(what, numberText(stored), numberText(expected));
    };
    // Paid lines by (room, charge due) and by bill.
    QHash<QString, Decimal> paidByDue;
    QHash<QString, Decimal> linesByBill;
    for (const auto& row :
         db.Select(QStringLiteral("SELECT M.ROOM_RECORD_ID, D.CHARGE_OUGHT_ID, D.CURRENTLY_PAY_MONEY, D.PAY_RECORD_ID, "
                                  "D.CHARGE_REAL_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, ZQ_CLIENT_PAY_MASTER_TABLE M WHERE "
                                  "D.PAY_RECORD_ID = M.PAY_RECORD_ID AND M.STATUS = '已付款'"))
             .rows) {
        // A line without a charge due counts toward its bill's total but toward no charge.
        const QString ought = row[1].isNull() ? QString() : row[1].toString().trimmed();
        if (!ought.isEmpty()) paidByDue[row[0].toString() + QLatin1Char('/') + ought] += amount(row[2]);
        linesByBill[row[3].toString()] += amount(row[4]);
    }
    for (const auto& row : db.Select(QStringLiteral("SELECT ROOM_RECORD_ID, CHARGE_OUGHT_ID, CHARGE_MONEY, CHARGE_PAY_MONEY, "
                                                    "CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"))
                               .rows) {
        const QString due = row[1].toString();
        // A charge due without paid lines gets zero here, so a paid amount left behind by a
        // reversal is reported. With 100 charged and lines of 60, 60 must be paid and 40 owed.
        const Decimal paid = paidByDue.value(row[0].toString() + QLatin1Char('/') + due);
        differ(QStringLiteral("charge due %1 paid").arg(due), amount(row[3]), paid);
        differ(QStringLiteral("charge due %1 owed").arg(due), amount(row[4]), amount(row[2]) - paid);
    }
    QHash<QString, Decimal> movedByRoom;
    for (const auto& row : db.Select(QStringLiteral("SELECT PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, "
                                                    "CLIENT_CURRENTLY_SURPLUS FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE STATUS = '已付款'"))
                               .rows) {
        differ(QStringLiteral("paid bill %1 total").arg(row[0].toString()), amount(row[2]), linesByBill.value(row[0].toString()));
        // Two paid bills going from 0 to 10 and from 10 to 4 move the room by 10 and -6, so an
        // opening balance of 0 must have become 4.
        movedByRoom[row[1].toString()] += amount(row[4]) - amount(row[3]);
    }
    for (const auto& row : db.Select(QStringLiteral("SELECT ROOM_RECORD_ID, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE")).rows) {
        const QString room = row[0].toString();
        differ(QStringLiteral("room %1 balance").arg(room), amount(row[1]),
               MoneyTextToNumber(openingBalances.value(room)) + movedByRoom.value(room));
    }
    return broken;
}

} // namespace statustest
