/*
 * Tests how a saved grid layout and a list of column rules decide the order, visibility and
 * display width of a query's fields. ApplyGridLayout takes pixel widths from the grid, converts
 * them to character widths and writes them into the rules; the test holds the same rules object
 * and reads the result there. ApplyFieldsData carries the rules over to the fields of an open
 * query. OpenWithHooks brings both about, so the fixture tests set the grid and the rules before
 * opening.
 */
#include "core/tests/QueryFixture.h"

namespace {

// Stands in for a real grid. A test fills layout and saveOrder as input and reads deleted as
// output; most other hooks do nothing, so only the query's own work shows in the results.
class FakeGrid : public TZQNDBGridHooks {
public:
    int GridTag() const override { return 0; }
    void SetGridEnabled(bool on) override { enabled = on; }
    void CacheGridLayout() override {}
    // Hands out the public member itself, so a test can fill the layout directly before the query
    // reads it.
    SavedGridLayout& CachedLayout() override { return layout; }
    bool SaveFieldOrder() const override { return saveOrder; }
    void DeleteHiddenField(const QString& f) override { deleted << f; }
    void SetColWidthChange(bool) override {}
    void ClearLayoutLoaded() override {}
    void LoadLayout() override {}
    bool SummaryActive() const override { return false; }
    void RecalcSummary() override {}

    SavedGridLayout layout;
    bool saveOrder = false;
    bool enabled = true;
    // Names of the columns the query asked to have removed, in the order of the calls.
    QStringList deleted;
};

// Builds a rule whose caption is the lower-case field name, which makes it easy to recognise later
// as a DisplayLabel. Width 0 means no width was given and -1 marks a column whose width the layout
// must not change.
TFieldsData col(const char* name, const char* footer = "", int width = 0)
{
    TFieldsData r;
    r.FieldName = QString::fromUtf8(name);
    r.Caption = r.FieldName.toLower();
    r.Footer = QString::fromUtf8(footer);
    r.Width = width;
    return r;
}

TEST(ApplyGridLayout, SavedWidthsBecomeCharacters)
{
    struct Case {
        const char* name;
        const char* pixels;
        const char* footer;
        int width;
        bool visible;
        bool deleted;
    };
    // One character is 6.25 pixels: 400 gives 64, and 10 gives 1.6, rounded to 2. The halves are
    // 15.625 / 6.25 = 2.5, which goes to 2, and 21.875 / 6.25 = 3.5, which goes to 4. Nine pixels
    // would round to 1, yet the result is 0 and the column is hidden and deleted. A footer keeps
    // such a column visible, still with width 0.
    const Case cases[] = {
        {"400 pixels", "400", "", 64, true, false},
        {"10 pixels", "10", "", 2, true, false},
        {"9 pixels hides", "9", "", 0, false, true},
        {"9 pixels with a sum", "9", "@Sum", 0, true, false},
        {"9 pixels with a count", "9", "@Count", 0, true, false},
        {"half rounds to even, down", "15.625", "", 2, true, false},
        {"half rounds to even, up", "21.875", "", 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZQQuery q;
        FakeGrid grid;
        // The layout consists of parallel lists of strings: entry n of each list belongs to the
        // same column.
        grid.layout.fieldNames = {QStringLiteral("DOC_NAME")};
        grid.layout.widths = {QString::fromUtf8(c.pixels)};
        grid.layout.orders = {QStringLiteral("0")};
        auto rules = MakeRules<TFieldsData>({col("DOC_NAME", c.footer)});
        q.DBNGride = &grid;
        q.SetFieldsData(rules);
        // The query is never opened here; this step needs only the rules and the grid.
        q.ApplyGridLayout();
        EXPECT_EQ((*rules)[0].Width, c.width);
        EXPECT_EQ((*rules)[0].Visible, c.visible);
        EXPECT_EQ(grid.deleted, c.deleted ? QStringList{QStringLiteral("DOC_NAME")} : QStringList());
    }
}

TEST(ApplyGridLayout, FixedWidthColumnAndUnsavedColumns)
{
    TZQQuery q;
    FakeGrid grid;
    // The saved 5 pixels would normally hide DOC_NAME, so its staying visible shows that -1 wins
    // over the layout.
    grid.layout = {{QStringLiteral("DOC_NAME"), QStringLiteral("DOC_ID")}, {QStringLiteral("5"), QStringLiteral("100")}, {}};
    auto rules = MakeRules<TFieldsData>({col("DOC_NAME", "", -1), col("DOC_ID"), col("STATUS")});
    q.DBNGride = &grid;
    q.SetFieldsData(rules);
    q.ApplyGridLayout();
    EXPECT_EQ((*rules)[0].Width, -1); // left as the window set it
    EXPECT_TRUE((*rules)[0].Visible);
    EXPECT_EQ((*rules)[1].Width, 16);
    EXPECT_FALSE((*rules)[2].Visible); // added after the layout was saved
    // STATUS is hidden because it has no saved entry, but unlike a column that was too narrow it
    // is not deleted from the grid.
    EXPECT_TRUE(grid.deleted.isEmpty());
}

class FieldsLayoutTest : public QueryFixture {};

TEST_F(FieldsLayoutTest, SavedOrderBecomesFieldOrderAndRulesApply)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    FakeGrid grid;
    grid.saveOrder = true;
    // The orders are 10, 2 and 1 so that they must be compared as numbers. Compared as text, "10"
    // would come before "2" and DOC_NAME would land in front of STATUS.
    grid.layout = {{QStringLiteral("DOC_NAME"), QStringLiteral("STATUS"), QStringLiteral("DOC_ID")},
                   {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")},
                   {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1")}};
    TFieldsData amount = col("FLAG_ON");
    amount.Kind = QStringLiteral("N");
    TFieldsData hidden = col("DOC_ID", "", -1);
    auto rules = MakeRules<TFieldsData>({col("DOC_NAME"), col("STATUS"), hidden, amount});
    q.DBNGride = &grid;
    q.SetFieldsData(rules);
    q.OpenWithHooks();
    EXPECT_EQ(q.FieldAt(0).FieldName(), QStringLiteral("DOC_ID"));
    EXPECT_EQ(q.FieldAt(1).FieldName(), QStringLiteral("STATUS"));
    EXPECT_EQ(q.FieldAt(2).FieldName(), QStringLiteral("DOC_NAME"));
    const zq::Field& name = q.FieldByName(QStringLiteral("DOC_NAME"));
    EXPECT_EQ(name.DisplayLabel, QStringLiteral("doc_name"));
    // 100 saved pixels / 6.25 = 16 characters, which shows that the layout had reached the rules
    // before the fields were set.
    EXPECT_EQ(name.DisplayWidth, 16);
    const zq::Field& id = q.FieldByName(QStringLiteral("DOC_ID"));
    EXPECT_TRUE(id.Visible);
    // A rule width of -1 ends up as display width 0 on a field that stays visible, whatever pixel
    // width was saved.
    EXPECT_EQ(id.DisplayWidth, 0);
    EXPECT_FALSE(q.FieldByName(QStringLiteral("FLAG_ON")).Visible); // not in the saved layout
    // Hiding a field does not skip its width: kind N without a width still gets 13.
    EXPECT_EQ(q.FieldByName(QStringLiteral("FLAG_ON")).DisplayWidth, 13);
    EXPECT_FALSE(q.FieldByName(QStringLiteral("CREATE_NAME")).Visible); // no rule
}

TEST_F(FieldsLayoutTest, DisplayWidthsByKindTagAndWidth)
{
    struct Case {
        const char* name;
        const char* kind;
        int tag;
        int width;
        int expected; // -1: the field's own width
    };
    // A given width wins even over a Tag. Without one, kinds N and D set 13 and 10, but only while
    // the Tag is 0; other text keeps what the field had.
    const Case cases[] = {
        {"number", "N", 0, 0, 13},
        {"number with a Tag keeps its own", "N", 1, 0, -1},
        {"date", "D", 0, 0, 10},
        {"date with a Tag keeps its own", "D", 3, 0, -1},
        {"text keeps its own", "C", 0, 0, -1},
        {"width given", "N", 1, 7, 7},
    };
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    q.OpenWithHooks();
    zq::Field& f = q.FieldByName(QStringLiteral("DOC_NAME"));
    // Differs from every width the rules can set here (13, 10 and 7), so an untouched field cannot
    // be mistaken for a changed one.
    const int own = 33;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldsData r = col("DOC_NAME", "", c.width);
        r.Kind = QString::fromUtf8(c.kind);
        q.SetFieldsData(MakeRules<TFieldsData>({r, col("DOC_ID")}));
        // The query stays open through all cases, so Tag and width must be reset each time or the
        // previous case would leak into this one.
        f.Tag = c.tag;
        f.DisplayWidth = own;
        q.ApplyFieldsData();
        EXPECT_EQ(f.DisplayWidth, c.expected < 0 ? own : c.expected);
        EXPECT_EQ(f.DisplayLabel, QStringLiteral("doc_name"));
    }
}

TEST(ApplyFieldsData, SingleFieldQueryIsLeftAlone)
{
    zqtest::TestDatabase t;
    TZQQuery q;
    q.SetSQL(QStringLiteral("SELECT 1 AS ONE_ID"));
    q.SetFieldsData(MakeRules<TFieldsData>({col("OTHER")}));
    q.OpenWithHooks();
    // The only rule names another field, and in a wider query a field without a rule is hidden. A
    // result with a single field must escape that.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("ONE_ID")).Visible);
}

} // namespace
