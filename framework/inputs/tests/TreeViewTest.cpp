/*
 * Tests a tree that reads its nodes from a database table one level at a time. The fixture gives
 * it a query that lists children and one that counts them, both completed with a parent's id, and
 * builds the root with its first level. A node whose count is above 0 holds a placeholder child
 * until its expansion replaces that with the real rows. The tests follow this through expanding,
 * adding, renaming and deleting, then check the selection callback and the drawing.
 */
#include "framework/inputs/TZQTreeView.h"

#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Only 001 has children, so the two first-level nodes cover both results of the count query. The
// digits as names show the padding.
const char* kTree =
    "CREATE TABLE TREE_T (CODE VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(20), PARENT VARCHAR(10));"
    "INSERT INTO TREE_T VALUES ('001', '东区', 'G001');"
    "INSERT INTO TREE_T VALUES ('002', '西区', 'G001');"
    "INSERT INTO TREE_T VALUES ('001001', '7', '001');"
    "INSERT INTO TREE_T VALUES ('001002', '8', '001');"
    "INSERT INTO TREE_T VALUES ('001003', '9', '001');";

class Tree : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {kTree});
        tree.HookEvents();
        // With kind "C" the root's list is read by SELECT CODE, NAME FROM TREE_T WHERE PARENT =
        // 'G001' ORDER BY CODE. The "4" and the suffix turn the name 7 into 0007号.
        tree.SetNodeQuery(0, "SELECT CODE, NAME FROM TREE_T WHERE PARENT = ", "4", "号", "C", "ORDER BY CODE");
        tree.SetNodeQuery(1, "SELECT COUNT(*) FROM TREE_T WHERE PARENT = ", "0", "", "C", "");
        tree.RootNodeId = "G001";
        tree.RootNodeName = "物业项目";
        tree.DataBaseName = "ZQRoomDataBase";
        // Needs the root's id and name to be set; without them BuildTree shows a message and
        // builds nothing.
        tree.BuildTree();
    }
    QTreeWidgetItem* root() { return tree.topLevelItem(0); }
    // Found by position on every call: once the first node is deleted, east() is the former west()
    // and west() is null.
    QTreeWidgetItem* east() { return root()->child(0); }
    QTreeWidgetItem* west() { return root()->child(1); }
    // Writes to the table only, so a test can tell whether the tree has read it again.
    void addRow(const char* code, const char* name, const char* parent)
    {
        t.db().Exec("INSERT INTO TREE_T VALUES (:C, :N, :P)", {{"C", code}, {"N", name}, {"P", parent}});
    }

    // Declared before the tree and therefore destroyed after it.
    zqtest::TestDatabase t;
    TZQTreeView tree;
};

TEST_F(Tree, CountDecidesTheExpander)
{
    ASSERT_EQ(root()->childCount(), 2);
    EXPECT_EQ(west()->childCount(), 0) << "a count of 0 shows no expander";
    // The count for 001 is 3, yet there is one child, the placeholder; expanding swaps it for the
    // three rows.
    ASSERT_EQ(east()->childCount(), 1);
    EXPECT_TRUE(TZQTreeView::IsPlaceholder(east()->child(0)));
    east()->setExpanded(true);
    ASSERT_EQ(east()->childCount(), 3);
    EXPECT_EQ(east()->child(0)->text(0), "0007号") << "padded to 4 and the suffix";
    EXPECT_EQ(tree.NodeName(east()->child(0)), "7");
    EXPECT_EQ(TZQTreeView::ImageOf(east()), 1);
    EXPECT_EQ(TZQTreeView::ImageOf(east()->child(0)), 2);
    EXPECT_EQ(tree.RootId(east()->child(2)), "G001");
    EXPECT_EQ(tree.ParentName(east()->child(2)), "东区");
}

// The first expansion used up the placeholder, so the second does not query and the row added in
// between stays unseen.
TEST_F(Tree, ExpandingTwiceReadsOnce)
{
    east()->setExpanded(true);
    addRow("001004", "10", "001");
    east()->setExpanded(false);
    east()->setExpanded(true);
    EXPECT_EQ(east()->childCount(), 3);
}

// While the placeholder stands, AddNode returns null, as the coming expansion reads the row anyway
// and it would appear twice. The west node had a count of 0 and no placeholder, so there the node
// is added at once.
TEST_F(Tree, AddNodeUnderAnUnexpandedParentAddsNothing)
{
    addRow("001004", "10", "001");
    EXPECT_EQ(tree.AddNode(east(), "10", "001004"), nullptr);
    EXPECT_EQ(east()->childCount(), 1);
    east()->setExpanded(true);
    EXPECT_EQ(east()->childCount(), 4) << "the new row comes with the expansion";

    addRow("002001", "新", "002");
    QTreeWidgetItem* added = tree.AddNode(west(), "新", "002001");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(west()->childCount(), 1);
    EXPECT_EQ(TZQTreeView::ImageOf(west()), 0);
}

// The SQL is built but not run, so table T need not exist. An empty kind leaves the id out, which
// is why two blanks remain before ORDER BY.
TEST_F(Tree, KeyKindQuotesTheId)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* id;
        const char* sql;
    };
    const Case cases[] = {
        {"C quotes", "C", "001", "SELECT CODE, NAME FROM T WHERE P = '001' ORDER BY CODE"},
        {"C doubles a quote", "C", "0'1", "SELECT CODE, NAME FROM T WHERE P = '0''1' ORDER BY CODE"},
        {"N bare", "N", "7", "SELECT CODE, NAME FROM T WHERE P = 7 ORDER BY CODE"},
        {"none", "", "7", "SELECT CODE, NAME FROM T WHERE P =  ORDER BY CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZQTreeView v;
        v.SetNodeQuery(0, "SELECT CODE, NAME FROM T WHERE P = ", "0", "", c.kind, "ORDER BY CODE");
        EXPECT_EQ(v.ChildListSql(c.id), c.sql);
    }
}

TEST_F(Tree, DeleteAndRename)
{
    zqtest::ScopedResponder answers;
    // False as the second argument refuses a node that has children, here the placeholder; true
    // deletes it together with them.
    EXPECT_FALSE(tree.DeleteNode(east(), false));
    EXPECT_EQ(answers.texts(), QStringList{"请先删除该节点的子节点"});
    EXPECT_EQ(root()->childCount(), 2);
    tree.RenameNodes("002", "西区新");
    EXPECT_EQ(west()->text(0), "西区新");
    EXPECT_TRUE(tree.DeleteNode(east(), true));
    EXPECT_EQ(root()->childCount(), 1);
}

TEST_F(Tree, MissingRootAndSetColor)
{
    zqtest::ScopedResponder answers;
    TZQTreeView v;
    v.BuildTree();
    EXPECT_EQ(answers.texts(), QStringList{"没有节点ID或没有节点名称，不能建立节点"});

    int changes = 0;
    tree.OnChange = [&](QTreeWidgetItem*) { ++changes; };
    // The flag works once: the next change of the current item skips OnChange and clears it, and
    // the change after that is reported again.
    tree.SetColor = true;
    tree.setCurrentItem(west());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(tree.SetColor);
    tree.setCurrentItem(root());
    EXPECT_EQ(changes, 1);
}

TEST_F(Tree, SelectedItemOnSelectColorThenTheWindowDraws)
{
    QList<QTreeWidgetItem*> drawn;
    tree.OnCustomDrawItem = [&](QTreeWidgetItem* node, QPainter& canvas, const QStyleOptionViewItem& state) {
        drawn << node;
        // The square covers the columns from right - 4 to right - 1. The probe at right - 2 falls
        // inside it, the background probe at right - 8 outside.
        if (node == east()) canvas.fillRect(QRect(state.rect.right() - 4, state.rect.top(), 4, 4), Qt::green);
    };
    tree.resize(240, 160);
    tree.show();
    tree.setCurrentItem(west());
    const QImage shot = tree.grab().toImage();
    const QRect selected = tree.visualItemRect(west());
    const QRect other = tree.visualItemRect(east());
    // grab() takes in the frame around the viewport while visualItemRect counts from the viewport,
    // so each probe is moved by this offset.
    const QPoint offset = tree.viewport()->mapTo(&tree, QPoint(0, 0));
    // Right of the text, where only the background shows.
    const QPoint inSelected = offset + QPoint(selected.right() - 8, selected.center().y());
    EXPECT_EQ(shot.pixelColor(inSelected), QColor(0, 128, 192));
    EXPECT_NE(shot.pixelColor(offset + QPoint(other.right() - 8, other.center().y())), QColor(0, 128, 192));
    EXPECT_EQ(shot.pixelColor(offset + QPoint(other.right() - 2, other.top() + 1)), QColor(Qt::green))
        << "the window's drawing lies over the tree's";
    EXPECT_TRUE(drawn.contains(west()));
    EXPECT_TRUE(drawn.contains(root()));
    // White text on the selected item: some pixel of it is white.
    bool white = false;
    for (int x = selected.left(); x < selected.right() && !white; ++x)
        for (int y = selected.top(); y < selected.bottom() && !white; ++y)
            white = shot.pixelColor(offset + QPoint(x, y)) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

} // namespace
