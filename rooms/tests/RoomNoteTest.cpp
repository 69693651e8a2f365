/*
 * These tests drive the room description dialog through the register window that opens it. A test
 * queues its steps with onNote, then clicks Button_Note on the register; the steps run inside that
 * click, while the dialog is open. Keys and mouse clicks do the work, and the results are checked
 * in the dialog and directly in ZQ_ROOM_NOTE_TABLE. The shared answers object supplies the replies
 * to questions and records the message texts, so it is cleared before a check that compares its
 * whole list.
 */
#include "rooms/TSetRoomNoteForm.h"

#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBMemo.h"
#include "rooms/tests/RoomCardFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class RoomNotes : public roomtest::RoomCardFixture {
protected:
    // Call this before the click that opens the dialog, because the handler must already be
    // waiting when the dialog appears. The steps are copied into the handler, but whatever they
    // capture by reference has to live until that click returns. A failed ASSERT here leaves only
    // the handler, and the test goes on after the click.
    void onNote(std::function<void(TSetRoomNoteForm&)> steps)
    {
        answers.onDialog([steps](QDialog& d) {
            auto* note = dynamic_cast<TSetRoomNoteForm*>(&d);
            ASSERT_TRUE(note) << d.objectName().toStdString();
            ASSERT_TRUE(activate(note));
            steps(*note);
        });
    }
    // Returns one entry per stored row, so a list of length one also proves that a second save did
    // not insert a second row. No row gives an empty list, while a row with an empty note gives
    // one empty string.
    QStringList notesOf(const QString& room)
    {
        QStringList out;
        for (const auto& r : t.db()
                                 .Select(QStringLiteral("SELECT ROOM_NOTE FROM ZQ_ROOM_NOTE_TABLE WHERE ROOM_RECORD_ID = :R"),
                                         {{QStringLiteral("R"), room}})
                                 .rows)
            out << r[0].toString();
        return out;
    }
};

// Walks one description through cancel, save, change and delete in a single opening of the dialog.
TEST_F(RoomNotes, EditingARoomWithoutADescriptionStartsItsOneRow)
{
    openOn(QStringLiteral("001"));
    struct Step {
        const char* name;
        const char* typed;
        int finish; // the key that ends the edit
        QStringList stored;
    };
    // The order matters, since each step starts from what the one before left. The cancelled text
    // must be gone before the second step types, and the third adds "，已装修" to the saved "朝南，两室一厅".
    const Step steps[] = {
        {"a new description cancelled", "草稿", Qt::Key_F9, {}},
        {"a new description saved", "朝南，两室一厅", Qt::Key_F8, {QStringLiteral("朝南，两室一厅")}},
        {"the next edit changes that row", "，已装修", Qt::Key_F8, {QStringLiteral("朝南，两室一厅，已装修")}},
    };
    onNote([&](TSetRoomNoteForm& note) {
        EXPECT_EQ(note.windowTitle(), QStringLiteral("物业说明录入编辑窗口"));
        EXPECT_EQ(note.Label24->Caption(), QStringLiteral("阳光小区101 张三"));
        for (QWidget* hidden : {static_cast<QWidget*>(note.Button_add), static_cast<QWidget*>(note.button_find),
                                static_cast<QWidget*>(note.Button_Print), static_cast<QWidget*>(note.button_Ok)})
            EXPECT_FALSE(hidden->isVisibleTo(&note)) << hidden->objectName().toStdString();
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            formtest::Press(&note, Qt::Key_F6);
            ASSERT_TRUE(note.Query.Editing());
            EXPECT_EQ(QApplication::focusWidget(), note.ZQDBMemo1) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            // Typing goes in at the cursor, so it is moved to the end to make the third step
            // append to the stored text.
            note.ZQDBMemo1->moveCursor(QTextCursor::End);
            formtest::TypeText(note.ZQDBMemo1, QString::fromUtf8(s.typed));
            formtest::Press(&note, s.finish);
            EXPECT_FALSE(note.Query.Editing());
            EXPECT_EQ(notesOf(QStringLiteral("E1")), s.stored);
        }
        // Deleting it and editing again starts an empty row.
        answers.answerYes();
        formtest::Press(&note, Qt::Key_F7);
        EXPECT_TRUE(notesOf(QStringLiteral("E1")).isEmpty());
        formtest::Press(&note, Qt::Key_F6);
        // The Insert state shows that editing after the delete begins a new row and does not
        // reopen the deleted one.
        EXPECT_EQ(note.Query.State(), zq::DatasetState::Insert);
        EXPECT_TRUE(note.ZQDBMemo1->toPlainText().isEmpty());
        // It cannot be closed half-written.
        formtest::Press(&note, Qt::Key_F12);
        EXPECT_TRUE(note.isVisible());
        formtest::Press(&note, Qt::Key_F9);
    });
    QTest::mouseClick(form->Button_Note, Qt::LeftButton);
    // Zero pending replies means the queued yes was really asked for by the delete.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts().size(), 2) << answers.texts().join(u'|').toStdString();
    // F9 dropped the row begun after the delete, so nothing is left in the table.
    EXPECT_TRUE(notesOf(QStringLiteral("E1")).isEmpty());
}

TEST_F(RoomNotes, TheMovesWalkTheRoomsAndShowEachOnesDescription)
{
    // The row exists before the register opens, and only for E3. The first room therefore shows an
    // empty memo and the last one shows this text.
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_NOTE_TABLE (ROOM_RECORD_ID, ROOM_NOTE) VALUES ('E3', '顶层')"));
    openOn(QStringLiteral("001"));
    onNote([&](TSetRoomNoteForm& note) {
        EXPECT_TRUE(note.ZQDBMemo1->toPlainText().isEmpty());
        QTest::mouseClick(note.button1_last, Qt::LeftButton);
        EXPECT_EQ(note.Label24->Caption(), QStringLiteral("阳光小区A栋一单元301 王五"));
        EXPECT_EQ(note.ZQDBMemo1->toPlainText(), QStringLiteral("顶层"));
        // Emptied so that the comparison below sees the message of this one move.
        answers.clear();
        QTest::mouseClick(note.button1_next, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已到最后一个纪录")});
        EXPECT_EQ(note.ZQDBMemo1->toPlainText(), QStringLiteral("顶层")) << "the last room stays";
        // Going to the first room and then one back must report the start and leave that room's
        // caption in place.
        QTest::mouseClick(note.button1_first, Qt::LeftButton);
        QTest::mouseClick(note.button1_prior, Qt::LeftButton);
        EXPECT_EQ(answers.texts().last(), QStringLiteral("已到第一个纪录"));
        EXPECT_EQ(note.Label24->Caption(), QStringLiteral("阳光小区101 张三"));
        // While a description is written the moves wait.
        formtest::Press(&note, Qt::Key_F6);
        EXPECT_FALSE(note.button1_next->isEnabled());
        formtest::Press(&note, Qt::Key_F9);
        EXPECT_TRUE(note.button1_next->isEnabled());
    });
    QTest::mouseClick(form->Button_Note, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);

    answers.clear();
    // This node has no room, so no dialog handler is queued: the click may only give the message.
    select(QStringLiteral("001004"));
    QTest::mouseClick(form->Button_Note, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有物业记录,不能有物业说明资料")});
}

} // namespace
