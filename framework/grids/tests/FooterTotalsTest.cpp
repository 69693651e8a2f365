/*
 * Compares the totals a grid shows in its footer with two independent reckonings of the same rows:
 * the database's own SUM and a plain addition of the dataset's cell texts. The fixture fills one
 * table from SQL literals, then opens a dataset under a grid with "@Sum" rules and paints it once;
 * the tests read the footers at that point, after posted changes and in the middle of an edit.
 * Filling has to come before showing, because showing is what reopens the dataset and reads the
 * rows.
 */
#include "framework/grids/GridNumbers.h"
#include "framework/grids/TZQNDBGrid.h"

#include "core/Decimal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// AMOUNT has the money columns' scale; PRICE fewer decimals than some values carry;
// NOTE a text column that a footer may sum too.
const char* kSchema =
    "CREATE TABLE T_FOOT (ID INTEGER NOT NULL, AMOUNT NUMERIC(20,8), PRICE NUMERIC(14,2), NOTE VARCHAR(30), "
    "PRIMARY KEY (ID));";

TFieldsData sumRule(const char* field)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = field;
    r.Kind = "N";
    r.Footer = "@Sum";
    return r;
}

// The sum as the database works it out, each value at the footers' eight decimals.
QString sqlSum(zq::Database& db, const QString& column)
{
    // No amount at all shows 0, as the footer does.
    const zq::Value v = db.SelectValue(QStringLiteral("SELECT COALESCE(SUM(ROUND(%1, 8)), 0) FROM T_FOOT").arg(column));
    // The driver may hand the sum over as a double or as something read through its text; both
    // become a Decimal, so one formatter prints them.
    const std::optional<Decimal> d = v.type() == zq::Value::Type::Double ? Decimal::fromDouble(v.toDouble())
                                                                          : Decimal::parse(v.toString());
    // A sum that cannot be read returns as marked text, so the comparison fails and shows it
    // instead of dereferencing an empty optional.
    return d ? GeneralNumberText(*d) : QStringLiteral("unreadable: ") + v.toString();
}

// The footer as it was always worked out: every row's text read and added in turn.
QString textByText(const zq::Dataset& ds, const QString& field)
{
    const zq::Field& f = ds.FieldByName(field);
    FooterSums sums(1);
    for (int r = 0; r < ds.RecordCount(); ++r) {
        // The null flag travels beside the text, so a null stays distinct from a text that is
        // merely empty.
        const bool isNull = ds.CellValue(r, f.FieldNo()).isNull();
        sums.Add(0, isNull ? QString() : ds.CellText(r, f), isNull);
    }
    return GeneralNumberText(sums.Total(0));
}

class FooterTotals : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {QString::fromLatin1(kSchema)});
        update = zq::UpdateSql::ForTable("T_FOOT", {"ID", "AMOUNT", "PRICE", "NOTE"}, {"ID"});
        ds.SetSQL("SELECT ID, AMOUNT, PRICE, NOTE FROM T_FOOT ORDER BY ID");
        ds.UpdateObject = &update;
    }

    // The longest list sets the number of rows and shorter ones are padded with NULL: three
    // amounts and two prices give a third row without a price. Entries are spliced in as SQL, so
    // texts bring their own quotes and 0.1 + 0.2 is worked out by the database.
    void fill(const std::vector<const char*>& amounts, const std::vector<const char*>& prices = {},
              const std::vector<const char*>& notes = {})
    {
        // IDs start at 0 on every call, so rows left from the previous case would collide on the
        // primary key.
        t.db().Exec("DELETE FROM T_FOOT");
        zq::Transaction tx(t.db());
        auto cell = [](const std::vector<const char*>& v, size_t i) { return QString::fromUtf8(i < v.size() ? v[i] : "NULL"); };
        for (size_t i = 0; i < std::max({amounts.size(), prices.size(), notes.size()}); ++i)
            t.db().ExecRaw(QStringLiteral("INSERT INTO T_FOOT VALUES (") + QString::number(i) + QLatin1Char(',') + cell(amounts, i)
                           + QLatin1Char(',') + cell(prices, i) + QLatin1Char(',') + cell(notes, i) + QLatin1Char(')'));
        tx.commit();
    }

    // Opens the dataset under a grid summing the columns, and paints the grid once.
    void show(const std::vector<const char*>& summed = {"AMOUNT", "PRICE"})
    {
        grid = std::make_unique<TZQNDBGrid>();
        std::vector<TFieldsData> rules;
        for (const char* f : summed) rules.push_back(sumRule(f));
        grid->SetFieldsData(MakeRules<TFieldsData>(std::move(rules)));
        ds.Close();
        ds.Open();
        grid->SetDataSet(&ds);
        grid->LoadGridLayout();
        grid->resize(600, 300);
        // grab() renders the grid although it is never shown, so the footers have been through a
        // paint before a test changes any row.
        grid->grab();
    }

    QString footer(const char* field) const { return grid->FooterValue(grid->ColumnOfField(field)); }

    void expectSqlSums()
    {
        EXPECT_EQ(footer("AMOUNT"), sqlSum(t.db(), "AMOUNT"));
        EXPECT_EQ(footer("PRICE"), sqlSum(t.db(), "PRICE"));
    }

    void TearDown() override
    {
        if (grid) grid->SetDataSet(nullptr);
    }

    // Members are destroyed in reverse order: the grid goes before the dataset, and the dataset
    // before the update object it points to and the database.
    zqtest::TestDatabase t;
    zq::UpdateSql update;
    zq::Dataset ds;
    std::unique_ptr<TZQNDBGrid> grid;
};

TEST_F(FooterTotals, EqualTheSumInSql)
{
    // 0.1 has no exact binary form, so a running sum of doubles drifts away from 100; added as
    // decimals the thousand rows give exactly 100.
    std::vector<const char*> tenths(1000, "0.1");
    struct Case {
        const char* name;
        std::vector<const char*> amounts;
        std::vector<const char*> prices;
    };
    const Case cases[] = {
        {"a thousand rows of 0.1", tenths, tenths},
        {"negative amounts", {"-12.5", "3.25", "-0.75", "10"}, {"-1.25", "-2", "0.5"}},
        {"more decimals than the column keeps", {"0.123456789", "2.675", "1"}, {"1.005", "2.675", "0.001"}},
        {"nulls and zeros", {"NULL", "0", "-0", "7.00000001"}, {"NULL", "NULL"}},
        {"amounts of a large estate", {"1234567.12345678", "999999.99", "-0.01"}, {"987654.34", "0.66", "-12.01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.amounts, c.prices);
        show();
        expectSqlSums();
        EXPECT_EQ(footer("AMOUNT"), textByText(ds, "AMOUNT"));
        EXPECT_EQ(footer("PRICE"), textByText(ds, "PRICE"));
    }
}

TEST_F(FooterTotals, FollowRowsChangedAfterTheFirstPaint)
{
    fill({"0.1", "0.2", "-5.5"}, {"1.25", "NULL", "3"});
    show();
    expectSqlSums();
    // fill() hands out 0 to 2 here, so 100 is free and also sorts last by ID.
    const zq::Value next = zq::Value(qint64(100));
    struct Step {
        const char* name;
        std::function<void(zq::Dataset&)> change;
    };
    // The steps build on each other. AMOUNT starts at -5.2, becomes -4.5 with the insert,
    // -4.90000001 with the edit, stays there while a price changes, becomes -5.60000001 when the
    // inserted row is deleted, and ends at 0.
    const Step steps[] = {
        {"a row inserted", [&](zq::Dataset& d) {
             d.Append();
             d.FieldByName("ID").SetValue(next);
             d.FieldByName("AMOUNT").SetAsString("0.7");
             d.FieldByName("PRICE").SetAsString("-0.25");
             d.Post();
         }},
        {"a row edited", [](zq::Dataset& d) {
             d.First();
             d.Edit();
             d.FieldByName("AMOUNT").SetAsString("-0.30000001");
             d.FieldByName("PRICE").Clear();
             d.Post();
         }},
        {"a null edited into a number", [](zq::Dataset& d) {
             d.SetRecNo(2);
             d.Edit();
             // The double is 0.30000000000000004 and has to count as 0.3 at eight decimals.
             d.FieldByName("PRICE").SetAsFloat(0.1 + 0.2);
             d.Post();
         }},
        {"a row deleted", [](zq::Dataset& d) {
             d.Last();
             d.Delete();
         }},
        {"every row deleted", [](zq::Dataset& d) {
             while (!d.IsEmpty()) d.Delete();
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(ds);
        grid->grab();
        expectSqlSums();
        EXPECT_EQ(footer("AMOUNT"), textByText(ds, "AMOUNT"));
    }
}

TEST_F(FooterTotals, ShowTheRowBeingEdited)
{
    fill({"1", "2"});
    // Cached changes do not reach the table on a post, so the SQL sum is no reference here and the
    // expected totals are written out.
    ds.CachedUpdates = true;
    show();
    EXPECT_EQ(footer("AMOUNT"), "3");
    ds.Edit();
    ds.FieldByName("AMOUNT").SetAsString("10.5");
    EXPECT_EQ(footer("AMOUNT"), "12.5") << "the edit buffer counts before the post";
    ds.Cancel();
    EXPECT_EQ(footer("AMOUNT"), "3");
    ds.Append();
    ds.FieldByName("AMOUNT").SetAsString("0.25");
    EXPECT_EQ(footer("AMOUNT"), "3.25");
    ds.Post();
    ds.Delete();
    EXPECT_EQ(footer("AMOUNT"), "3");
    ds.First();
    ds.Delete();
    EXPECT_EQ(footer("AMOUNT"), "2");
    ds.CancelUpdates();
    EXPECT_EQ(footer("AMOUNT"), "3") << "the cached changes taken back";
    ASSERT_TRUE(ds.RecordCount() == 2);
}

// Values the totals cannot be sure of are summed text by text, as the footers always were.
TEST_F(FooterTotals, OddTextsSumAsTheFootersAlwaysDid)
{
    struct Case {
        const char* name;
        std::vector<const char*> notes;
    };
    // SQL cannot be the reference either: PostgreSQL has no SUM over VARCHAR, and SQLite converts
    // text by its own rules.
    const Case cases[] = {
        {"plain numbers in a text column", {"'1.5'", "' 2 '", "'-0.25'", "NULL"}},
        {"separators and exponents", {"'1,000.5'", "'1e3'", "'2.5E-1'"}},
        {"letters and blanks count 0", {"'abc'", "''", "'12a'", "'3'"}},
        {"wide blanks and digits", {"'\u3000" "5'", "'７'", "'4'"}},
        {"beyond eighteen digits", {"'1234567890123456789012.5'", "'1'"}},
        {"a ninth decimal rounded", {"'0.000000005'", "'-0.000000005'", "'0.123456785'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill({}, {}, c.notes);
        show({"NOTE"});
        EXPECT_EQ(footer("NOTE"), textByText(ds, "NOTE"));
    }
    // Doubles of SQLite's REAL amounts near and beyond the limits of the quick reading.
    if (!zqtest::UsePostgres()) {
        // SQLite does not enforce the declared NUMERIC(20,8), whereas PostgreSQL would round to
        // eight decimals and reject 1e20 as too large.
        fill({"0.1 + 0.2", "1e-9", "5e-9", "-5e-9", "9999999.99999999", "10000000.123456789", "1e20", "123456789.5", "1e300"});
        show({"AMOUNT"});
        EXPECT_EQ(footer("AMOUNT"), textByText(ds, "AMOUNT"));
    }
}

} // namespace
