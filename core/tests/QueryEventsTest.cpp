/*
 * Checks what a TZQQuery does around opening, editing, saving and cancelling, seen from the window
 * and from the grid attached to it. RecordingGrid stands in for the real grid and records the
 * calls it gets, while the fixture counts the AfterScroll events that reach the window. The tests
 * compare these counts with the state of the query, and also cover failed opens, failed saves and
 * the values filled in when an edit starts.
 */
#include "core/tests/QueryFixture.h"

#include <functional>

namespace {

// A grid on the query that records what the query asks of it.
class RecordingGrid : public TZQNDBGridHooks {
public:
    int GridTag() const override { return tag; }
    void SetGridEnabled(bool on) override { enabled = on; }
    void CacheGridLayout() override {}
    SavedGridLayout& CachedLayout() override { return layout; }
    bool SaveFieldOrder() const override { return false; }
    void DeleteHiddenField(const QString&) override {}
    void SetColWidthChange(bool) override {}
    void ClearLayoutLoaded() override {}
    void LoadLayout() override { ++loads; }
    bool SummaryActive() const override { return summaryActive; }
    // The callback runs in the middle of the query's save or cancel, which lets a test look at the
    // query at that very moment.
    void RecalcSummary() override
    {
        ++recalcs;
        if (onRecalc) onRecalc();
    }

    int tag = 0;
    bool enabled = true;
    bool summaryActive = true;
    int recalcs = 0;
    int loads = 0;
    std::function<void()> onRecalc;
    SavedGridLayout layout;
};

class QueryEventsTest : public QueryFixture {
protected:
    void SetUp() override
    {
        // The base must come first: it creates the table that addDoc fills and sets up the query.
        QueryFixture::SetUp();
        for (const char* rid : {"R1", "R2", "R3"}) addDoc(QString::fromUtf8(rid), QString::fromUtf8(rid).mid(1));
        // The fixed order makes R2 the second row, on which the save and cancel cases rely.
        q.SetSQL(QStringLiteral("SELECT * FROM ZQ_DOC_TABLE ORDER BY DOC_RECORD_ID"));
        q.AfterScroll = [this](zq::Dataset&) { ++scrolls; };
    }
    QString current() const { return q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(); }

    int scrolls = 0;
    RecordingGrid grid;
};

TEST_F(QueryEventsTest, WindowAfterScrollRunsOncePerOpen)
{
    q.DBNGride = &grid;
    q.OpenWithHooks();
    EXPECT_EQ(scrolls, 1) << "not once per row fetched";
    EXPECT_EQ(grid.loads, 1) << "the grid loads its rules and the saved layout after opening";
    // Opening an open query still runs the window's AfterScroll, so the count goes from 1 to 2,
    // and Next() makes it 3.
    q.OpenWithHooks(); // already open
    EXPECT_EQ(scrolls, 2);
    q.Next();
    EXPECT_EQ(scrolls, 3);
}

TEST_F(QueryEventsTest, FailedOpenIsReportedAndTheQueryStaysClosed)
{
    q.SetSQL(QStringLiteral("SELECT * FROM ZQ_GONE_TABLE"));
    zqtest::ScopedResponder answers;
    // The clerk is told first and EAbort is thrown afterwards, so the caller stops without a
    // second message.
    EXPECT_THROW(q.OpenWithHooks(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据库操作过程发生错误")});
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(scrolls, 0);
}

TEST_F(QueryEventsTest, SaveAndCancelRefreshTheFooterOnTheCurrentRow)
{
    struct Case {
        const char* name;
        bool summaryActive;
        int gridTag;
        std::function<void(TZQQuery&)> begin, end;
        int recalcs;
        bool disabledWhileEditing;
    };
    // Changes a field as well, so that the save has something to write and the cancel something to
    // drop.
    auto edit = [](TZQQuery& query) {
        query.EditRecord();
        query.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QStringLiteral("changed"));
    };
    auto save = [](TZQQuery& query) { query.SaveRecord(); };
    auto cancel = [](TZQQuery& query) { query.CancelRecord(); };
    const Case cases[] = {
        {"save", true, 0, edit, save, 1, true},
        {"cancel", true, 0, edit, cancel, 1, true},
        {"summary list off", false, 0, edit, save, 0, true},
        {"grid with Tag 1 stays enabled", true, 1, edit, save, 1, false},
    };
    q.DBNGride = &grid;
    q.OpenWithHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves to R2, away from the first row. A refresh that walked the rows and lost its place
        // would then show up in the check of current().
        q.First();
        q.Next();
        grid.summaryActive = c.summaryActive;
        grid.tag = c.gridTag;
        grid.recalcs = 0;
        // No count can be -1, so this value means the footer was not recalculated.
        int scrollsDuringRecalc = -1;
        grid.onRecalc = [&] {
            // The footer may only be computed once the edit is over, or it would run on a row
            // still being changed.
            EXPECT_FALSE(q.Editing());
            scrollsDuringRecalc = scrolls;
        };
        zqtest::ScopedResponder answers;
        c.begin(q);
        // The grid is locked during an edit so that the user cannot leave the row, except for a
        // grid with Tag 1.
        EXPECT_EQ(grid.enabled, !c.disabledWhileEditing);
        // Taken after First(), Next() and the start of the edit, whose own scrolls must not count
        // against the save or cancel.
        const int scrollsBefore = scrolls;
        c.end(q);
        EXPECT_TRUE(grid.enabled);
        EXPECT_EQ(grid.recalcs, c.recalcs);
        if (c.recalcs) {
            EXPECT_EQ(scrollsDuringRecalc, scrollsBefore);
        }
        EXPECT_EQ(scrolls, scrollsBefore) << "the refresh is no scroll of the window's";
        EXPECT_EQ(current(), QStringLiteral("R2"));
        EXPECT_TRUE(answers.texts().isEmpty());
    }
}

TEST_F(QueryEventsTest, NotEditSkipsTheEditValuesOnce)
{
    // The rule fills CREATE_NAME whenever an edit starts. NotEdit holds it back for one edit and
    // then clears itself: the first edit leaves the field empty, the second finds 李四 in it.
    TEditData e;
    e.FieldName = QStringLiteral("CREATE_NAME");
    e.Value = QStringLiteral("李四");
    q.SetEditData(MakeRules<TEditData>({e}));
    q.OpenWithHooks();
    q.NotEdit = true;
    q.EditRecord();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QString());
    EXPECT_FALSE(q.NotEdit);
    q.CancelRecord();
    q.EditRecord();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QStringLiteral("李四"));
    q.CancelRecord();
}

TEST_F(QueryEventsTest, UpdateErrorPutsTheRowBackIntoEditWithoutTheEditValues)
{
    // Without a table name the save goes through the dataset's own cached update.
    q.Loading = true;
    q.SetTableName(QString());
    q.Loading = false;
    // The statement names a table that does not exist, so the save is certain to fail in the
    // database.
    update.ModifySQL = {QStringLiteral("update ZQ_GONE_TABLE set DOC_NAME = :DOC_NAME where DOC_RECORD_ID = :OLD_DOC_RECORD_ID")};
    TEditData e;
    e.FieldName = QStringLiteral("CREATE_NAME");
    e.Value = QStringLiteral("李四");
    q.SetEditData(MakeRules<TEditData>({e}));
    int windowHandler = 0;
    // The handler only counts and leaves the action as it is, so the error still reaches the
    // caller of SaveRecord.
    q.OnUpdateError = [&](zq::Dataset&, const zq::DbError&, zq::UpdateKind, zq::UpdateAction&) { ++windowHandler; };
    q.OpenWithHooks();
    q.EditRecord();
    // Typed over the rule's 李四. If going back into edit after the error applied the rules again,
    // this text would be lost, which the check after the failed save would show.
    q.FieldByName(QStringLiteral("CREATE_NAME")).SetAsString(QStringLiteral("typed"));
    q.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QStringLiteral("changed"));
    zqtest::ScopedResponder answers;
    EXPECT_THROW(q.SaveRecord(), zq::DbError);
    EXPECT_EQ(windowHandler, 1);
    EXPECT_FALSE(q.Saved);
    EXPECT_TRUE(q.Editing());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_NAME")).AsString(), QStringLiteral("changed"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QStringLiteral("typed"));
    // The suppression used for the way back into edit must not linger, or the next ordinary edit
    // would miss its values.
    EXPECT_FALSE(q.NotEdit);
}

} // namespace
