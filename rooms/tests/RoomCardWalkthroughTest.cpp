/*
 * Drives one long session through the register's windows by keys and clicks, then reads the
 * outcome from the database, the attachment folder and the card. The steps for a dialog are queued
 * before the key or click that opens it, because that call comes back only when the dialog is
 * done; a dialog within a dialog is queued from the outer one's steps. The stages build on each
 * other and cannot be reordered freely: attachments and description need a saved room, and the
 * last card needs the new slot. The recorded texts are not cleared in between, so the final check
 * covers the whole session.
 */
#include "rooms/TEditRoomForm.h"
#include "rooms/TRoomForm.h"
#include "rooms/TSelectRoomAttachmentForm.h"
#include "rooms/TSelectRoomFieldForm.h"
#include "rooms/TSetRoomFieldForm.h"
#include "rooms/TSetRoomNoteForm.h"

#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/TSelectEditForm.h"
#include "rooms/tests/RoomCardFixture.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using RoomCardWalkthrough = roomtest::RoomCardFixture;

// A clerk's session on the room card, tried as a new user would: three rooms added with a
// picked kind and a contract date, a picture and a document attached to the first, its
// description written, then the administrator adds a slot and the grid and the card
// follow. Each window's screenshot lies in the build folder
// (screenshots/rooms-card-walkthrough-*.png).
TEST_F(RoomCardWalkthrough, ThreeRoomsAttachmentsANoteAndANewSlot)
{
    CurrentUserIsAdmin = true;
    QTemporaryDir files;
    // Writes a file to attach and gives its path. The QFile closes on return, so the bytes are on
    // disk before a dialog picks the file; the folder lasts until the test ends.
    auto file = [&files](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(files.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    // Real JPEG data, encoded in memory from the small image above; the document further down
    // makes do with a PDF header.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");

    openOn(QStringLiteral("001004"));
    roomtest::Shot(form, QStringLiteral("card-walkthrough-1-register"));

    // Three rooms; the first kind is added to the pick list on the way.
    struct NewRoom {
        const char* number;
        const char* tenant;
        bool newKind;
        int day;
    };
    const NewRoom newRooms[] = {{"501", "王小明", true, 1}, {"502", "李华", false, 2}, {"503", "陈晨", false, 3}};
    // Runs during the F5 press on the register below, while the locals it captures by reference
    // are still alive.
    onCard([&](TEditRoomForm& card) {
        for (const NewRoom& r : newRooms) {
            SCOPED_TRACE(r.number);
            // The register's F5 has already started the first room, so only the later ones press
            // F5 on the card. Comparing the pointers is enough, since r refers to an element of
            // this very array.
            if (r.number != newRooms[0].number) formtest::Press(&card, Qt::Key_F5);
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            type(card.KeyEditor, QString::fromLatin1(r.number));
            type(card.RoomEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME")), QString::fromUtf8(r.tenant));
            answers.onDialog([&r](QDialog& d) {
                auto& list = dynamic_cast<TSelectEditForm&>(d);
                ASSERT_TRUE(activate(&list));
                // Only room 501 adds 住宅 to the list; 502 and 503 take the row that is already
                // there by pressing OK.
                if (r.newKind) {
                    QTest::mouseClick(list.button_add, Qt::LeftButton);
                    formtest::TypeText(list.ZQDBEdit1, QStringLiteral("住宅"));
                    QTest::mouseClick(list.button_save, Qt::LeftButton);
                    roomtest::Shot(&list, QStringLiteral("card-walkthrough-2-pick-list"));
                }
                QTest::mouseClick(list.button_Ok, Qt::LeftButton);
            });
            TZQDBComboEdit* kind = card.ComboEditor(QStringLiteral("ZQDBComboEdit_ROOM_TEXT_FIELD1"));
            kind->setFocus(Qt::OtherFocusReason);
            formtest::Press(&card, Qt::Key_Return);
            // Keys go to the active window, and the closed pick list may have left the card
            // without the activation; the calendar needs the same afterwards.
            ASSERT_TRUE(activate(&card));
            answers.onDialog([&r](QDialog& d) {
                auto& calendar = dynamic_cast<TDateForm&>(d);
                calendar.Calendar->setSelectedDate(QDate(2024, 6, r.day));
                QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
            });
            card.ComboEditor(QStringLiteral("ZQDBComboEdit_ROOM_DATE_FIELD1"))->setFocus(Qt::OtherFocusReason);
            formtest::Press(&card, Qt::Key_Return);
            ASSERT_TRUE(activate(&card));
            if (r.number == newRooms[0].number) roomtest::Shot(&card, QStringLiteral("card-walkthrough-3-new-room"));
            formtest::Press(&card, Qt::Key_F8);
            EXPECT_FALSE(card.CardQuery->Editing());
        }
        roomtest::Shot(&card, QStringLiteral("card-walkthrough-4-saved-room"));
    });
    formtest::Press(form, Qt::Key_F5);
    // Nothing pending means that each queued dialog really opened; a window that failed to appear
    // would otherwise pass unnoticed.
    ASSERT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(rooms(), (QStringList{"501", "502", "503"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_TEXT_FIELD1 = '住宅'")), 3);
    // One row for three rooms: the kind was added once and then picked again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TEXT_FIELD1_TABLE")), 1);
    roomtest::Shot(form, QStringLiteral("card-walkthrough-5-register-rooms"));

    // A picture and a document of the first room.
    form->Query.First();
    struct Attachment {
        // A pointer to member, because the two passes differ only in the register's button, the
        // file and the name of the screenshot.
        QPushButton* TRoomForm::*launcher;
        QString file;
        const char* shot;
    };
    const Attachment attached[] = {
        {&TRoomForm::Button_Picture, file(QStringLiteral("客厅.jpg"), jpeg), "card-walkthrough-6-pictures"},
        {&TRoomForm::Button_File, file(QStringLiteral("租赁合同.pdf"), "%PDF-1.4"), "card-walkthrough-7-documents"},
    };
    for (const Attachment& a : attached) {
        // Three dialogs deep: the list, the card opened by its add button, and the file dialog
        // opened by the card's combo button. Each level queues the next before it clicks.
        answers.onDialog([&](QDialog& d) {
            auto& list = dynamic_cast<TSelectRoomAttachmentForm&>(d);
            ASSERT_TRUE(activate(&list));
            answers.onDialog([&](QDialog& c) {
                auto& card = dynamic_cast<TEditRoomAttachmentForm&>(c);
                ASSERT_TRUE(activate(&card));
                answers.onDialog([&](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(a.file);
                    f.accept();
                });
                card.ZQDBComboEdit1->ButtonClick();
                roomtest::Shot(&card, QString::fromLatin1(a.shot) + QStringLiteral("-card"));
            });
            QTest::mouseClick(list.button_add, Qt::LeftButton);
            roomtest::Shot(&list, QString::fromLatin1(a.shot));
        });
        QTest::mouseClick(form->*a.launcher, Qt::LeftButton);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_MASTER_PICTURE_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_MASTER_FILE_TABLE")), 1);
    // One stored file for each attachment, in the folder under the test's own DataRootFolder.
    EXPECT_EQ(QDir(QDir(t.programFolder()).filePath(QStringLiteral("DataFile"))).entryList(QDir::Files).size(), 2);

    // Its description.
    answers.onDialog([&](QDialog& d) {
        auto& note = dynamic_cast<TSetRoomNoteForm&>(d);
        ASSERT_TRUE(activate(&note));
        // F6 opens the description for editing before the text is typed; F8 saves it, as on the
        // card.
        formtest::Press(&note, Qt::Key_F6);
        formtest::TypeText(note.ZQDBMemo1, QStringLiteral("朝南，两室一厅，近电梯"));
        formtest::Press(&note, Qt::Key_F8);
        roomtest::Shot(&note, QStringLiteral("card-walkthrough-8-note"));
    });
    QTest::mouseClick(form->Button_Note, Qt::LeftButton);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_NOTE FROM ZQ_ROOM_NOTE_TABLE")).toString(),
              QStringLiteral("朝南，两室一厅，近电梯"));

    // The administrator gives slot 3 a column; the grid and the card follow.
    answers.onDialog([](QDialog& d) {
        auto& menu = dynamic_cast<TSelectItemQueryForm&>(d);
        menu.RadioGroup->SetItemIndex(0);
        QTest::mouseClick(menu.Button_ok, Qt::LeftButton);
    });
    // Queued second, so it answers the window that follows the menu: the answers are used in the
    // order they were queued.
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetRoomFieldForm&>(d);
        ASSERT_TRUE(activate(&setup));
        roomtest::Shot(&setup, QStringLiteral("card-walkthrough-9-setup-before"));
        answers.onDialog([](QDialog& s) {
            auto& slot = dynamic_cast<TSelectRoomFieldForm&>(s);
            ASSERT_TRUE(activate(&slot));
            // Caption, kind of column and a pick from a list. The checks below expect this to
            // arrive as ROOM_TEXT_FIELD5 with a combo editor in slot 3.
            slot.ZQEdit1->setText(QStringLiteral("朝向"));
            slot.ZQComboBox1->setCurrentText(QStringLiteral("5字符字段"));
            slot.ZQComboBox2->setCurrentIndex(1);
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(3), Qt::LeftButton);
        roomtest::Shot(&setup, QStringLiteral("card-walkthrough-10-setup-after"));
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_set, Qt::LeftButton);
    ASSERT_EQ(answers.pendingAnswers(), 0);
    // Read from the register while it is still open: the new column has to reach the grid without
    // the window being opened again.
    const TFieldsData* facing = ruleOf(QStringLiteral("ROOM_TEXT_FIELD5"));
    ASSERT_TRUE(facing);
    EXPECT_EQ(facing->Caption, QStringLiteral("朝向"));
    roomtest::Shot(form, QStringLiteral("card-walkthrough-11-register-new-column"));

    onCard([](TEditRoomForm& card) {
        const TZQDBComboEdit* picked = card.ComboEditor(QStringLiteral("ZQDBComboEdit_ROOM_TEXT_FIELD5"));
        ASSERT_TRUE(picked);
        // Slot 3 is the third column of the first row: 63 + 2 × 201 = 465, top 10.
        EXPECT_EQ(picked->geometry(), QRect(465, 10, 135, 20)) << "slot 3, picked from its list";
        EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("朝向"));
        roomtest::Shot(&card, QStringLiteral("card-walkthrough-12-card-new-slot"));
    });
    // F6 opens the card on an existing room; nothing is changed there, so it closes without a
    // cancel.
    formtest::Press(form, Qt::Key_F6);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

} // namespace
