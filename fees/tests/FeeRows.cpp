/*
 * Inserts the rows that fee tests start from and reads values back for their checks. The rows go
 * straight into the tables, past the checks of the windows, so a test can also set up states a
 * user could not type. Optional values are passed as text, with an empty text stored as NULL.
 * Links between rows, such as a category code or an item name, are not looked up here; the caller
 * has to make them match.
 */
#include "fees/tests/FeeRows.h"

#include "core/Globals.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestRows.h"

namespace feetest {

namespace {

zq::Value Nullable(const QString& text) { return text.isEmpty() ? zq::Value() : zq::Value(text); }

} // namespace

// The parent follows from the code: the last three characters are cut off, so 001002 goes under
// 001, while a code of up to three characters goes under the root G001. The parent row is not
// created here.
void AddCategory(zq::Database& db, const QString& code, const QString& name, int order)
{
    const QString prior = code.size() <= 3 ? QStringLiteral("G001") : code.left(code.size() - 3);
    db.Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, CHARGE_TYPE_NAME, ORDER_ID) "
                           "VALUES (:ID, :PRIOR, :NAME, :ORDER)"),
            {{"ID", code}, {"PRIOR", prior}, {"NAME", name}, {"ORDER", order}});
}

QString AddItem(zq::Database& db, const QString& name, const QString& formula, const QString& price,
                const QString& category, const QString& minimum, const QString& modulus)
{
    // Counts through the whole run of the test program and is not reset between tests. A test
    // should therefore use the returned id and not expect a fixed id or order number.
    static int serial = 0;
    // The first item gets E240101000001, the second E240101000002.
    const QString id = QStringLiteral("E%1").arg(240101000000LL + ++serial);
    zq::Params params{{"ID", id}, {"TYPE", category}, {"NAME", name}, {"ORDER", serial}};
    params.ParamByName("PRICE").SetValue(Nullable(price));
    params.ParamByName("MIN").SetValue(Nullable(minimum));
    params.ParamByName("MOD").SetValue(Nullable(modulus));
    // No formula is stored as NULL, not as 0. Other text has to be numeric, since toLongLong turns
    // anything else into 0.
    if (formula.isEmpty()) params.ParamByName("EXP").Clear();
    else params.ParamByName("EXP").SetAsInteger(formula.toLongLong());
    db.Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_TYPE_ID, CHARGE_ITEM_NAME, "
                           "CHARGE_CYCLE, CHARGE_PRICE, CHARGE_MIN_NUMBER, CHARGE_MODULUS, CALCULATE_EXP, CHARGE_ITEM_ORDER, "
                           "CHARGE_EXPLAIN) VALUES (:ID, :TYPE, :NAME, '1个月', :PRICE, :MIN, :MOD, :EXP, :ORDER, '说明')"),
            params);
    return id;
}

// An empty end is stored as NULL, while start and price are stored as given.
void AddBand(zq::Database& db, const QString& itemRecordId, const QString& start, const QString& end, const QString& price)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_PRICE_TABLE (CHARGE_ITEM_RECORD_ID, START_DATA, END_DATA, "
                           "CHARGE_PRICE) VALUES (:ID, :S, :E, :P)"),
            {{"ID", itemRecordId}, {"S", start}, {"E", Nullable(end)}, {"P", price}});
}

void AddRoom(zq::Database& db, const QString& roomRecordId, const QString& roomTypeId, const QString& buildArea,
             const QString& insideArea, const QString& roomId)
{
    // Without a room number the record id takes its place. The client name is built from the last
    // three characters of the record id, so R00000000001 gives 住户001, which tells rooms apart in
    // results.
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TABLE"),
                      {{"ROOM_RECORD_ID", roomRecordId},
                       {"ROOM_TYPE_ID", roomTypeId},
                       {"ROOM_ID", roomId.isEmpty() ? roomRecordId : roomId},
                       {"CLIENT_NAME", QStringLiteral("住户") + roomRecordId.right(3)},
                       {"ROOM_BUILD_AREA", Nullable(buildArea)},
                       {"ROOM_INSIDE_AREA", Nullable(insideArea)}});
}

// The row refers to its item by name, not by the id that AddItem returns, so the spelling must be
// the same in both calls.
void AddFixedItem(zq::Database& db, const QString& roomRecordId, const QString& itemName, const FixedItem& item)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_MOVE_DATA, "
                           "CHARGE_START_DATE, CHARGE_END_DATE, CHARGE_MODULUS, CHARGE_MIN_NUMBER) "
                           "VALUES (:ROOM, :ITEM, :USAGE, :S, :E, :MOD, :MIN)"),
            {{"ROOM", roomRecordId},
             {"ITEM", itemName},
             {"USAGE", Nullable(item.usage)},
             {"S", Nullable(item.start)},
             {"E", Nullable(item.end)},
             {"MOD", Nullable(item.modulus)},
             {"MIN", Nullable(item.minimum)}});
}

// Only the two dates may be left empty; the usage is stored as given.
void AddTotalMeter(zq::Database& db, const QString& roomTypeId, const QString& itemName, const QString& usage,
                   const QString& start, const QString& end)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_TOTAL_METER_TABLE (ROOM_TYPE_ID, CHARGE_ITEM_NAME, CHARGE_MOVE_DATA, "
                           "CHARGE_START_DATE, CHARGE_END_DATE, CHARGE_START_DATA, CHARGE_END_DATA, NOTE) "
                           "VALUES (:NODE, :ITEM, :USAGE, :S, :E, 100, :END, '总表')"),
            {{"NODE", roomTypeId},
             {"ITEM", itemName},
             {"USAGE", usage},
             {"S", Nullable(start)},
             {"E", Nullable(end)},
             {"END", usage}});
}

// The rights string needs four characters, read by position: add, browse, print, verify. Y grants
// and any other character denies, so "YYNN" allows adding and browsing only. Edit, delete and
// currency rights are denied in every case. The row belongs to the user in CurrentUserId at the
// time of the call.
void GrantRights(zq::Database& db, int program, const char* rights)
{
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    // Removing the old row first lets a test call this again for the same program without leaving
    // two rows that contradict each other.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = 5 AND PROGRAM_ID = :P"),
            {{"U", CurrentUserId}, {"P", program}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (:U, 5, :P, :A, '否', '否', :B, :PR, :V, '否')"),
            {{"U", CurrentUserId}, {"P", program}, {"A", yes(0)}, {"B", yes(1)}, {"PR", yes(2)}, {"V", yes(3)}});
}

// Returns the first column of the first row. No row gives an empty text, so comparing with an
// empty text does not prove that the row exists.
QString Text(zq::Database&, const QString& sql, const zq::Params& params)
{
    zq::Dataset q;
    q.SetSQL(sql);
    q.GetParams() = params;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldAt(0).AsString();
}

// Table and condition become part of the statement as they stand, so the condition must not be
// empty; values can be bound through params. Both are filled in by one arg call, which keeps a
// percent sign followed by a digit in the condition from being replaced.
qint64 Count(zq::Database& db, const QString& table, const QString& where, const zq::Params& params)
{
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
}

} // namespace feetest
