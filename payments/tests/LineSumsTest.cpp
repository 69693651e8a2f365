/*
 * Opens the charge-item sums window on seven known bill lines and checks its two views, grouped
 * sums and single lines, with the windows they lead to. The fixture inserts the lines, then open()
 * queues answers for the find and order dialogs before it creates the window, since creation
 * itself raises them. Answers are used in the order they were queued, so a nested dialog needs its
 * answer queued at the right moment. Tests read the grids through sums() and lines(), which sort
 * their results so that row order does not matter.
 */
#include "payments/TShowClientPayMoneyForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"

#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "payments/tests/StatisticsFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

using stattest::Line;

class LineSums : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        addBills();
        // 水费 for 张三 comes to 10 + 5 = 15 over B1 and B2, while B3 is the same room under another
        // resident and stays apart at 7. B1 has one line with a charge due (D1) and one without.
        for (const Line& l : {Line{"B1", 1, "水费", "001", "10", "D1"}, Line{"B1", 2, "管理费", "002", "30"},
                              Line{"B2", 1, "水费", "001", "5"}, Line{"B3", 1, "水费", "001", "7"},
                              Line{"B4", 1, "水费", "001", "3"}, Line{"B5", 1, "管理费", "002", "2"},
                              Line{"B6", 1, "水费", "001", "4", "D6"}})
            stattest::AddLine(t.db(), l);
    }
    // QPointer does not own the window, so it is deleted here, before the fixture's database
    // member goes. If no window was created, or it is already gone, the pointer is null and the
    // delete does nothing.
    void TearDown() override { delete form.data(); }
    void open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order = reject())
    {
        // Both answers must be waiting before CreateModuleWindow, which runs the dialogs while it
        // builds the window. A null order is for a cancelled search, which no order question
        // follows.
        answers.onDialog(std::move(find));
        if (order) answers.onDialog(std::move(order));
        form = static_cast<TSumClientPayChargeItemNameForm*>(CreateModuleWindow("SumClientPayChargeItemNameForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    // "item|address|real" of each sum row, sorted.
    QStringList sums()
    {
        QStringList out;
        const zq::Dataset& q = form->QySum;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.CellText(r, q.FieldByName("CHARGE_ITEM_NAME")) + "|" + q.CellText(r, q.FieldByName("CLIENT_ROOM_ADD")) +
                       "|" + number(q.CellText(r, q.FieldByName("CHARGE_REAL_MONEY")));
        out.sort();
        return out;
    }
    QStringList lines(const char* field = "PAY_RECORD_ID")
    {
        QStringList out = roomtest::Column(form->Query, QString::fromLatin1(field));
        out.sort();
        return out;
    }
    // The find dialog's answer: the charge-due link picked as "是" or "否".
    std::function<void(QDialog&)> findLinked(const QString& choice)
    {
        return [this, choice](QDialog& d) {
            auto& find = dynamic_cast<TZQFindForm&>(d);
            show(&find);
            find.ComboBox1->setCurrentText("物业应收费用");
            // The picker opens during the steps below, so its answer has to be queued by then.
            answers.onDialog([choice](QDialog& s) {
                auto& picker = dynamic_cast<TSetStatusForm&>(s);
                picker.ComboBox1->setCurrentText(choice);
                QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
            });
            find.Popup();
            QTest::mouseClick(find.DownButton, Qt::LeftButton);
            QTest::mouseClick(find.SureButton, Qt::LeftButton);
        };
    }

    QPointer<TSumClientPayChargeItemNameForm> form;
};

TEST_F(LineSums, EachSumRowIsOneItemRoomAndResidentAndItsLinesSumToIt)
{
    open(roomtest::FindAllData());
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_FALSE(form->DBGrid2->isVisible());
    EXPECT_EQ(sums(), (QStringList{"水费|东区1栋101 张三|15", "水费|东区1栋101 赵六|7", "水费|东区1栋102 李四|3",
                                   "水费|西区201 王五|4", "管理费|东区1栋101 张三|30", "管理费|东区1栋102 |2"}))
        << "two residents of a room apart; an item once per room";
    form->QySum.First();
    const int rowCount = form->QySum.RecordCount();
    answers.onDialog([&](QDialog& d) {
        auto& shown = dynamic_cast<TShowClientPayMoneyForm&>(d);
        // The detail window's next button moves QySum too, so the expected values are read from
        // the sum view's current record on each pass. With six rows, the sixth click finds no
        // further row and gives the one message checked after the loop.
        for (int i = 0; i < rowCount; ++i) {
            SCOPED_TRACE(i);
            for (const char* field : {"CHARGE_REAL_MONEY", "CURRENTLY_PAY_MONEY", "CHARGE_MONEY"})
                EXPECT_EQ(total(shown.Query, field), number(form->QySum.FieldByName(field).AsString())) << field;
            EXPECT_EQ(shown.ZQ3DLabel1->text(), form->QySum.FieldByName("ROOM_ADD").AsString() +
                                                    form->QySum.FieldByName("ROOM_ID").AsString() + " " +
                                                    form->QySum.FieldByName("CHARGE_ITEM_NAME").AsString());
            click(shown.button1_next);
        }
        EXPECT_EQ(answers.texts().value(0), "已到最后一个纪录");
        EXPECT_EQ(answers.texts().size(), 1);
        // A line's whole bill, read-only, with the bill program's rights.
        answers.onDialog([&](QDialog& b) {
            auto& bill = dynamic_cast<TShowClientPayMoneyDetailForm&>(b);
            EXPECT_EQ(bill.QyMasterShow.FieldByName("PAY_RECORD_ID").AsString(),
                      shown.Query.FieldByName("PAY_RECORD_ID").AsString());
            EXPECT_TRUE(bill.Rights.Print);
        });
        click(shown.button_Pay);
    });
    click(form->SpeedButton2);
    // The checks above sit inside dialog handlers and would be skipped silently if a window failed
    // to open; an empty queue proves that they ran.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(LineSums, TheLineViewSearchesTheBillsStatusAndTheChargeDueLink)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> find;
        QStringList bills;
    };
    // B1 is expected under both link answers, as its first line has a charge due and its second
    // has none. The unverified case must stay last: the status and bill checks after the loop rely
    // on the view still holding B2 alone.
    const Case cases[] = {
        {"linked to a charge due", findLinked("是"), {"B1", "B6"}},
        {"not linked", findLinked("否"), {"B1", "B2", "B3", "B4", "B5"}},
        {"unverified bills", roomtest::FindWhere("状态", "等于", "未审核"), {"B2"}},
    };
    open(roomtest::FindAllData());
    click(form->RadioButton4);
    EXPECT_EQ(form->SpeedButton2->text(), "收费单据明细");
    EXPECT_TRUE(form->DBGrid2->isVisible());
    EXPECT_EQ(lines().size(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is asked after the search and its picker.
        answers.onDialog([&](QDialog& d) {
            // A new search: the last one's conditions cleared one by one, as the clerk does.
            auto& find = dynamic_cast<TZQFindForm&>(d);
            while (find.ListBox1->count() > 0) {
                find.ListBox1->item(0)->setSelected(true);
                click(find.ClearButton);
            }
            // Must run before the reject is queued, since findLinked queues the picker's answer
            // itself and an earlier reject would go to the picker.
            c.find(d);
            answers.onDialog(reject());
        });
        click(form->button_find);
        EXPECT_EQ(lines(), c.bills);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
    EXPECT_EQ(lines("STATUS"), QStringList{"未审核"}) << "the bill's status is selected with its lines";
    answers.onDialog([&](QDialog& b) {
        EXPECT_EQ(dynamic_cast<TShowClientPayMoneyDetailForm&>(b).QyMasterShow.FieldByName("PAY_RECORD_ID").AsString(), "B2");
    });
    click(form->SpeedButton2);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(LineSums, ANodeChosenInTheLineViewIsTheOneTheSumViewThenLoads)
{
    open(roomtest::FindAllData());
    click(form->RadioButton4);
    form->ZQTreeView->setCurrentItem(node(*form->ZQTreeView, "002"));
    EXPECT_EQ(lines(), QStringList{"B6"});
    click(form->RadioButton3);
    EXPECT_EQ(sums(), QStringList{"水费|西区201 王五|4"});
    EXPECT_EQ(form->SumLoadedCode, "002");
    EXPECT_EQ(answers.dialogs().size(), 2) << "the order was asked once";
}

TEST_F(LineSums, ACancelledOpeningSearchLeavesBothViewsEmpty)
{
    // No order answer is queued here; the dialog count at the end confirms that none was needed
    // and that the detail button opens nothing on an empty list.
    open(roomtest::FindCancelled(), nullptr);
    EXPECT_EQ(form->QySum.RecordCount(), 0);
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：不显示资料");
    click(form->RadioButton4);
    EXPECT_EQ(form->Query.RecordCount(), 0);
    click(form->SpeedButton2);
    EXPECT_EQ(answers.dialogs().size(), 1) << "no sort question, no bill";
}

} // namespace
