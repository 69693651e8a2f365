/*
 * Checks the repair register window through its real dialogs, tree, grid and buttons. The fixture
 * seeds the field table and one record in each of three rooms. A test queues its answers to the
 * find and sort dialogs first and then calls open(), because showing the window already asks for
 * them. Results are read back from the form's query and widgets and from the dialogs and texts the
 * responder collected. Tests that loop over cases keep one database throughout, so what one case
 * changes is still there for the next.
 */
#include "recordcard/TRecordCardRegisterForm.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "core/Colors.h"
#include "recordcard/UnverifiedTint.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "recordcard/tests/WindowChecks.h"
#include "framework/find/TFindFormDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// A1 and A2 belong to rooms under estate 001 and A3 to the room under 002, so the whole tree shows
// three records, the first estate two and the second one.
class Register : public rctest::RecordFixture {
protected:
    Register()
    {
        SeedRepairs();
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
        rctest::AddDemand(t.db(), QStringLiteral("A2"), QStringLiteral("R2"), QStringLiteral("2024002"));
        rctest::AddDemand(t.db(), QStringLiteral("A3"), QStringLiteral("R3"), QStringLiteral("2024003"));
    }

    // The register shown, its opening find and sort answered by `answers` (queued first).
    std::unique_ptr<TRecordCardRegisterForm> open()
    {
        std::unique_ptr<TRecordCardRegisterForm> form(CreateForm<TRecordCardRegisterForm>(Repairs(), nullptr));
        // Installed before the window is shown, so the opening search is counted as well. Tests
        // therefore note the count first and compare differences.
        form->Query.BeforeOpen = [this](zq::Dataset&) { ++opens; };
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns the form.
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }

    QStringList shownKeys(TRecordCardRegisterForm& form)
    {
        // Reads the rows in the query's own order, so comparing the list checks the selection and
        // the sort at once.
        QStringList keys;
        for (int row = 0; row < form.Query.RecordCount(); ++row)
            keys << form.Query.CellText(row, form.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        return keys;
    }

    void clickNode(TRecordCardRegisterForm& form, QTreeWidgetItem* node)
    {
        // visualItemRect is given in viewport coordinates, so the node has to be scrolled into
        // view first or the click could land outside the viewport.
        form.TreeView1->scrollToItem(node);
        QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, form.TreeView1->visualItemRect(node).center());
    }

    // The estates are children of the tree's first top-level item: index 0 is 001 and index 1 is
    // 002.
    QTreeWidgetItem* estate(TRecordCardRegisterForm& form, int index) { return form.TreeView1->topLevelItem(0)->child(index); }

    int opens = 0;
};

// Cancelling the search leaves the query open with no rows, and not closed, and the window says so
// in its condition label. Only the cancel is queued, as no sort dialog may follow.
TEST_F(Register, ACancelledFindAtOpeningShowsNoRecords)
{
    ScopedResponder answers;
    answers.onDialog(rctest::Cancel);
    auto form = open();
    EXPECT_EQ(form->Label_Find->text(), QStringLiteral("查找条件：不显示资料"));
    ASSERT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(answers.dialogs().size(), 1) << "no sort is asked for a search that shows nothing";
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The register and the lists show the room's address alone; its parts are printed after
// it, the room number and the resident also searched.
TEST_F(Register, TheGridsShowTheRoomsAddressAloneAndPrintItsParts)
{
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    auto form = open();
    for (const auto& [field, shown] : {std::pair{"CLIENT_ROOM_ADD", true}, std::pair{"ROOM_ADD", false},
                                       std::pair{"ROOM_ID", false}, std::pair{"CLIENT_NAME", false}})
        EXPECT_EQ(form->Query.FieldByName(QString::fromLatin1(field)).Visible, shown) << field;

    for (TRecordListKind kind : {TRecordListKind::Register, TRecordListKind::OwnerList, TRecordListKind::StatisticsList}) {
        SCOPED_TRACE(int(kind));
        // The open form supplies the register's columns. The two list kinds have no window here,
        // so their columns are built from the same field rows.
        const TRecordCardColumns columns =
            kind == TRecordListKind::Register ? form->Columns : BuildRecordCardColumns(Repairs(), FieldRowsOf(form->QyFieldName), kind);
        QStringList printed, searched;
        for (const TPrintFields& f : *columns.PrintFields) printed << f.FieldName;
        // A rule with an empty FindKind does not count as searchable.
        for (const TFieldsData& r : *columns.FindRules)
            if (!r.FindKind.isEmpty()) searched << r.FieldName;
        const qsizetype key = printed.indexOf(QStringLiteral("DEMAND_ID"));
        // indexOf gives -1 for a missing key; stopping here keeps the slice below from starting at
        // a meaningless position.
        ASSERT_GE(key, 0);
        // The five names must follow one another directly, which checks the printing order as well
        // as their presence.
        EXPECT_EQ(printed.mid(key, 5), QStringList({"DEMAND_ID", "CLIENT_ROOM_ADD", "ROOM_ADD", "ROOM_ID", "CLIENT_NAME"}));
        EXPECT_TRUE(searched.contains(QStringLiteral("ROOM_ID")) && searched.contains(QStringLiteral("CLIENT_NAME")));
        for (const TFieldsData& r : *columns.Rules)
            if (r.FieldName == QLatin1String("ROOM_ADD") || r.FieldName == QLatin1String("ROOM_ID") || r.FieldName == QLatin1String("CLIENT_NAME")) {
                EXPECT_FALSE(r.Visible) << r.FieldName.toStdString();
            }
    }
}

// Unverified rows are tinted: the background of a plain cell, the text of a highlighted one;
// the helper does the same on any grid (a module's picker).
TEST_F(Register, UnverifiedRowsAreTintedOnTheRegisterAndOnAnyGrid)
{
    // One record is set to verified, so that the loop meets a row that must stay untinted next to
    // unverified ones.
    t.db().Exec(QStringLiteral("UPDATE ZQ_TEST_DEMAND_TABLE SET STATUS = '已审核' WHERE DEMAND_RECORD_ID = 'A2'"));
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    auto form = open();
    ASSERT_EQ(shownKeys(*form).size(), 3);
    TZQNDBGrid picker;
    // Declared after the form and so destroyed before it, while the query it displays still
    // exists.
    picker.SetDataSet(&form->Query);
    TintUnverifiedRows(picker, form->Query);
    const QColor tint = ColorFromBgr(0xFFD2FF);
    for (TZQNDBGrid* grid : {form->DBGrid1, &picker}) {
        SCOPED_TRACE(grid == &picker ? "a grid of its own" : "the register");
        ASSERT_TRUE(grid->OnApplyCellAttr);
        for (int row = 0; row < 3; ++row) {
            const bool unverified = form->Query.CellText(row, form->Query.FieldByName(QStringLiteral("STATUS"))) == QStringLiteral("未审核");
            for (bool selected : {false, true}) {
                // The cell callback is called directly on a small canvas, with no real painting.
                // The pen starts black, so a tinted pen afterwards can only come from the
                // callback.
                QPixmap pixmap(4, 4);
                QPainter canvas(&pixmap);
                canvas.setPen(Qt::black);
                QStyleOptionViewItem state;
                // The row is passed through the index of the grid's own model, as the two grids
                // share a query but not a model.
                state.index = grid->model()->index(row, 0);
                if (selected) state.state |= QStyle::State_Selected;
                grid->OnApplyCellAttr(grid, form->Query.FieldByName(QStringLiteral("DEMAND_ID")), canvas, state);
                // Comparing for equality also checks the absence of the tint: an unverified row
                // has it in the background when plain and in the pen when selected, and a verified
                // row in neither.
                EXPECT_EQ(state.backgroundBrush.color() == tint, unverified && !selected) << row << selected;
                EXPECT_EQ(canvas.pen().color() == tint, unverified && selected) << row << selected;
            }
        }
    }
}

// Counts query openings to show that choosing the current node again does no work: the count rises
// by one for the first estate, stays there on repetition and reaches two with the second estate.
TEST_F(Register, TheSameNodeTwiceRunsNoQueryAndANodeShowsItsSubtree)
{
    ScopedResponder answers;
    // The second sort entry is the key, which fixes the order of the numbers expected below.
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(2));
    auto form = open();
    EXPECT_EQ(shownKeys(*form), QStringList({"2024001", "2024002", "2024003"})) << "sorted by the key";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户报修管理窗口"));
    const int before = opens;
    clickNode(*form, estate(*form, 0));
    EXPECT_EQ(opens, before + 1);
    EXPECT_EQ(shownKeys(*form), QStringList({"2024001", "2024002"}));
    clickNode(*form, estate(*form, 0));
    // A second click may not make the tree report a change at all, so the handler is also called
    // directly to test the form's own check.
    form->TreeView1Change(estate(*form, 0));
    EXPECT_EQ(opens, before + 1) << "the node the result was built for runs no query";
    clickNode(*form, estate(*form, 1));
    EXPECT_EQ(opens, before + 2);
    EXPECT_EQ(shownKeys(*form), QStringList({"2024003"}));
    EXPECT_EQ(answers.pendingAnswers(), 0) << answers.dialogs().join(u'|').toStdString();
}

// With sortable columns the sort is asked once at opening and once after the new search, two in
// all. With none it is never asked and the default order is used.
TEST_F(Register, ANewSearchAsksTheSortAgainUnlessTheAddressIsTheOnlyOne)
{
    struct Case {
        const char* name;
        bool sortable; // the field table has columns the register may be sorted by
        int sortsAsked;
    };
    // The second case rewrites the field table in the shared database, so the sortable case has to
    // run first.
    const Case cases[] = {{"sortable columns", true, 2}, {"only the address", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.sortable) {
            // The row has no order type, and neither have the key and note rows added with it, so
            // no column is left to sort by. The added key row still carries the caption that the
            // search below looks for.
            WriteFieldTable(Repairs(), {{"DEMAND_TEXT_FIELD1", "T", 2, "维修人员"}});
        }
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords);
        if (c.sortable) answers.onDialog(rctest::SortBy(1));
        auto form = open();
        // Queued only after opening, so that the opening dialogs cannot use up this answer. All
        // three numbers contain 2024, so the search keeps every record.
        answers.onDialog(rctest::FindWhere(QStringLiteral("报修编号"), QStringLiteral("相似"), QStringLiteral("2024")));
        if (c.sortable) answers.onDialog(rctest::SortBy(1));
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        // Counts the sort dialogs since the window was created, the one at opening included.
        EXPECT_EQ(int(answers.dialogs().count(QStringLiteral("排序方式选择"))), c.sortsAsked);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(form->Query.RecordCount(), 3);
        if (!c.sortable) {
            // With no sort chosen, the statement must end in the descriptor's default order.
            EXPECT_TRUE(form->Query.SQL().endsWith(EmptyDatesLast(Repairs(), Repairs().DefaultSort)))
                << form->Query.SQL().toStdString();
        }
    }
}

TEST_F(Register, AddNeedsAnEstateInTheTreeAndANodeBelowTheRoot)
{
    struct Case {
        const char* name;
        bool estates;
        const char* refusal;
    };
    // The second case deletes the estates for good, so it must stay last.
    const Case cases[] = {
        {"the root selected", true, "必须选择一个物业项目节点"},
        {"no estate at all", false, "必须先在物业资料录入编辑窗口录入房产项目资料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.estates) t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TYPE_TABLE"));
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
        auto form = open();
        for (QToolButton* b : {form->button_add, form->button_edit}) {
            // Drops what was collected during opening or by the previous button, so the exact
            // comparison below sees this click alone.
            answers.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(answers.dialogs().isEmpty()) << "no card opens";
        }
    }
}

// Pasted into the statement as it is, the quote would end the literal and OR '1'='1' would match
// all three records. No rows and no message mean the text was compared as one value.
TEST_F(Register, AQuoteInTheSearchTextFindsNothingAndBreaksNothing)
{
    ScopedResponder answers;
    answers.onDialog(rctest::FindWhere(QStringLiteral("报修编号"), QStringLiteral("等于"), QStringLiteral("x' OR '1'='1")))
        .onDialog(rctest::SortBy(1));
    auto form = open();
    ASSERT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_DEMAND_TABLE")).toInt(), 3);
}

TEST_F(Register, SettingUpTheCardRebuildsTheGridAndDropsTheModulesLayouts)
{
    // The layout rows belong to user U9 while T01 is logged on, so the set-up has to drop the
    // layouts of other users too.
    for (const char* table : {"SYS_TEST_DEMAND_TABLE", "SYS_SELECT_TEST_DEMAND_TABLE", "SYS_TEST_DEMAND_QUERY_TABLE"})
        t.db().Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER)"
                                   " VALUES ('U9', 'X', 'DBGrid1', 'DEMAND_ID', 80, 1)")
                        .arg(QString::fromLatin1(table)));
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    auto form = open();
    // The column starts hidden; without this check, its being visible after the set-up would prove
    // nothing.
    EXPECT_FALSE(form->Query.FieldByName(QStringLiteral("DEMAND_TEXT_FIELD2")).Visible);

    // Slot 6 becomes a text column in the set-up window's slot dialog.
    rctest::AnswerSlotSetUp(answers, 6, QStringLiteral("故障部位"), QStringLiteral("2字符字段"));
    QTest::mouseClick(form->Button_Set, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(form->Query.Active());
    // Stops the test if the rebuilt query lacks the column, before the lines below use it.
    ASSERT_NE(form->Query.FindField(QStringLiteral("DEMAND_TEXT_FIELD2")), nullptr);
    EXPECT_TRUE(form->Query.FieldByName(QStringLiteral("DEMAND_TEXT_FIELD2")).Visible);
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("DEMAND_TEXT_FIELD2")).DisplayLabel, QStringLiteral("故障部位"));
    for (const char* table : {"SYS_TEST_DEMAND_TABLE", "SYS_SELECT_TEST_DEMAND_TABLE", "SYS_TEST_DEMAND_QUERY_TABLE"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0);
    }
    EXPECT_TRUE(LayoutResetFlags(Repairs()).Lists) << "the open lists drop their layouts when they close";
}

// The register's and the statistics' tool bars walk their grid; the buttons under the grid
// carry the related windows' captions; the find dialog offers "全部数据".
TEST_F(Register, TheToolBarWalksTheGridAndTheStripUnderItOpensTheRelatedWindows)
{
    // The room picker and room card must be registered before button_Room is clicked further down.
    StandInRoomWindows();
    ScopedResponder answers;
    QString allData;
    // The caption is copied while the dialog is still open; the usual answer then closes it and
    // lets the opening go on.
    answers.onDialog([&](QDialog& d) {
        allData = dynamic_cast<TZQFindForm&>(d).AllDataButton->text();
        rctest::AllRecords(d);
    });
    answers.onDialog(rctest::SortBy(1));
    auto form = open();
    EXPECT_EQ(allData, QStringLiteral("全部数据"));
    ASSERT_EQ(form->Query.RecordCount(), 3);
    rctest::ExpectWalkingButtons(*form, form->Query, *form->DBGrid1);
    EXPECT_EQ(form->Button_Set->text(), QStringLiteral("设 置"));
    struct Strip {
        QToolButton* button;
        const char* caption;
    };
    for (const Strip& b : {Strip{form->button_Room, "相关物业资料"}, Strip{form->button_File, "相关电子文档资料"}}) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_TRUE(b.button->isVisibleTo(form.get()));
        EXPECT_EQ(b.button->width(), 137);
        // Button and grid are both mapped to the form's coordinates, so the button's top edge can
        // be compared with the grid's bottom edge whatever their parents are.
        EXPECT_GE(b.button->mapTo(form.get(), QPoint(0, 0)).y(),
                  form->DBGrid1->mapTo(form.get(), QPoint(0, form->DBGrid1->height())).y())
            << "under the grid";
    }
    answers.clear();
    // The name is checked inside the answer, and an empty queue afterwards shows that the window
    // did open.
    answers.onDialog([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("ShowRoomForm")); });
    QTest::mouseClick(form->button_Room, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);

    // The statistics window runs a find and a sort of its own when shown, so it needs a fresh pair
    // of answers.
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> statistics(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(statistics.get()));
    ASSERT_EQ(statistics->Query.RecordCount(), 3) << "a row for each room";
    rctest::ExpectWalkingButtons(*statistics, statistics->Query, *statistics->DBGrid1);
    EXPECT_EQ(statistics->button_List->text(), QStringLiteral("相关客户报修资料"));
    EXPECT_EQ(statistics->button_Room->text(), QStringLiteral("相关物业资料"));
    EXPECT_LT(statistics->button_List->x(), statistics->button_Room->x()) << "the records left of the room";
}

// While the grid is rebuilt after a set-up that changed something, "正在处理数据......"
// covers it; afterwards the grid shows again.
TEST_F(Register, TheBusyPanelCoversTheGridWhileASetupRebuildsIt)
{
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    auto form = open();
    QStringList seen;
    // Replaces the counter set by open() once the window is up, so only the rebuild is recorded.
    // At each opening it notes the panel's text, or "none" if the panel is missing or hidden.
    form->Query.BeforeOpen = [&](zq::Dataset&) {
        auto* panel = form->findChild<QLabel*>(QStringLiteral("PanelShow"));
        seen << (panel && panel->isVisible() ? panel->text() : QStringLiteral("none"));
    };
    rctest::AnswerSlotSetUp(answers, 6, QStringLiteral("故障部位"), QStringLiteral("2字符字段"));
    QTest::mouseClick(form->Button_Set, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // A list of exactly one entry also shows that the rebuild opens the query a single time.
    EXPECT_EQ(seen, QStringList{QStringLiteral("正在处理数据......")});
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("PanelShow")), nullptr) << "gone once the grid is back";
    EXPECT_TRUE(form->DBGrid1->isVisible());
}

TEST_F(Register, OnlyAnAdministratorSetsTheCardUp)
{
    // Must be cleared before the window is created and shown, so that the button is already hidden
    // at opening. The fixture puts the flag back.
    CurrentUserIsAdmin = false;
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    auto form = open();
    EXPECT_FALSE(form->Button_Set->isVisible());
    answers.clear();
    // The hidden button cannot be clicked, so the handler is called directly: it has to refuse by
    // itself and open no dialog.
    form->Button_SetClick(form->Button_Set);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

} // namespace
