/*
 * Drives the charge windows with key presses and clicks against a test database: categories are
 * entered, two items added, formulas chosen on their cards, one item handed to the rooms of a
 * region, and a picker asked for an item. The steps share one database and depend on their order,
 * since later ones look up codes and names that earlier ones stored. A modal window blocks the
 * call that opens it, so its answer is queued on `answers` beforehand, in the order in which the
 * windows will open. Results are read back from the tables with SQL.
 */
#include "fees/TChargeItemForm.h"
#include "fees/TChargeTypeForm.h"
#include "fees/TDefineSelectFieldForm.h"
#include "fees/TEditChargeItemForm.h"
#include "fees/TSelectChargeItemEditForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"

#include "fees/tests/FeeWindowFixture.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// A clerk's first session with the fee catalogue, with a screenshot of each window as it
// stands (build folder, screenshots/fees-*.png).
class FeeWalkthrough : public FeeWindowTest {
protected:
    void shot(QWidget* w, const char* name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("fees-%1.png").arg(QLatin1String(name)))));
    }
    // Builds the answer for a choice window, to be queued and run later, which is why n and name
    // are captured by value. Options count from 1 while the radio group counts from 0, so
    // choose(3) selects index 2. A null name means no screenshot.
    std::function<void(QDialog&)> choose(int n, const char* name = nullptr)
    {
        return [this, n, name](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            if (name) shot(&list, name);
            list.RadioGroup->SetItemIndex(n - 1);
            Click(list.Button_ok);
        };
    }
    // The card of the register's current item: the formula chosen from its button.
    void formulaOnCard(TChargeItemForm& items, int option, const std::function<void()>& more, const char* name)
    {
        // The card opens first, and its Button_Exp opens the choice and formula windows while this
        // answer is still running. Those take the next answers, choose(option) and then what
        // more() queues, so the order of these calls must match the order of the windows. The
        // references stay valid because the double click runs the whole chain before this method
        // returns.
        answers.onDialog([&, name](QDialog& d) {
            auto& card = dynamic_cast<TEditChargeItemForm&>(d);
            show(&card);
            Click(card.Button_Exp);
            shot(&card, name);
            press(&card, Qt::Key_F12);
        });
        answers.onDialog(choose(option));
        more();
        emit items.ZQDBGrid1->doubleClicked(items.ZQDBGrid1->model()->index(items.Query.CurrentRow(), 0));
    }
};

TEST_F(FeeWalkthrough, CategoriesAnItemWithWearATieredItemAndTheRooms)
{
    DataRootFolder = t.programFolder();
    QPointer<TChargeTypeForm> types = static_cast<TChargeTypeForm*>(CreateModuleWindow("ChargeTypeForm", {}));
    show(types);
    for (const char* name : {"水电类", "管理类"}) {
        press(types, Qt::Key_F5);
        type(types->ZQDBEdit1, QString::fromUtf8(name));
        press(types, Qt::Key_F8);
    }
    // The new entry goes under the current node: with 001 selected, it is looked up later as
    // 001001.
    types->ZQTreeView1->setCurrentItem(FindCategory(*types->ZQTreeView1, "001"));
    press(types, Qt::Key_F5);
    type(types->ZQDBEdit1, "水费类");
    type(types->ZQDBEdit2, "居民用水");
    shot(types, "1-category-typed");
    press(types, Qt::Key_F8);
    // Called for its side effect, which is to expand the nodes on the way to 001001 so that the
    // child shows in the picture; the returned node is not used.
    FindCategory(*types->ZQTreeView1, "001001");
    shot(types, "2-categories");
    delete types.data();
    EXPECT_EQ(count("ZQ_CHARGE_TYPE_TABLE"), 3);

    QPointer<TChargeItemForm> items = static_cast<TChargeItemForm*>(CreateModuleWindow("ChargeItemForm", {}));
    show(items);
    items->ZQTreeView1->setCurrentItem(FindCategory(*items->ZQTreeView1, "001001"));
    for (const auto& [name, price] : {std::pair{"水费", "2.5"}, std::pair{"阶梯水费", "2"}}) {
        // The form name = name makes ordinary captured variables of the structured bindings, which
        // C++17 does not let a lambda capture directly.
        answers.onDialog([&, name = name, price = price](QDialog& d) {
            auto& card = dynamic_cast<TEditChargeItemForm&>(d);
            show(&card);
            type(card.ZQDBEdit1, QString::fromUtf8(name));
            type(card.ZQDBEdit2, QString::fromUtf8(price));
            type(card.ZQDBEdit4, "5");
            type(card.ZQDBEdit3, "每立方米");
            if (QString(name) == "水费") shot(&card, "3-item-card");
            press(&card, Qt::Key_F8);
            press(&card, Qt::Key_F12);
        });
        press(items, Qt::Key_F5);
    }
    ASSERT_EQ(items->Query.RecordCount(), 2);

    // 水费: formula 102 with wear 203.
    ASSERT_TRUE(items->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
    // Option 1 leads to two tick windows in turn; ticking 102 and then 203 gives the stored code
    // 102203, the two numbers written one after the other.
    formulaOnCard(*items, 1,
                  [&] {
                      answers.onDialog([&](QDialog& d) {
                          auto& chooser = dynamic_cast<TDefineSelectFieldForm&>(d);
                          chooser.SetTicked(102, true);
                          shot(&chooser, "4-charge-formula");
                          Click(chooser.Button_ok);
                      });
                      answers.onDialog([&](QDialog& d) {
                          auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                          wear.SetTicked(203, true);
                          shot(&wear, "5-wear-formula");
                          Click(wear.Button_ok);
                      });
                  },
                  "6-card-formula-102203");
    EXPECT_EQ(text("SELECT CALCULATE_EXP FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '水费'"), "102203");

    // 阶梯水费: two bands, no wear.
    ASSERT_TRUE(items->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("阶梯水费")}));
    // Option 3 opens the band window in place of the charge formula chooser, so 106 is not ticked
    // here, yet it leads the stored code: 106 and the ticked 202 make 106202.
    formulaOnCard(*items, 3,
                  [&] {
                      answers.onDialog([&](QDialog& d) {
                          auto& tiers = dynamic_cast<TSelectChargeItemPriceEditForm&>(d);
                          show(&tiers);
                          for (const auto& [start, end, price] :
                               {std::tuple{"5", "100", "1.5"}, std::tuple{"", "0", "3"}}) {
                              press(&tiers, Qt::Key_F5);
                              if (*start) type(tiers.ZQDBEdit1, QString::fromUtf8(start));
                              // Selects the end the new row may already hold, so that typing
                              // replaces it instead of adding digits to it.
                              tiers.ZQDBEdit2->selectAll();
                              type(tiers.ZQDBEdit2, QString::fromUtf8(end));
                              type(tiers.ZQDBEdit3, QString::fromUtf8(price));
                              press(&tiers, Qt::Key_F8);
                          }
                          shot(&tiers, "7-usage-bands");
                          press(&tiers, Qt::Key_F12);
                      });
                      answers.onDialog([&](QDialog& d) {
                          auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                          wear.SetTicked(202, true);
                          Click(wear.Button_ok);
                      });
                  },
                  "8-card-tiered");
    EXPECT_EQ(text("SELECT CALCULATE_EXP FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '阶梯水费'"), "106202");
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_PRICE_TABLE"), 2);
    shot(items, "9-item-register");

    // 水费 given to every room of the estate 东区, picked in the rooms' region picker.
    for (const auto& [code, name, prior, order] :
         {std::tuple{"001", "东区", "G001", 1}, std::tuple{"001001", "1栋", "001", 1}, std::tuple{"002", "西区", "G001", 2}})
        t.db().Exec("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, ROOM_TYPE_NAME, PRIOR_ID, ORDER_ID) VALUES (:C, :N, :P, :O)",
                    {{"C", code}, {"N", name}, {"P", prior}, {"O", order}});
    // One room in the building 001001, one directly in the estate 001 and one in the other estate
    // 002. Choosing 001 must therefore reach the first two, one of them a level down, and leave
    // out R00000000003.
    feetest::AddRoom(t.db(), "R00000000001", "001001", "88.5", "70.25", "101");
    feetest::AddRoom(t.db(), "R00000000002", "001", "90", "75.33", "102");
    feetest::AddRoom(t.db(), "R00000000003", "002", "60", "50", "201");
    ASSERT_TRUE(items->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
    answers.onDialog(choose(1, "10-batch-choice"));
    // The region picker opens and closes while this answer is still running, which is why the
    // picker's answer is queued after this one.
    answers.onDialog([&](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        show(&find);
        find.ComboBox1->setCurrentText("物业位置");
        find.Popup();
        QTest::mouseClick(find.DownButton, Qt::LeftButton);
        shot(&find, "11-room-search");
        QTest::keyClick(&find, Qt::Key_F3);
    });
    answers.onDialog([&](QDialog& d) {
        auto& region = dynamic_cast<TTreePicker&>(dynamic_cast<QWidget&>(d));
        auto* tree = d.findChild<QTreeWidget*>("ZQTreeView1");
        // ASSERT_NE leaves just this lambda, not the test: the dialog would then get no click and
        // the test would go on.
        ASSERT_NE(tree, nullptr);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        EXPECT_EQ(region.SelectedName(), "东区");
        shot(&d, "11a-region-picker");
        QTest::mouseClick(d.findChild<QPushButton*>("Button_ok"), Qt::LeftButton);
    });
    Click(items->Button_Other);
    // value(0) yields an empty string when no message came, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(answers.texts().value(0), "水费收费项目添加完成");
    QStringList rooms;
    for (const auto& r : t.db().Select("SELECT ROOM_RECORD_ID FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '水费' "
                                       "ORDER BY ROOM_RECORD_ID").rows)
        rooms << r[0].toString();
    EXPECT_EQ(rooms, (QStringList{"R00000000001", "R00000000002"})) << "the estate's rooms, those of its building included";
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete items.data();

    // The item picker other windows borrow, on the estate's category.
    std::unique_ptr<TRowPicker> picker = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    answers.onDialog([&](QDialog& d) {
        auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
        p.ZQTreeView1->setCurrentItem(FindCategory(*p.ZQTreeView1, "001001"));
        // Moves off the first of the two items, so that F3 has to return the current row and not
        // simply the top one.
        p.Query.Last();
        shot(&p, "12-item-picker");
        press(&p, Qt::Key_F3);
    });
    ASSERT_EQ(ExecModal(picker->Window()), QDialog::Accepted);
    EXPECT_EQ(picker->ChosenText("CHARGE_ITEM_NAME"), "阶梯水费");
}

} // namespace
