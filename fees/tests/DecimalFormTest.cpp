/*
 * Tests the window that edits the number of decimals and the rounding rule for amounts, both in
 * what it accepts and in how later windows calculate. The first test saves valid and invalid
 * values and reads the row back from ZQ_DECIMAL_TABLE. The second runs the same batch calculation
 * before and after a change of rule and compares the amounts stored for a room.
 */
#include "fees/TDecimalForm.h"
#include "fees/TChargeItemForm.h"

#include "fees/tests/FeeWindowFixture.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

class DecimalFormTest : public FeeWindowTest {
protected:
    void open()
    {
        form = static_cast<TDecimalForm*>(CreateModuleWindow("DecimalForm", {}));
        ASSERT_NE(form.data(), nullptr);
        show(form);
    }
    void TearDown() override { delete form.data(); }
    // Makes one complete attempt to save. If the save is refused the window stays in editing, and
    // the caller has to cancel with F9 before calling this again.
    void edit(const QString& decimals, const QString& rule = {})
    {
        press(form, Qt::Key_F6);
        ASSERT_TRUE(form->Query.Editing());
        ASSERT_EQ(QApplication::focusWidget(), form->ZQDBEdit2) << "editing starts in the decimals";
        form->ZQDBEdit2->selectAll();
        // Typing an empty text would leave the old value in place, so the input is emptied with a
        // key of its own.
        QTest::keyClick(form->ZQDBEdit2, Qt::Key_Delete);
        type(form->ZQDBEdit2, decimals);
        // The rule is set on the dataset field and not through an input. It has to happen between
        // F6 and F8; an empty rule keeps the stored one.
        if (!rule.isEmpty()) form->Query.FieldByName("SET_ABANDON").SetAsString(rule);
        press(form, Qt::Key_F8);
    }
    QString stored(const char* column)
    {
        // A column name cannot be a bound parameter, so it is put into the statement as text.
        return text(QStringLiteral("SELECT %1 FROM ZQ_DECIMAL_TABLE WHERE FORM_NAME = '物业收费管理'").arg(QLatin1String(column)));
    }
    QPointer<TDecimalForm> form;
};

TEST_F(DecimalFormTest, TheRangeOfDecimalsAndWhatIsStored)
{
    open();
    EXPECT_EQ(form->windowTitle(), "金额小数位数修改编辑窗口");
    for (QWidget* hidden : {form->button_add, form->button_delete, form->button_find, form->button_print})
        EXPECT_FALSE(hidden->isVisible());
    ASSERT_EQ(form->Query.RecordCount(), 1);
    EXPECT_EQ(form->ZQDBEdit1->text(), "物业收费管理");
    struct Case {
        const char* name;
        const char* decimals;
        QStringList messages;
        const char* stored;
    };
    // The refused values come first and expect the initial 1 still in the table; after the case
    // "two" that would no longer hold. An empty input must give the message about a missing value,
    // not the one about the range.
    const Case cases[] = {
        {"more than two", "3", {"金额小数位数不能大于二"}, "1"},
        {"empty, before the range", "", {"金额小数位数必须有一个值"}, "1"},
        {"two", "2", {}, "2"},
        {"none", "0", {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        edit(c.decimals);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(stored("DECIMAL_NUMBER"), c.stored);
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(form->Query.Editing());
            EXPECT_EQ(QApplication::focusWidget(), form->ZQDBEdit2);
            EXPECT_EQ(form->ZQChild->Options, TMoveOptions(moEnter)) << "the arrows stay with the inputs while editing";
            // Leaves editing so that the next edit() can begin with F6.
            press(form, Qt::Key_F9);
        }
    }
    EXPECT_EQ(form->ZQChild->Options, TMoveOptions(moEnter | moUpDn));
    EXPECT_EQ(stored("EDIT_NAME"), "测试员");
    EXPECT_TRUE(form->ZQDBEdit1->isReadOnly());
}

TEST_F(DecimalFormTest, WindowsOpenedAfterwardsRoundByTheNewRule)
{
    feetest::AddCategory(t.db(), "001", "水电类");
    feetest::AddItem(t.db(), "物业费", "1080", "1.1", "001");
    feetest::AddRoom(t.db(), "R00000000001", "001001", "", "70.25");
    // Opens a new item window on each call, because the rule is expected to apply to windows
    // opened after the change. The two dialog handlers stand in the order in which the dialogs
    // appear: first the list of items, then the search, where all rooms are taken.
    auto batch = [&] {
        QPointer<TChargeItemForm> items = static_cast<TChargeItemForm*>(CreateModuleWindow("ChargeItemForm", {}));
        show(items);
        answers.onDialog([](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(0);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        });
        answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TZQFindForm&>(d).AllDataButton, Qt::LeftButton); });
        QTest::mouseClick(items->Button_Other, Qt::LeftButton);
        delete items.data();
        // One item and one room are set up, so the query needs no condition.
        return text("SELECT CHARGE_MONEY FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
    };
    EXPECT_EQ(batch(), "77.3") << "70.25 x 1.1 = 77.275 by the installed rule";
    open();
    edit("2", "五舍六入");
    EXPECT_EQ(stored("SET_ABANDON"), "五舍六入");
    // With two decimals 77.275 ends in a 5, which this rule drops, giving 77.27; ordinary rounding
    // up from 5 would give 77.28.
    EXPECT_EQ(batch(), "77.27");
}

} // namespace
