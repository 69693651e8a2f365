/*
 * Tests the documents of an event from the register's button down to the table rows and the stored
 * files, and what deleting the event does to both. A document is a row whose FILE_RECORD_ID names
 * its file, so the tests read the table through files() and the store through attachments::Exists.
 * The fixture's constructor sets up the events, rows and files before each test. The dialogs open
 * inside one another, and each inner handler is queued from within the outer one.
 */
#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TSelectClientSecurityFileForm.h"
#include "records/security/tests/SecurityFixture.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// Events BA001 (东区) and BA002 (西区); BA001 has documents numbered 1 and 3, BA002 one
// numbered 7, each with its stored file.
class SecurityDocuments : public sectest::SecurityFixture {
protected:
    SecurityDocuments()
    {
        Seed();
        AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("BA001"));
        AddEvent(QStringLiteral("A2"), QStringLiteral("002"), QStringLiteral("BA002"));
        // The gap at 2 and the 7 of the other event make wrong counting visible: the next number
        // for A1 is 3 + 1 = 4, while counting its rows would give 3 and the highest of the whole
        // table 8.
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_SECURITY_MASTER_FILE_TABLE (SECURITY_RECORD_ID, FILE_RECORD_ID,"
                                   " FILE_TITLE_NAME, FILE_ORDER) VALUES ('A1', 'B1', '报告.doc', 1), ('A1', 'B3', '照片.jpg', 3),"
                                   " ('A2', 'B7', '记录.txt', 7)"));
        // The folder must exist before the files are opened, since QFile::open creates no
        // directories. EXPECT is used because a gtest ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(attachments::EnsureFolder());
        for (const char* id : {"B1", "B3", "B7"}) {
            QFile f(attachments::PathOf(QString::fromLatin1(id)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("content");
        }
    }

    // A file of the test's own to attach.
    QString source(const QString& name) { return SourceFile(name, "scan of the gate"); }

    // Lists an event's documents as "number:title" in the order of their numbers, for example
    // "1:报告.doc".
    QStringList files(const QString& event)
    {
        QStringList out;
        for (const auto& row : t.db()
                                   .Select(QStringLiteral("SELECT FILE_ORDER, FILE_TITLE_NAME FROM ZQ_SECURITY_MASTER_FILE_TABLE"
                                                          " WHERE SECURITY_RECORD_ID = :R ORDER BY FILE_ORDER"),
                                           {{QStringLiteral("R"), event}})
                                   .rows)
            out << row[0].toString() + u':' + row[1].toString();
        return out;
    }
};

TEST_F(SecurityDocuments, TheListOfAnEventIsHeadedByItsEstateAndNumberAndNumbersOnFromTheHighest)
{
    // Another user's layout of the employees' picture list shares the layout table.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_SELECT_EMPLOYEE_PICTURE_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME,"
                               " FIELD_WIDTH, FIELD_ORDER) VALUES (:U, 'SelectEmployeePictureForm', 'DBGrid', 'PICTURE_ORDER', 9, 0)"),
                {{QStringLiteral("U"), CurrentUserId}});
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    // The documents button works on the current row, so the test stops here unless that is BA001.
    ASSERT_EQ(form->Query.FieldByName(QStringLiteral("SECURITY_ID")).AsString(), QStringLiteral("BA001"));
    const QString attached = source(QStringLiteral("门禁.pdf"));
    qint64 saved = 0;
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectClientSecurityFileForm&>(d);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("保安事件电子文档保存浏览窗口"));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("东区  事件编号:BA001"));
        EXPECT_EQ(list.height(), 360);
        EXPECT_EQ(sectest::ShownCaptions(*list.DBGrid).mid(0, 3), (QStringList{"文件名称", "序号", "备注"}));
        answers.onDialog([&](QDialog& c) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(c);
            // Queued before ButtonClick(), which opens the file dialog and returns only after it
            // has closed.
            answers.onDialog([&](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(attached);
                f.accept();
            });
            card.ZQDBComboEdit1->ButtonClick();
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // An entry still open after the save is cancelled, so the card is not left editing.
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        // The user's layout of this list is kept under its own key, and restoring the
        // default drops it alone.
        list.DBGrid->horizontalHeader()->resizeSection(list.DBGrid->ColumnOfField(QStringLiteral("FILE_TITLE_NAME")), 320);
        list.DBGrid->CacheGridLayout();
        list.DBGrid->SaveGridLayout();
        // Counted between the save and the restore: the restore removes these rows, so the number
        // is kept for the check after the dialog has closed.
        saved = Count(QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"), QStringLiteral("FORM_NAME = 'SelectClientSecurityFileForm'"));
        // The restore asks for confirmation, so the answer has to be waiting before the call.
        answers.answerYes();
        list.DBGrid->RestoreDefaultLayout();
        list.close();
    });
    QTest::mouseClick(form->button_File, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), (QStringList{"是否恢复默认显示设置 ?", "请关闭窗口后再重新打开"}));
    // The new document got number 4, and the rows already there kept theirs.
    EXPECT_EQ(files(QStringLiteral("A1")), (QStringList{"1:报告.doc", "3:照片.jpg", "4:门禁.pdf"}));
    const QString id = t.db()
                           .SelectValue(QStringLiteral("SELECT FILE_RECORD_ID FROM ZQ_SECURITY_MASTER_FILE_TABLE"
                                                       " WHERE FILE_ORDER = 4"))
                           .toString();
    // A generated id is "B" and twelve more characters; the ids written by the fixture have two
    // characters, so the length tells them apart.
    EXPECT_TRUE(id.startsWith(u'B') && id.size() == 13) << id.toStdString();
    EXPECT_TRUE(attachments::Exists(id));
    EXPECT_GT(saved, 0);
    EXPECT_EQ(Count(QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"), QStringLiteral("FORM_NAME = 'SelectClientSecurityFileForm'")), 0);
    // The layout row of the other list, stored for the same user in the same table, must survive
    // the restore.
    EXPECT_EQ(Count(QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"), QStringLiteral("FORM_NAME = 'SelectEmployeePictureForm'")), 1);
}

// Deleting an event takes its documents and their files; when its documents cannot be
// deleted, the event, the rows and the files stay.
TEST_F(SecurityDocuments, ADeletedEventTakesItsDocumentsOrNothingGoes)
{
    // The refused pass comes first because it has to leave everything in place; the second pass
    // then deletes the same event.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the documents refused" : "deleted");
        // Makes the database itself refuse to delete document rows, so the failure arises in the
        // middle of deleting the event.
        if (refused) rctest::RefuseDeletes(t.db(), QStringLiteral("ZQ_SECURITY_MASTER_FILE_TABLE"));
        ScopedResponder answers;
        auto form = OpenRegister(answers, 1);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->Query.FieldByName(QStringLiteral("SECURITY_ID")).AsString(), QStringLiteral("BA001"));
        answers.answerYes();
        QTest::mouseClick(form->button_delete, Qt::LeftButton);
        const QStringList asked{QStringLiteral("请确认是否删除 ?")};
        // Both passes ask the same question; only the refused one adds the error message.
        EXPECT_EQ(answers.texts(), refused ? asked + QStringList{QStringLiteral("该保安事件的电子文档记录删除过程发生错误")} : asked);
        EXPECT_EQ(Count(QStringLiteral("ZQ_CLIENT_SECURITY_TABLE"), QStringLiteral("SECURITY_RECORD_ID = 'A1'")), refused ? 1 : 0);
        EXPECT_EQ(files(QStringLiteral("A1")).size(), refused ? 2 : 0);
        // The files go only together with their rows: after a refusal both are still stored, after
        // a delete neither is.
        EXPECT_EQ(attachments::Exists(QStringLiteral("B1")), refused);
        EXPECT_EQ(attachments::Exists(QStringLiteral("B3")), refused);
        EXPECT_TRUE(attachments::Exists(QStringLiteral("B7"))) << "another event's document stays";
        if (refused) {
            // The trigger has to go before the second pass, which needs the delete to succeed.
            // SQLite drops a trigger by its name alone, while the other form names the table too.
            const QString drop = t.db().dialect() == zq::Dialect::Sqlite
                                     ? QStringLiteral("DROP TRIGGER REFUSE_DELETE_ZQ_SECURITY_MASTER_FILE_TABLE")
                                     : QStringLiteral("DROP TRIGGER REFUSE_DELETE_ZQ_SECURITY_MASTER_FILE_TABLE ON ZQ_SECURITY_MASTER_FILE_TABLE");
            t.db().ExecRaw(drop);
        }
    }
}

} // namespace
