/*
 * Drives the room card through real key presses and mouse clicks, then reads the table back to see
 * what was saved. A test usually opens the register on a node, hands over a script for the card,
 * and only then presses the register key that opens it: F5 to add, F6 to edit. Dialogs the card
 * opens in turn are answered by callbacks queued beforehand, and the messages shown are collected
 * for comparison. The card's widgets are used inside the script, while stored values are mostly
 * checked after that key press returns.
 */
#include "rooms/TEditRoomForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/TSelectEditForm.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/tests/RoomCardFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <map>

#include <gtest/gtest.h>

namespace {

using RoomEditor = roomtest::RoomCardFixture;

const QString kNodeRequired = QStringLiteral("必须选择一个物业项目节点");

// Answers the region picker with a node ("" cancels it).
std::function<void(QDialog&)> pickRegion(const QString& code)
{
    // The node code is captured by value because the callback runs later, when the dialog opens,
    // long after the argument is gone. A dialog of another class makes the reference cast throw
    // instead of being answered by mistake.
    return [code](QDialog& d) {
        auto& picker = dynamic_cast<TRegionPickerForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&picker));
        if (code.isEmpty()) {
            QTest::mouseClick(picker.Button_Close, Qt::LeftButton);
            return;
        }
        // The search visits each item of the tree and compares node ids, so it does not depend on
        // the node's depth or position.
        TZQTreeView* tree = picker.ZQTreeView1;
        auto find = [tree](const QString& c) -> QTreeWidgetItem* {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (tree->NodeId(*it) == c) return *it;
            return nullptr;
        };
        // Node codes grow by three characters per level, so each shorter prefix is an ancestor.
        // For "001004" the loop expands "001" and stops, since 6 is not below 6; for "002" it does
        // not run at all. A prefix that matches no item is passed over.
        for (int len = 3; len < code.size(); len += 3)
            if (QTreeWidgetItem* p = find(code.left(len))) p->setExpanded(true);
        // The root is taken by its position as the first top-level item, and every other code is
        // looked up by id.
        QTreeWidgetItem* n = code == QLatin1String("G001") ? tree->topLevelItem(0) : find(code);
        ASSERT_TRUE(n) << code.toStdString();
        tree->setCurrentItem(n);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    };
}

// Answers the status dialog with a status.
std::function<void(QDialog&)> pickStatus(const QString& status)
{
    // The chosen text is set directly on the combo box and confirmed with the OK button, so the
    // card sees the same accept path as after a user's choice.
    return [status](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&picker));
        picker.ComboBox1->setCurrentText(status);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    };
}

TEST_F(RoomEditor, NewRoomsTakeTheNodeAndTheNextSerialAfterItsOrderPath)
{
    // Node 001004 has the order path 001002, which differs from its id. An order built from the id
    // by mistake would therefore start with 001004 and fail below.
    openOn(QStringLiteral("001004"));
    onCard([&](TEditRoomForm& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("物业资料录入编辑窗口"));
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert) << "the register's add starts a room";
        EXPECT_EQ(card.HeaderText(), QStringLiteral("阳光小区B栋"));
        EXPECT_EQ(card.ZQDBEdit1->text(), QStringLiteral("001002001")) << "the order keeps its leading zeros";
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("空置"));
        EXPECT_EQ(QApplication::focusWidget(), card.KeyEditor);
        type(card.KeyEditor, QStringLiteral("501"));
        // The blanks around the name are deliberate: the stored value is compared with the bare
        // name, so the save has to trim both ends.
        type(card.RoomEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME")), QStringLiteral("  王小明 "));
        formtest::Press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());
        // Further rooms go under the same node without asking.
        formtest::Press(&card, Qt::Key_F5);
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(card.ZQDBEdit1->text(), QStringLiteral("001002002"));
        type(card.KeyEditor, QStringLiteral("502"));
        formtest::Press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    formtest::Press(form, Qt::Key_F5);
    // An answer left in the queue would mean that an expected dialog never opened, so the count is
    // checked after the card has closed.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();

    const zq::ResultRows rows = t.db().Select(QStringLiteral(
        "SELECT ROOM_ID, ROOM_ORDER, CLIENT_NAME, ROOM_ADD, STATUS, CREATE_NAME, ROOM_RECORD_ID FROM ZQ_ROOM_TABLE "
        "WHERE ROOM_TYPE_ID = '001004' ORDER BY ROOM_ORDER"));
    ASSERT_EQ(rows.rows.size(), 2u);
    struct Expect {
        const char* room;
        const char* order;
        const char* client;
    };
    // The second room was saved without a client, which must read back as empty text. Its order is
    // the first one plus one in the last three digits: 001002001, then 001002002.
    const Expect expected[] = {{"501", "001002001", "王小明"}, {"502", "001002002", ""}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].room);
        const auto& r = rows.rows[i];
        EXPECT_EQ(r[0].toString(), QString::fromLatin1(expected[i].room));
        EXPECT_EQ(r[1].toString(), QString::fromLatin1(expected[i].order));
        EXPECT_EQ(r[2].toString(), QString::fromUtf8(expected[i].client)) << "stored without its blanks";
        EXPECT_EQ(r[3].toString(), QStringLiteral("阳光小区B栋"));
        EXPECT_EQ(r[4].toString(), QStringLiteral("空置")) << "the initial status";
        EXPECT_EQ(r[5].toString(), QStringLiteral("测试员"));
        EXPECT_TRUE(r[6].toString().startsWith(QLatin1Char('E')));
        // The identifier is the letter E and twelve digits of date and time, two each for year,
        // month, day, hour, minute and second. 2024-05-06 07:08:09 gives E240506070809, which is
        // 13 characters.
        EXPECT_EQ(r[6].toString().size(), 13);
    }
    EXPECT_EQ(form->Query.RecordCount(), 2) << "the register shows what its card added";
}

TEST_F(RoomEditor, AddingWithoutANodeAsksForOne)
{
    // A case has either a message or an order: with a message nothing may be added, and with a
    // null message the room must be saved under the picked node.
    struct Case {
        const char* name;
        const char* pick; // "": cancelled
        const char* message;
        const char* order;
    };
    const Case cases[] = {
        {"the picker cancelled", "", "必须选择一个物业项目节点", nullptr},
        {"the root picked", "G001", "必须选择一个物业项目节点", nullptr},
        {"a node picked", "002", nullptr, "002002"},
    };
    // The root itself is no node for a room, but its register has rows, so F6 can open the card on
    // one of them. That is how the card comes to be open without a usable node.
    openOn(QStringLiteral("G001"));
    ASSERT_FALSE(form->Query.IsEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // The count is taken anew for each case, so the check after it is relative: unchanged when
        // refused, one more when a node was picked.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE"));
        onCard([&](TEditRoomForm& card) {
            EXPECT_EQ(card.RoomTypeId, QStringLiteral("G001")) << "opened from the root to edit";
            // The picker's answer has to be queued before F5, because the picker opens and closes
            // while that key press is being handled.
            answers.onDialog(pickRegion(QString::fromLatin1(c.pick)));
            formtest::Press(&card, Qt::Key_F5);
            ASSERT_TRUE(formtest::ShowActive(&card)) << "back from the picker";
            if (c.message) {
                EXPECT_FALSE(card.CardQuery->Editing());
                return;
            }
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            // The order is the path 002 followed by the serial 002, so numbering continues inside
            // the picked node even though the card was opened from the root.
            EXPECT_EQ(card.ZQDBEdit1->text(), QString::fromLatin1(c.order)) << "after the node's rooms, not the others";
            EXPECT_EQ(card.HeaderText(), QStringLiteral("月亮小区"));
            type(card.KeyEditor, QStringLiteral("601"));
            formtest::Press(&card, Qt::Key_F8);
            // The picked node stays the window's.
            formtest::Press(&card, Qt::Key_F5);
            // No second picker answer is queued here, so reaching Insert shows that the node was
            // not asked for again. This second room is never saved, which is why the table grows
            // by one and not by two.
            EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            EXPECT_EQ(card.RoomTypeId, QStringLiteral("002"));
        });
        formtest::Press(form, Qt::Key_F6);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE")), before + (c.message ? 0 : 1));
    }
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_TYPE_ID FROM ZQ_ROOM_TABLE WHERE ROOM_ID = '601'")).toString(),
              QStringLiteral("002"));
}

TEST_F(RoomEditor, SavingRefusesABlankRoomNumberAndRewritesTheNameAndTheAddress)
{
    // The estate was renamed since its rooms were saved.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TYPE_TABLE SET ROOM_TYPE_NAME = '阳光花园' WHERE ROOM_TYPE_ID = '001'"));
    openOn(QStringLiteral("001"));
    onCard([&](TEditRoomForm& card) {
        formtest::Press(&card, Qt::Key_F5);
        type(card.KeyEditor, QStringLiteral("   "));
        formtest::Press(&card, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须输入房号")});
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert) << "the new room stays being added";
        EXPECT_EQ(QApplication::focusWidget(), card.KeyEditor);
        // The number of another room is not refused.
        type(card.KeyEditor, QStringLiteral("101"));
        formtest::Press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());

        // The card stands on the room just added, so the first-record button brings it back to E1,
        // a room saved under the estate's former name.
        QTest::mouseClick(card.button1_first, Qt::LeftButton);
        ASSERT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), QStringLiteral("E1"));
        EXPECT_EQ(card.HeaderText(), QStringLiteral("阳光花园")) << "the node's names as they stand";
        formtest::Press(&card, Qt::Key_F6);
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Edit);
        type(card.RoomEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME")), QStringLiteral(" 赵大  "));
        // The order may be overwritten by hand with a path that is not the node's. It is text all
        // the way: as a number, 007001009 would lose its two leading zeros.
        type(card.ZQDBEdit1, QStringLiteral("007001009"));
        formtest::Press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    formtest::Press(form, Qt::Key_F5);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_ID = '101'")), 2);
    EXPECT_EQ(stored(QStringLiteral("E1"), "CLIENT_NAME"), QStringLiteral("赵大"));
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_ORDER"), QStringLiteral("007001009")) << "typed zeros kept";
    // The address was not typed. Saving any edit copies the node's current name into it, so a
    // renamed estate reaches its old rooms one save at a time.
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_ADD"), QStringLiteral("阳光花园"));
    EXPECT_EQ(stored(QStringLiteral("E1"), "EDIT_NAME"), QStringLiteral("测试员"));
}

// A date the card refuses stops the save before the room number is asked for: its refusal
// alone, the focus on it, no room added.
TEST_F(RoomEditor, ARefusedDateStopsTheSaveBeforeTheOtherChecks)
{
    openOn(QStringLiteral("001"));
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE"));
    onCard([&](TEditRoomForm& card) {
        formtest::Press(&card, Qt::Key_F5);
        // The room number is left blank as well, so two checks would have something to refuse.
        // Only the message about the date may appear, which fixes the order of the checks.
        type(card.KeyEditor, QStringLiteral("   "));
        QWidget* date = card.RoomEditor(QStringLiteral("ZQDBComboEdit_ROOM_DATE_FIELD1"));
        ASSERT_TRUE(date);
        type(date, QStringLiteral("2026-13-45"));
        // Messages gathered up to this point are dropped, so the single text expected below can
        // only come from the save.
        answers.clear();
        formtest::Press(&card, Qt::Key_F8);
        ASSERT_EQ(answers.texts().size(), 1) << answers.texts().join(u'|').toStdString();
        EXPECT_TRUE(answers.texts().front().contains(QStringLiteral("2026-13-45"))) << answers.texts().front().toStdString();
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), date);
    });
    formtest::Press(form, Qt::Key_F5);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE")), before);
}

TEST_F(RoomEditor, EnterOpensTheCalendarOnlyInAnEmptyDateEditorAndThePickListEveryTime)
{
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1) VALUES ('住宅')"));
    openOn(QStringLiteral("001"));
    onCard([&](TEditRoomForm& card) {
        TZQDBComboEdit* date = card.ComboEditor(QStringLiteral("ZQDBComboEdit_ROOM_DATE_FIELD1"));
        TZQDBComboEdit* kind = card.ComboEditor(QStringLiteral("ZQDBComboEdit_ROOM_TEXT_FIELD1"));
        ASSERT_TRUE(date && kind);
        ASSERT_LT(date->y(), 1000) << "the rental list places both";
        ASSERT_LT(kind->y(), 1000);
        // The key is sent to the card and not to the editor, so the focus must be set first: it
        // decides which editor Enter is meant for.
        auto enterIn = [&card](QWidget* editor) {
            editor->setFocus(Qt::OtherFocusReason);
            formtest::Press(&card, Qt::Key_Return);
        };
        // Dialogs are counted from this baseline. The calendar makes it one more, the pick list
        // two, and the list that is cancelled at the end three; each Enter that opens nothing must
        // leave the count where it was.
        const int shown = answers.dialogs().size();
        // Browsing: neither opens anything.
        enterIn(date);
        enterIn(kind);
        EXPECT_EQ(answers.dialogs().size(), shown);

        formtest::Press(&card, Qt::Key_F6);
        ASSERT_TRUE(card.CardQuery->Editing());
        // The calendar is answered with a fixed day, so the field can be compared with the exact
        // text 2024-03-05, with month and day padded to two digits.
        answers.onDialog([](QDialog& d) {
            auto& calendar = dynamic_cast<TDateForm&>(d);
            calendar.Calendar->setSelectedDate(QDate(2024, 3, 5));
            QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
        });
        enterIn(date);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).AsString(), QStringLiteral("2024-03-05"));
        EXPECT_NE(QApplication::focusWidget(), date) << "a chosen date moves on";
        // The date is filled now and no answer is queued. Enter has to leave the editor without a
        // dialog, so a wrong date is corrected by typing and not through the calendar.
        enterIn(date);
        EXPECT_EQ(answers.dialogs().size(), shown + 1) << "a filled date editor just moves on";
        EXPECT_NE(QApplication::focusWidget(), date);

        answers.onDialog([](QDialog& d) {
            auto& list = dynamic_cast<TSelectEditForm&>(d);
            ASSERT_TRUE(formtest::ShowActive(&list));
            EXPECT_EQ(list.windowTitle(), QStringLiteral("物业类型数据选择编辑窗口"));
            QTest::mouseClick(list.button_Ok, Qt::LeftButton);
        });
        enterIn(kind);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TEXT_FIELD1")).AsString(), QStringLiteral("住宅"));
        EXPECT_NE(QApplication::focusWidget(), kind);
        // A filled slot moves on as every input does: what is typed next goes to the next one.
        // (Offscreen, a closed dialog gives the activation back to no one; a window manager
        // gives it to the card.)
        ASSERT_TRUE(formtest::ShowActive(&card));
        enterIn(kind);
        EXPECT_EQ(answers.dialogs().size(), shown + 2) << "no list for a filled slot";
        // The focus alone would not prove that the next input accepts keys, so a digit is typed
        // into it and its text must grow by exactly one character.
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, kind);
        auto* nextInput = qobject_cast<QLineEdit*>(next);
        ASSERT_TRUE(nextInput);
        const QString before = nextInput->text();
        formtest::TypeText(next, QStringLiteral("7"));
        EXPECT_EQ(nextInput->text().size(), before.size() + 1) << "the next value is typed where it belongs";
        // The former text is put back so that the trial digit is not saved with the card.
        nextInput->setText(before);
        // An empty one opens the list; a cancelled list keeps the focus.
        card.CardQuery->FieldByName(QStringLiteral("ROOM_TEXT_FIELD1")).SetAsString(QString());
        answers.onDialog([](QDialog& d) { d.reject(); });
        enterIn(kind);
        EXPECT_EQ(answers.dialogs().size(), shown + 3);
        EXPECT_EQ(QApplication::focusWidget(), kind) << "a cancelled list keeps the focus";
        // The cancelled list left the field empty, so the value is restored before saving; the
        // stored row is compared with it at the end.
        card.CardQuery->FieldByName(QStringLiteral("ROOM_TEXT_FIELD1")).SetAsString(QStringLiteral("住宅"));
        formtest::Press(&card, Qt::Key_F8);
    });
    formtest::Press(form, Qt::Key_F6);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_TEXT_FIELD1"), QStringLiteral("住宅"));
    // Only the first ten characters are compared, so a time part after the date does not matter.
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_DATE_FIELD1").left(10), QStringLiteral("2024-03-05"));
}

TEST_F(RoomEditor, AStatusAnotherWorkstationSetRefusesTheSaveAndTheStatusChange)
{
    // The refusal belongs to the save and depends on the status the other workstation set: a final
    // one has its own message, another one gets the general message.
    struct Case {
        const char* name;
        const char* other;
        const char* refusal;
    };
    const Case cases[] = {
        {"a final status", "售出", "该物业的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"},
        {"another status", "入住", "该房产的状态已经被其他用户审核成 入住，请重新打开窗口刷新数据后再审核"},
    };
    zq::Database& second = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // E1 is put back to its starting status on each pass, because the one before leaves it at
        // 售出. The verifier is cleared too, so that finding it empty afterwards shows the refused
        // change wrote nothing.
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '空置', VERIFY_NAME = NULL WHERE ROOM_RECORD_ID = 'E1'"));
        answers.clear();
        openOn(QStringLiteral("001"));
        onCard([&](TEditRoomForm& card) {
            formtest::Press(&card, Qt::Key_F6);
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Edit);
            type(card.RoomEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME")), QStringLiteral("新名"));
            // The second connection writes after the card has gone into edit, so the card still
            // holds 空置 and can learn of the change only by reading the stored row again.
            second.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = :S WHERE ROOM_RECORD_ID = 'E1'"),
                        {{QStringLiteral("S"), QString::fromUtf8(c.other)}});
            formtest::Press(&card, Qt::Key_F8);
            EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Edit) << "the user's input stays";
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            // The window still shows the old status; changing it is refused too.
            EXPECT_EQ(card.StatusBar->text(), QStringLiteral("空置"));
            // The picked status differs both from the one displayed and from the one the other
            // workstation stored: 入住 when that is 售出, and 售出 when that is 入住. The refusal thus
            // cannot be mistaken for choosing the same status again.
            answers.onDialog(pickStatus(QStringLiteral("入住") == QString::fromUtf8(c.other) ? QStringLiteral("售出")
                                                                                           : QStringLiteral("入住")));
            formtest::Press(&card, Qt::Key_F3);
        });
        formtest::Press(form, Qt::Key_F6);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        const QString changed = QStringLiteral("该房产的状态已经被其他用户审核成 ") + QString::fromUtf8(c.other) +
                                QStringLiteral("，请重新打开窗口刷新数据后再审核");
        // Both refusals are expected in order, the save's first and the status change's second. In
        // the second case they are the same sentence, so it must appear twice.
        EXPECT_EQ(answers.texts(), (QStringList{QString::fromUtf8(c.refusal), changed}));
        EXPECT_EQ(stored(QStringLiteral("E1"), "CLIENT_NAME"), QStringLiteral("张三")) << "nothing written";
        EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QString::fromUtf8(c.other));
        EXPECT_TRUE(stored(QStringLiteral("E1"), "VERIFY_NAME").isEmpty());
        // The register is destroyed so that the next pass opens a new one that has read the reset
        // row.
        delete form.data();
    }
}

// Two workstations add a room to one node at once: the one that saves second takes the
// next free identifier and the next order number of the node.
TEST_F(RoomEditor, TwoRoomsAddedInOneSecondAreBothSaved)
{
    // In the first case the identifier and the order both collide; in the second the identifiers
    // are 69 seconds apart and only the order collides. Either way the room saved second must end
    // with an order of its own.
    struct Case {
        const char* name;
        const char* otherId; // the other workstation's room, saved first with order 001002001
    } cases[] = {
        {"the same second and order", "E240506070809"},
        {"the same order only", "E240506070700"},
    };
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    zq::Database& second = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is emptied so that each pass starts at serial 001 again; with the two rooms of
        // the first pass left in place, the next would be 003.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001004'"));
        openOn(QStringLiteral("001004"));
        // The clock is fixed before the card opens, because a new room has its identifier as soon
        // as it is being added. With the real time the collision could not be arranged.
        form->Query.Clock = [at] { return at; };
        QString mine;
        onCard([&](TEditRoomForm& card) {
            ASSERT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), QStringLiteral("E240506070809"));
            ASSERT_EQ(card.ZQDBEdit1->text(), QStringLiteral("001002001"));
            // The rival row goes in after the card has taken its identifier and order but before
            // it saves, the gap in which two workstations can meet.
            second.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, ROOM_ORDER, STATUS, "
                                       "CLIENT_PAY_SURPLUS) VALUES (:ID, '001004', '701', '001002001', '空置', 0)"),
                        {{QStringLiteral("ID"), QString::fromLatin1(c.otherId)}});
            type(card.KeyEditor, QStringLiteral("702"));
            formtest::Press(&card, Qt::Key_F8);
            EXPECT_FALSE(card.CardQuery->Editing());
            // The identifier is read after the save because saving may replace the one proposed at
            // first. The stored row is then looked up by this final value.
            mine = card.CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
        });
        formtest::Press(form, Qt::Key_F5);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001004'")), 2);
        EXPECT_NE(mine, QString::fromLatin1(c.otherId));
        EXPECT_EQ(stored(mine, "ROOM_ID"), QStringLiteral("702"));
        EXPECT_EQ(stored(mine, "ROOM_ORDER"), QStringLiteral("001002002"));
        answers.clear();
        delete form.data();
    }
}

TEST_F(RoomEditor, TheStatusButtonChangesTheStatusAndTheBarShowsItsColour)
{
    // E3 gets a status outside the known list, to be met later as the last record of the card.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '待定' WHERE ROOM_RECORD_ID = 'E3'"));
    openOn(QStringLiteral("001"));
    onCard([&](TEditRoomForm& card) {
        EXPECT_EQ(card.button_Ok->text(), QStringLiteral("审核[F3]"));
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("空置"));
        EXPECT_EQ(card.StatusBarColor(), QColor(Qt::cyan)) << "clAqua";
        answers.onDialog(pickStatus(QStringLiteral("入住")));
        formtest::Press(&card, Qt::Key_F3);
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("入住"));
        EXPECT_EQ(card.StatusBarColor(), ColorFromBgr(0x00F7F797)) << "a status without a colour";
        // The same status again writes nothing.
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET VERIFY_NAME = '甲' WHERE ROOM_RECORD_ID = 'E1'"));
        answers.onDialog(pickStatus(QStringLiteral("入住")));
        formtest::Press(&card, Qt::Key_F3);
        // A status that is not listed keeps the bar's colour.
        QTest::mouseClick(card.button1_last, Qt::LeftButton);
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("待定"));
        EXPECT_EQ(card.StatusBarColor(), ColorFromBgr(0x00F7F797));
        EXPECT_EQ(card.HeaderText(), QStringLiteral("阳光小区A栋一单元"));
    });
    formtest::Press(form, Qt::Key_F6);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("入住"));
    EXPECT_EQ(stored(QStringLiteral("E1"), "VERIFY_NAME"), QStringLiteral("甲"));
    EXPECT_TRUE(stored(QStringLiteral("E1"), "EDIT_NAME").isEmpty()) << "a status change is no edit";

    // Without the verify right the button stays disabled.
    delete form.data();
    answers.clear();
    // The rights are one letter each, and only the sixth is N here, the one that governs the
    // status button.
    openOn(QStringLiteral("001"), "YYYYYNY");
    onCard([](TEditRoomForm& card) { EXPECT_FALSE(card.button_Ok->isEnabled()); });
    formtest::Press(form, Qt::Key_F6);
}

// The carried balance is the payments' to write: its input takes 8 characters as typed, and
// shows a longer stored balance whole, in browse and in edit.
TEST_F(RoomEditor, TheCarriedBalanceIsShownWhole)
{
    // Each text is longer than the 8 characters the input takes when typed: 9 for the first and 11
    // for the other two, counting the point and the minus sign. A length limit applied to display
    // would cut all three.
    const std::map<QString, QString> balances{
        {"E1", "123456.78"}, {"E2", "99999999.99"}, {"E3", "-1234567.25"}};
    for (const auto& [room, balance] : balances)
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = :B WHERE ROOM_RECORD_ID = :R"),
                    {{QStringLiteral("B"), zq::Value(balance.toDouble())}, {QStringLiteral("R"), zq::Value(room)}});
    openOn(QStringLiteral("001"));
    onCard([&](TEditRoomForm& card) {
        // The order in which the card visits the rooms is not assumed. The identifiers are
        // collected and sorted, which also shows that three different rooms were visited and not
        // one room three times.
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            const QString room = card.CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
            SCOPED_TRACE(room.toStdString());
            seen << room;
            EXPECT_EQ(card.ZQDBEdit2->text(), balances.at(room));
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_TRUE(card.CardQuery->Editing());
            EXPECT_EQ(card.ZQDBEdit2->text(), balances.at(room)) << "in edit";
            // Edit is cancelled before moving on, so that the card goes to the next record from
            // browse and nothing is saved.
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            QTest::mouseClick(card.button1_next, Qt::LeftButton);
        }
        seen.sort();
        EXPECT_EQ(seen, QStringList({"E1", "E2", "E3"}));
    });
    formtest::Press(form, Qt::Key_F6);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
