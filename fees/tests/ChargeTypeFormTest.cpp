/*
 * Drives the charge type window and its picker through key presses, typed text and mouse clicks,
 * then checks the tree, the messages shown and the rows in ZQ_CHARGE_TYPE_TABLE. Tests put their
 * rows in the table, open the window and select a node, because the keys act on the current node.
 * Codes carry the hierarchy: each level under the root G001 adds three characters to the code of
 * its parent. Messages pile up in the shared answers object, so a test clears it before a step
 * whose messages it compares exactly.
 */
#include "fees/TChargeTypeForm.h"
#include "fees/TSelectChargeTypeForm.h"

#include "fees/tests/FeeWindowFixture.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "tests/support/TestRows.h"

#include <QPointer>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// Holds the window under test and small helpers that act as a user would. A test calls open()
// itself, so it can insert rows before the tree is first read.
class ChargeTypeFormTest : public FeeWindowTest {
protected:
    void open()
    {
        // The cast is unchecked, so the name passed here must be the one registered for
        // TChargeTypeForm.
        form = static_cast<TChargeTypeForm*>(CreateModuleWindow("ChargeTypeForm", {}));
        // A failed ASSERT leaves open() only; the calling test runs on.
        ASSERT_NE(form.data(), nullptr);
        show(form);
    }
    void TearDown() override { delete form.data(); }

    QTreeWidgetItem* root() { return form->ZQTreeView1->topLevelItem(0); }
    // Gives null when the code is not in the tree, which the delete test relies on.
    QTreeWidgetItem* node(const QString& code) { return FindCategory(*form->ZQTreeView1, code); }
    void select(QTreeWidgetItem* n) { form->ZQTreeView1->setCurrentItem(n); }
    // Adds a category under the selected node: F5 starts the row, F8 saves it. The selection stays
    // on the parent afterwards, so calling this twice makes two siblings, such as 001 and 002, and
    // not a parent and its child.
    void add(const QString& name)
    {
        press(form, Qt::Key_F5);
        type(form->ZQDBEdit1, name);
        press(form, Qt::Key_F8);
    }
    QString nameOf(const QString& code)
    {
        return text("SELECT CHARGE_TYPE_NAME FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = :C", {{"C", code}});
    }

    // A QPointer turns null if the window is destroyed earlier, so the delete in TearDown cannot
    // free it twice.
    QPointer<TChargeTypeForm> form;
};

// Checks that a new code is the parent's code plus a three-digit number, and that ORDER_ID counts
// among siblings. The root's own code is not used as a prefix: its children are 001 and 002.
TEST_F(ChargeTypeFormTest, CodesFollowTheTree)
{
    open();
    EXPECT_EQ(form->windowTitle(), "收费类别资料录入编辑窗口");
    ASSERT_EQ(form->SelectedCode(), "G001") << "the root is selected on opening";
    add("水电类");
    add("管理类");
    EXPECT_EQ(nameOf("001"), "水电类");
    EXPECT_EQ(nameOf("002"), "管理类");
    EXPECT_EQ(text("SELECT ORDER_ID FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '002'"), "2");
    EXPECT_EQ(text("SELECT PRIOR_ID FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001'"), "G001");
    EXPECT_EQ(text("SELECT CREATE_NAME FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001'"), "测试员");
    ASSERT_EQ(root()->childCount(), 2) << "the new categories are shown under the root";

    // With 001 selected the same two calls go one level deeper: 001 plus 001 gives 001001, then
    // 001002. The order number starts again under the new parent, so 001002 has order 2.
    select(node("001"));
    add("水费类");
    add("电费类");
    EXPECT_EQ(nameOf("001001"), "水费类");
    EXPECT_EQ(nameOf("001002"), "电费类");
    EXPECT_EQ(text("SELECT ORDER_ID FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001002'"), "2");
    EXPECT_EQ(text("SELECT PRIOR_ID FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001002'"), "001");
    EXPECT_NE(node("001002"), nullptr);
    EXPECT_EQ(form->ZQDBEdit1->text(), "水电类") << "the view shows the selected node again";
    // Nothing was cleared since opening, so this covers all four additions.
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The limit counts levels below the root: four levels of three characters give 12. The fourth must
// still be accepted and only a fifth refused.
TEST_F(ChargeTypeFormTest, FourLevelsAtMost)
{
    feetest::AddCategory(t.db(), "001", "一级");
    feetest::AddCategory(t.db(), "001001", "二级");
    feetest::AddCategory(t.db(), "001001001", "三级");
    open();
    select(node("001001001"));
    add("四级");
    EXPECT_EQ(nameOf("001001001001"), "四级") << "a level-4 node has a code of 12 characters";
    select(node("001001001001"));
    // Without a selected node F5 would be refused with another message, so the selection is made
    // sure of first.
    ASSERT_NE(form->SelectedNode(), nullptr);
    press(form, Qt::Key_F5);
    // The list was not cleared before, so an exact match also shows that adding the fourth level
    // raised no message.
    EXPECT_EQ(answers.texts(), QStringList{"收费类别只能有四级"});
    EXPECT_FALSE(form->Query.Editing());
}

// Deleting a category is refused while something uses it. Category 001 starts with all its uses in
// place, and they are removed one by one until only the confirmation is left.
TEST_F(ChargeTypeFormTest, DeleteChecksInTheirOrder)
{
    feetest::AddCategory(t.db(), "001", "水电类");
    feetest::AddCategory(t.db(), "002", "管理类", 2);
    // Every use at once: each refusal names the first use left, in the order of the checks.
    feetest::AddItem(t.db(), "水费", "1010", "2", "001");
    zqtest::InsertRow(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", {{"CHARGE_TYPE_ID", "001"}});
    zqtest::InsertRow(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE", {{"CHARGE_TYPE_ID", "001"}});
    zqtest::InsertRow(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE", {{"CHARGE_TYPE_ID", "001"}});
    open();
    // F7 without a node and on the root must leave the data alone; the messages for these two
    // cases are compared in NoNodeAndTheRoot.
    select(nullptr);
    press(form, Qt::Key_F7);
    select(root());
    press(form, Qt::Key_F7);
    // Pairs a refusal with the statement that removes its cause.
    struct Step {
        const char* message;
        const char* removeUse;
    };
    // The order of the entries is the expected order of the checks. The first press meets child
    // 001001; once that row is gone, the second meets the charge item, and so on. Moving an entry
    // breaks the test, because an earlier use would still be there.
    const Step steps[] = {
        {"请先删除该收费类别的下级收费类别", "DELETE FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001001'"},
        {"有该收费类别的收费项目，该收费类别不能删除", "DELETE FROM ZQ_CHARGE_ITEM_TABLE"},
        {"有该收费类别的收费记录，该收费类别不能删除", "DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE"},
        {"有该收费类别的应收费用记录，该收费类别不能删除", "DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"},
        {"有该收费类别的物业固定收费项目，该收费类别不能删除", "DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE"},
    };
    // The child is in the table only: another workstation added it after this tree was read.
    select(node("001"));
    // Proves the tree knows of no child, so the first refusal can only come from reading the
    // table.
    ASSERT_EQ(form->SelectedNode()->childCount(), 0);
    feetest::AddCategory(t.db(), "001001", "水费类");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        answers.clear();
        press(form, Qt::Key_F7);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(s.message)});
        // The use is removed only after its refusal was seen, so that the next press reaches the
        // next check.
        t.db().Exec(QString::fromUtf8(s.removeUse));
    }
    answers.clear();
    // The reply is set before the key press, since the question is asked while the key is being
    // handled.
    answers.answerYes();
    press(form, Qt::Key_F7);
    EXPECT_EQ(answers.texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(count("ZQ_CHARGE_TYPE_TABLE", "CHARGE_TYPE_ID = '001'"), 0);
    EXPECT_EQ(node("001"), nullptr) << "the node leaves the tree";
    // After the deletion the selection is on the parent, here the root.
    EXPECT_EQ(form->SelectedCode(), "G001");
}

// Covers the keys when nothing is selected and when the root is. In no case may a row be left in
// editing.
TEST_F(ChargeTypeFormTest, NoNodeAndTheRoot)
{
    open();
    struct Case {
        const char* name;
        bool root;
        int key;
        // An empty list means the key must do nothing and stay silent, as F6 does on the root.
        QStringList messages;
    };
    const Case cases[] = {
        {"add without a node", false, Qt::Key_F5, {"必须选择一个节点"}},
        {"edit without a node", false, Qt::Key_F6, {"必须选择一个节点"}},
        {"delete without a node", false, Qt::Key_F7, {"必须选择一个节点"}},
        {"the root cannot be edited", true, Qt::Key_F6, {}},
        {"the root cannot be deleted", true, Qt::Key_F7, {"根节点不能删除"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.root ? root() : nullptr);
        answers.clear();
        press(form, c.key);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_FALSE(form->Query.Editing());
    }
}

// Covers three things on one tree: adding under a node whose children are not read yet, renaming,
// and refusing a duplicate order number.
TEST_F(ChargeTypeFormTest, RenamingKeepsTheCodeAndAChildOfAnUnreadNodeComesWithItsExpansion)
{
    feetest::AddCategory(t.db(), "001", "水电类");
    feetest::AddCategory(t.db(), "002", "管理类", 2);
    feetest::AddCategory(t.db(), "002001", "物业费类");
    open();
    QTreeWidgetItem* management = root()->child(1);
    ASSERT_TRUE(TZQTreeView::IsPlaceholder(management->child(0))) << "002 is not expanded yet";
    select(management);
    // 002001 is in the table but not yet in the tree, so the new code 002002 shows that the
    // numbering does not rely on the nodes loaded.
    add("停车费类");
    EXPECT_EQ(nameOf("002002"), "停车费类");
    management->setExpanded(true);
    // Exactly two children: the placeholder is gone, and the new category appears once, not once
    // from the addition and again from the expansion.
    ASSERT_EQ(management->childCount(), 2);
    EXPECT_EQ(management->child(1)->text(0), "停车费类");

    select(node("001"));
    press(form, Qt::Key_F6);
    // Selecting the old name first makes the typed text replace it.
    form->ZQDBEdit1->selectAll();
    type(form->ZQDBEdit1, "水电气类");
    press(form, Qt::Key_F8);
    EXPECT_EQ(nameOf("001"), "水电气类");
    EXPECT_EQ(node("001")->text(0), "水电气类");
    EXPECT_EQ(text("SELECT EDIT_NAME FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = '001'"), "测试员");

    // An order number that a sibling holds is refused.
    select(node("002002"));
    press(form, Qt::Key_F6);
    form->ZQDBEdit3->selectAll();
    // The sibling 002001 was added without an explicit order; this step needs that default to be
    // 1.
    type(form->ZQDBEdit3, "1");
    answers.clear();
    press(form, Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{"序号重复"});
    EXPECT_TRUE(form->Query.Editing());
    EXPECT_FALSE(form->Panel2->isEnabled()) << "the tree waits while a row is typed";
    // The refused save left the row in editing; F9 abandons it, which enables the tree again.
    press(form, Qt::Key_F9);
    EXPECT_TRUE(form->Panel2->isEnabled());
}

TEST_F(ChargeTypeFormTest, ThePickerReturnsAnyNodeTheRootIncluded)
{
    feetest::AddCategory(t.db(), "001", "水电类");
    feetest::AddCategory(t.db(), "001001", "水费类");
    // One picker serves all the dialog runs below, so each run must replace the result of the one
    // before.
    std::unique_ptr<TTreePicker> picker = CreateTreePicker("SelectChargeTypeForm", nullptr);
    ASSERT_NE(picker, nullptr);
    struct Case {
        const char* name;
        const char* code;
        bool doubleClick;
        const char *id, *nodeName;
        // Depth below the root, which itself is level 0; 001001 lies under 001 and so has level 2.
        int level;
    };
    const Case cases[] = {
        {"the root", "G001", false, "G001", "收费类别", 0},
        {"a node two levels down, by a double click", "001001", true, "001001", "水费类", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler must be registered before ExecModal, which returns only after the dialog has
        // closed. It runs inside that call, so capturing the loop variable by reference is fine.
        answers.onDialog([&](QDialog& d) {
            auto& window = dynamic_cast<TSelectChargeTypeForm&>(d);
            EXPECT_EQ(window.windowTitle(), "收费类别选择窗口");
            QTreeWidgetItem* at = window.ZQTreeView1->topLevelItem(0);
            // Walks from the root to 001 and then 001001, expanding each node before taking its
            // child so that a real child is met and not a placeholder.
            if (QString(c.code) != "G001") {
                at->setExpanded(true);
                at = at->child(0);
                at->setExpanded(true);
                at = at->child(0);
            }
            window.ZQTreeView1->setCurrentItem(at);
            // The signal is emitted directly, which tests the reaction to a double click without
            // needing the node's position on screen.
            if (c.doubleClick) emit window.ZQTreeView1->itemDoubleClicked(at, 0);
            else QTest::mouseClick(window.Button_ok, Qt::LeftButton);
        });
        ASSERT_EQ(ExecModal(picker->Window()), QDialog::Accepted);
        EXPECT_EQ(picker->SelectedCode(), c.id);
        EXPECT_EQ(picker->SelectedName(), c.nodeName);
        EXPECT_EQ(picker->SelectedLevel(), c.level);
    }
    // Without a selection OK is refused and the window stays open.
    answers.clear();
    answers.onDialog([&](QDialog& d) {
        auto& window = dynamic_cast<TSelectChargeTypeForm&>(d);
        window.ZQTreeView1->setCurrentItem(nullptr);
        QTest::mouseClick(window.Button_ok, Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
    });
    // Rejected shows that the refused OK did not accept the dialog.
    EXPECT_EQ(ExecModal(picker->Window()), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), QStringList{"必须选择一个收费类别节点"});
}

} // namespace
