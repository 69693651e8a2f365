/*
 * Checks the rules for the columns a record card can show and the table in which a module stores
 * its choice of them. The catalogue test needs no database: it goes from a label to a column and
 * from the column to its type, widths and search kind. The seeding tests start on freshly created
 * tables and cover the default rows, a failure halfway and two workstations writing at once. The
 * second workstation is a second connection to the same database.
 */
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/tests/TestInstances.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using rctest::Families;
using rctest::Repairs;

TEST(RecordCardCatalogue, LabelsInTheKindBoxOrderWithTheirTypeTable)
{
    // The position in the list is part of the contract, so slices are compared. Counting from 0,
    // the text labels end at 11 and the dates start at 12; mid(19) takes the last five entries, 19
    // to 23.
    const QStringList repairs = Repairs().KindLabels();
    ASSERT_EQ(repairs.size(), 24);
    EXPECT_EQ(repairs.mid(10, 4), (QStringList{"11字符字段", "12字符字段", "1日期字段", "2日期字段"}));
    EXPECT_EQ(repairs.mid(19), (QStringList{"6数据字段", "1时间字段", "2时间字段", "编号字段", "备注字段"}));
    const QStringList families = Families().KindLabels();
    ASSERT_EQ(families.size(), 24);
    // The family card has the same number of labels but a different mix: four dates at 12 to 15,
    // and a name in place of the number at the end.
    EXPECT_EQ(families.mid(12, 4), (QStringList{"1日期字段", "2日期字段", "3日期字段", "4日期字段"}));
    EXPECT_EQ(families.mid(22), (QStringList{"名称字段", "备注字段"}));
    EXPECT_FALSE(families.contains(QStringLiteral("编号字段")));

    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        const char* label;
        const char* column; // empty: no column
        const char* type;
        int width;
        int displayWidth;
        const char* find;
    };
    // Width and display width are separate values: the number key has 20 and 13, a note 160 and
    // 80, and dates and numbers have width 0 but display width 10. The last three rows are labels
    // the given module does not have, though the other module may, as with the third date.
    const Case cases[] = {
        {"text", Repairs(), "3字符字段", "DEMAND_TEXT_FIELD3", "String", 50, 20, "T"},
        {"long text carries the short widths", Repairs(), "11字符字段", "DEMAND_TEXT_FIELD11", "String", 50, 20, "T"},
        {"date", Repairs(), "2日期字段", "DEMAND_DATE_FIELD2", "Date", 0, 10, "D"},
        {"number", Repairs(), "6数据字段", "DEMAND_NUMBER_FIELD6", "Float", 0, 10, "T"},
        {"date-time pair", Repairs(), "2时间字段", "TRANSACT_DATE_TIME", "String", 17, 17, "D"},
        {"number key", Repairs(), "编号字段", "DEMAND_ID", "String", 20, 13, "T"},
        {"note", Repairs(), "备注字段", "DEMAND_TEXT_NOTE", "String", 160, 80, "T"},
        {"name key", Families(), "名称字段", "FAMILY_NAME", "String", 50, 20, "T"},
        {"fourth date", Families(), "4日期字段", "FAMILY_DATE_FIELD4", "Date", 0, 10, "D"},
        {"family note", Families(), "备注字段", "FAMILY_TEXT_FIELD13", "String", 160, 80, "T"},
        {"a typed text", Repairs(), "13字符字段", "", "", 0, 0, ""},
        {"no date-time pairs on the family card", Families(), "1时间字段", "", "", 0, 0, ""},
        {"a third date on the repair card", Repairs(), "3日期字段", "", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString column = c.d.ColumnOfKind(QString::fromUtf8(c.label));
        EXPECT_EQ(column, QString::fromLatin1(c.column));
        // Starts with a value no column has, so that an unknown column can be shown to leave the
        // output untouched.
        QString type = QStringLiteral("x"), width, displayWidth, find;
        const bool known = c.d.GetFieldTypeInfo(column, type, width, displayWidth, find);
        // Compares the first character with the terminator: an empty column name means the label
        // is unknown, and the lookup must then return false.
        EXPECT_EQ(known, *c.column != 0);
        if (!known) {
            EXPECT_EQ(type, QStringLiteral("x")) << "left as it was";
            continue;
        }
        EXPECT_EQ(type, QString::fromLatin1(c.type));
        // The widths are returned as text, so the expected numbers are converted before comparing.
        EXPECT_EQ(width, QString::number(c.width));
        EXPECT_EQ(displayWidth, QString::number(c.displayWidth));
        EXPECT_EQ(find, QString::fromLatin1(c.find));
    }
}

// Gives each test its own database with the tables created and no field rows in them.
class Seeding : public ::testing::Test {
public:
    void SetUp() override { rctest::ApplyTables(t.db()); }

    // Reads the field table straight from the database, past the class under test, as
    // "name:order:sort flag". DEMAND_ID:1:是 is a sorted column; an empty flag leaves the text
    // ending in a colon.
    static QStringList rows(zq::Database& db, const TRecordCardDescriptor& d)
    {
        QStringList out;
        for (const auto& r : db.Select(QStringLiteral("SELECT FIELD_NAME, FIELD_ORDER, FIELD_ORDER_TYPE FROM ") + d.FieldTable +
                                       QStringLiteral(" ORDER BY FIELD_ORDER"))
                                 .rows)
            out << r[0].toString() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString();
        return out;
    }

    zqtest::TestDatabase t;
};

TEST_F(Seeding, AnEmptyTableTakesTheDefaultRowsOnce)
{
    TRecordCardFieldTable repairs(Repairs());
    // Seed returns true only when it wrote the rows. The argument decides whether the sort flags
    // are set, here on the number and the date-time.
    EXPECT_TRUE(repairs.Seed(true));
    const QStringList seeded = rows(t.db(), Repairs());
    EXPECT_EQ(seeded, (QStringList{"DEMAND_ID:1:是", "DEMAND_DATE_TIME:2:是", "TRANSACT_DATE_TIME:3:",
                                   "DEMAND_TEXT_FIELD1:4:", "DEMAND_TEXT_FIELD11:5:", "DEMAND_TEXT_FIELD12:9:",
                                   "DEMAND_NUMBER_FIELD1:13:", "DEMAND_NUMBER_FIELD2:14:", "DEMAND_NUMBER_FIELD3:15:",
                                   "DEMAND_TEXT_NOTE:33:"}));
    // The table has rows now, so neither value of the argument writes anything, and the flags from
    // the first call stay.
    EXPECT_FALSE(repairs.Seed(true));
    EXPECT_FALSE(repairs.Seed(false));
    EXPECT_EQ(rows(t.db(), Repairs()), seeded);

    // A window that seeds without the sort flags: whichever opens first decides them.
    TRecordCardFieldTable families(Families());
    EXPECT_TRUE(families.Seed(false));
    EXPECT_EQ(rows(t.db(), Families()),
              (QStringList{"FAMILY_NAME:1:", "FAMILY_TEXT_FIELD1:2:", "FAMILY_DATE_FIELD1:3:", "FAMILY_TEXT_FIELD2:4:",
                           "FAMILY_TEXT_FIELD3:5:", "FAMILY_TEXT_FIELD4:6:", "FAMILY_TEXT_FIELD5:7:",
                           "FAMILY_TEXT_FIELD13:21:"}));
    // The seeded row also carries its caption and widths, the same 160 and 80 the catalogue gives
    // for this column.
    const auto note = families.RowOfColumn(QStringLiteral("FAMILY_TEXT_FIELD13"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->DisplayName, QStringLiteral("备注"));
    EXPECT_EQ(note->Width, 160);
    EXPECT_EQ(note->DisplayWidth, 80);
}

// Covers two cases: one workstation seeds after the other has finished, and one seeds in the gap
// between the other's look at the table and its writing.
TEST_F(Seeding, TwoWorkstationsLeaveOneSetOfRows)
{
    zq::Database& second = t.openSecond();
    // The connection name binds this object to the second connection; the one without a name works
    // on the first.
    TRecordCardFieldTable there(Repairs(), second.Name());
    TRecordCardFieldTable here(Repairs());
    EXPECT_TRUE(there.Seed(true));
    EXPECT_FALSE(here.Seed(true)) << "the rows of the other workstation are seen";
    EXPECT_EQ(rows(t.db(), Repairs()).size(), 10);

    // Both find the table empty at the same moment. SQLite cannot get here: the first
    // workstation's write lock holds the other back until it has committed.
    if (t.db().dialect() != zq::Dialect::Postgres) return;
    TRecordCardFieldTable familiesHere(Families());
    TRecordCardFieldTable familiesThere(Families(), second.Name());
    // The hook runs after the table was found empty and before the rows are written. The other
    // workstation completes its whole seeding in that gap, so the first one's rows are bound to
    // collide.
    familiesHere.BeforeSeedRows = [&] { EXPECT_TRUE(familiesThere.Seed(false)); };
    // The loser must neither throw nor claim success. The checks below find 8 rows and not 16, and
    // no sort flag on the first, although this call asked for flags.
    EXPECT_NO_THROW(EXPECT_FALSE(familiesHere.Seed(true)));
    EXPECT_EQ(rows(t.db(), Families()).size(), 8);
    EXPECT_EQ(rows(t.db(), Families()).first(), QStringLiteral("FAMILY_NAME:1:")) << "the other workstation's set";
}

// Two workstations give one column its first row at once in the set-up window: the other
// one's row is written, not committed. This slot waits for it and is written over it.
TEST_F(Seeding, AColumnDefinedWhileAnotherWorkstationAddsItsRowIsWritten)
{
    // Inserts the row on the second connection and keeps the transaction open, so that WriteSlot
    // meets a row it cannot see yet.
    zqtest::HeldWrite other(t.openSecond(), [](zq::Database& db) {
        db.Exec(QStringLiteral("INSERT INTO ") + Repairs().FieldTable +
                QStringLiteral(" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES ('DEMAND_TEXT_FIELD2', '楼层', "
                               "'String', 6)"));
    });
    // Name and order differ from the other workstation's 楼层 and 6, so the stored row shows whose
    // values won.
    TRecordCardFieldRow row;
    row.FieldName = QStringLiteral("DEMAND_TEXT_FIELD2");
    row.DisplayName = QStringLiteral("报修人");
    row.FieldType = QStringLiteral("String");
    row.FindType = QStringLiteral("T");
    row.Width = 50;
    row.DisplayWidth = 20;
    row.Order = 7;
    TRecordCardFieldTable repairs(Repairs());
    EXPECT_EQ(repairs.WriteSlot(row, QString()), TRecordCardFieldTable::WriteResult::Written);
    // Proves the two writes really overlapped up to the other's commit; otherwise the result would
    // say nothing about waiting.
    ASSERT_TRUE(other.committed());
    EXPECT_EQ(rows(t.db(), Repairs()), QStringList{QStringLiteral("DEMAND_TEXT_FIELD2:7:")});
    const auto stored = repairs.RowOfColumn(row.FieldName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->DisplayName, QStringLiteral("报修人"));
    // The other workstation's insert set no width, so 50 shows that the whole row was written over
    // and not just its name and order.
    EXPECT_EQ(stored->Width, 50);
}

TEST_F(Seeding, AFailureMidwayLeavesTheTableEmpty)
{
    // Makes the insert of one default row fail. By its order number it is the sixth of ten, so
    // rows that come before it have to be taken back.
    rctest::RefuseInserts(t.db(), Repairs().FieldTable, QStringLiteral("FIELD_NAME"), QStringLiteral("DEMAND_TEXT_FIELD12"));
    TRecordCardFieldTable repairs(Repairs());
    EXPECT_THROW(repairs.Seed(true), zq::DbError);
    EXPECT_TRUE(rows(t.db(), Repairs()).isEmpty());
    // Emptiness matters here: Seed adds nothing to a table that has rows, so a half-filled one
    // would never be completed.
    EXPECT_TRUE(repairs.IsEmpty());
}

} // namespace
