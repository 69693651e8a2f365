#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/TEditClientParkingSpaceForm.h"
#include "records/parking/tests/ParkingFixture.h"
#include "framework/windows/tests/FormSupport.h"
#include "recordcard/tests/RecordFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using parkingtest::OnCard;
using zqtest::ScopedResponder;

class ParkingCard : public parkingtest::ParkingFixture {
protected:
    ParkingCard()
    {
        Seed();
        AddSpace(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("P01"));
        StandInRoomWindows();
    }

    // The card of the register's add (the estate of that index selected) or of its first
    // space, handed to `check` while shown.
    void onCard(bool add, const std::function<void(TEditRecordCardForm&)>& check, int estate = 0)
    {
        auto form = OpenAt(estate);
        ASSERT_TRUE(form);
        ScopedResponder answers;
        answers.onDialog(OnCard(check));
        QTest::mouseClick(add ? form->button_add : form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        texts = answers.texts();
    }
    QStringList texts; // the messages of the last card
};

// The default rows: the pick lists in slots 2 and 4, typed texts in 3, 5 and 6, the room
// in 7 widened over the free slot 8, the note pulled up to row 3; Tab walks the slots.
TEST_F(ParkingCard, TheDefaultRowsGiveTheEightRowLayoutAndTabOrder)
{
    const std::vector<moduletest::CardPlace> places = {
        {"ZQDBEdit_PARKING_ID", 63, 10, 135},
        {"ZQDBComboEdit_PARKING_TEXT_FIELD1", 264, 10, 135},
        {"ZQDBEdit_PARKING_TEXT_FIELD2", 465, 10, 135},
        {"ZQDBComboEdit_PARKING_TEXT_FIELD3", 666, 10, 135},
        {"ZQDBEdit_PARKING_TEXT_FIELD4", 63, 30, 135},
        {"ZQDBEdit_PARKING_TEXT_FIELD5", 264, 30, 135},
        {"ZQDBComboEdit_PARKING_ROOM_ADD", 465, 30, 336},
        {"ZQDBEdit_PARKING_TEXT_NOTE", 63, 50, 738},
        {"Label33", -1, 54, -1},
        {"Label7", -1, 34, -1},
        {"Label8", -1, -1, -1, false},
        {"Label9", -1, -1, -1, false},
        {"Label32", -1, -1, -1, false},
    };
    onCard(false, [&](TEditRecordCardForm& card) {
        EXPECT_TRUE(dynamic_cast<TEditClientParkingSpaceForm*>(&card));
        EXPECT_EQ(card.windowTitle(), QStringLiteral("停车位资料录入编辑窗口"));
        EXPECT_EQ(card.KeyLabel->text(), QStringLiteral("车位号"));
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区"));
        moduletest::ExpectCardPlaces(card, places);
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.KeyEditor->hasFocus());
        EXPECT_EQ(moduletest::TabWalk(8), (QStringList{"ZQDBEdit_PARKING_ID", "ZQDBComboEdit_PARKING_TEXT_FIELD1", "ZQDBEdit_PARKING_TEXT_FIELD2",
                                                       "ZQDBComboEdit_PARKING_TEXT_FIELD3", "ZQDBEdit_PARKING_TEXT_FIELD4",
                                                       "ZQDBEdit_PARKING_TEXT_FIELD5", "ZQDBComboEdit_PARKING_ROOM_ADD",
                                                       "ZQDBEdit_PARKING_TEXT_NOTE"}));
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    });
}

// What a clerk types after an Enter goes where the focus went: the key and the window take
// the keys again once a list the Enter opened has closed, as a window manager gives them back.
QString typeWhereTheFocusIs(QWidget* window, const QString& text)
{
    QTest::qWait(20);
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == window ? focus : window;
    formtest::TypeText(target, text);
    return target->objectName();
}

QString enterWhereTheFocusIs(QWidget* window)
{
    QTest::qWait(20);
    formtest::Press(window, Qt::Key_Return);
    QTest::qWait(20);
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus->objectName() : QString();
}

// A new space typed key by key: Enter in a filled pick-list slot moves on with no list, the
// plate typed next is the plate; Enter in an empty one opens its list, and the value chosen
// there is written and the focus moves on, so the owner typed next is the owner. The list
// opens from a double click and from its key as well. The stored row has every value.
TEST_F(ParkingCard, EnterMovesOnAndNothingTypedIsLost)
{
    QStringList where;
    int lists = 0;
    onCard(true, [&](TEditRecordCardForm& card) {
        ASSERT_TRUE(card.KeyEditor->hasFocus());
        ScopedResponder answers;
        where << typeWhereTheFocusIs(&card, QStringLiteral("P02")) << enterWhereTheFocusIs(&card);
        where << typeWhereTheFocusIs(&card, QStringLiteral("B1")) << enterWhereTheFocusIs(&card);
        where << typeWhereTheFocusIs(&card, QStringLiteral("粤A12345")) << enterWhereTheFocusIs(&card);
        answers.onDialog(parkingtest::AddWhiteColour);
        where << enterWhereTheFocusIs(&card);
        where << typeWhereTheFocusIs(&card, QStringLiteral("赵六"));
        lists = answers.dialogs().size();
        // The list of a filled slot from a double click and from Alt+Down; closed, the value stays.
        auto* place = qobject_cast<TZQCustomComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_PARKING_TEXT_FIELD1")));
        ASSERT_TRUE(place);
        answers.onDialog([](QDialog& d) { d.reject(); }).onDialog([](QDialog& d) { d.reject(); });
        QTest::mouseDClick(place, Qt::LeftButton, Qt::NoModifier, place->rect().center());
        ASSERT_TRUE(rctest::Activate(&card));
        place->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(place, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(answers.dialogs(), (QStringList{"车身颜色数据选择编辑窗口", "车位位置数据选择编辑窗口", "车位位置数据选择编辑窗口"}));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        ASSERT_TRUE(rctest::Activate(&card));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    });
    EXPECT_EQ(where, (QStringList{"ZQDBEdit_PARKING_ID", "ZQDBComboEdit_PARKING_TEXT_FIELD1",
                                  "ZQDBComboEdit_PARKING_TEXT_FIELD1", "ZQDBEdit_PARKING_TEXT_FIELD2",
                                  "ZQDBEdit_PARKING_TEXT_FIELD2", "ZQDBComboEdit_PARKING_TEXT_FIELD3",
                                  "ZQDBEdit_PARKING_TEXT_FIELD4", "ZQDBEdit_PARKING_TEXT_FIELD4"}));
    EXPECT_EQ(lists, 1) << "only the empty slot opened its list";
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_TEXT_FIELD1 || '|' || PARKING_TEXT_FIELD2 || '|' || PARKING_TEXT_FIELD3 "
                                    "|| '|' || PARKING_TEXT_FIELD4 FROM ZQ_CLIENT_PARKING_SPACE_TABLE WHERE PARKING_ID = 'P02'")),
              QStringList{"B1|粤A12345|白色|赵六"});
}

// The room column is picked or nothing: typed ("T") it has no editor on the card.
TEST_F(ParkingCard, ATypedRoomColumnBindsNothing)
{
    t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_PARKING_SPACE_FIELD_TABLE SET FIELD_FIND_TYPE = 'T' "
                               "WHERE FIELD_NAME = 'PARKING_ROOM_ADD'"));
    onCard(false, [&](TEditRecordCardForm& card) {
        EXPECT_EQ(card.SlotLabel(7)->text(), QStringLiteral("未定义"));
        EXPECT_FALSE(card.SlotLabel(7)->isVisibleTo(&card));
        EXPECT_EQ(card.Occupant(7), nullptr);
        QWidget* room = card.Editor(QStringLiteral("ZQDBComboEdit_PARKING_ROOM_ADD"));
        EXPECT_TRUE(!room || !room->isVisibleTo(&card) || room->y() >= 229);
        // The text in slot 6 widens over the free slots 7 and 8.
        EXPECT_EQ(card.Editor(QStringLiteral("ZQDBEdit_PARKING_TEXT_FIELD5"))->width(), 537);
    });
}

// The room picked on the card: its address, a blank and its resident, no trailing blank
// for a room without one; a cancelled picker writes nothing.
TEST_F(ParkingCard, ThePickedRoomGivesItsAddressAndResident)
{
    struct Case {
        const char* name;
        const char* address;
        const char* resident;
        bool chosen;
        const char* stored;
    };
    const Case cases[] = {
        {"a room with its resident", "西区201", "王五", true, "西区201 王五"},
        {"a room without resident", "西区车库", "", true, "西区车库"},
        {"the picker cancelled", "西区201", "王五", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_PARKING_SPACE_TABLE SET PARKING_ROOM_ADD = NULL"));
        pickedRoom = {{QStringLiteral("ROOM_ADD"), QString::fromUtf8(c.address)},
                      {QStringLiteral("CLIENT_NAME"), QString::fromUtf8(c.resident)}};
        onCard(false, [&](TEditRecordCardForm& card) {
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            auto* room = qobject_cast<TZQCustomComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_PARKING_ROOM_ADD")));
            ASSERT_TRUE(room);
            ScopedResponder picker;
            picker.onDialog([&](QDialog& d) {
                EXPECT_EQ(d.objectName(), QStringLiteral("SelectRegionRoomForm"));
                c.chosen ? d.accept() : d.reject();
            });
            QTest::mouseClick(room->Button(), Qt::LeftButton);
            EXPECT_EQ(picker.pendingAnswers(), 0);
            EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("PARKING_ROOM_ADD")).AsString(), QString::fromUtf8(c.stored));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        });
        EXPECT_EQ(StoredOf(QStringLiteral("A1"), "PARKING_ROOM_ADD"), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(ParkingRoomText(QStringLiteral(" 西区201"), QString()), QStringLiteral("西区201"));
}

// What a save of a new space needs: a number, unique (a quote in it is only a text), and an
// estate.
TEST_F(ParkingCard, ASaveNeedsAUniqueNumberAndAnEstate)
{
    struct Case {
        const char* name;
        const char* key;
        bool clearEstate;
        const char* refusal; // empty: stored
    };
    const Case cases[] = {
        {"a number with a quote", "A'1", false, ""},
        {"a number taken", "P01", false, "车位号编号重复"},
        {"no number", "", false, "必须输入车位号"},
        {"no estate", "P77", true, "必须选择一个物业项目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onCard(true, [&](TEditRecordCardForm& card) {
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
            EXPECT_TRUE(card.KeyEditor->hasFocus());
            formtest::TypeText(card.KeyEditor, QString::fromLatin1(c.key));
            if (c.clearEstate) card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(QString());
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            const bool refused = card.CardQuery->Editing();
            EXPECT_EQ(refused, *c.refusal != 0);
            if (refused) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        }, 1);
        EXPECT_EQ(texts, *c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        if (*c.refusal) continue;
        const zq::ResultRows stored = t.db().Select(
            QStringLiteral("SELECT PARKING_RECORD_ID, ROOM_TYPE_ID, STATUS, CREATE_NAME FROM ZQ_CLIENT_PARKING_SPACE_TABLE"
                           " WHERE PARKING_ID = :K"),
            {{QStringLiteral("K"), QString::fromLatin1(c.key)}});
        ASSERT_EQ(stored.rows.size(), 1u);
        const QString id = stored.rows[0][0].toString();
        EXPECT_TRUE(id.startsWith(QLatin1Char('A')) && id.size() == 13) << id.toStdString();
        EXPECT_EQ(stored.rows[0][1].toString(), QStringLiteral("002"));
        EXPECT_EQ(stored.rows[0][2].toString(), QStringLiteral("未审核"));
        EXPECT_EQ(stored.rows[0][3].toString(), QStringLiteral("测试员"));
    }
}

} // namespace
