/*
 * Drives the region and room picker dialogs as a user would and checks what they show, refuse and
 * hand back. The fixture fills a test database with a small tree of nodes and some rooms. A test
 * creates a picker, queues a dialog handler on answers and calls ExecModal, which blocks while the
 * handler clicks about and ends the dialog; the picker's fields are read afterwards. Node codes
 * carry the shape of the tree, three characters a level, so 001001 lies under 001, while the root
 * is G001.
 */
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSelectRegionRoomForm.h"

#include "core/MessageHooks.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;

// Some tests write further nodes or rooms straight into the tables while a picker exists; that
// tells a tree or grid that was kept from one that was read again.
class RegionPickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One branch runs four levels deep, 002 has rooms but no child nodes, and 003 has neither.
        // The cases lean on these shapes, so a row added here can upset expectations such as the
        // 21 filled cells of 002.
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
        AddNode(t.db(), QStringLiteral("001001001"), QStringLiteral("一单元"), 1);
        AddNode(t.db(), QStringLiteral("001001001001"), QStringLiteral("一层"), 1);
        AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
        AddNode(t.db(), QStringLiteral("003"), QStringLiteral("星星小区"), 3);
        // 002 holds 20 rooms; the first has no tenant.
        for (int i = 1; i <= 20; ++i)
            AddRoom(t.db(), {QStringLiteral("E2%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("002"), QString::number(100 + i),
                             i == 1 ? QString() : QStringLiteral("住户%1").arg(i), {},
                             QStringLiteral("002%1").arg(i, 3, 10, QLatin1Char('0')), {}});
        // Filed under the building 001001 and not under the estate, so that choosing 001 shows
        // whether the rooms of lower nodes are listed too.
        AddRoom(t.db(), {"E1", "001001", "A101", "张三", {}, "001001001", {}});
    }

    static QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
    {
        // Visits the items the tree holds at this moment, collapsed ones included. A level that
        // has not been read yet is not found, and tests use the null result to prove just that.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (tree->NodeId(*it) == code) return *it;
        return nullptr;
    }
    // Opens the path down to the node and selects it.
    static void select(TZQTreeView* tree, const QString& code)
    {
        // The root's code does not follow the three-character steps used below, so the root is
        // taken by its place.
        if (code == QLatin1String("G001")) {
            tree->setCurrentItem(tree->topLevelItem(0));
            return;
        }
        // For 001001001 this expands 001 and then 001001. The order matters, since a lower prefix
        // can be found only after the expansion above it has loaded its items. A missing prefix is
        // passed over here and shows up in the assertion on the full code.
        for (int len = 3; len < code.size(); len += 3)
            if (QTreeWidgetItem* p = node(tree, code.left(len))) p->setExpanded(true);
        QTreeWidgetItem* n = node(tree, code);
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(n) << code.toStdString();
        tree->setCurrentItem(n);
    }
    // An unread node carries a placeholder as its first child. The count is tested first because
    // child(0) of a leaf is null.
    static bool hasMark(QTreeWidgetItem* item) { return item->childCount() > 0 && TZQTreeView::IsPlaceholder(item->child(0)); }

    // The mouse over a cell of the room grid, as the user moves it there.
    static void hover(TSelectRegionRoomForm& p, int row, int col)
    {
        const QRect cell = p.ZQStrGrid1->visualRect(p.ZQStrGrid1->model()->index(row, col));
        QTest::mouseMove(p.ZQStrGrid1->viewport(), cell.center());
        // sendEvent has the viewport handle the move before it returns, so a test can look at the
        // button right after hover. No mouse button is held, which makes it a hover and not a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), p.ZQStrGrid1->viewport()->mapToGlobal(QPointF(cell.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p.ZQStrGrid1->viewport(), &move);
    }

    // The shown picker on the estate of 20 rooms, its grid filled afresh (the node cell's
    // mark is taken from RoomOnly as the grid is filled).
    static void showEstate(TSelectRegionRoomForm& p, QDialog& shown)
    {
        ASSERT_TRUE(formtest::ShowActive(&shown));
        // Passing through the root makes 002 a real change of the current item even if the picker
        // was left on 002. Without it a picker used before would keep its old grid.
        p.ZQTreeView1->setCurrentItem(p.ZQTreeView1->topLevelItem(0));
        select(p.ZQTreeView1, QStringLiteral("002"));
    }

    // Members are destroyed in reverse order: the responder, the window stub, then the database.
    // The pickers are locals of the tests and are gone before any of them.
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
};

TEST_F(RegionPickers, TheRoomGridShowsTheNodeThenItsRoomsEightToARow)
{
    std::unique_ptr<TSelectRegionRoomForm> picker(CreateForm<TSelectRegionRoomForm>(&main));
    TSelectRegionRoomForm& p = *picker;
    EXPECT_EQ(p.ZQStrGrid1->columnCount(), 8);
    struct Case {
        const char* name;
        const char* code;
        QStringList row0;
        QStringList row2;
    };
    // Row 0 holds the node's name and 7 rooms, row 1 the next 8 (108 to 115), so row 2 starts at
    // 116 and ends with the 20th room, 120. A node without rooms leaves even its name cell blank,
    // and 003 following 002 shows that old cells are cleared. Estate 001 lists A101 although that
    // room is filed one level lower.
    const Case cases[] = {
        {"the root", "G001", {}, {}},
        {"an estate with 20 rooms", "002", {"月亮小区", "101", "102", "103", "104", "105", "106", "107"},
         {"116", "117", "118", "119", "120"}},
        {"a node without rooms", "003", {}, {}},
        {"an estate whose rooms lie in a building", "001", {"阳光小区", "A101"}, {}},
    };
    // Queued before ExecModal because that call does not return until the dialog closes. The
    // captured locals are still alive then, as the handler runs inside the call.
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            select(p.ZQTreeView1, QString::fromLatin1(c.code));
            QStringList row0, row2;
            for (int col = 0; col < 8; ++col) {
                // Cells takes the column first and the row second, the reverse of model()->index()
                // in hover.
                if (!p.ZQStrGrid1->Cells(col, 0).isEmpty()) row0 << p.ZQStrGrid1->Cells(col, 0);
                if (!p.ZQStrGrid1->Cells(col, 2).isEmpty()) row2 << p.ZQStrGrid1->Cells(col, 2);
            }
            EXPECT_EQ(row0, c.row0);
            EXPECT_EQ(row2, c.row2);
            // The count stays at 100 whatever the node, so it cannot be used to tell how many
            // rooms are listed.
            EXPECT_EQ(p.ZQStrGrid1->rowCount(), 100);
        }
        // The last case left the grid on 001 with a single room; the picture is taken with the
        // fuller estate.
        select(p.ZQTreeView1, QStringLiteral("002"));
        roomtest::Shot(&p, "room-picker");
        QTest::mouseClick(p.Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(ExecModal(p), QDialog::Rejected);
}

TEST_F(RegionPickers, HoveringShowsTheButtonOfARoomAndPickingReturnsIt)
{
    std::unique_ptr<TSelectRegionRoomForm> picker(CreateForm<TSelectRegionRoomForm>(&main));
    TSelectRegionRoomForm& p = *picker;
    struct Hover {
        const char* name;
        int row, col;
        bool roomOnly;
        bool button;
        const char* caption;
        const char* hint;
    };
    // The caption repeats the cell. The hint joins the node's name and the room number and adds
    // the tenant after a space, so room 101, which has no tenant, ends without one. The node's
    // cell gets a button only when RoomOnly is off.
    const Hover cases[] = {
        {"the node cell, rooms only", 0, 0, true, false, "", ""},
        {"an empty cell", 5, 3, true, false, "", ""},
        {"a room without tenant", 0, 1, true, true, "101", "月亮小区101"},
        {"a room with tenant", 0, 2, true, true, "102", "月亮小区102 住户2"},
        {"the node cell, nodes too", 0, 0, false, true, "月亮小区", "月亮小区"},
    };
    for (const Hover& c : cases) {
        SCOPED_TRACE(c.name);
        p.RoomOnly = c.roomOnly;
        answers.onDialog([&](QDialog& d) {
            showEstate(p, d);
            hover(p, c.row, c.col);
            // A button that is visible but placed at x 8000 or beyond counts as hidden, so
            // visibility alone would not be a sufficient test.
            const bool shown = p.RoomButton->isVisible() && p.RoomButton->x() < 8000;
            EXPECT_EQ(shown, c.button);
            if (shown) {
                EXPECT_EQ(p.RoomButton->text(), QString::fromUtf8(c.caption));
                EXPECT_EQ(p.RoomButton->toolTip(), QString::fromUtf8(c.hint));
                // The button has to cover its cell exactly, measured in the coordinates visualRect
                // uses.
                EXPECT_EQ(p.RoomButton->geometry(), p.ZQStrGrid1->visualRect(p.ZQStrGrid1->model()->index(c.row, c.col)));
            }
            QTest::mouseClick(p.Button_Close, Qt::LeftButton);
        });
        ExecModal(p);
    }

    // Picking a room, then the node with rooms and nodes offered.
    struct Pick {
        const char* name;
        bool roomOnly;
        int col;
        const char* record;
        const char* type;
        const char* add;
        const char* room;
        const char* client;
    };
    // Column 0 is the node, so column 3 is the third room: record E203, number 103, tenant 住户3.
    // The node is picked second on the same form, and its empty record, room and client prove that
    // the values of the first pick were dropped.
    const Pick picks[] = {
        {"a room", true, 3, "E203", "002", "月亮小区", "103", "住户3"},
        {"the node", false, 0, "", "002", "月亮小区", "", ""},
    };
    for (const Pick& c : picks) {
        SCOPED_TRACE(c.name);
        p.RoomOnly = c.roomOnly;
        answers.onDialog([&](QDialog& d) {
            showEstate(p, d);
            hover(p, 0, c.col);
            // This click both picks and closes the dialog, so no click on Button_Close follows.
            QTest::mouseClick(p.RoomButton, Qt::LeftButton);
        });
        ASSERT_EQ(ExecModal(p), QDialog::Accepted);
        EXPECT_EQ(p.RoomRecordId, QString::fromLatin1(c.record));
        EXPECT_EQ(p.RoomTypeId, QString::fromLatin1(c.type));
        EXPECT_EQ(p.RoomAdd, QString::fromUtf8(c.add));
        EXPECT_EQ(p.RoomId, QString::fromLatin1(c.room));
        EXPECT_EQ(p.ClientName, QString::fromUtf8(c.client));
        // The picked values can also be asked for by column name, here once in capitals and once
        // in small letters.
        EXPECT_EQ(p.ChosenText(QStringLiteral("ROOM_RECORD_ID")), p.RoomRecordId);
        EXPECT_EQ(p.ChosenText(QStringLiteral("client_name")), p.ClientName);
    }
}

TEST_F(RegionPickers, AKeptRoomPickerReadsItsGridOnlyForAnotherNode)
{
    std::unique_ptr<TSelectRegionRoomForm> picker(CreateForm<TSelectRegionRoomForm>(&main));
    TSelectRegionRoomForm& p = *picker;
    // Counts the filled cells of the first four rows, 32 in all: enough for the node's name and
    // its 20 or 21 rooms.
    auto cells = [&] {
        int n = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) n += !p.ZQStrGrid1->Cells(c, r).isEmpty();
        return n;
    };
    answers.onDialog([&](QDialog&) {
        select(p.ZQTreeView1, QStringLiteral("002"));
        QTest::mouseClick(p.Button_Close, Qt::LeftButton);
    });
    ExecModal(p);
    EXPECT_EQ(cells(), 21);
    // Written behind the picker's back. A count still at 21 means the grid was kept, 22 that it
    // was read again.
    AddRoom(t.db(), {"E299", "002", "199", "新住户", {}, "002099", {}});
    // Shown again, and the same node chosen again: the grid stays as it was.
    answers.onDialog([&](QDialog&) {
        // The cells stay from one showing to the next, but the hovered and selected cell are
        // reset.
        EXPECT_EQ(p.HoveredCell(), QPoint(-1, -1));
        EXPECT_EQ(p.SelectedCell(), QPoint(-1, -1));
        p.RefreshRooms();
        QTest::mouseClick(p.Button_Close, Qt::LeftButton);
    });
    ExecModal(p);
    EXPECT_EQ(cells(), 21);
    answers.onDialog([&](QDialog&) {
        // Leaving 002 and coming back is what makes the picker read its rooms again.
        select(p.ZQTreeView1, QStringLiteral("003"));
        select(p.ZQTreeView1, QStringLiteral("002"));
        QTest::mouseClick(p.Button_Close, Qt::LeftButton);
    });
    ExecModal(p);
    EXPECT_EQ(cells(), 22) << "read again after another node";
}

TEST_F(RegionPickers, TreePickersAcceptTheirNodesAndRefuseTheRest)
{
    struct Case {
        const char* name;
        std::function<TRegionPickerForm*()> make;
        const char* code;
        bool escape;
        const char* refusal;
        const char* resultCode;
        int targetLevel;
    };
    // Gives back a factory and not a form, so each case creates its picker when its turn comes.
    // The mode is captured by value because copy has returned by then.
    auto copy = [](int mode) {
        return [mode]() -> TRegionPickerForm* {
            auto* p = CreateForm<TSelectCopyRegionForm>();
            p->CopyMode = mode;
            return p;
        };
    };
    // A null refusal means the pick is accepted. Esc counts as a choice here, like the OK button:
    // it can succeed or be refused. In the copy cases a mode refuses the level equal to its own
    // number and takes the next one: mode 2 turns down 001001 (level 2) and takes 001001001 (level
    // 3).
    const Case cases[] = {
        {"the region picker refuses the root", [] { return CreateForm<TSelectRegionForm>(); }, "G001", false,
         "必须选择一个物业项目节点", nullptr, 0},
        {"the region picker takes a node, by Esc", [] { return CreateForm<TSelectRegionForm>(); }, "001001", true, nullptr,
         "001001", 0},
        {"the room-type picker takes the root", [] { return CreateForm<TSelectRoomTypeForm>(); }, "G001", false, nullptr,
         "G001", 0},
        {"the estate picker refuses the root", [] { return CreateForm<TSelectRegionRootForm>(); }, "G001", true,
         "必须选择一个物业项目节点", nullptr, 0},
        {"the estate picker takes an estate", [] { return CreateForm<TSelectRegionRootForm>(); }, "002", false, nullptr, "002",
         0},
        {"copy mode 2 refuses level 2", copy(2), "001001", false, "必须选择一个三级或四级物业项目节点", nullptr, 0},
        {"copy mode 2 takes level 3", copy(2), "001001001", false, nullptr, "001001001", 3},
        {"copy mode 1 refuses an estate", copy(1), "001", false, "必须选择一个二级或三级或四级物业项目节点", nullptr, 0},
        {"copy mode 3 takes level 4", copy(3), "001001001001", false, nullptr, "001001001001", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRegionPickerForm> p(c.make());
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            ASSERT_TRUE(formtest::ShowActive(&d));
            select(p->ZQTreeView1, QString::fromLatin1(c.code));
            p->ZQTreeView1->setFocus();
            if (c.escape) QTest::keyClick(p->ZQTreeView1, Qt::Key_Escape);
            else QTest::mouseClick(p->Button_ok, Qt::LeftButton);
            // A refused choice leaves the dialog open, and ExecModal would go on waiting; an
            // accepted one has closed it already.
            if (d.isVisible()) QTest::mouseClick(p->Button_Close, Qt::LeftButton);
        });
        const int result = ExecModal(*p);
        EXPECT_EQ(answers.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        EXPECT_EQ(result, c.refusal ? QDialog::Rejected : QDialog::Accepted);
        if (c.resultCode) {
            EXPECT_EQ(p->RoomTypeId, QString::fromLatin1(c.resultCode));
            EXPECT_EQ(p->SelectedCode(), p->RoomTypeId);
        }
        if (auto* copyPicker = dynamic_cast<TSelectCopyRegionForm*>(p.get()); copyPicker && !c.refusal) {
            EXPECT_EQ(copyPicker->TargetLevel, c.targetLevel);
        }
    }
}

TEST_F(RegionPickers, TheTreesOpenAsDeepAsTheirPickerAllows)
{
    // The estate picker: the estates without marks, though 001 has children.
    std::unique_ptr<TSelectRegionRootForm> estates(CreateForm<TSelectRegionRootForm>());
    QTreeWidgetItem* sun = node(estates->ZQTreeView1, QStringLiteral("001"));
    ASSERT_TRUE(sun);
    EXPECT_FALSE(hasMark(sun));
    // 001 has a child in the table, so a count of 0 after expanding proves that this picker does
    // not load below the estates.
    sun->setExpanded(true);
    EXPECT_EQ(sun->childCount(), 0);

    // The copy picker of mode 2 opens down to level 3.
    std::unique_ptr<TSelectCopyRegionForm> copy(CreateForm<TSelectCopyRegionForm>());
    // Set before select opens any level, so that the nodes it loads are built under mode 2.
    copy->CopyMode = 2;
    select(copy->ZQTreeView1, QStringLiteral("001001001"));
    QTreeWidgetItem* unit = node(copy->ZQTreeView1, QStringLiteral("001001001"));
    ASSERT_TRUE(unit);
    EXPECT_FALSE(hasMark(unit)) << "level 3 cannot be opened in mode 2";
    unit->setExpanded(true);
    EXPECT_FALSE(node(copy->ZQTreeView1, QStringLiteral("001001001001")));

    // The region picker opens the whole tree, each level's marks from its count.
    std::unique_ptr<TSelectRegionForm> region(CreateForm<TSelectRegionForm>());
    EXPECT_TRUE(hasMark(node(region->ZQTreeView1, QStringLiteral("001"))));
    EXPECT_FALSE(hasMark(node(region->ZQTreeView1, QStringLiteral("002"))));
    // Selecting alone fills the name and the level, without the dialog being shown. Twelve
    // characters of code make level 4.
    select(region->ZQTreeView1, QStringLiteral("001001001001"));
    EXPECT_EQ(region->RoomTypeName, QStringLiteral("一层"));
    EXPECT_EQ(region->SelectedLevel(), 4);

    // The room-type picker builds its tree at its showing, keeps an opened one, and reads
    // it anew once cleared.
    std::unique_ptr<TSelectRoomTypeForm> types(CreateForm<TSelectRoomTypeForm>());
    // Unlike the pickers above, which have their nodes right after creation, this one is still
    // empty.
    EXPECT_EQ(types->ZQTreeView1->topLevelItemCount(), 0);
    answers.onDialog([&](QDialog&) {
        select(types->ZQTreeView1, QStringLiteral("001001"));
        QTest::mouseClick(types->Button_Close, Qt::LeftButton);
    });
    ExecModal(*types);
    // Added after the first showing, so its absence at the second proves that the tree was kept,
    // along with its current item.
    AddNode(t.db(), QStringLiteral("004"), QStringLiteral("新小区"), 4);
    answers.onDialog([&](QDialog&) {
        EXPECT_EQ(types->ZQTreeView1->currentItem(), node(types->ZQTreeView1, QStringLiteral("001001")));
        EXPECT_FALSE(node(types->ZQTreeView1, QStringLiteral("004")));
        QTest::mouseClick(types->Button_Close, Qt::LeftButton);
    });
    ExecModal(*types);
    // The rebuilt tree contains 004 and starts again at the root, so the earlier choice of 001001
    // is lost.
    types->ClearRoomTypeTree();
    answers.onDialog([&](QDialog&) {
        EXPECT_TRUE(node(types->ZQTreeView1, QStringLiteral("004")));
        EXPECT_EQ(types->RoomTypeId, QStringLiteral("G001"));
        QTest::mouseClick(types->Button_Close, Qt::LeftButton);
    });
    ExecModal(*types);
}

TEST_F(RegionPickers, OtherModulesCreateThePickersByName)
{
    struct Case {
        const char* name;
        bool tree;
    };
    // Tree pickers and the room picker come from different factories and are reached through
    // different interfaces, so the flag decides which one is asked.
    const Case cases[] = {{"SelectRegionForm", true}, {"SelectRoomTypeForm", true}, {"SelectRegionRootForm", true},
                          {"SelectRegionRoomForm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_TRUE(IsWindowRegistered(name));
        if (c.tree) {
            std::unique_ptr<TTreePicker> p = CreateTreePicker(name, &main);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Window().objectName(), name);
            EXPECT_EQ(p->Window().parentWidget(), &main);
        } else {
            std::unique_ptr<TRowPicker> p = CreateRowPicker(name, &main);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Window().windowTitle(), QStringLiteral("物业选择窗口"));
        }
    }
    // The region picker a charge-item search borrows: an estate's code and level.
    std::unique_ptr<TTreePicker> region = CreateTreePicker(QStringLiteral("SelectRegionForm"), &main);
    answers.onDialog([&](QDialog& d) {
        // A cast to a reference throws if the name produced another form, so a wrong registration
        // cannot pass unnoticed.
        auto& form = dynamic_cast<TSelectRegionForm&>(d);
        select(form.ZQTreeView1, QStringLiteral("002"));
        QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    });
    ASSERT_EQ(ExecModal(region->Window()), QDialog::Accepted);
    EXPECT_EQ(region->SelectedCode(), QStringLiteral("002"));
    EXPECT_EQ(region->SelectedName(), QStringLiteral("月亮小区"));
    // Code, name and level are read through the interface after the dialog has closed; three
    // characters of code make level 1.
    EXPECT_EQ(region->SelectedLevel(), 1);
}

} // namespace
