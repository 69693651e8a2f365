/*
 * Drives the document and picture lists of a room by clicks, from the register's buttons down to
 * the stored file, and checks the table rows, the files on disk and the messages the clerk reads.
 * The windows open modally inside one another, so a click returns only when the window it opened
 * has closed. Answers are therefore queued before the click that needs them: first what to do in
 * the list, then, from inside the list, what to do in the card and its file dialog. These levels
 * share the one responder `answers`; where a test checks that none are pending, it proves that the
 * windows it planned for were opened. The database and the program folder outlive a single window,
 * so tests that loop over cases reset or reuse the rows between rounds.
 */
#include "rooms/TSelectRoomAttachmentForm.h"

#include "core/MessageHooks.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TShowPictureForm.h"
#include "framework/windows/ScreenFit.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/AttachmentStore.h"
#include "rooms/tests/RoomCardFixture.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestRows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class RoomAttachments : public roomtest::RoomCardFixture {
protected:
    // Writes a file for the clerk to choose and returns its path. The QFile closes as the method
    // returns, so the content is complete on disk before a dialog copies it. The same name given
    // twice overwrites the earlier file.
    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and does not
        // compile in a method that returns a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Really encodes a small picture. Tests compare a stored file with the bytes of a second call,
    // which relies on the encoder giving equal bytes for equal pixels.
    static QByteArray jpeg()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    // A file that can't be opened reads as empty, so a missing copy shows up as a failed
    // comparison with the expected content.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Queues the room list of the launcher; `steps` run in it once shown.
    void onList(std::function<void(TSelectRoomAttachmentForm&)> steps)
    {
        // `steps` is copied into the answer, which runs long after this method has returned. What
        // the steps themselves capture by reference must live until the click that opens the list
        // has returned.
        answers.onDialog([steps](QDialog& d) {
            // An answer goes to whichever dialog comes up next, so the cast catches a wrong one. A
            // failed ASSERT leaves only this lambda; the test body carries on after its click.
            auto* list = dynamic_cast<TSelectRoomAttachmentForm*>(&d);
            ASSERT_TRUE(list) << d.objectName().toStdString();
            ASSERT_TRUE(formtest::ShowActive(list));
            steps(*list);
        });
    }
    // Queues a card whose file button stores `file` (the file dialog's answer; `vanish`
    // removes the file before the dialog is confirmed, as a copy that fails).
    void storeThroughCard(const QString& file, bool vanish = false, bool replacing = false)
    {
        // Captured by value, since the parameters are gone when the card opens. The Yes and the
        // file dialog's answer are both queued before ButtonClick, which does not return until the
        // file dialog is done.
        answers.onDialog([=, this](QDialog& d) {
            auto* card = dynamic_cast<TEditRoomAttachmentForm*>(&d);
            ASSERT_TRUE(card) << d.objectName().toStdString();
            ASSERT_TRUE(formtest::ShowActive(card));
            if (replacing) answers.answerYes();
            // The removal follows accept() because a dialog asking for an existing file refuses a
            // name that is gone. It still precedes the copy: the caller of the dialog goes on only
            // after this answer has returned.
            answers.onDialog([file, vanish](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(file);
                f.accept();
                // Gone between the choice and the copy.
                if (vanish) QFile::remove(file);
            });
            card->ZQDBComboEdit1->ButtonClick();
            // A card still in edit would stay open and keep the list's click from returning, so it
            // is cancelled. Save is not pressed here, so a row found afterwards was stored by the
            // file button itself.
            if (card->CardQuery->Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
        });
    }
    // (row id, title, order) of a room's rows of an attachment table.
    struct Row {
        QString id, title;
        int order;
    };
    // Reads the table directly, not through the list under test. Table and column names can't be
    // bound as values, so they are put into the text: the prefix FILE gives FILE_RECORD_ID,
    // FILE_TITLE_NAME and FILE_ORDER. The room is bound as :R. A room without rows gives an empty
    // vector.
    std::vector<Row> rowsOf(const char* table, const char* prefix, const QString& room)
    {
        std::vector<Row> out;
        const QString p = QString::fromLatin1(prefix);
        for (const auto& r : t.db()
                                 .Select(QStringLiteral("SELECT %1_RECORD_ID, %1_TITLE_NAME, %1_ORDER FROM %2 WHERE "
                                                        "ROOM_RECORD_ID = :R ORDER BY %1_ORDER")
                                             .arg(p, QLatin1String(table)),
                                         {{QStringLiteral("R"), room}})
                                 .rows)
            out.push_back({r[0].toString(), r[1].toString(), int(r[2].toInt())});
        return out;
    }

private:
    // Removed with its files when the fixture is destroyed; paths from source() are good only
    // within their test.
    QTemporaryDir sources_;
};

TEST_F(RoomAttachments, DocumentsAreFiledUnderTheirRowIdNumberedPerRoomAndGoWithTheirRow)
{
    openOn(QStringLiteral("001"));
    const QString first = source(QStringLiteral("租赁合同.pdf"), "contract");
    const QString second = source(QStringLiteral("平面图.dwg"), "plan");
    // Capturing by reference is fine here: the steps run during the click on Button_File below,
    // while `first` and `second` still exist.
    onList([&](TSelectRoomAttachmentForm& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("物业电子文档保存浏览窗口"));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("阳光小区101 张三"));
        EXPECT_EQ(list.button_find->text(), QStringLiteral("浏览电子文档"));
        storeThroughCard(first);
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        storeThroughCard(second);
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        EXPECT_EQ(list.Query.RecordCount(), 2);
        // The first goes, its file with it.
        list.Query.First();
        // The delete asks first, so its Yes has to be waiting before the click.
        answers.answerYes();
        QTest::mouseClick(list.button_delete, Qt::LeftButton);
        EXPECT_EQ(list.Query.RecordCount(), 1);
    });
    QTest::mouseClick(form->Button_File, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(form->Button_File->isEnabled()) << "enabled again once the list closed";

    const std::vector<Row> rows = rowsOf("ZQ_ROOM_MASTER_FILE_TABLE", "FILE", QStringLiteral("E1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("平面图.dwg"));
    // The contract took 1 and the plan 2. Deleting the contract does not close the gap, so the
    // remaining row keeps 2.
    EXPECT_EQ(rows[0].order, 2) << "the second of the room, whatever was deleted since";
    // PathOf finds a file by the row id alone. The leading letter, Y for a document and X for a
    // picture, keeps the names of the two kinds apart.
    EXPECT_TRUE(rows[0].id.startsWith(QLatin1Char('Y')));
    EXPECT_EQ(QDir(QDir(t.programFolder()).filePath(QStringLiteral("DataFile"))).entryList(QDir::Files), QStringList{rows[0].id})
        << "DataFile/<row id>, the deleted row's file gone";
    EXPECT_EQ(read(attachments::PathOf(rows[0].id)), QByteArray("plan"));
}

// Both cases hold the same JPEG bytes, so the different outcome can come only from the file's
// name.
TEST_F(RoomAttachments, PicturesMustBeBmpOrJpegInAnyCase)
{
    struct Case {
        const char* name;
        const char* file;
        bool stored;
    };
    const Case cases[] = {
        {"mixed-case .Jpeg", "门厅.Jpeg", true},
        {".gif", "门厅.gif", false},
    };
    openOn(QStringLiteral("001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and room. Without this the row of the first case would
        // still be there when the .gif case expects none.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_MASTER_PICTURE_TABLE"));
        answers.clear();
        const QString file = source(QString::fromUtf8(c.file), jpeg());
        onList([&](TSelectRoomAttachmentForm& list) {
            EXPECT_EQ(list.windowTitle(), QStringLiteral("物业图片保存浏览窗口"));
            storeThroughCard(file);
            QTest::mouseClick(list.button_add, Qt::LeftButton);
        });
        QTest::mouseClick(form->Button_Picture, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        const std::vector<Row> rows = rowsOf("ZQ_ROOM_MASTER_PICTURE_TABLE", "PICTURE", QStringLiteral("E1"));
        if (c.stored) {
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_TRUE(rows[0].id.startsWith(QLatin1Char('X')));
            EXPECT_EQ(rows[0].order, 1);
            EXPECT_EQ(read(attachments::PathOf(rows[0].id)), jpeg());
        } else {
            // The whole list of messages is compared, so a second message would fail the test as
            // well.
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")});
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST_F(RoomAttachments, AFailedReplacementKeepsTheOldFileAndTitle)
{
    openOn(QStringLiteral("001"));
    const QString old = source(QStringLiteral("旧图.jpg"), jpeg());
    // The bytes differ from the old picture's, so the last check can tell which file is in place.
    // The .jpg ending gets the choice past the format check, leaving the missing file as the
    // reason for the failure.
    const QString gone = source(QStringLiteral("新图.jpg"), "new");
    onList([&](TSelectRoomAttachmentForm& list) {
        storeThroughCard(old);
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        ASSERT_EQ(list.Query.RecordCount(), 1);
        // The two flags are `vanish` and `replacing`: the clerk agrees to the replacement, and the
        // new file is gone before it can be copied.
        storeThroughCard(gone, true, true);
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button_Picture, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The question comes before the failure, and it names the old title, not the new one.
    EXPECT_EQ(answers.texts(),
              (QStringList{QStringLiteral("以前保存的图片文件\"旧图.jpg\"将被新选的图片文件替换，是否继续 ?"),
                           QStringLiteral("图片文件保存过程发生错误")}));
    const std::vector<Row> rows = rowsOf("ZQ_ROOM_MASTER_PICTURE_TABLE", "PICTURE", QStringLiteral("E1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("旧图.jpg"));
    EXPECT_EQ(read(attachments::PathOf(rows[0].id)), jpeg()) << "the old file stays in place";
}

// Another workstation deletes the room, with its documents and pictures, while the file
// dialog is open: nothing is stored for it, the file put in place is taken away again, and
// the clerk reads once that the room was deleted.
TEST_F(RoomAttachments, NothingIsStoredForARoomAnotherWorkstationDeleted)
{
    struct Case {
        const char* name;
        bool pictures;
        const char* table;
        const char* file;
    };
    const Case cases[] = {
        {"a document", false, "ZQ_ROOM_MASTER_FILE_TABLE", "租赁合同.pdf"},
        {"a picture", true, "ZQ_ROOM_MASTER_PICTURE_TABLE", "门厅.jpg"},
    };
    // The deletes go through this second database object, so the register's own is not the one
    // that makes them.
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the room back for either round. In the first it is still there and must go before
        // it is added again; in the second the round before has deleted it and this finds nothing.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'"));
        roomtest::AddRoom(t.db(), {"E1", "001", "101", "张三", "空置", "001001", {}});
        openOn(QStringLiteral("001"));
        answers.clear();
        const QString chosen = source(QString::fromUtf8(c.file), jpeg());
        onList([&](TSelectRoomAttachmentForm& list) {
            // Spelled out instead of using storeThroughCard, because the deletion has to happen
            // inside the file dialog and Save is pressed afterwards.
            answers.onDialog([&](QDialog& d) {
                auto* card = dynamic_cast<TEditRoomAttachmentForm*>(&d);
                ASSERT_TRUE(card);
                ASSERT_TRUE(formtest::ShowActive(card));
                answers.onDialog([&](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(chosen);
                    // The rows that refer to the room go before the room itself.
                    for (const char* table : {"ZQ_ROOM_MASTER_FILE_TABLE", "ZQ_ROOM_MASTER_PICTURE_TABLE", "ZQ_ROOM_TABLE"})
                        other.Exec(QStringLiteral("DELETE FROM %1 WHERE ROOM_RECORD_ID = 'E1'").arg(QLatin1String(table)));
                    f.accept();
                });
                card->ZQDBComboEdit1->ButtonClick();
                // A second chance to store after the file button: neither may leave a row, and
                // together they may tell the clerk only once.
                QTest::mouseClick(card->button_save, Qt::LeftButton);
                if (card->CardQuery->Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
            });
            QTest::mouseClick(list.button_add, Qt::LeftButton);
        });
        QTest::mouseClick(c.pictures ? form->Button_Picture : form->Button_File, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Joined with a bar, so a message shown twice reads as two texts and fails.
        EXPECT_EQ(answers.texts().join(u'|').toStdString(), DeletedByOtherText.toStdString());
        EXPECT_EQ(rowsOf(c.table, c.pictures ? "PICTURE" : "FILE", QStringLiteral("E1")).size(), 0u);
        // Hidden files are listed too, so a leftover copy under a dotted name would count. A
        // folder that does not exist also lists as empty.
        EXPECT_EQ(QDir(QDir(t.programFolder()).filePath(QStringLiteral("DataFile")))
                      .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{})
            << "no file for the deleted room";
        // The next round opens a register of its own. The guarded pointer turns null here, so
        // deleting through it again later does nothing.
        delete form.data();
    }
}

// A room's pictures list by their order number, and those of one order number by their
// titles, whatever order they were stored in; its documents likewise.
TEST_F(RoomAttachments, RowsOfOneOrderNumberListByTheirTitles)
{
    struct Case {
        const char* name;
        const char* table;
        const char* prefix;
        // A pointer to member lets one loop click either button of whichever register is open.
        QPushButton* TRoomForm::*button;
    };
    const Case cases[] = {{"pictures", "ZQ_ROOM_MASTER_PICTURE_TABLE", "PICTURE", &TRoomForm::Button_Picture},
                          {"documents", "ZQ_ROOM_MASTER_FILE_TABLE", "FILE", &TRoomForm::Button_File}};
    openOn(QStringLiteral("001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString prefix = QString::fromLatin1(c.prefix);
        // Stored in the reverse of the order they list in.
        const char* const rows[][3] = {{"Z1", "c.jpg", "1"}, {"Z2", "b.jpg", "1"}, {"Z3", "z.jpg", "0"}, {"Z4", "a.jpg", "2"}};
        // Inserted directly, because rows added through the card are numbered on, 1 and then 2,
        // and would not share an order number.
        for (const auto& r : rows)
            zqtest::InsertRow(t.db(), QString::fromLatin1(c.table),
                              {{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("E1")},
                               {prefix + QStringLiteral("_RECORD_ID"), QString::fromLatin1(r[0])},
                               {prefix + QStringLiteral("_TITLE_NAME"), QString::fromLatin1(r[1])},
                               {prefix + QStringLiteral("_ORDER"), qint64(QByteArray(r[2]).toInt())}});
        QStringList listed;
        onList([&](TSelectRoomAttachmentForm& list) {
            const zq::Field& title = list.Query.FieldByName(prefix + QStringLiteral("_TITLE_NAME"));
            for (int row = 0; row < list.Query.RecordCount(); ++row) listed << list.Query.CellText(row, title);
        });
        QTest::mouseClick(form->*c.button, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // z.jpg leads by its 0 although its title sorts last, and a.jpg ends by its 2. Only b.jpg
        // and c.jpg, both 1, are placed by title, against the order they were stored in.
        EXPECT_EQ(listed, (QStringList{"z.jpg", "b.jpg", "c.jpg", "a.jpg"}));
    }
}

TEST_F(RoomAttachments, TheListsWalkTheRegistersRooms)
{
    openOn(QStringLiteral("001"));
    onList([&](TSelectRoomAttachmentForm& list) {
        struct Step {
            const char* name;
            QPushButton* TSelectRoomAttachmentForm::*button;
            const char* header;
            const char* message;
        };
        // Each step starts where the one before ended: 101 to 201, to 301, stay at 301, back to
        // 101, stay at 101. Reordering them changes the expected headers. The last room is 301
        // because the list keeps to the rooms shown under 001; room 401 belongs to 002.
        const Step steps[] = {
            {"next", &TSelectRoomAttachmentForm::button1_next, "阳光小区A栋201 李四", nullptr},
            {"last", &TSelectRoomAttachmentForm::button1_last, "阳光小区A栋一单元301 王五", nullptr},
            {"next on the last room", &TSelectRoomAttachmentForm::button1_next, "阳光小区A栋一单元301 王五",
             "已到最后一个纪录"},
            {"first", &TSelectRoomAttachmentForm::button1_first, "阳光小区101 张三", nullptr},
            {"prior on the first room", &TSelectRoomAttachmentForm::button1_prior, "阳光小区101 张三", "已到第一个纪录"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            // Drops the messages of the step before, so a step without a message can be checked
            // against an empty list.
            answers.clear();
            QTest::mouseClick(list.*s.button, Qt::LeftButton);
            EXPECT_EQ(list.Label24->Caption(), QString::fromUtf8(s.header));
            EXPECT_EQ(answers.texts(), s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList());
        }
        // A document added now belongs to the room shown.
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        // The walk ended on 101 and one more Next leads to 201, so the row must be filed under E2,
        // although the list was opened from 101.
        storeThroughCard(source(QStringLiteral("说明.txt"), "text"));
        QTest::mouseClick(list.button_add, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button_File, Qt::LeftButton);
    EXPECT_EQ(rowsOf("ZQ_ROOM_MASTER_FILE_TABLE", "FILE", QStringLiteral("E2")).size(), 1u);
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("201"))
        << "the register stays where the list left it";

    // An empty grid opens nothing.
    answers.clear();
    // No room is listed under this node. No list is queued for the two clicks, as each should give
    // only its message.
    select(QStringLiteral("001004"));
    QTest::mouseClick(form->Button_File, Qt::LeftButton);
    QTest::mouseClick(form->Button_Picture, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有物业记录,不能有物业电子文档"),
                                            QStringLiteral("没有物业记录,不能有物业图片资料")}));
}

// 浏览图片 on a room's picture: the picture window is shown over the opener's screen with the
// picture fitted into it, and the register closes afterwards, also when it was closed while
// the picture was still up (its list and the picture run on its own handler's frame).
TEST_F(RoomAttachments, APictureShowsFittedToTheScreenAndTheRegisterClosesAfterwards)
{
    const QString file = source(QStringLiteral("门厅.jpg"), jpeg());
    for (bool closedUnder : {false, true}) {
        SCOPED_TRACE(closedUnder ? "the register closed while the picture is shown" : "closed in turn");
        openOn(QStringLiteral("001"));
        // Turns null when the register is destroyed, so its end can be checked without touching a
        // deleted window.
        const QPointer<TRoomForm> shownOn = form.data();
        bool pictureShown = false;
        onList([&](TSelectRoomAttachmentForm& list) {
            // The first round stores the picture; the second finds it in the same database. Either
            // way there is exactly one row.
            if (list.Query.IsEmpty()) {
                storeThroughCard(file);
                QTest::mouseClick(list.button_add, Qt::LeftButton);
            }
            ASSERT_EQ(list.Query.RecordCount(), 1);
            // The two answers are queued in the order the windows appear: the choice first, then
            // the picture it leads to. One click on button_find runs both.
            answers.onDialog([](QDialog& d) {
                auto& pick = dynamic_cast<TSelectItemQueryForm&>(d);
                EXPECT_EQ(pick.windowTitle(), QStringLiteral("操作选择窗口"));
                pick.RadioGroup->SetItemIndex(0); // 浏览图片
                QTest::mouseClick(pick.Button_ok, Qt::LeftButton);
            });
            answers.onDialog([&](QDialog& d) {
                auto* picture = dynamic_cast<TShowPictureForm*>(&d);
                ASSERT_TRUE(picture) << d.objectName().toStdString();
                // Measured as the clerk sees it: framed by the window manager on a desktop.
                ASSERT_TRUE(zqtest::WaitUntilFramed(picture));
                pictureShown = true;
                EXPECT_EQ(picture->windowTitle(), QStringLiteral("图片显示窗口"));
                // Taken from the list that opened the picture, so a picture shown on a different
                // screen fails the check.
                const QRect area = AvailableArea(&list);
                EXPECT_TRUE(area.contains(picture->frameGeometry())) << "on the screen, title bar included";
                // On an area of 1920 by 1040 the window must be at least 1728 wide and 832 high.
                // The height has more slack because height() leaves out the title bar, which must
                // also fit into the area.
                EXPECT_GE(picture->width(), area.width() * 9 / 10) << "over the screen";
                EXPECT_GE(picture->height(), area.height() * 8 / 10) << "over the screen";
                EXPECT_TRUE(picture->Image1->isVisible());
                // geometry() counts from the parent's corner and rect() from the panel's own, so
                // the two compare for an image lying directly in the panel.
                EXPECT_TRUE(picture->Panel2->rect().contains(picture->Image1->geometry())) << "the picture fitted in";
                if (closedUnder) {
                    shownOn->close();
                    // Carries out a deletion that close() may have posted, at once. Otherwise the
                    // next check could pass just because the deletion was still waiting.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    EXPECT_TRUE(shownOn) << "kept while the windows opened from it still run";
                }
                d.reject();
            });
            QTest::mouseClick(list.button_find, Qt::LeftButton);
        });
        QTest::mouseClick(form->Button_Picture, Qt::LeftButton);
        EXPECT_TRUE(pictureShown);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        // In the round that closed it early the register may already be gone when the click
        // returns.
        if (shownOn) shownOn->close();
        // No event loop runs in the test body, so a posted deletion has to be delivered by hand
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shownOn) << "the closed register is gone";
    }
}

} // namespace
