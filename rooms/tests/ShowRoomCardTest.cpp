/*
 * Opens the room card over a caller's list and checks that it shows and walks the rooms without
 * changing them. The fixture stores three rooms and opens the list on them, and each test passes
 * its steps to inCard, which runs them in the modal card and closes it. Code after inCard
 * therefore sees the caller and the tables as the card left them. GoogleTest builds the fixture
 * anew for each test, so rows deleted or updated in one do not reach the next.
 */
#include "rooms/TShowRoomForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardLists.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using roomtest::AddRoom;
using roomtest::AddStatus;

class ReadOnlyRoomCard : public ::testing::Test {
protected:
    ReadOnlyRoomCard()
    {
        // The data covers three cases of the status bar: R1's status has a colour, R2's has none,
        // and R3's is not in the status table at all.
        AddStatus(t.db(), QStringLiteral("01"), QStringLiteral("空置"), QStringLiteral("初始状态"), QStringLiteral("clLime"));
        AddStatus(t.db(), QStringLiteral("02"), QStringLiteral("入住"), QStringLiteral("中间状态"));
        AddRoom(t.db(), {"R1", "001", "101", "张三", "空置", "001001", "A栋"});
        AddRoom(t.db(), {"R2", "001", "102", "李四", "入住", "001002", "A栋"});
        AddRoom(t.db(), {"R3", "001", "103", "王五", "待定", "001003", "B栋"});
        // The order fixes the walk as 101, 102, 103, and the freshly opened list stands on 101,
        // where the card starts.
        caller.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE ORDER BY ROOM_ORDER"));
        caller.Open();
    }

    // Opens the card on the caller's current row as another module does, runs `steps` in
    // it and closes it with F12.
    void inCard(std::function<void(TShowRoomForm&)> steps)
    {
        // Queued here but run inside ShowRoomCard, which is modal. A failed ASSERT within `steps`
        // leaves only `steps`, so F12 is still pressed and the card does not stay open.
        answers.onDialog([steps](QDialog& d) {
            // The pointer form of the cast gives null for another dialog, which the next line
            // reports as a plain failure instead of an exception.
            auto* card = dynamic_cast<TShowRoomForm*>(&d);
            ASSERT_TRUE(card);
            ASSERT_TRUE(formtest::ShowActive(card));
            steps(*card);
            formtest::Press(card, Qt::Key_F12);
            EXPECT_FALSE(card->isVisible()) << "F12 closes the card";
        });
        ASSERT_TRUE(RoomCardAvailable());
        ShowRoomCard(caller, nullptr);
        // Nothing left in the queue means that the card did open and take the steps; otherwise
        // their checks would be skipped unnoticed.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }

    QString shownRoom(const TShowRoomForm& card) const
    {
        // An empty query has no row to read a field from, so it is reported as an empty string.
        return card.QyRoom.IsEmpty() ? QString() : card.QyRoom.FieldByName(QStringLiteral("ROOM_ID")).AsString();
    }

    // Declared before the dataset so that it is destroyed after it, as members go in reverse
    // order.
    zqtest::TestDatabase t;
    zq::Dataset caller;
    zqtest::ScopedResponder answers;
};

TEST_F(ReadOnlyRoomCard, TheHeaderJoinsAddressNumberAndTenantAndTheMovesWalkTheCallersList)
{
    struct Step {
        const char* name;
        // A pointer to member lets the table be written before there is a card; it is bound to the
        // open one at the click.
        QPushButton* TShowRoomForm::*button;
        const char* room;
        const char* message;
    };
    // Each step starts where the one before ended, so the rows cannot be reordered: 101, 102, 103,
    // 103, 101, 102. A null message means that none may appear.
    const Step steps[] = {
        {"prior on the first row", &TShowRoomForm::button1_prior, "101", "已到第一个纪录"},
        {"next", &TShowRoomForm::button1_next, "102", nullptr},
        {"last, without a message", &TShowRoomForm::button1_last, "103", nullptr},
        {"next on the last row", &TShowRoomForm::button1_next, "103", "已到最后一个纪录"},
        {"first, without a message", &TShowRoomForm::button1_first, "101", nullptr},
        {"next again", &TShowRoomForm::button1_next, "102", nullptr},
    };
    inCard([&](TShowRoomForm& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("物业资料显示窗口"));
        // Address and number are joined without a space, the tenant after one: "A栋" + "101" + " "
        // + "张三".
        EXPECT_EQ(card.HeaderText(), QStringLiteral("A栋101 张三"));
        EXPECT_EQ(card.ZQDBEdit1->text(), QStringLiteral("001001"));
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            // Drops the texts of earlier steps, so that the comparison below sees this click's
            // message alone.
            answers.clear();
            QTest::mouseClick(card.*s.button, Qt::LeftButton);
            EXPECT_EQ(shownRoom(card), QString::fromLatin1(s.room));
            EXPECT_EQ(answers.texts(), s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList());
        }
        EXPECT_EQ(card.HeaderText(), QStringLiteral("A栋102 李四"));
    });
    // The card moves the caller's own dataset, and closing it does not move it back.
    EXPECT_EQ(caller.FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("102"))
        << "the caller's list stays on the room shown last";
}

TEST_F(ReadOnlyRoomCard, NothingOnTheCardChangesAnything)
{
    inCard([&](TShowRoomForm& card) {
        for (const char* name : {"ZQDBComboEdit_ROOM_TEXT_FIELD1", "ZQDBComboEdit_ROOM_DATE_FIELD1"}) {
            SCOPED_TRACE(name);
            TZQDBComboEdit* combo = card.ComboEditor(QString::fromLatin1(name));
            ASSERT_TRUE(combo);
            // A y of 1000 or more marks an editor that the field list has not placed; the test of
            // the field table below uses the same limit the other way round.
            EXPECT_LT(combo->y(), 1000) << "placed by the rental list";
            EXPECT_EQ(combo->CurrentButtonWidth(), 0) << "no pick list, no calendar";
        }
        for (const QPushButton* b : {card.Button_add, card.button_edit, card.button_delete, card.button_save,
                                     card.button_cancel, card.Button_Print, card.button_Ok})
            EXPECT_FALSE(b->isVisibleTo(&card)) << b->objectName().toStdString();
        // Compared with a count taken here and not with zero, since the card itself came through
        // the same responder.
        const int dialogs = answers.dialogs().size();
        // F12 is left out because it would close the card before the remaining checks.
        for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11})
            formtest::Press(&card, key);
        card.KeyEditor->setFocus();
        // An accepted key would alter the "101" in the editor or put the query into editing; both
        // are checked.
        formtest::TypeText(card.KeyEditor, QStringLiteral("9"));
        EXPECT_FALSE(card.QyRoom.Editing());
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("101"));
        EXPECT_EQ(answers.dialogs().size(), dialogs);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    });
    // Read after the card has closed, so a write made on closing would show up too.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")).toString(),
              QStringLiteral("101"));
}

TEST_F(ReadOnlyRoomCard, AnEmptyFieldTableGetsTheRentalListWithTheAreasReversedOnce)
{
    const QString areas =
        QStringLiteral("SELECT FIELD_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER IN (5, 6, 7) ORDER BY FIELD_ORDER");
    // The second opening finds the 13 rows already there. If the areas were reversed again,
    // ROOM_BUILD_AREA would come first.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        inCard([](TShowRoomForm&) {});
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt(), 13);
        QStringList order;
        for (const auto& r : t.db().Select(areas).rows) order << r[0].toString();
        EXPECT_EQ(order, (QStringList{"ROOM_PUBLIC_AREA", "ROOM_INSIDE_AREA", "ROOM_BUILD_AREA"}));
    }
    // A table with rows is left as it is.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER > 2"));
    // With only the first two rows left, the note has no row to place it and its editor stays out
    // of view.
    inCard([](TShowRoomForm& card) {
        EXPECT_GE(card.RoomEditor(QStringLiteral("ZQDBEdit_ROOM_TEXT_NOTE"))->y(), 1000) << "no note row, no note";
    });
    // Still two rows: only an empty table is filled, not a shortened one.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt(), 2);
}

TEST_F(ReadOnlyRoomCard, TheStatusBarTakesTheStatusColourOrTheButtonFace)
{
    // The order of moves matters. Going straight from 101 to 103 leaves green as the colour to be
    // kept; passing through 102 would first have set the button face.
    inCard([](TShowRoomForm& card) {
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("空置"));
        // Qt::green is (0, 255, 0), the same colour as clLime.
        EXPECT_EQ(card.StatusBarColor(), QColor(Qt::green)) << "clLime";
        QTest::mouseClick(card.button1_last, Qt::LeftButton);
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("待定"));
        EXPECT_EQ(card.StatusBarColor(), QColor(Qt::green)) << "an unlisted status keeps the colour";
        QTest::mouseClick(card.button1_prior, Qt::LeftButton);
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("入住"));
        EXPECT_EQ(card.StatusBarColor(), card.palette().color(QPalette::Button)) << "no colour of its own";
    });
}

TEST_F(ReadOnlyRoomCard, ARoomThatIsGoneShowsAnEmptyCard)
{
    // The caller opened its list before this delete and is not reopened, so the card is asked for
    // a room whose row is gone.
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'"));
    inCard([](TShowRoomForm& card) {
        EXPECT_TRUE(card.QyRoom.IsEmpty());
        EXPECT_TRUE(card.HeaderText().isEmpty());
        EXPECT_TRUE(card.StatusBar->text().isEmpty());
        EXPECT_TRUE(card.KeyEditor->text().isEmpty());
    });
}

// The carried balance's input takes 8 characters as typed; a longer stored balance is shown
// whole.
TEST_F(ReadOnlyRoomCard, TheCarriedBalanceIsShownWhole)
{
    // All are longer than 8 characters: the first has 9, the other two 11 each, the last with its
    // minus sign.
    const char* const balances[] = {"123456.78", "99999999.99", "-1234567.25"};
    for (const char* balance : balances) {
        SCOPED_TRACE(balance);
        // Written before each opening. The caller's list was read when the balance was still 0, so
        // the text must come from the card's own query.
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = :B WHERE ROOM_RECORD_ID = 'R1'"),
                    {{QStringLiteral("B"), zq::Value(QString::fromLatin1(balance).toDouble())}});
        inCard([&](TShowRoomForm& card) { EXPECT_EQ(card.ZQDBEdit2->text(), QString::fromLatin1(balance)); });
    }
}

} // namespace

