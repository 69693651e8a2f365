/*
 * Drives the employee register's two attachment lists with simulated clicks and keys, documents
 * behind SpeedButton2 and pictures behind SpeedButton3, and compares the attachment tables with
 * the copies on disk. Each modal dialog is met by a handler registered on the responder before the
 * click that opens it, so the handlers nest: inList meets the list, store meets the card opened
 * from it, and a third handler meets the file dialog opened from the card. Results are read after
 * the list has closed, from the database and the folder rather than from the widgets.
 */
#include "staff/TEmployeeForm.h"

#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "staff/EmployeeCard.h"
#include "staff/tests/StaffSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using stafftest::AddDept;
using stafftest::AddEmployee;
using zqtest::ScopedResponder;

// Gives each test a register showing one employee of a second-level department, a folder for
// source files and a responder for the dialogs. The tests work through inList and store, then
// check with rows and read.
class EmployeeAttachments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 001001 hangs under 001, which hangs under the company row G001. The employee sits in the
        // lower one, so the list's heading has to join both names.
        AddDept(f.db(), QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("工程部"));
        AddDept(f.db(), QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("水电组"));
        AddEmployee(f.db(), QStringLiteral("001001"), QStringLiteral("00001"), QStringLiteral("赵电工"));
        // The handler has to be waiting before the form is created, because the question comes up
        // while the register is being created or shown.
        answers.onDialog([](QDialog& d) { d.done(QDialog::Rejected); }); // the register's order question
        form.reset(CreateForm<TEmployeeForm>());
        EXPECT_TRUE(formtest::ShowActive(form.get()));
    }

    // Returns the path of a file written into the temporary folder. The QFile closes on return,
    // which flushes the content before a card copies it.
    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(sources.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Encodes a real 4 by 4 picture, so where such a file is refused its bytes are not the reason.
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
    // A file that cannot be opened reads as empty, the same as an empty one. Comparing with
    // non-empty content therefore also proves that the file exists.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Pairs of row id and title straight from the table, ordered by id, so two calls can be
    // compared as whole lists to show that nothing changed.
    QList<QPair<QString, QString>> rows(const TAttachmentDescriptor& store)
    {
        QList<QPair<QString, QString>> out;
        for (const auto& r : f.db()
                                 .Select(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                             .arg(store.RowIdColumn(), store.TitleColumn(), store.Table))
                                 .rows)
            out << qMakePair(r[0].toString(), r[1].toString());
        return out;
    }

    // In the card that `press` opens from the list: the file button, `file` chosen (or a
    // file that is gone by the time it is copied, with `vanish`), then a save when the
    // card is still editing. A replace question is answered Yes.
    void store(TSelectAttachmentForm& list, QPushButton* press, const QString& file, bool vanish = false)
    {
        // The handler runs inside the click at the end of store, while the card is modal. The file
        // dialog's handler is registered in here, since that dialog opens only from the card's
        // ButtonClick.
        answers.onDialog([=, this](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            EXPECT_TRUE(formtest::ShowActive(&card));
            answers.onDialog([=](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(file);
                dialog.accept();
                // The dialog has already been accepted with the file present, but the card's code
                // has not yet resumed. The file is therefore chosen successfully and missing when
                // the copy is made.
                if (vanish) QFile::remove(file);
            });
            card.ZQDBComboEdit1->ButtonClick();
            // Editing is tested twice: a file refused at the choice may leave nothing to save, and
            // a save that fails leaves the record open, which the cancel button then ends.
            if (card.CardQuery->Editing()) formtest::Press(&card, Qt::Key_F8);
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(press, Qt::LeftButton);
        (void)list;
    }
    // Opens the employee's list by its button; `act` works in it.
    void inList(QToolButton* button, const std::function<void(TSelectAttachmentForm&)>& act)
    {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
        // being worked on as a list.
        answers.onDialog([=, this](QDialog& d) {
            auto& list = dynamic_cast<TSelectAttachmentForm&>(d);
            EXPECT_TRUE(formtest::ShowActive(&list));
            act(list);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Members are destroyed in reverse order: the form goes before the responder and before the
    // fixture whose database it uses.
    stafftest::StaffFixture f;
    ScopedResponder answers;
    std::unique_ptr<TEmployeeForm> form;
    QTemporaryDir sources;
};

TEST_F(EmployeeAttachments, DocumentsAndPicturesOfAnEmployee)
{
    inList(form->SpeedButton2, [&](TSelectAttachmentForm& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("员工电子文档保存浏览窗口"));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("工程部水电组 赵电工")) << "the department's path and the name";
        // Edit is pressed while the list is still empty. The message checked after the list closes
        // belongs to this step; the picture pass has no such click and expects no message.
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
        store(list, list.button_add, source(QStringLiteral("合同.doc"), "contract"));
        store(list, list.button_add, source(QStringLiteral("简历.pdf"), "resume"));
        EXPECT_EQ(list.Query.RecordCount(), 2);
    });
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("没有员工电子文档资料"));
    const auto documents = rows(EmployeeFileStore());
    ASSERT_EQ(documents.size(), 2);
    for (const auto& [id, title] : documents) EXPECT_TRUE(id.startsWith(QLatin1Char('F'))) << id.toStdString();
    EXPECT_NE(documents[0].first, documents[1].first) << "two stored within a second keep two files";
    // The rows come ordered by id, so finding the contract first also requires the id given later
    // to sort after the earlier one.
    EXPECT_EQ(read(attachments::PathOf(documents[0].first)), QByteArray("contract"));
    EXPECT_EQ(read(attachments::PathOf(documents[1].first)), QByteArray("resume"));
    EXPECT_EQ(f.db().SelectValue(QStringLiteral("SELECT FILE_ORDER FROM ZQ_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_TITLE_NAME = :T"),
                                 {{QStringLiteral("T"), QStringLiteral("简历.pdf")}})
                  .toInt(),
              2);

    answers.clear();
    inList(form->SpeedButton3, [&](TSelectAttachmentForm& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("员工图片资料保存浏览窗口"));
        // The extension is in mixed case: it must pass as a JPEG, and the title must keep the
        // spelling.
        store(list, list.button_add, source(QStringLiteral("照片.Jpeg"), jpeg()));
    });
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    const auto pictures = rows(EmployeePictureStore());
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures[0].first.startsWith(QLatin1Char('G')));
    EXPECT_EQ(pictures[0].second, QStringLiteral("照片.Jpeg"));
}

TEST_F(EmployeeAttachments, ARefusedOrFailedStoreKeepsTheOldFileAndTitle)
{
    struct Case {
        const char* name;
        const char* file;
        bool vanish;
        QStringList messages; // after the replace question
    };
    // The first case holds genuine JPEG bytes, so the refusal rests on the name, where the last
    // extension counts and not the inner .jpg. The second has a good name and fails later, at the
    // copy.
    const Case cases[] = {
        {"a text file named like a picture", "x.jpg.txt", false, {QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")}},
        {"a file gone before its copy", "y.jpg", true, {QStringLiteral("图片文件保存过程发生错误")}},
    };
    inList(form->SpeedButton3, [&](TSelectAttachmentForm& list) {
        store(list, list.button_add, source(QStringLiteral("门口.jpg"), jpeg()));
    });
    const auto before = rows(EmployeePictureStore());
    ASSERT_EQ(before.size(), 1);
    const QByteArray kept = read(attachments::PathOf(before[0].first));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // The Yes has to be queued before the list opens, because the replace question is asked
        // deep inside the nested handlers.
        answers.answerYes();
        inList(form->SpeedButton3, [&](TSelectAttachmentForm& list) {
            store(list, list.button_edit, source(QString::fromLatin1(c.file), jpeg()), c.vanish);
        });
        QStringList texts = answers.texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.takeFirst().startsWith(QStringLiteral("以前保存的图片文件"))) << "the replace question first";
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(rows(EmployeePictureStore()), before);
        EXPECT_EQ(read(attachments::PathOf(before[0].first)), kept);
        // Hidden files are counted too, so a leftover copy under a dot name would also make the
        // number 2.
        EXPECT_EQ(QDir(attachments::Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy left beside it";
    }
}

TEST_F(EmployeeAttachments, OneAttachmentsCopyGoesOnlyAfterItsRow)
{
    inList(form->SpeedButton2, [&](TSelectAttachmentForm& list) {
        store(list, list.button_add, source(QStringLiteral("合同.doc"), "contract"));
    });
    const auto before = rows(EmployeeFileStore());
    ASSERT_EQ(before.size(), 1);
    const QString copy = attachments::PathOf(before[0].first);
    ASSERT_TRUE(QFile::exists(copy));
    // SQLite takes the refusal inside the trigger body, while PostgreSQL needs a trigger function
    // created first. Either way the DELETE fails in the database, after the user has agreed to it.
    const bool sqlite = f.db().dialect() == zq::Dialect::Sqlite;
    if (sqlite) {
        f.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_FILE BEFORE DELETE ON ZQ_EMPLOYEE_MASTER_FILE_TABLE "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    } else {
        f.db().ExecRaw(QStringLiteral("CREATE FUNCTION KEEP_FILE() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; "
                                      "END $$ LANGUAGE plpgsql"));
        f.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_FILE BEFORE DELETE ON ZQ_EMPLOYEE_MASTER_FILE_TABLE FOR EACH ROW "
                                      "EXECUTE FUNCTION KEEP_FILE()"));
    }
    struct Case {
        const char* name;
        bool refused;
    };
    // The order matters: both cases work on the same row and copy. The refused delete must leave
    // them in place for the second case, which drops the trigger and deletes them.
    for (const Case c : {Case{"the row is refused: its copy stays", true}, Case{"the row goes, then its copy", false}}) {
        SCOPED_TRACE(c.name);
        // PostgreSQL requires the table's name in DROP TRIGGER, and SQLite does not accept it.
        if (!c.refused)
            f.db().ExecRaw(QStringLiteral("DROP TRIGGER KEEP_FILE") + (sqlite ? QString() : QStringLiteral(" ON ZQ_EMPLOYEE_MASTER_FILE_TABLE")));
        answers.clear();
        answers.answerYes();
        inList(form->SpeedButton2, [&](TSelectAttachmentForm& list) {
            formtest::Press(&list, Qt::Key_F7);
            formtest::Press(&list, Qt::Key_F12);
        });
        EXPECT_EQ(rows(EmployeeFileStore()).size(), c.refused ? 1 : 0);
        EXPECT_EQ(QFile::exists(copy), c.refused);
    }
}

} // namespace
