/*
 * Writes and reads the rows the bill tests stand on: bills, bill lines, the current user's rights,
 * and triggers that make chosen writes fail. The inserts go straight to the tables and derive no
 * amounts, so a test must pass figures that agree with each other. Optional texts become NULL or a
 * fallback value when empty. Rights are stored for CurrentUserId, which must already hold the
 * wanted user when they are granted.
 */
#include "payments/tests/RegisterRows.h"

#include "core/Globals.h"

namespace registertest {

namespace {

// A null QString and an empty one both count as empty, so no empty text can be stored through
// here.
zq::Value Nullable(const QString& s) { return s.isEmpty() ? zq::Value() : zq::Value(s); }

} // namespace

// Amounts are stored as given: a bill with money "30" and no due keeps 0 as its sum, so callers
// that check totals set both. The client is not turned into NULL when empty, unlike the date,
// model and collector.
void AddBill(zq::Database& db, const Bill& b)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, "
                           "CLIENT_PAY_DATE, CLIENT_NAME, CLIENT_PAY_MODEL, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, "
                           "CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, EMPLOYEE_NAME_PAY, STATUS) "
                           "VALUES (:ID, :ROOM, :NO, :DATE, :CLIENT, :MODEL, :MONEY, :PRIOR, :DUE, :REAL, :SURPLUS, :WHO, :STATUS)"),
            {{"ID", b.id},
             {"ROOM", b.room},
             {"NO", b.number.isEmpty() ? b.id : b.number},
             {"DATE", Nullable(b.date)},
             {"CLIENT", b.client},
             {"MODEL", Nullable(b.model)},
             {"MONEY", b.money},
             {"PRIOR", b.prior},
             {"DUE", b.due},
             {"REAL", b.real},
             {"SURPLUS", b.surplus},
             {"WHO", Nullable(b.collector)},
             {"STATUS", b.status}});
}

// The default line stores 5 as both the paid and the real amount. The bill's own row is not
// touched, so its totals do not follow its lines.
void AddLine(zq::Database& db, const Line& l)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                           "CHARGE_TYPE_ID, CHARGE_OUGHT_ID, CHARGE_START_DATE, CHARGE_END_DATE, CURRENTLY_PAY_MONEY, "
                           "CHARGE_REAL_MONEY) VALUES (:BILL, :LINE, :ITEM, :TYPE, :OUGHT, :S, :E, :PAY, :REAL)"),
            {{"BILL", l.bill},
             {"LINE", l.line},
             {"ITEM", l.item},
             {"TYPE", Nullable(l.type)},
             {"OUGHT", Nullable(l.oughtId)},
             {"S", Nullable(l.start)},
             {"E", Nullable(l.end)},
             {"PAY", l.pay},
             {"REAL", l.real.isEmpty() ? l.pay : l.real}});
}

// The text must have at least four characters, as positions 0 to 3 are read without a length
// check. "YNYN" grants add and print and refuses browse and verify; anything but a capital 'Y'
// counts as no. Edit, delete and currency are refused whatever is passed.
void GrantBillRights(zq::Database& db, const char* rights)
{
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    const zq::ResultRows ids = db.Select(
        QStringLiteral("SELECT P.COMPOSE_ID, P.PROGRAM_ID FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C "
                       "WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = :G AND P.PROGRAM_NAME = :P"),
        {{"G", QStringLiteral("物业收费管理")}, {"P", QStringLiteral("物业收费单据录入编辑")}});
    // Without the program in the menu tables nothing is written and no error is raised, so earlier
    // rights stay in force.
    if (ids.isEmpty()) return;
    const zq::Value group = ids.rows.front()[0];
    const zq::Value program = ids.rows.front()[1];
    // The old row goes first, so a second call replaces the rights instead of adding a second row.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = :G AND PROGRAM_ID = :P"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (:U, :G, :P, :A, '否', '否', :B, "
                           ":PR, :V, '否')"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}, {"A", yes(0)}, {"B", yes(1)}, {"PR", yes(2)}, {"V", yes(3)}});
}

QString StoredStatus(zq::Database& db, const QString& id)
{
    // Reads the table and not a window's dataset, so a test can compare what was stored with what
    // is shown.
    return db.SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID"), {{"ID", id}})
        .toString();
}

} // namespace registertest

namespace registertest {

// Names and condition become part of the SQL text, since a trigger definition takes no bound
// values.
void FailWrites(zq::Database& db, const QString& table, const QString& operation, const QString& oldCondition)
{
    // One name per operation and table, such as FAIL_DELETE_ followed by the table, so a second
    // call for the same pair in one database fails because the trigger exists.
    const QString name = QStringLiteral("FAIL_") + operation + QStringLiteral("_") + table;
    if (db.dialect() == zq::Dialect::Sqlite) {
        // ABORT undoes the refused statement but leaves earlier changes of the same transaction in
        // place.
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(name, operation, table, oldCondition));
        return;
    }
    // PostgreSQL needs a function for the trigger to call. A row trigger that runs before the
    // write must return a row, because NULL would silently skip it; a DELETE has no NEW row, hence
    // OLD.
    db.ExecRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION 'refused'; "
                              "END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                   .arg(name, oldCondition));
    db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, operation, table));
}

} // namespace registertest
