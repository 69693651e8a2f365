/*
 * Runs the department and the employee picker as modal dialogs and checks what they list, what
 * they return and what they keep between two shows. Both fixtures load the same small department
 * tree, and show() registers a handler before ExecModal() starts, so the test's steps run inside
 * the modal loop and have to end the dialog themselves. One picker object serves a whole test,
 * which means that a later show starts from the state the earlier one left. The last test takes
 * its window from the registry instead.
 */
#include "staff/TSelectDeptForm.h"
#include "staff/TSelectEmployeeForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "staff/tests/StaffSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using stafftest::AddDept;
using stafftest::AddEmployee;

using stafftest::ClickNode;
using stafftest::NodeOf;

// Two departments hang under G001 and 水电组 under 002, which gives the tree a second level. The
// parent G001 is not added here.
void departments(zq::Database& db)
{
    AddDept(db, QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("财务部"));
    AddDept(db, QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("工程部"));
    AddDept(db, QStringLiteral("002001"), QStringLiteral("002"), 1, QStringLiteral("水电组"));
}

class DeptPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        departments(f.db());
        picker.Create();
        picker.RootCompanyId = QStringLiteral("G001");
        // The name on the right is the program's global one, not the picker's member of the same
        // name, which receives the chosen unit.
        picker.RootCompanyName = CompanyName;
    }

    // Shows the picker; `act` works in it as the user does and ends it.
    int show(const std::function<void(TSelectDeptForm&)>& act)
    {
        // Capturing by reference works because the handler runs inside ExecModal(), while the
        // arguments of show() still exist.
        answers.onDialog([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("部门选择窗口"));
            act(picker);
        });
        return ExecModal(picker);
    }

    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    TSelectDeptForm picker;
};

TEST_F(DeptPicker, ChoicesAndResults)
{
    struct Case {
        const char* name;
        const char* click; // the node clicked; empty: none
        int key;           // pressed in the tree; 0: a button
        bool close;        // the button: "关闭" instead of "确定"
        int result;
        const char* code;
        const char* company;
    };
    // The picker's code and name follow the clicked node and not the confirmation: the closed case
    // returns Rejected and still leaves 002 and 工程部 in them. A caller has to look at the result
    // before using them.
    const Case cases[] = {
        {"the root as it opens, confirmed", "", 0, false, QDialog::Accepted, "G001", "金桥物业"},
        {"a second level, its own name", "002001", 0, false, QDialog::Accepted, "002001", "水电组"},
        {"Escape confirms", "001", Qt::Key_Escape, false, QDialog::Accepted, "001", "财务部"},
        {"closed", "002", 0, true, QDialog::Rejected, "002", "工程部"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = show([&](TSelectDeptForm& p) {
            if (*c.click) ClickNode(*p.ZQTreeView, QString::fromLatin1(c.click));
            if (c.key)
                QTest::keyClick(p.ZQTreeView, Qt::Key(c.key));
            else
                QTest::mouseClick(c.close ? p.Button_Close : p.Button_ok, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(picker.CompanyId, QString::fromLatin1(c.code));
        EXPECT_EQ(picker.CompanyName, QString::fromUtf8(c.company));
    }
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(DeptPicker, ARootChoiceKeepsTheTreeADepartmentChoiceStartsAgain)
{
    // Holds the address of a tree item so that the next show can tell a kept tree from a rebuilt
    // one. It is just compared there, as the item may be gone by then.
    QTreeWidgetItem* water = nullptr;
    show([&](TSelectDeptForm& p) {
        ClickNode(*p.ZQTreeView, QStringLiteral("002001"));
        // Looked up after the click on the same node, because a second level that is not open
        // yields no item, as the third show checks.
        water = NodeOf(*p.ZQTreeView, QStringLiteral("002001"));
        ClickNode(*p.ZQTreeView, QStringLiteral("G001"));
        QTest::mouseClick(p.Button_ok, Qt::LeftButton);
    });
    show([&](TSelectDeptForm& p) {
        EXPECT_EQ(NodeOf(*p.ZQTreeView, QStringLiteral("002001")), water) << "kept, opened as it was";
        EXPECT_TRUE(NodeOf(*p.ZQTreeView, QStringLiteral("002"))->isExpanded());
        ClickNode(*p.ZQTreeView, QStringLiteral("002"));
        QTest::mouseClick(p.Button_ok, Qt::LeftButton);
    });
    show([&](TSelectDeptForm& p) {
        EXPECT_EQ(p.ZQTreeView->currentItem(), p.ZQTreeView->topLevelItem(0)) << "the root is selected again";
        EXPECT_EQ(NodeOf(*p.ZQTreeView, QStringLiteral("002001")), nullptr) << "the second level is closed";
        EXPECT_EQ(p.CompanyId, QStringLiteral("G001"));
        // Clearing the current item is the way to reach the refusal, since the picker opens with
        // the root selected.
        p.ZQTreeView->setCurrentItem(nullptr);
        QTest::mouseClick(p.Button_ok, Qt::LeftButton);
        EXPECT_TRUE(p.isVisible()) << "nothing selected: it stays";
        QTest::mouseClick(p.Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择一个业务单位节点")});
}

class EmployeePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        departments(f.db());
        AddEmployee(f.db(), QStringLiteral("G001"), QStringLiteral("00001"), QStringLiteral("王总"));
        AddEmployee(f.db(), QStringLiteral("001"), QStringLiteral("00002"), QStringLiteral("李会计"));
        AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("00003"), QStringLiteral("赵工"));
        AddEmployee(f.db(), QStringLiteral("002001"), QStringLiteral("00004"), QStringLiteral("钱电工"));
        // Department 009 is not among those added, which gives one employee whose department name
        // cannot be found.
        AddEmployee(f.db(), QStringLiteral("009"), QStringLiteral("00005"), QStringLiteral("孙某"));
        picker.Create();
    }

    int show(const std::function<void(TSelectEmployeeForm&)>& act)
    {
        answers.onDialog([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("人员选择窗口"));
            act(picker);
        });
        return ExecModal(picker);
    }

    // Reads the cells by row number and leaves the list's current record where it is. An unknown
    // column gives an empty result, just like a list without rows.
    QStringList listed(const char* column = "EMPLOYEE_NAME") const
    {
        QStringList out;
        const zq::Dataset& l = picker.EmployeeList;
        const zq::Field* field = l.FindField(QString::fromLatin1(column));
        for (int r = 0; field && r < l.RecordCount(); ++r) out << l.CellValue(r, field->FieldNo()).toString();
        return out;
    }

    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    TSelectEmployeeForm picker;
};

TEST_F(EmployeePicker, TheScopeOfANodeAndOfTheBox)
{
    struct Case {
        const char* name;
        const char* node;
        bool ticked;
        QStringList names;
    };
    // Without the tick a department brings its subtree, so 002 also shows 钱电工 of 002001. The root
    // shows even 孙某, whose department is not in the tree, so it cannot be a mere sum of the nodes
    // below it.
    const Case cases[] = {
        {"the root lists everyone", "G001", false,
         {QStringLiteral("王总"), QStringLiteral("李会计"), QStringLiteral("赵工"), QStringLiteral("钱电工"), QStringLiteral("孙某")}},
        {"002 lists its subtree", "002", false, {QStringLiteral("赵工"), QStringLiteral("钱电工")}},
        {"002 ticked lists only 002", "002", true, {QStringLiteral("赵工")}},
        {"the root ticked lists only G001", "G001", true, {QStringLiteral("王总")}},
        {"a second level", "002001", false, {QStringLiteral("钱电工")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show([&](TSelectEmployeeForm& p) {
            ClickNode(*p.ZQTreeView, QString::fromLatin1(c.node));
            // The box keeps its state from the show before, so it is clicked just when it differs.
            // The fourth case finds it ticked already, and the fifth has to take the tick off.
            if (p.CheckBox1->isChecked() != c.ticked) QTest::mouseClick(p.CheckBox1, Qt::LeftButton);
            EXPECT_EQ(listed(), c.names);
            QTest::keyClick(p.DBGrid, Qt::Key_F12);
        });
    }
}

TEST_F(EmployeePicker, FirstShowListsEveryoneWithTheirDepartment)
{
    const int result = show([&](TSelectEmployeeForm& p) {
        EXPECT_EQ(p.ZQTreeView->currentItem(), p.ZQTreeView->topLevelItem(0));
        EXPECT_FALSE(p.CheckBox1->isChecked());
        EXPECT_EQ(listed("EMPLOYEE_ID"), (QStringList{"00001", "00002", "00003", "00004", "00005"}));
        EXPECT_EQ(listed("COMPANY_NAME"), (QStringList{QStringLiteral("金桥物业"), QStringLiteral("财务部"),
                                                       QStringLiteral("工程部"), QStringLiteral("水电组"), QString()}))
            << "a department without a row shows nothing";
        EXPECT_EQ(p.DBGrid->ColumnOfField(QStringLiteral("COMPANY_ID")), -1) << "the department code stays out of sight";
        EXPECT_EQ(p.DBGrid->ColumnOfField(QStringLiteral("EMPLOYEE_ID")), 0);
        EXPECT_EQ(p.DBGrid->ColumnOfField(QStringLiteral("COMPANY_NAME")), 2);
        EXPECT_EQ(p.EmployeeList.FieldByName(QStringLiteral("EMPLOYEE_ID")).DisplayLabel, QStringLiteral("员工编号"));
        QTest::keyClick(p.DBGrid, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(EmployeePicker, KeysAndRefusals)
{
    struct Case {
        const char* name;
        const char* node;
        int key;
        int result;
        QStringList messages;
    };
    // The last case deletes the employees of 001 and must stay last, because the first one needs a
    // row there.
    const Case cases[] = {
        {"Enter on a row", "001", Qt::Key_Return, QDialog::Accepted, {}},
        {"F3 on a row", "002", Qt::Key_F3, QDialog::Accepted, {}},
        {"F12", "002", Qt::Key_F12, QDialog::Rejected, {}},
        {"Escape", "002", Qt::Key_Escape, QDialog::Rejected, {}},
        {"F3 on an empty list", "001", Qt::Key_F3, QDialog::Rejected, {QStringLiteral("必须选择一个人员记录")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        if (!c.messages.isEmpty()) f.db().Exec(QStringLiteral("DELETE FROM ZQ_EMPLOYEE_TABLE WHERE COMPANY_ID = '001'"));
        const int result = show([&](TSelectEmployeeForm& p) {
            // The node of the previous case may still be selected. Going through the root first
            // makes the next click a real change of node.
            ClickNode(*p.ZQTreeView, QStringLiteral("G001"));
            ClickNode(*p.ZQTreeView, QString::fromLatin1(c.node));
            QTest::keyClick(p.DBGrid, Qt::Key(c.key));
            // A refused F3 leaves the window open, and without this click the modal loop would not
            // end.
            if (p.isVisible()) QTest::mouseClick(p.Button_Cancel, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

TEST_F(EmployeePicker, AShowAgainKeepsWhatTheUserLeftAndQueriesNothing)
{
    QTreeWidgetItem* water = nullptr;
    show([&](TSelectEmployeeForm& p) {
        ClickNode(*p.ZQTreeView, QStringLiteral("002"));
        QTest::mouseClick(p.CheckBox1, Qt::LeftButton);
        water = NodeOf(*p.ZQTreeView, QStringLiteral("002001"));
        QTest::keyClick(p.DBGrid, Qt::Key_F3);
    });
    // The new employee belongs to the selected department and would appear if the second show read
    // the list again.
    AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("00006"), QStringLiteral("周工"));
    show([&](TSelectEmployeeForm& p) {
        EXPECT_EQ(p.SelectedCode(), QStringLiteral("002"));
        EXPECT_TRUE(p.CheckBox1->isChecked());
        EXPECT_EQ(NodeOf(*p.ZQTreeView, QStringLiteral("002001")), water) << "the tree was not built again";
        EXPECT_EQ(listed(), QStringList{QStringLiteral("赵工")}) << "the list was not read again";
        QTest::keyClick(p.DBGrid, Qt::Key_F12);
    });
}

TEST_F(EmployeePicker, OtherModulesPickThroughTheRegistry)
{
    ASSERT_TRUE(IsWindowRegistered(QStringLiteral("SelectEmployeeForm")));
    std::unique_ptr<TRowPicker> kept = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), nullptr);
    ASSERT_TRUE(kept);
    // This window is a separate object from the fixture's picker, so the handler has to work on
    // it.
    auto& window = dynamic_cast<TSelectEmployeeForm&>(kept->Window());
    answers.onDialog([&](QDialog&) {
        ClickNode(*window.ZQTreeView, QStringLiteral("001"));
        QTest::keyClick(window.DBGrid, Qt::Key_F3);
    });
    QString value = QStringLiteral("张"), id;
    PickEmployeeName(*kept, value, id);
    // Both outputs receive the name, and the starting text 张 is replaced. The employee's code has
    // to be asked for through ChosenText().
    EXPECT_EQ(value, QStringLiteral("李会计"));
    EXPECT_EQ(id, QStringLiteral("李会计"));
    EXPECT_EQ(kept->ChosenText(QStringLiteral("EMPLOYEE_ID")), QStringLiteral("00002"));
}

} // namespace
