/*
 * Checks the order number a building card proposes when a record is added: the last three digits
 * of the estate's ORDER_ID, padded with zeros, then a three-digit serial one above the highest
 * stored for that estate. Both tests seed the building table, select the estate on the host and
 * queue an answer for the card before calling Add, because the answer runs on the card during that
 * call. The first test reads the proposed number and saves nothing; the second follows one record
 * through an estate change, a save and an edit to its stored row.
 */
#include "records/buildings/TEditEdificeForm.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "records/buildings/tests/BuildingFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using bdtest::OnCard;
using zqtest::ScopedResponder;

class OrderNumbers : public bdtest::BuildingFixture {};

// The number a new building of 东区 gets, from the estate's order path and the serials
// already stored.
TEST_F(OrderNumbers, ANewBuildingTakesTheNextSerialAfterItsEstatesOrderPath)
{
    struct Case {
        const char* what;
        int orderId;                 // of 东区
        std::vector<const char*> in; // EDIFICE_ORDER of 东区's buildings
        const char* other;           // a number of 西区's
        const char* expected;        // empty: refused
    };
    // Only numbers of six digits count towards the serial: 0029 is too short, 0020011 too long,
    // and 002A01 and 00200X contain letters, so that case starts at 001. With 002999 stored the
    // next serial would be 1000, which no longer fits three digits.
    const std::vector<Case> cases{
        {"the first of ORDER_ID 2", 2, {}, nullptr, "002001"},
        {"the next one", 2, {"002001"}, nullptr, "002002"},
        {"after the highest, past a gap", 2, {"002001", "002005"}, nullptr, "002006"},
        {"a four-digit ORDER_ID keeps its last three", 1057, {}, nullptr, "057001"},
        {"a typed number of another shape is passed over", 2, {"0029", "0020011", "002A01", "00200X"}, nullptr, "002001"},
        {"another estate's numbers do not count", 2, {"002003"}, "002007", "002004"},
        {"the estate's 1,000th building is refused", 2, {"002998", "002999"}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the rows of the previous case must go first; left
        // behind, they would raise the next serial.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_EDIFICE_TABLE"));
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TYPE_TABLE SET ORDER_ID = :O WHERE ROOM_TYPE_ID = '001'"),
                    {{QStringLiteral("O"), qint64(c.orderId)}});
        int n = 0;
        for (const char* order : c.in) {
            ++n;
            AddBuilding(QStringLiteral("E%1").arg(n), QStringLiteral("001"), QStringLiteral("楼%1").arg(n), QString::fromLatin1(order));
        }
        if (c.other) AddBuilding(QStringLiteral("W1"), QStringLiteral("002"), QStringLiteral("西楼"), QString::fromLatin1(c.other));
        host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));

        ScopedResponder answers;
        QString number;
        bool inserting = false;
        // The edit is read only in the Insert state, so on a refusal inserting stays false and
        // number stays empty.
        answers.onDialog(OnCard([&](TEditEdificeForm& card) {
            inserting = card.CardQuery->State() == zq::DatasetState::Insert;
            if (inserting) number = card.ZQDBEdit1->text();
        }));
        host().Add();
        EXPECT_EQ(answers.pendingAnswers(), 0);
        if (*c.expected) {
            EXPECT_TRUE(inserting);
            EXPECT_EQ(number, QString::fromLatin1(c.expected));
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        } else {
            EXPECT_FALSE(inserting) << "no row is added";
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("排列序号字段的编号已超出3位,不能生成新的编号")});
        }
        // The card is left without a save, so just the seeded rows remain: the case with 002003
        // and 002007 gives 1 + 1 = 2.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), int(c.in.size()) + (c.other ? 1 : 0));
    }
}

// The number is drawn when the record is added; the user may change it, and a change of
// estate keeps it.
TEST_F(OrderNumbers, TheNumberStaysWhenTheEstateChangesAndCanBeTyped)
{
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        ASSERT_EQ(card.ZQDBEdit1->text(), QStringLiteral("002002"));
        EXPECT_FALSE(card.ZQDBEdit1->isReadOnly()) << "editable while adding";
        card.CardQuery->FieldByName(QStringLiteral("EDIFICE_NAME")).SetAsString(QStringLiteral("2号楼"));
        // The picker's answer has to be queued before the click, because the picker opens and
        // closes within it; the next lines already read the chosen estate.
        answers.onDialog(roomtest::PickEstate(QStringLiteral("002")));
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        EXPECT_EQ(card.ZQDBEdit1->text(), QStringLiteral("002002")) << "the estate's change keeps the number";
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());

        // Typed over while editing.
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        ASSERT_TRUE(bdtest::Activate(&card)) << "the picker has closed";
        card.ZQDBEdit1->setFocus();
        // Without the selection the typed digits would join 002002 instead of replacing it.
        card.ZQDBEdit1->selectAll();
        formtest::TypeText(card.ZQDBEdit1, QStringLiteral("003050"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    }));
    host().Add();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The typed prefix 003 is stored as entered, together with the estate chosen earlier.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT EDIFICE_ORDER || '/' || ROOM_TYPE_ID FROM ZQ_EDIFICE_TABLE WHERE EDIFICE_NAME = '2号楼'"))
                  .toString(),
              QStringLiteral("003050/002"));
}

} // namespace
