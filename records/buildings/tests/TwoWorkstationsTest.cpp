// Two workstations on one building table: what one of them verified or stored first wins.
#include "records/buildings/TEditEdificeForm.h"

#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBEdit.h"
#include "records/buildings/tests/BuildingFixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using bdtest::OnCard;
using zqtest::ScopedResponder;

class TwoWorkstations : public bdtest::BuildingFixture {
protected:
    TwoWorkstations() : other(t.openSecond())
    {
        AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
        host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    }
    void verifyElsewhere() { other.Exec(QStringLiteral("UPDATE ZQ_EDIFICE_TABLE SET STATUS = '已审核' WHERE EDIFICE_RECORD_ID = 'E1'")); }
    zq::Database& other;
};

TEST_F(TwoWorkstations, AVerifyOrAStaleEditAfterTheOtherVerifiedIsRefused)
{
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        // The other workstation verifies while this card edits what it loaded.
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        verifyElsewhere();
        card.CardQuery->FieldByName(QStringLiteral("EDIFICE_TEXT_FIELD1")).SetAsString(QStringLiteral("砖混"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_TRUE(card.CardQuery->Editing()) << "refused";
    }));
    host().Edit();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
    EXPECT_EQ(stored(QStringLiteral("E1"), "EDIFICE_TEXT_FIELD1"), QString());

    // Verified elsewhere after this workstation read the building: its verify writes nothing.
    other.Exec(QStringLiteral("UPDATE ZQ_EDIFICE_TABLE SET STATUS = '未审核' WHERE EDIFICE_RECORD_ID = 'E1'"));
    host().Refresh();
    verifyElsewhere();
    ScopedResponder again;
    again.onDialog(OnCard([&](TEditEdificeForm& card) {
        again.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
    }));
    host().Edit();
    EXPECT_EQ(again.pendingAnswers(), 0);
    EXPECT_EQ(again.texts(),
              QStringList{QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核")});
    EXPECT_EQ(stored(QStringLiteral("E1"), "VERIFY_NAME"), QString()) << "nothing written";
}

// Both save one name in one estate at the same moment: the checks of each pass, the
// table's unique index lets one in and the other is refused as the check refuses.
TEST_F(TwoWorkstations, OneNameSavedFromBothAtOnceLeavesOneBuilding)
{
    host().BeforeWrite = [this] {
        other.Exec(QStringLiteral("INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME, EDIFICE_ORDER, STATUS) "
                                  "VALUES ('N0', '001', '3号楼', '002002', '未审核')"));
        host().BeforeWrite = nullptr;
    };
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        card.KeyEditor->setFocus();
        formtest::TypeText(card.KeyEditor, QStringLiteral("3号楼"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert) << "still being added";
        EXPECT_TRUE(card.KeyEditor->hasFocus());
    }));
    host().Add();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("楼号名称重复")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE WHERE EDIFICE_NAME = '3号楼'")), 1);
    EXPECT_EQ(stored(QStringLiteral("N0"), "EDIFICE_NAME"), QStringLiteral("3号楼"));
}

} // namespace
