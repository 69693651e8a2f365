/*
 * Inserts pairs of rows into a freshly installed database and checks that the second is stored, or
 * refused as a key violation, as the table of cases says. Each case runs inside a transaction that
 * is never committed, so all of them share one database and still start from the same state. Both
 * rows go through the same connection: what is tested is the index, not the locking between
 * workstations. A new rule needs only another entry in kCases.
 */
#include "platform/db/Errors.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The keys of the record modules that two workstations could both pass the window's
// duplicate check for: the installed indexes must refuse the second row, while values
// the modules allow to repeat (no number given yet, a building name in another estate,
// a project name) still go in.
struct KeyCase {
    const char* name;
    // Must succeed on its own: an error here is not caught in the loop and ends the test with the
    // later cases unrun.
    const char* first;
    const char* second;
    // True expects a KeyViolation from the second statement, false expects both rows to go in.
    bool refused;
};

// P-01 is refused although the rows lie in G001001 and G001002, so a parking number is unique
// across estates, while 一号楼 is refused twice within G001001 but accepted in G001002. Identifiers
// and numbers are tested apart: the second security case repeats A1 but changes the number from 1
// to 2, so the number cannot be what causes the refusal.
const KeyCase kCases[] = {
    {"security event number",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID) VALUES ('A1', 'G001001', '2024000001')",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID) VALUES ('A2', 'G001001', '2024000001')",
     true},
    {"security record identifier in another estate",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID) VALUES ('A1', 'G001001', '1')",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID) VALUES ('A1', 'G001002', '2')",
     true},
    {"security events without a number yet",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID) VALUES ('A1', 'G001001')",
     "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID) VALUES ('A2', 'G001001')",
     false},
    {"parking space number",
     "INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (PARKING_RECORD_ID, ROOM_TYPE_ID, PARKING_ID) VALUES ('A1', 'G001001', 'P-01')",
     "INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (PARKING_RECORD_ID, ROOM_TYPE_ID, PARKING_ID) VALUES ('A2', 'G001002', 'P-01')",
     true},
    {"building name within its estate",
     "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME) VALUES ('N1', 'G001001', '一号楼')",
     "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME) VALUES ('N2', 'G001001', '一号楼')",
     true},
    {"building name in another estate",
     "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME) VALUES ('N1', 'G001001', '一号楼')",
     "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME) VALUES ('N2', 'G001002', '一号楼')",
     false},
    {"project names of one building",
     "INSERT INTO ZQ_EDIFICE_PROJECT_TABLE (PROJECT_RECORD_ID, EDIFICE_RECORD_ID, PROJECT_NAME) VALUES ('N1', 'N9', '屋面防水')",
     "INSERT INTO ZQ_EDIFICE_PROJECT_TABLE (PROJECT_RECORD_ID, EDIFICE_RECORD_ID, PROJECT_NAME) VALUES ('N2', 'N9', '屋面防水')",
     false},
    {"security document identifier of another event",
     "INSERT INTO ZQ_SECURITY_MASTER_FILE_TABLE (SECURITY_RECORD_ID, FILE_RECORD_ID) VALUES ('A1', 'B240101120000')",
     "INSERT INTO ZQ_SECURITY_MASTER_FILE_TABLE (SECURITY_RECORD_ID, FILE_RECORD_ID) VALUES ('A2', 'B240101120000')",
     true},
    {"parking document identifier of another space",
     "INSERT INTO ZQ_PARKING_SPACE_MASTER_FILE_TABLE (PARKING_RECORD_ID, FILE_RECORD_ID) VALUES ('A1', 'B240101120000')",
     "INSERT INTO ZQ_PARKING_SPACE_MASTER_FILE_TABLE (PARKING_RECORD_ID, FILE_RECORD_ID) VALUES ('A2', 'B240101120000')",
     true},
    {"building document identifier of another building",
     "INSERT INTO ZQ_EDIFICE_MASTER_FILE_TABLE (EDIFICE_RECORD_ID, FILE_RECORD_ID) VALUES ('N1', 'U240101120000')",
     "INSERT INTO ZQ_EDIFICE_MASTER_FILE_TABLE (EDIFICE_RECORD_ID, FILE_RECORD_ID) VALUES ('N2', 'U240101120000')",
     true},
    {"building picture identifier of another building",
     "INSERT INTO ZQ_EDIFICE_MASTER_PICTURE_TABLE (EDIFICE_RECORD_ID, PICTURE_RECORD_ID) VALUES ('N1', 'I240101120000')",
     "INSERT INTO ZQ_EDIFICE_MASTER_PICTURE_TABLE (EDIFICE_RECORD_ID, PICTURE_RECORD_ID) VALUES ('N2', 'I240101120000')",
     true},
    {"project document identifier of another project",
     "INSERT INTO ZQ_PROJECT_MASTER_FILE_TABLE (PROJECT_RECORD_ID, FILE_RECORD_ID) VALUES ('N1', 'J240101120000')",
     "INSERT INTO ZQ_PROJECT_MASTER_FILE_TABLE (PROJECT_RECORD_ID, FILE_RECORD_ID) VALUES ('N2', 'J240101120000')",
     true},
    {"pick-list value",
     "INSERT INTO ZQ_PARKING_SPACE_TEXT_FIELD3_TABLE (PARKING_TEXT_FIELD3) VALUES ('银灰')",
     "INSERT INTO ZQ_PARKING_SPACE_TEXT_FIELD3_TABLE (PARKING_TEXT_FIELD3) VALUES ('银灰')",
     true},
};

TEST(RecordModuleKeys, RefuseTheSecondRowOnlyWhereTheModuleForbidsIt)
{
    zqtest::TestDatabase fresh;
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each pass without a commit, which takes the case's rows out
        // again. Cases reuse identifiers such as A1 and N1, so the rows of one would otherwise
        // block the next.
        zq::Transaction undo(fresh.db());
        fresh.db().ExecRaw(QString::fromUtf8(c.first));
        if (c.refused) {
            try {
                // Must stay the last statement of its case: once an insert fails, PostgreSQL
                // rejects anything further in the transaction until it is rolled back.
                fresh.db().ExecRaw(QString::fromUtf8(c.second));
                ADD_FAILURE() << "the second row was stored";
            } catch (const zq::DbError& e) {
                EXPECT_EQ(e.kind(), zq::DbErrorKind::KeyViolation) << e.what();
            }
        } else {
            EXPECT_NO_THROW(fresh.db().ExecRaw(QString::fromUtf8(c.second)));
        }
    }
}

} // namespace
