/*
 * Drives the register window that holds two lists, the fixed items of the rooms and the total
 * meters of the tree's nodes, with one of them shown at a time. The fixture fills both with small
 * known usages, and open() creates the window the way the menu does and answers the find that
 * comes up first. The tests then switch lists with the two radio buttons and check that tree,
 * find, delete, print and the windows opened work on the list shown. Answers to dialogs are queued
 * before the action that opens them, and a count of zero pending answers proves that the dialog
 * did appear.
 */
#include "fees/TEditRoomChargeItemNameForm.h"
#include "fees/TEditTotalMeterForm.h"
#include "fees/TRoomChargeItemNameForm.h"
#include "fees/TSelectEditTotalMeterForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/TSelectClientOweMoneyForm.h"
#include "rooms/TShowRoomForm.h"
#include "tests/support/StandInWindows.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;

using fixedtest::AllData;
using fixedtest::CloseFind;
using fixedtest::FindWhere;

class MeterRegister : public FixedItemTest {
protected:
    // Two estates, the first with a building node below it that holds R01 and R02, so that
    // choosing 001 has to reach rows under its child. R01 has two items and the other rooms one.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddNode(t.db(), "001001", "1栋");
        fixedtest::AddNode(t.db(), "002", "月亮小区", 2);
        // The lists expected below put R02 and R03, which get 1 as the last argument, ahead of
        // R01, which gets 2.
        fixedtest::AddRoom(t.db(), "R01", "001001", "阳光小区1栋", "101", "2");
        fixedtest::AddRoom(t.db(), "R02", "001001", "阳光小区1栋", "102", "1");
        fixedtest::AddRoom(t.db(), "R03", "002", "月亮小区", "201", "1");
        feetest::AddItem(t.db(), "水费", "", "2");
        feetest::AddItem(t.db(), "电费", "", "1");
        const QList<Column> common{{"CHARGE_TYPE_ID", "001"}, {"CHARGE_PRICE", 2}, {"CHARGE_MONTH_NUMBER", 1}};
        // The amount is the usage times the common price of 2, so the amounts of a list add up to
        // twice its usages.
        auto fixed = [&](const char* room, const char* item, int usage, int order) {
            fixedtest::AddFixed(t.db(), room, QString::fromUtf8(item),
                                common + QList<Column>{{"CHARGE_MOVE_DATA", usage}, {"CHARGE_SUM_DATA", usage},
                                                       {"CHARGE_MONEY", usage * 2}, {"CHARGE_ITEM_ORDER", order},
                                                       {"CHARGE_END_DATA", 1000 + usage}, {"CHARGE_END_DATE", "2024-01-31"}});
        };
        fixed("R01", "水费", 10, 1);
        fixed("R01", "电费", 40, 2);
        fixed("R02", "水费", 25, 1);
        fixed("R03", "水费", 5, 1);
        // One meter stands on the building node 001001, which lets a test see that the estate's
        // list takes in the meters of the nodes below it.
        for (const auto& [node, item, usage] : {std::tuple{"001", "水费", 100}, std::tuple{"002", "水费", 7},
                                                std::tuple{"001001", "电费", 50}})
            zqtest::InsertRow(t.db(), "ZQ_TOTAL_METER_TABLE",
                              {{"ROOM_TYPE_ID", node}, {"CHARGE_ITEM_NAME", QString::fromUtf8(item)},
                               {"CHARGE_TYPE_ID", "001"}, {"CHARGE_MOVE_DATA", usage}});
    }
    // A null pointer is fine here, for a test that stopped before the window was created.
    void TearDown() override { delete form.data(); }

    // The register as the menu opens it, its opening find answered.
    void open(std::function<void(QDialog&)> find)
    {
        // Queued before the window is created, since the window asks its opening find by itself
        // and nothing else would answer it.
        answers.onDialog(std::move(find));
        form = static_cast<TRoomChargeItemNameForm*>(CreateModuleWindow("RoomChargeItemNameForm", {}));
        ASSERT_NE(form.data(), nullptr);
        show(form);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
    void select(const QString& code) { form->ZQTreeView->setCurrentItem(FindCategory(*form->ZQTreeView, code)); }
    // Room and item of each row of the fixed-items list.
    QStringList listed()
    {
        // The rows are read by number, in the order shown, without a First or Next on the list. A
        // list that is not open counts as empty, which is its state after a cancelled find.
        QStringList out;
        zq::Dataset& q = form->Query;
        if (!q.Active()) return out;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.CellText(r, q.FieldByName("ROOM_RECORD_ID")) + q.CellText(r, q.FieldByName("CHARGE_ITEM_NAME"));
        return out;
    }
    QStringList meters()
    {
        QStringList out;
        zq::Dataset& q = form->QyTotalMeter;
        for (int r = 0; q.Active() && r < q.RecordCount(); ++r)
            out << q.CellText(r, q.FieldByName("ROOM_TYPE_ID")) + q.CellText(r, q.FieldByName("CHARGE_ITEM_NAME"));
        return out;
    }

    QPointer<TRoomChargeItemNameForm> form;
};

// The steps run on one window and add up: the node chosen holds for both lists, while each list
// keeps its own find. The find for usages from 60 up, made on the total meters, therefore leaves
// the fixed items' find from 10 up in force when the register switches back.
TEST_F(MeterRegister, TheListsFollowTheTreeAndEachKeepsItsOwnFind)
{
    open(CloseFind);
    EXPECT_EQ(form->windowTitle(), "物业固定收费仪表抄表窗口");
    EXPECT_EQ(form->Label_Find->text(), "查找条件：不显示资料");
    EXPECT_TRUE(listed().isEmpty()) << "a find cancelled at the opening shows nothing";
    EXPECT_FALSE(form->button_add->isEnabled());
    EXPECT_FALSE(form->button_check->isVisible());

    struct Step {
        const char* name;
        std::function<void()> act;
        // Compared in fixed-item mode only; a step on the total meters leaves it empty.
        QStringList fixedItems;
        QStringList totalMeters; // checked in total-meter mode
    };
    // Of the usages 10, 40, 25 and 5 the find from 10 up drops only R03's 5, so estate 002 shows
    // nothing and 001 shows its three rows. Of the total meters 100, 7 and 50 only the 100 reaches
    // 60, both under estate 001 and at the root, whose code is G001.
    const Step steps[] = {
        {"all rows at the root", [&] {
             answers.onDialog(AllData);
             press(form, Qt::Key_F10);
         },
         {"R02水费", "R03水费", "R01水费", "R01电费"}, {}},
        {"a find on the usage", [&] {
             answers.onDialog(FindWhere("用量", "大于等于", "10"));
             press(form, Qt::Key_F10);
         },
         {"R02水费", "R01水费", "R01电费"}, {}},
        {"an estate with the find", [&] { select("002"); }, {}, {}},
        {"another estate with the find", [&] { select("001"); }, {"R02水费", "R01水费", "R01电费"}, {}},
        {"the total meters of the estate", [&] { Click(form->RadioButton2); }, {}, {"001水费", "001001电费"}},
        {"a find on the meters", [&] {
             answers.onDialog(FindWhere("用量", "大于等于", "60"));
             press(form, Qt::Key_F10);
         },
         {}, {"001水费"}},
        {"the root under that find", [&] { select("G001"); }, {}, {"001水费"}},
        {"back to the fixed items, at the root", [&] { Click(form->RadioButton1); }, {"R02水费", "R01水费", "R01电费"}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(answers.pendingAnswers(), 0);
        if (form->TotalMode()) {
            EXPECT_EQ(meters(), s.totalMeters);
            EXPECT_TRUE(form->Panel_Total->isVisible());
            EXPECT_FALSE(form->Panel_Fixed->isVisible());
            EXPECT_TRUE(form->button_add->isEnabled());
            // The step that first shows the two meters comes before their find is made, so the
            // label need not name the 60 yet.
            EXPECT_TRUE(form->Label_Find->text().contains("60") || s.totalMeters.size() == 2) << form->Label_Find->text().toStdString();
        } else {
            EXPECT_EQ(listed(), s.fixedItems);
            EXPECT_FALSE(form->button_add->isEnabled());
            EXPECT_TRUE(form->Label_Find->text().startsWith("查找条件："));
        }
    }
    EXPECT_TRUE(form->Label_Find->text().contains("10")) << "the fixed items' own find";
    // The room columns and the room line.
    ASSERT_TRUE(form->Query.Locate("ROOM_RECORD_ID", {"R02"}));
    EXPECT_EQ(form->Query.FieldByName("CLIENT_ROOM_ADD").AsString(), "阳光小区1栋102 住户102");
    EXPECT_EQ(form->Query.FieldByName("CHARGE_TYPE_NAME").AsString(), "水电类");
    // The footer adds up the rows found and not the whole table: 25 + 10 + 40 = 75, without R03's
    // 5.
    EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField("CHARGE_MOVE_DATA")), "75");
}

// F7 asks once and deletes the current row of the visible list. The hidden list must lose nothing,
// which is why both tables are counted every time.
TEST_F(MeterRegister, DeleteTakesTheRowOfTheListShown)
{
    open(AllData);
    struct Case {
        const char* name;
        bool total;
        const char* table;
        qint64 fixedLeft;
        qint64 metersLeft;
    };
    // The counts carry over from case to case: 3 meters become 2 in the first, then 4 fixed items
    // become 3 in the second, with the meters still at 2.
    const Case cases[] = {
        {"a total meter, the fixed items untouched", true, "ZQ_TOTAL_METER_TABLE", 4, 2},
        {"a fixed item", false, "ZQ_ROOM_CHARGE_ITEM_TABLE", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.total ? form->RadioButton2 : form->RadioButton1);
        // Clears the messages of the case before, so that the texts compared below hold only this
        // question.
        answers.clear();
        answers.answerYes();
        press(form, Qt::Key_F7);
        EXPECT_EQ(answers.texts(), QStringList{"请确认是否删除 ?"});
        EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), c.fixedLeft);
        EXPECT_EQ(count("ZQ_TOTAL_METER_TABLE"), c.metersLeft);
    }
}

// Each action opens a window, and the check runs on it while it is open. The references are cast
// with dynamic_cast, which throws if another kind of window came up.
TEST_F(MeterRegister, TheWindowsItOpensGetItsListsAndRights)
{
    open(AllData);
    struct Case {
        const char* name;
        bool total;
        std::function<void()> act;
        std::function<void(QDialog&)> check;
    };
    const Case cases[] = {
        {"edit opens the reading window", false, [&] { press(form, Qt::Key_F6); },
         [&](QDialog& d) {
             auto& w = dynamic_cast<TEditRoomChargeItemNameForm&>(d);
             EXPECT_EQ(w.CardQuery, &form->Query);
             EXPECT_TRUE(w.EndDatePreset.isEmpty());
             EXPECT_EQ(w.Money.decimals, 1);
             EXPECT_TRUE(w.Rights.Add);
             EXPECT_EQ(w.Label_Title->text(), "阳光小区1栋101 住户101");
         }},
        {"a double click too", false,
         [&] { emit form->DBGrid1->doubleClicked(form->DBGrid1->model()->index(form->Query.CurrentRow(), 0)); },
         [](QDialog& d) { EXPECT_NE(dynamic_cast<TEditRoomChargeItemNameForm*>(&d), nullptr); }},
        {"物业资料 shows the row's room", false, [&] { Click(form->SpeedButton2); },
         [&](QDialog& d) {
             auto& w = dynamic_cast<TShowRoomForm&>(d);
             EXPECT_EQ(w.SourceDataSet, &form->Query);
             EXPECT_FALSE(form->SpeedButton2->isEnabled());
         }},
        {"add opens the total meter card under the node", true, [&] { press(form, Qt::Key_F5); },
         [&](QDialog& d) {
             auto& w = dynamic_cast<TEditTotalMeterForm&>(d);
             EXPECT_EQ(w.CardQuery, &form->QyTotalMeter);
             EXPECT_EQ(w.NodeCode, "G001");
             EXPECT_NE(w.ChargeItemPicker, nullptr);
             EXPECT_NE(w.RegionPicker, nullptr);
             EXPECT_FALSE(form->QyTotalMeter.Editing()) << "the card opens in browse";
         }},
        {"总表历史数据 opens the month rows", true, [&] { Click(form->SpeedButton3); },
         [&](QDialog& d) {
             auto& w = dynamic_cast<TSelectEditTotalMeterForm&>(d);
             EXPECT_EQ(w.Master, &form->QyTotalMeter);
             EXPECT_TRUE(w.Rights.Verify);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.total ? form->RadioButton2 : form->RadioButton1);
        // Puts the fixed-items list on R01, whose address the reading window's title is compared
        // with. It is done in total-meter mode as well, where the cases do not depend on it.
        ASSERT_TRUE(form->Query.Locate("ROOM_RECORD_ID", {"R01"}));
        answers.clear();
        answers.onDialog(c.check);
        c.act();
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }

    // The bill lines wait for the payments.
    Click(form->RadioButton1);
    // No window is registered under SelectClientPayMoneyForm at this point, and the button stays
    // off for that reason.
    EXPECT_FALSE(form->SpeedButton1->isEnabled());
    zqtest::ScopedWindows windows;
    windows.modal("SelectClientPayMoneyForm", TModalWindow{[](const TWindowContext& c) { return new QDialog(c.Owner); }, {}});
    Click(form->RadioButton1);
    ASSERT_TRUE(form->SpeedButton1->isEnabled());
    answers.onDialog([](QDialog& d) { d.reject(); });
    Click(form->SpeedButton1);
    ASSERT_EQ(windows.opened("SelectClientPayMoneyForm"), 1);
    // The one list serves in both roles, as the data and as the rows that name the room.
    EXPECT_EQ(windows.contexts("SelectClientPayMoneyForm").front().DataSet, &form->Query);
    EXPECT_EQ(windows.contexts("SelectClientPayMoneyForm").front().RoomDataSet, &form->Query);
}

// F11 hands the print window the list shown, under a key of its own, with its columns and its
// footer sums for the export.
TEST_F(MeterRegister, EachListPrintsAndExportsItsOwnSums)
{
    open(AllData);
    struct Case {
        const char* name;
        bool total;
        const char* key;
        size_t columns;
        std::vector<std::pair<const char*, const char*>> sums; // field, footer value
    };
    // The sums cover the whole of each list: 10 + 40 + 25 + 5 = 80 for the fixed items with an
    // amount of 160, and 100 + 7 + 50 = 157 for the meters.
    const Case cases[] = {
        {"the fixed items", false, "RoomChargeItemNameForm1", 27,
         {{"CHARGE_MOVE_DATA", "80"}, {"CHARGE_SUM_DATA", "80"}, {"CHARGE_MONEY", "160"}}},
        {"the total meters", true, "RoomChargeItemNameForm2", 13, {{"CHARGE_MOVE_DATA", "157"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.total ? form->RadioButton2 : form->RadioButton1);
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
            EXPECT_EQ(print.PrintIndex, QString::fromLatin1(c.key));
            EXPECT_EQ(print.NewTemplateKind, 1);
            EXPECT_EQ(print.TemplateTable, "SYS_PRINT_ROOM_TABLE");
            EXPECT_EQ(print.ExcelColumns.size(), c.columns);
            EXPECT_EQ(print.ZQExcel.DataSet, c.total ? &form->QyTotalMeter : &form->Query);
            EXPECT_TRUE(print.Button_Excel->isVisible()) << "the export is offered";
            for (const auto& [field, sum] : c.sums) {
                int column = -1;
                for (int i = 0; i < int(print.ExcelColumns.size()); ++i)
                    if (print.ExcelColumns[i].Value == QLatin1String(field)) column = i;
                // Stops at -1, a field that is not among the columns, and at 0 as well, since the
                // first column has no footer and the index below would be negative.
                ASSERT_GT(column, 0) << field;
                // The footers start at the second column, so the sum of column 3 is found at index
                // 2.
                EXPECT_EQ(print.ExcelFooters.at(column - 1).Value, QString::fromLatin1(sum)) << field;
            }
        });
        press(form, Qt::Key_F11);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

// Two fields of the find look at the bills and not at the item row: an item is unpaid on a date
// when no bill line covers that date, and paid when a line covering it belongs to a paid bill. A
// line still to be collected puts its item in neither group.
TEST_F(MeterRegister, TheFindFindsTheItemsUnpaidOrPaidOnADate)
{
    // R01's water is paid for March, R02's water has a bill still to be collected.
    for (const auto& [bill, room, status] : {std::tuple{"P1", "R01", "已付款"}, std::tuple{"P2", "R02", "待收款"}}) {
        zqtest::InsertRow(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE",
                          {{"PAY_RECORD_ID", bill}, {"ROOM_RECORD_ID", room}, {"STATUS", QString::fromUtf8(status)}});
        // The period covers March with both ends included, and the cases test its last day, a day
        // in the middle and the day after it.
        zqtest::InsertRow(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE",
                          {{"PAY_RECORD_ID", bill}, {"DETAIL_RECORD_ID", 1}, {"CHARGE_ITEM_NAME", "水费"},
                           {"CHARGE_START_DATE", "2024-03-01"}, {"CHARGE_END_DATE", "2024-03-31"}});
    }
    open(AllData);
    struct Case {
        const char* field;
        const char* date;
        QStringList expected;
    };
    // On 2024-03-31 R01's and R02's water have bill lines, so only R03's water and R01's
    // electricity are left. On 2024-03-15 R01's water alone is paid. On 2024-04-01 no line reaches
    // that far and all four items are unpaid.
    const Case cases[] = {
        {"未收费项目", "2024-03-31", {"R03水费", "R01电费"}},
        {"已收费项目", "2024-03-15", {"R01水费"}},
        {"未收费项目", "2024-04-01", {"R02水费", "R03水费", "R01水费", "R01电费"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            auto& find = dynamic_cast<TZQFindForm&>(d);
            // The window keeps the last find's conditions: they go first.
            while (find.ListBox1->count() > 0) {
                // The clear button takes out the selected conditions, so the first one is selected
                // on every turn until the list is empty. Leftovers would narrow the result of the
                // next case.
                find.ListBox1->item(0)->setSelected(true);
                Click(find.ClearButton);
            }
            find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(QString::fromUtf8(c.field)));
            // This answer is queued from inside the other one, just before the button that opens
            // the date window. The references it captures stay valid, as that window is answered
            // while the find is still running.
            answers.onDialog([&](QDialog& dates) {
                auto& dialog = dynamic_cast<TSelectChargeOweMoneyForm&>(dates);
                dialog.ZQEdit_Date->setText(QString::fromLatin1(c.date));
                Click(dialog.Button_ok);
            });
            find.DateEdit->ButtonClick();
            EXPECT_EQ(find.DateEdit->text(), QStringLiteral("费用日期: ") + QString::fromLatin1(c.date));
            // Moves the condition into the list, which has to happen before the find is confirmed:
            // the confirmation uses the conditions listed.
            Click(find.DownButton);
            Click(find.SureButton);
        });
        press(form, Qt::Key_F10);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(listed(), c.expected) << answers.texts().join(' ').toStdString();
    }
}

// In the program's typeface the register's captions and both lists' column captions show whole.
TEST_F(MeterRegister, EveryCaptionShowsWhole)
{
    // Created before the window and kept to the end of the test, so that the captions are laid out
    // and measured in the same typeface.
    const formtest::ProgramTypeface typeface;
    open(AllData);
    EXPECT_EQ(formtest::CutCaptions(form), QStringList());
}

} // namespace
