/*
 * Checks the renaming of programs in SYS_PROGRAM_TABLE. SetProgramTitle writes a title plus a
 * suffix into several rows as one unit, SetProgramName does so for a single row, and
 * GetProgramName reads the result back. The fixture counts the Changed signal: a successful rename
 * announces itself once, and a failed one leaves the rows alone and stays silent.
 */
#include "core/ProgramTitles.h"

#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The installed rows of group 3: program 1 "物业报修管理", program 3 "物业报修统计".
class ProgramTitlesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The signal comes from a shared instance, while the lambda captures this fixture. With
        // listener_ as context, Qt drops the connection when the fixture is destroyed, so later
        // tests cannot call into it.
        QObject::connect(&TProgramTitles::Instance(), &TProgramTitles::Changed, &listener_, [this] { ++announced; });
    }

    QString name(const char* program) const { return GetProgramName(QStringLiteral("3"), QString::fromLatin1(program), QString()); }

    // Each row holds the group, the program and the suffix put after the title. Passing another
    // program number for the second row lets a case aim at a row that is missing or unusable.
    static std::vector<TProgramTitleRow> repairRows(const char* statistics = "3")
    {
        return {{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("管理")},
                {QStringLiteral("3"), QString::fromLatin1(statistics), QStringLiteral("统计")}};
    }

    // Makes every write of the statistics row fail, after the register's row was written.
    void refuseWritesOfProgram3()
    {
        zq::Database& db = t.db();
        // SQLite can raise the error inside the trigger itself; PostgreSQL needs a trigger
        // function. Both refuse only program 3 of group 3, so the write of program 1 goes through
        // first and has to be undone.
        if (db.dialect() == zq::Dialect::Sqlite) {
            db.ExecRaw(QStringLiteral("CREATE TRIGGER REFUSE_3 BEFORE UPDATE ON SYS_PROGRAM_TABLE "
                                      "WHEN NEW.COMPOSE_ID = 3 AND NEW.PROGRAM_ID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        } else {
            db.ExecRaw(QStringLiteral("CREATE FUNCTION REFUSE_3() RETURNS trigger AS $$ BEGIN "
                                      "IF NEW.COMPOSE_ID = 3 AND NEW.PROGRAM_ID = 3 THEN RAISE EXCEPTION 'refused'; END IF; "
                                      "RETURN NEW; END $$ LANGUAGE plpgsql"));
            db.ExecRaw(QStringLiteral("CREATE TRIGGER REFUSE_3 BEFORE UPDATE ON SYS_PROGRAM_TABLE FOR EACH ROW EXECUTE FUNCTION REFUSE_3()"));
        }
    }

    zqtest::TestDatabase t;
    QObject listener_;
    int announced = 0;
};

TEST_F(ProgramTitlesTest, EveryRowOfATitleIsRenamedAndTheChangeAnnouncedOnce)
{
    ASSERT_EQ(name("1"), QStringLiteral("物业报修管理"));
    // The new name is the title followed by the suffix: "客户'报修" and "管理" give "客户'报修管理". The quote
    // in the title must arrive in the table unchanged.
    EXPECT_TRUE(SetProgramTitle(QStringLiteral("客户'报修"), repairRows()));
    EXPECT_EQ(name("1"), QStringLiteral("客户'报修管理"));
    EXPECT_EQ(name("3"), QStringLiteral("客户'报修统计"));
    // Two rows were written, but listeners hear of the change once per call and not once per row.
    EXPECT_EQ(announced, 1);

    EXPECT_TRUE(SetProgramName(QStringLiteral("住户家庭"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("查询")));
    EXPECT_EQ(name("0"), QStringLiteral("住户家庭查询"));
    EXPECT_EQ(announced, 2);
}

TEST_F(ProgramTitlesTest, ATitleThatCannotBeWrittenChangesNoRowAndIsNotAnnounced)
{
    struct Case {
        const char* name;
        std::function<void(ProgramTitlesTest&)> prepare;
        std::vector<TProgramTitleRow> rows;
    };
    const Case cases[] = {
        {"one row missing", {}, repairRows("99")},
        {"one row with an empty name",
         [](ProgramTitlesTest& f) {
             f.t.db().Exec(QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '' WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 4"));
         },
         repairRows("4")},
        {"the second write fails", [](ProgramTitlesTest& f) { f.refuseWritesOfProgram3(); }, repairRows()},
        {"no rows", {}, {}},
    };
    // The cases share one database and nothing is reset between them: the emptied name and the
    // trigger stay. A new case that has to write program 3 belongs before the one that installs
    // the trigger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) c.prepare(*this);
        // In the cases with a bad second row, program 1 could be written on its own. Comparing its
        // name before and after shows that no half of the title remains.
        const QString before1 = name("1");
        EXPECT_FALSE(SetProgramTitle(QStringLiteral("客户报修"), c.rows));
        EXPECT_EQ(name("1"), before1);
        EXPECT_EQ(name("3"), QStringLiteral("物业报修统计"));
        EXPECT_EQ(announced, 0);
    }
    EXPECT_FALSE(SetProgramName(QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("99"), QStringLiteral("管理")));
    EXPECT_EQ(announced, 0);
}

} // namespace
