// The rules the installed schema itself keeps for the fee catalogue, charges due,
// payments and families: the install rows, the duplicates a second workstation could
// insert at the same moment, and the tree-code indexes that the subtree conditions use.

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Reads back a row the installer itself writes, so the test inserts nothing and fails if the
// installed value or wording changes.
TEST(FeeSchema, InstallsTheDecimalRuleOfTheChargeWindows)
{
    zqtest::TestDatabase fresh;
    const zq::ResultRows rows = fresh.db().Select(
        QStringLiteral("SELECT DECIMAL_NUMBER, SET_ABANDON FROM ZQ_DECIMAL_TABLE WHERE FORM_NAME = '物业收费管理'"));
    // With no row, the fatal assertion ends the test before rows[0] would be read out of range.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("1"));
    EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("四舍五入"));
}

// Month, item and status are fixed, so two calls differ only in identifier, room and resident. The
// arguments go between quotes unescaped and must hold no apostrophe.
QString due(const char* id, const char* room, const char* client)
{
    // A null client becomes the bare word NULL, not a quoted text: the row of a vacant room has no
    // resident.
    const QString name = client ? QStringLiteral("'%1'").arg(QString::fromUtf8(client)) : QStringLiteral("NULL");
    return QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
                          "CHARGE_ITEM_NAME, STATUS) VALUES ('%1', '%2', '2024年03月', %3, '物业管理费', '未审核')")
        .arg(QString::fromUtf8(id), QString::fromUtf8(room), name);
}

// A null number gives SQL NULL, while "  " goes in as a quoted text of two blanks; the cases below
// need both.
QString bill(const char* id, const char* room, const char* number)
{
    const QString n = number ? QStringLiteral("'%1'").arg(QString::fromUtf8(number)) : QStringLiteral("NULL");
    return QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, STATUS) "
                          "VALUES ('%1', '%2', %3, '未审核')")
        .arg(QString::fromUtf8(id), QString::fromUtf8(room), n);
}

QString member(const char* id, const char* room)
{
    return QStringLiteral("INSERT INTO ZQ_CLIENT_FAMILY_TABLE (FAMILY_RECORD_ID, ROOM_RECORD_ID, FAMILY_NAME) VALUES ('%1', '%2', '张三')")
        .arg(QString::fromUtf8(id), QString::fromUtf8(room));
}

// Each case writes `first`, then `second` as another workstation would; `refused` says
// whether the schema must turn the second away as a duplicate.
struct DuplicateCase {
    const char* name;
    QString first;
    QString second;
    bool refused;
};

// Plays each case over two connections to one database: the first row is committed on one, the
// second is tried on the other, and the tables are emptied for the next case.
TEST(FeeSchema, RefusesTheDuplicatesTheChecksForbid)
{
    // Refused cases stand beside near misses that must pass: a second row for R1 and 李四 is refused
    // though its identifier is new, but 王五 in R1 or 李四 in R2 goes in. For the vacant room, SQLite
    // and, by default, PostgreSQL treat NULLs in a unique index as distinct, so an index on the
    // bare CLIENT_NAME would let the second row through. Bill numbers go the other way: neither
    // NULL nor blanks may count as duplicates.
    const DuplicateCase cases[] = {
        {"charge due of the same room, resident, period and item", due("240301000001", "R1", "李四"),
         due("240301000002", "R1", "李四"), true},
        {"charge due of a vacant room, twice", due("240301000001", "R1", nullptr), due("240301000002", "R1", nullptr), true},
        {"charge due of the same room for another resident", due("240301000001", "R1", "李四"),
         due("240301000002", "R1", "王五"), false},
        {"charge due of another room", due("240301000001", "R1", "李四"), due("240301000002", "R2", "李四"), false},
        {"charge due with a used identifier", due("240301000001", "R1", "李四"), due("240301000001", "R2", "王五"), true},
        {"bill number used by another bill", bill("240301000001", "R1", "202403000001"),
         bill("240301000002", "R2", "202403000001"), true},
        {"two bills whose numbers are still to be typed", bill("240301000001", "R1", nullptr),
         bill("240301000002", "R2", nullptr), false},
        {"two bills holding the blanks to be typed over", bill("240301000001", "R1", "  "),
         bill("240301000002", "R2", "  "), false},
        {"bill identifier used for another room", bill("240301000001", "R1", "202403000001"),
         bill("240301000001", "R2", "202403000002"), true},
        {"charge item name used by another item",
         QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_ITEM_NAME) VALUES ('E240301000001', '水费')"),
         QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_ITEM_NAME) VALUES ('E240301000002', '水费')"), true},
        {"category order number among siblings",
         QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, ORDER_ID) VALUES ('001', 'G001', 1)"),
         QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, ORDER_ID) VALUES ('002', 'G001', 1)"), true},
        {"category order number under another parent",
         QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, ORDER_ID) VALUES ('001', 'G001', 1)"),
         QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, ORDER_ID) VALUES ('001001', '001', 1)"), false},
        {"usage band of an item with the same start",
         QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_PRICE_TABLE (CHARGE_ITEM_RECORD_ID, START_DATA, END_DATA) VALUES ('E1', 100, 200)"),
         QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_PRICE_TABLE (CHARGE_ITEM_RECORD_ID, START_DATA, END_DATA) VALUES ('E1', 100, 300)"), true},
        {"fixed charge item a room already holds",
         QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME) VALUES ('R1', '水费')"),
         QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME) VALUES ('R1', '水费')"), true},
        {"family members added within the same second to two rooms", member("240301000001", "R1"),
         member("240301000001", "R2"), true},
    };
    zqtest::TestDatabase fresh;
    zq::Database& first = fresh.db();
    zq::Database& second = fresh.openSecond();
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row must be committed before the other connection writes: while it is pending, the
        // second insert would meet a lock instead of the duplicate.
        first.StartTransaction();
        first.ExecRaw(c.first);
        first.Commit();
        if (c.refused) {
            try {
                second.ExecRaw(c.second);
                // Records the failure without leaving the loop, so the clean-up below still runs.
                ADD_FAILURE() << "the second row was written";
            } catch (const zq::DbError& e) {
                // A misspelt table or column would throw as well; checking the kind keeps such an
                // error from passing as the expected refusal.
                EXPECT_EQ(e.kind(), zq::DbErrorKind::KeyViolation) << e.what();
            }
        } else {
            EXPECT_NO_THROW(second.ExecRaw(c.second));
        }
        // The cases reuse identifiers such as 240301000001, so a row left behind could make the
        // next case's first insert fail. A case that writes to another table needs that table
        // added here.
        for (const char* table : {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE", "ZQ_CHARGE_ITEM_TABLE",
                                  "ZQ_CHARGE_TYPE_TABLE", "ZQ_CHARGE_ITEM_PRICE_TABLE", "ZQ_ROOM_CHARGE_ITEM_TABLE",
                                  "ZQ_CLIENT_FAMILY_TABLE"})
            first.ExecRaw(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

// The plan of a statement on the test database, one line per step.
QString planOf(zq::Database& db, const QString& select)
{
    // PostgreSQL's EXPLAIN gives one text cell per line, SQLite's EXPLAIN QUERY PLAN several cells
    // per step with the readable detail last. Neither runs the statement.
    const bool pg = db.dialect() == zq::Dialect::Postgres;
    QStringList plan;
    for (const auto& row : db.Select((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + select).rows) {
        QStringList cells;
        for (const zq::Value& v : row) cells << v.toString();
        plan << cells.join(QLatin1Char(' '));
    }
    return plan.join(QLatin1Char('\n'));
}

struct IndexedColumn {
    const char* table;
    const char* column;
};

// The tables are empty: on PostgreSQL a scan would always look cheapest, so scans are
// priced out, and a condition that no index serves shows as a scan all the same.
void priceOutScans(zq::Database& db)
{
    // The setting lasts for the session, so the plans must be asked for on this same connection.
    // It makes a sequential scan look very dear but does not forbid it.
    if (db.dialect() == zq::Dialect::Postgres) db.ExecRaw(QStringLiteral("SET enable_seqscan = off"));
}

// Decides from the plan's text whether an index is searched by the column with the operator; a
// plan that merely names an index is not enough.
bool servedByIndex(zq::Database& db, const QString& plan, const char* column, const char* op)
{
    // The match is case-sensitive: SQLite writes SCAN in capitals, even for a walk over a whole
    // index, while PostgreSQL's "Index Scan" must not be caught.
    if (plan.contains(QLatin1String("Seq Scan")) || plan.contains(QLatin1String("SCAN "))) return false;
    // SQLite lists the search terms as in (CHARGE_TYPE_ID>? AND CHARGE_TYPE_ID<?). The opening
    // bracket requires the column to come first, and the question mark ends the operator.
    if (db.dialect() == zq::Dialect::Sqlite) return plan.contains(QStringLiteral("(%1%2?").arg(QLatin1String(column), QLatin1String(op)));
    // PostgreSQL names no collation where the index's own is the condition's.
    const QString condition = QStringLiteral("(%1)::text %2 ").arg(QString::fromLatin1(column).toLower(), QLatin1String(op));
    // Looks only at index condition lines, since a Filter line may hold the same text without an
    // index serving it. The blank that ends the pattern keeps > from matching >=.
    for (const QString& line : plan.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("Index Cond:")) && line.contains(condition)) return true;
    return false;
}

// The registers select a subtree by SUBSTRING(code FROM 1 FOR n) = 'L'; the layer makes
// it a range on the code, which an index on the code must serve on either backend.
TEST(FeeSchema, ServesEverySubtreeConditionFromAnIndex)
{
    const IndexedColumn columns[] = {
        {"ZQ_CHARGE_TYPE_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_CHARGE_ITEM_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_ROOM_CHARGE_ITEM_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_TOTAL_METER_TABLE", "ROOM_TYPE_ID"},
        {"ZQ_TOTAL_METER_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_MONTH_TOTAL_METER_TABLE", "ROOM_TYPE_ID"},
        {"ZQ_MONTH_TOTAL_METER_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "CHARGE_TYPE_ID"},
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", "CHARGE_TYPE_ID"},
        {"SYS_USER_REGION_RIGHT_TABLE", "ROOM_TYPE_ID"},
    };
    zqtest::TestDatabase fresh;
    priceOutScans(fresh.db());
    for (const IndexedColumn& c : columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The code '001002' has six characters, matching FOR 6; length and literal must agree for
        // the condition to select a subtree.
        const QString plan = planOf(fresh.db(), QStringLiteral("SELECT * FROM %1 WHERE SUBSTRING(%2 FROM 1 FOR 6) = '001002'")
                                                    .arg(QLatin1String(c.table), QLatin1String(c.column)));
        // Two spellings of the lower bound are accepted: PostgreSQL prints >=, while SQLite's plan
        // shows > for either operator.
        EXPECT_TRUE(servedByIndex(fresh.db(), plan, c.column, ">=") || servedByIndex(fresh.db(), plan, c.column, ">"))
            << plan.toStdString();
    }
}

// The registers and the status workflow reach a room's rows, an item's rows, a charge
// due's bill lines and a bill's room by equality on these link columns.
TEST(FeeSchema, ServesEveryLinkLookupFromAnIndex)
{
    const IndexedColumn columns[] = {
        {"ZQ_CHARGE_ITEM_TABLE", "CHARGE_ITEM_NAME"},
        {"ZQ_CHARGE_ITEM_PRICE_TABLE", "CHARGE_ITEM_RECORD_ID"},
        {"ZQ_ROOM_CHARGE_ITEM_TABLE", "ROOM_RECORD_ID"},
        {"ZQ_ROOM_CHARGE_ITEM_TABLE", "CHARGE_ITEM_NAME"},
        {"ZQ_CHARGE_ITEM_MASTER_FILE_TABLE", "CHARGE_ITEM_RECORD_ID"},
        {"ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE", "CHARGE_ITEM_RECORD_ID"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "ROOM_RECORD_ID"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "CHARGE_ITEM_NAME"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "STATUS"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "CHARGE_MONTH"},
        {"ZQ_CLIENT_PAY_MASTER_TABLE", "ROOM_RECORD_ID"},
        {"ZQ_CLIENT_PAY_MASTER_TABLE", "CLIENT_PAY_ID"},
        {"ZQ_CLIENT_PAY_MASTER_TABLE", "STATUS"},
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID"},
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", "CHARGE_OUGHT_ID"},
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", "CHARGE_ITEM_NAME"},
        {"ZQ_CLIENT_FAMILY_TABLE", "ROOM_RECORD_ID"},
        {"ZQ_FAMILY_MASTER_FILE_TABLE", "FAMILY_RECORD_ID"},
        {"ZQ_FAMILY_MASTER_PICTURE_TABLE", "FAMILY_RECORD_ID"},
    };
    zqtest::TestDatabase fresh;
    priceOutScans(fresh.db());
    for (const IndexedColumn& c : columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The value need not exist or suit the column, as the statement is only explained: 'R1' is
        // used for STATUS and CHARGE_MONTH too.
        const QString plan = planOf(fresh.db(), QStringLiteral("SELECT * FROM %1 WHERE %2 = 'R1'")
                                                    .arg(QLatin1String(c.table), QLatin1String(c.column)));
        EXPECT_TRUE(servedByIndex(fresh.db(), plan, c.column, "=")) << plan.toStdString();
    }
}

} // namespace
