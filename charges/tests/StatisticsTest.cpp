#include "charges/ChargeDue.h"
#include "charges/ChargeDueEntry.h"
#include "charges/ChargeDueSums.h"
#include "core/Colors.h"
#include "charges/TSelectClientOughtChargeItemForm.h"
#include "charges/TSumClientOughtMoneyForm.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "charges/tests/LedgerRows.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QTreeWidgetItem>

namespace {

using ledgertest::AddDue;

class Statistics : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        chargetest::GrantChargeRights(t.db(), "YYYY", "物业应收费用统计查询");
        ledgertest::AddRegions(t.db());
        AddDue(t.db(), {"R1", "A水费", "2024年01月", "张三", "30", "10", "已审核"});
        AddDue(t.db(), {"R1", "B物业费", "2024年01月", "张三", "50", "50", "未审核"});
        AddDue(t.db(), {"R1", "A水费", "2024年02月", "张三", "36.1", "0", "已审核"});
        AddDue(t.db(), {"R1", "A水费", "2024年02月", "张三B", "5", "0", "已审核"});
        AddDue(t.db(), {"R2", "B物业费", "2024年01月", "李四", "40.5", "0", "未审核"});
        AddDue(t.db(), {"R9", "B物业费", "2024年01月", "赵六", "99", "0", "已审核"});
    }
    void TearDown() override { delete form.data(); }
    void open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order = reject())
    {
        answers.onDialog(std::move(find));
        answers.onDialog(std::move(order));
        form = static_cast<TSumClientOughtMoneyForm*>(CreateModuleWindow("SumClientOughtMoneyForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    void select(const QString& code)
    {
        QTreeWidgetItem* root = form->ZQTreeView->topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (form->ZQTreeView->NodeId(root->child(i)) == code) form->ZQTreeView->setCurrentItem(root->child(i));
    }
    QStringList rows() const
    {
        QStringList out;
        const zq::Dataset& q = form->Query;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList parts;
            for (const char* f : {"ROOM_RECORD_ID", "CLIENT_NAME", "CHARGE_MONEY", "CHARGE_PAY_MONEY", "CHARGE_OWE_MONEY"})
                parts << q.CellText(r, q.FieldByName(QString::fromLatin1(f)));
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    QPointer<TSumClientOughtMoneyForm> form;
};

// One row per room and resident, summed over their periods; a cancelled sort orders by
// room order, address, number, resident and amount.
TEST_F(Statistics, RowsPerRoomAndResidentInTheDefaultOrder)
{
    // The sort list is left only with a choice; a list closed without one is a cancel.
    open(roomtest::FindAllData(), [](QDialog& d) { d.done(QDialog::Rejected); });
    EXPECT_EQ(form->OrderClause, StatisticsDefaultOrder);
    EXPECT_EQ(rows(), (QStringList{"R1|张三|116.1|60|56.1", "R1|张三B|5|0|5", "R2|李四|40.5|0|40.5", "R9|赵六|99|0|99"}));
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, QStringLiteral("CHARGE_MONEY")).remove(QLatin1Char(',')).toDouble(), 260.6);
    // The same node is not read again; a search asks the order again.
    select("001");
    EXPECT_EQ(form->Query.RecordCount(), 3);
    AddDue(t.db(), {"R3", "A水费", "2024年01月", "王五", "1"});
    select("001");
    EXPECT_EQ(form->Query.RecordCount(), 3);
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(4));
    click(form->button_find);
    EXPECT_EQ(form->OrderClause, QStringLiteral(" ORDER BY CHARGE_OWE_MONEY"));
    EXPECT_EQ(rows().value(0), QStringLiteral("R3|王五|1|0|1"));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The drill-down of a found row lists the rows of the same search and region, summing to
// the row; 下条 walks the rooms to the last one; the colours of unverified and overdue rows.
TEST_F(Statistics, TheDrillDownFollowsTheSearchAndWalksTheRooms)
{
    t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_LIMIT_DATE = '2000-01-01' "
                               "WHERE CHARGE_MONTH = '2024年01月' AND CHARGE_ITEM_NAME = 'A水费'"));
    open(roomtest::FindWhere(QStringLiteral("状态"), QStringLiteral("等于"), QStringLiteral("已审核")));
    select("001");
    EXPECT_EQ(rows(), (QStringList{"R1|张三|66.1|10|56.1", "R1|张三B|5|0|5"}));
    EXPECT_FALSE(IsWindowRegistered(OughtBillLinesWindow));
    bool seen = false;
    answers.onDialog([&](QDialog& d) {
        auto& detail = dynamic_cast<TSelectClientOughtChargeItemForm&>(d);
        show(&detail);
        seen = true;
        EXPECT_EQ(detail.Label24->text(), QStringLiteral("东区101 张三"));
        EXPECT_EQ(roomtest::Column(detail.Query, QStringLiteral("CHARGE_MONTH")), (QStringList{"2024年01月", "2024年02月"}));
        EXPECT_EQ(GetFooterSum(*detail.DBGrid, QStringLiteral("CHARGE_MONEY")).toDouble(), 66.1);
        EXPECT_FALSE(detail.button_Pay->isEnabled()) << "nothing is registered for the bill lines";
        // The first row verified and overdue, the second verified with no deadline.
        EXPECT_EQ(ChargeDueRowColour(detail.Query, 0), ColorFromBgr(0x00CBD3FE));
        EXPECT_FALSE(ChargeDueRowColour(detail.Query, 1).isValid());
        click(detail.button1_next);
        EXPECT_EQ(detail.Label24->text(), QStringLiteral("东区101 张三B"));
        EXPECT_EQ(roomtest::Column(detail.Query, QStringLiteral("CHARGE_MONEY")), QStringList{"5"});
        click(detail.button1_next);
        EXPECT_EQ(answers.texts().value(0), QStringLiteral("已到最后一个纪录"));
        click(detail.button1_first);
        EXPECT_EQ(detail.Label24->text(), QStringLiteral("东区101 张三"));
        click(detail.button_close);
    });
    click(form->SpeedButton2);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// An unverified row on its own colour; 收费明细 opens the bill lines once a window is
// registered under their name, with the charge due as the current row.
TEST_F(Statistics, UnverifiedColourAndTheBillLinesThroughTheRegistry)
{
    windows.modal(OughtBillLinesWindow, TModalWindow{[](const TWindowContext& c) -> QDialog* { return new QDialog(c.Owner); }, {}});
    open(roomtest::FindAllData());
    select("001");
    form->Query.SetRecNo(3);
    answers.onDialog([&](QDialog& d) {
        auto& detail = dynamic_cast<TSelectClientOughtChargeItemForm&>(d);
        show(&detail);
        EXPECT_EQ(detail.Label24->text(), QStringLiteral("东区102 李四"));
        EXPECT_EQ(ChargeDueRowColour(detail.Query, 0), ColorFromBgr(0x00FFD2FF));
        EXPECT_TRUE(detail.button_Pay->isEnabled());
        answers.onDialog(reject());
        click(detail.button_Pay);
        click(detail.button_close);
    });
    click(form->SpeedButton2);
    ASSERT_EQ(windows.opened(OughtBillLinesWindow), 1);
    const TWindowContext& c = windows.contexts(OughtBillLinesWindow).front();
    ASSERT_TRUE(c.DataSet);
    EXPECT_EQ(c.RoomRecordId, QStringLiteral("R2"));
}

} // namespace

namespace {

// Thirty charges due of 0.1 sum to 3 exactly in the row and the footer, on either engine.
TEST_F(Statistics, TenthsSumExactly)
{
    for (int m = 1; m <= 30; ++m)
        AddDue(t.db(), {"R3", "A水费", QStringLiteral("2023年%1").arg(m, 2, 10, QLatin1Char('0')), "王五", "0.1", "0.1"});
    open(roomtest::FindAllData(), [](QDialog& d) { d.done(QDialog::Rejected); });
    select("001");
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(QStringLiteral("R3"))}));
    const int row = form->Query.CurrentRow();
    EXPECT_EQ(form->Query.CellText(row, form->Query.FieldByName(QStringLiteral("CHARGE_MONEY"))), QStringLiteral("3"));
    EXPECT_EQ(form->Query.CellText(row, form->Query.FieldByName(QStringLiteral("CHARGE_OWE_MONEY"))), QStringLiteral("0"));
}

} // namespace
