/*
 * Checks on an installed schema which second rows the unique keys refuse, and that three pick
 * lists take values of 160 bytes and no wider. The first test gives every case its own database,
 * runs the preparing statements and then compares the outcome of one more statement with the
 * expected error kind. The second derives each column name from its table name, then stores a
 * value exactly at the limit and tries one a byte over it.
 */
#include "platform/db/Errors.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The keys and unique indexes of the departments, employees, repair requests and
// complaints hold what the windows' duplicate checks promise, also against a second
// workstation inserting at the same moment.
struct KeyCase {
    const char* name;
    // Run outside the try block, so a failure here ends the test as an error rather than counting
    // as the expected refusal.
    std::vector<const char*> before; // statements that must succeed
    const char* statement;           // the statement under test
    std::optional<zq::DbErrorKind> refused; // empty: it succeeds
};

const QString Long80 = QString(80, QChar(0x6C34)); // 80 Chinese characters: 160 bytes of CP936

TEST(StaffAndRecordKeys, RefuseWhatTheWindowsCallDuplicates)
{
    // Order numbers are unique per parent: 1 is refused a second time under G001 but accepted
    // under 001. Employee numbers are not tied to the department, so 00001 in 001 blocks 00001 in
    // 002. Requests without a number may repeat, yet their identifiers may not, even under another
    // room.
    const KeyCase cases[] = {
        {"two requests still without a number",
         {"INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID) VALUES ('A1', 'R1')"},
         "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID) VALUES ('A2', 'R1')", std::nullopt},
        {"one request number twice",
         {"INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID, DEMAND_ID) VALUES ('A1', 'R1', '2024001')"},
         "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID, DEMAND_ID) VALUES ('A2', 'R2', '2024001')",
         zq::DbErrorKind::KeyViolation},
        {"one request identifier under two rooms",
         {"INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID) VALUES ('A1', 'R1')"},
         "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID) VALUES ('A1', 'R2')",
         zq::DbErrorKind::KeyViolation},
        {"one complaint number twice",
         {"INSERT INTO ZQ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, ROOM_RECORD_ID, TRUCK_ID) VALUES ('A1', 'R1', '1')"},
         "INSERT INTO ZQ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, ROOM_RECORD_ID, TRUCK_ID) VALUES ('A2', 'R1', '1')",
         zq::DbErrorKind::KeyViolation},
        {"two siblings with one order number",
         {"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID) VALUES ('001', 'G001', 1)"},
         "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID) VALUES ('002', 'G001', 1)",
         zq::DbErrorKind::KeyViolation},
        {"one order number under two parents",
         {"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID) VALUES ('001', 'G001', 1)"},
         "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID) VALUES ('001001', '001', 1)", std::nullopt},
        {"one employee number in two departments",
         {"INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) VALUES ('001', 'E1', '00001')"},
         "INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) VALUES ('002', 'E2', '00001')",
         zq::DbErrorKind::KeyViolation},
        {"one employee identifier in two departments",
         {"INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) VALUES ('001', 'E1', '00001')"},
         "INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID) VALUES ('002', 'E1', '00002')",
         zq::DbErrorKind::KeyViolation},
        // The stored copy is named by the identifier alone: two owners must not share it.
        {"one document identifier under two requests",
         {"INSERT INTO ZQ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID) VALUES ('A1', 'B240101120000')"},
         "INSERT INTO ZQ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID) VALUES ('A2', 'B240101120000')",
         zq::DbErrorKind::KeyViolation},
        {"one picture identifier under two employees",
         {"INSERT INTO ZQ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID) VALUES ('E1', 'G240101120000')"},
         "INSERT INTO ZQ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID) VALUES ('E2', 'G240101120000')",
         zq::DbErrorKind::KeyViolation},
        {"one pick-list value twice",
         {"INSERT INTO ZQ_TRUCK_TEXT_FIELD3_TABLE (TRUCK_TEXT_FIELD3) VALUES ('噪音')"},
         "INSERT INTO ZQ_TRUCK_TEXT_FIELD3_TABLE (TRUCK_TEXT_FIELD3) VALUES ('噪音')", zq::DbErrorKind::KeyViolation},
        {"one column in two slots of a field table",
         {"INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_ORDER) VALUES ('EMPLOYEE_ID', 1)"},
         "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_ORDER) VALUES ('EMPLOYEE_ID', 3)",
         zq::DbErrorKind::KeyViolation},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case lets identifiers such as A1 and E1 be reused without any
        // clean-up.
        zqtest::TestDatabase fresh;
        for (const char* s : c.before) fresh.db().ExecRaw(QString::fromUtf8(s));
        try {
            fresh.db().ExecRaw(QString::fromUtf8(c.statement));
            // Reached only when the statement went through; the expectation records a failure
            // without throwing, so it cannot end up in the handler below.
            EXPECT_FALSE(c.refused.has_value()) << "accepted";
        } catch (const zq::DbError& e) {
            // The fatal form protects the next line, which would otherwise read an empty optional
            // when a row that should go in is refused. It also ends the test, so later cases do
            // not run.
            ASSERT_TRUE(c.refused.has_value()) << e.nativeText().toStdString();
            EXPECT_EQ(e.kind(), *c.refused) << e.nativeText().toStdString();
        }
    }
}

// The pick list of a long text column holds every value the column can hold.
TEST(StaffAndRecordKeys, LongPickListsHoldTheLongColumnsValues)
{
    zqtest::TestDatabase fresh;
    zq::Database& db = fresh.db();
    for (const char* table : {"ZQ_EMPLOYEE_TEXT_FIELD12_TABLE", "ZQ_DEMAND_TEXT_FIELD11_TABLE", "ZQ_TRUCK_TEXT_FIELD12_TABLE"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        // Cuts off the 3 characters of ZQ_ and the 6 of _TABLE: ZQ_DEMAND_TEXT_FIELD11_TABLE gives
        // DEMAND_TEXT_FIELD11. A table added to the loop must follow the same naming.
        const QString column = t.mid(3, t.size() - 3 - 6);
        // Exactly 160 bytes must fit; an error here is not caught and fails the test.
        db.ExecRaw(QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(t, column, Long80));
        try {
            // This is 81 characters but 161 bytes: a limit of 160 counted in characters would let
            // it through, so the refusal shows that bytes are counted.
            db.ExecRaw(QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(t, column, Long80 + QLatin1Char('x')));
            ADD_FAILURE() << "a value wider than 160 bytes was accepted";
        } catch (const zq::DbError& e) {
            // The value differs from the row already stored, so a KeyViolation would be the wrong
            // reason for refusing it.
            EXPECT_EQ(e.kind(), zq::DbErrorKind::ValueTooLarge);
        }
    }
}

} // namespace
