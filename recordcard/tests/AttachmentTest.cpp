#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TShowPictureForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/tests/RecordFixture.h"
#include "tests/support/TestRows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using rctest::Families;
using rctest::Repairs;
using zqtest::ScopedResponder;

// The document table of the test repairs, named outright for the tests that write or count its
// rows by SQL instead of through a descriptor.
const QString kDocuments = QStringLiteral("ZQ_TEST_DEMAND_FILE_TABLE");

// Holds what the attachment tests share: the owner record, the replaced desktop opener and the
// helpers that make source files, show a list and fill a card.
class Attachments : public rctest::RecordFixture {
protected:
    Attachments()
    {
        // The owner most tests attach to. Lists are opened for the record id A1; K1 is the number
        // the list helper passes along with it.
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        // The handler captures this fixture, so it must not stay installed after it; the
        // destructor puts the previous one back.
        previousShell_ = zq::SetShellOpenHandler([this](const zq::ShellOpenRequest& r) {
            // Recorded before the answer is given, so a request the desktop turns down still
            // counts as asked.
            opened << r.file;
            return desktopOpens;
        });
    }
    ~Attachments() override { zq::SetShellOpenHandler(previousShell_); }

    // Writes a source file into the scratch folder and returns its path. A second call with the
    // same name overwrites the first. The QFile closes as the function returns, so the content is
    // on disk before a dialog can pick it.
    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Encodes a 4 by 4 red image in the given format. The format is independent of the file name
    // the caller later uses, so a .gif name can carry PNG bytes.
    static QByteArray picture(const char* format)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    // A file that cannot be opened reads as empty, the same as an empty file; the callers
    // therefore compare against non-empty content, which a missing file cannot match.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Everything in the attachment folder, hidden files included.
    static QStringList folderEntries()
    {
        // Directories and hidden entries are listed too, so a leftover working copy shows up even
        // under a dotted name and breaks the comparisons with an exact list.
        return QDir(attachments::Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // (row id, title) of the rows of an attachment table.
    QList<QPair<QString, QString>> rowsOf(const TAttachmentDescriptor& store)
    {
        // The table and column names come from the descriptor, so the same query serves documents
        // and pictures. Sorting by row id keeps the result stable.
        QList<QPair<QString, QString>> out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                                .arg(store.RowIdColumn(), store.TitleColumn(), store.Table))
                                 .rows)
            out << qMakePair(r[0].toString(), r[1].toString());
        return out;
    }

    // Opens the attachment list of one owner record and hands it to the caller, who owns it. The
    // owner's fields and the add right are set between Create and showing, so they are in place
    // when the window comes up.
    std::unique_ptr<TSelectAttachmentForm> list(const TAttachmentDescriptor& store, const QString& owner)
    {
        auto form = std::make_unique<TSelectAttachmentForm>(store);
        form->Create();
        form->OwnerRecordId = owner;
        form->OwnerNumber = QStringLiteral("K1");
        form->OwnerHeading = QStringLiteral("东区一号楼101 张三");
        form->KeyCaption = QStringLiteral("报修编号");
        form->Rights.Add = true;
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }

    // Queues the card of a new row (or of the current one, `add` off) whose file button is
    // pressed; `file` answers the file dialog (empty: it is cancelled) and `more` runs in
    // the card afterwards, before it is closed.
    void storeThroughCard(ScopedResponder& answers, bool add, const QString& file,
                          std::function<void(TEditAttachmentForm&)> more = {})
    {
        // The handler runs after this function has returned, so the file name and `more` are
        // captured by value. The responder is held by reference and has to live until the list's
        // button has been pressed.
        answers.onDialog([=, &answers](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            // Expected for a new row and for an existing one alike. The flag `add` only words the
            // failure; which of the two happens is decided by the button the test presses
            // afterwards.
            EXPECT_EQ(card.CardQuery->Editing(), true) << (add ? "adding" : "editing");
            // Queued before the file button is pressed, because that press opens the modal dialog
            // and does not return until it is answered.
            answers.onDialog([file](QDialog& f) {
                if (file.isEmpty()) {
                    f.reject();
                    return;
                }
                static_cast<QFileDialog&>(f).selectFile(file);
                f.accept();
            });
            // No save is pressed in this helper. The tests that use it still expect the row and
            // its file to be stored, so choosing a file has to be enough by itself.
            card.ZQDBComboEdit1->ButtonClick();
            if (more) more(card);
            // A card still in edit here, for instance after a cancelled dialog or a refused
            // picture, is left by its cancel button so that no half-made row remains.
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
    }

    // The paths handed to the desktop opener, in order. Tests clear the list before an action
    // whose requests they want to count.
    QStringList opened;
    bool desktopOpens = true; // whether the desktop has a program for what is opened

private:
    // Removed together with its files when the fixture goes, so the source files need no clean-up
    // in the tests.
    QTemporaryDir sources_;
    zq::ShellOpenHandler previousShell_;
};

// Follows one document from the file dialog to the disk: the folder is created on demand, the file
// is called by the row's id, and the original name survives only as the row's title.
TEST_F(Attachments, TheFirstStoreMakesTheFolderBesideTheDatabaseAndNamesTheFileByItsRow)
{
    const QString folder = QDir(t.programFolder()).filePath(QStringLiteral("DataFile"));
    // Taken away first so that the store itself has to create it; the assertion below stops the
    // test if the folder is still there.
    QDir(folder).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(t.databaseFolder()).absolutePath()) << "beside the database folder";
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户报修电子文档保存浏览窗口"));
    ScopedResponder answers;
    storeThroughCard(answers, true, source(QStringLiteral("报价单.pdf"), "quote"));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    // Zero pending answers shows that both the card and its file dialog really opened; an answer
    // left over would mean that one of them was skipped.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();

    const auto rows = rowsOf(Repairs().FileStore());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].first.startsWith(QLatin1Char('B')));
    EXPECT_EQ(rows[0].second, QStringLiteral("报价单.pdf"));
    EXPECT_EQ(folderEntries(), QStringList{rows[0].first}) << "one file, under the row's id, nothing left beside it";
    EXPECT_EQ(read(attachments::PathOf(rows[0].first)), QByteArray("quote"));
    // The first document of a record takes the order number 1 without anyone typing it.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT FILE_ORDER FROM ") + kDocuments).toInt(), 1);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT CREATE_NAME FROM ") + kDocuments).toString(), QStringLiteral("测试员"));
    EXPECT_EQ(form->Query.RecordCount(), 1);
}

// Stores one picture per case and checks that the accepted ones become a row and the refused ones
// leave nothing but the message.
TEST_F(Attachments, PicturesMustBeBmpOrJpeg)
{
    struct Case {
        const char* name;
        const char* file;
        const char* format;
        bool stored;
    };
    // The accepted names cover small letters, capitals and both JPEG endings. The two refused
    // cases hold PNG bytes, so neither their name nor their content is of a kept kind.
    const Case cases[] = {
        {"jpeg in small letters", "门口.jpeg", "JPEG", true},
        {"JPG", "门口.JPG", "JPEG", true},
        {"bmp", "门口.bmp", "BMP", true},
        {"gif", "门口.gif", "PNG", false},
        {"no extension", "门口", "PNG", false},
    };
    const TAttachmentDescriptor store = Families().PictureStore();
    // The family member F1 is the owner of these pictures; the fixture's repair A1 belongs to
    // another module.
    rctest::AddRecord(t.db(), Families(), QStringLiteral("F1"), QStringLiteral("R1"), QStringLiteral("张三"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, so that the row count below speaks of this case alone.
        t.db().Exec(QStringLiteral("DELETE FROM ") + store.Table);
        auto form = list(store, QStringLiteral("F1"));
        ScopedResponder answers;
        storeThroughCard(answers, true, source(QString::fromUtf8(c.file), picture(c.format)));
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        const auto rows = rowsOf(store);
        if (c.stored) {
            EXPECT_TRUE(answers.texts().isEmpty());
            ASSERT_EQ(rows.size(), 1);
            // The title keeps the name exactly as chosen, letter case included: 门口.JPG is not
            // turned into 门口.jpg.
            EXPECT_EQ(rows[0].second, QString::fromUtf8(c.file));
        } else {
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")});
            EXPECT_TRUE(rows.isEmpty());
        }
    }
}

// Takes one document through viewing and exporting while its file exists, then removes the file
// behind the row's back and repeats both. The first half proves that the later refusals come from
// the missing file and not from the buttons.
TEST_F(Attachments, ViewingOrExportingAMissingFileSaysSoWithItsTitle)
{
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    ScopedResponder answers;
    storeThroughCard(answers, true, source(QStringLiteral("合同.doc"), "contract"));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    const auto rows = rowsOf(Repairs().FileStore());
    ASSERT_EQ(rows.size(), 1);

    // Present: viewed with the desktop's program, as a copy under its own name.
    answers.clear();
    // Choice 1 of the window behind the find button views the document, choice 2 exports it.
    answers.onDialog(rctest::SortBy(1));
    QTest::mouseClick(form->button_find, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("合同.doc"));
    EXPECT_EQ(read(opened[0]), QByteArray("contract"));
    // and exported where the user says.
    QTemporaryDir out;
    // Deliberately not the title 合同.doc: the copy must land where the dialog says and not under
    // the suggested name.
    const QString target = QDir(out.path()).filePath(QStringLiteral("副本.doc"));
    answers.clear();
    answers.onDialog(rctest::SortBy(2)).onDialog([&](QDialog& d) {
        // The dialog has to open with the title as its suggestion. The last section after the
        // slash is compared, so the folder it starts in does not matter.
        EXPECT_EQ(static_cast<QFileDialog&>(d).selectedFiles().value(0).section(u'/', -1), QStringLiteral("合同.doc"));
        static_cast<QFileDialog&>(d).selectFile(target);
        d.accept();
    });
    QTest::mouseClick(form->button_find, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("电子文档成功导出到：") + target});
    EXPECT_EQ(read(target), QByteArray("contract"));

    // Only the stored file goes; its row stays in the table, which is the state both choices must
    // now report.
    ASSERT_TRUE(QFile::remove(attachments::PathOf(rows[0].first)));
    for (int choice : {1, 2}) {
        SCOPED_TRACE(choice == 2 ? "export" : "view");
        answers.clear();
        // Cleared so that an empty list afterwards means that this round asked the desktop for
        // nothing.
        opened.clear();
        answers.onDialog(rctest::SortBy(choice));
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("\"合同.doc\"电子文档不存在")});
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(rowsOf(Repairs().FileStore()).size(), 1) << "the row stays";
    }
}

// Presses the file button on a row that already has a file. Declining must change nothing, and
// accepting must put the new content under the same row id with the new title.
TEST_F(Attachments, ReplacingAFileAsksFirstAndLeavesOnlyTheNewCopy)
{
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    ScopedResponder answers;
    storeThroughCard(answers, true, source(QStringLiteral("a.txt"), "old"));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    // value(0) yields an empty pair when no row was stored, so the next line fails the test
    // instead of the index running out of range.
    const QString id = rowsOf(Repairs().FileStore()).value(0).first;
    ASSERT_FALSE(id.isEmpty());

    struct Case {
        const char* name;
        MessageAnswer answer;
        const char* title;
        const char* content;
    };
    // The order matters, as both cases work on the same row: the declined one leaves a.txt in
    // place, and the accepted one then expects a question that still names a.txt. Swapped, the
    // second question would name b.txt.
    const Case cases[] = {{"declined", MessageAnswer::No, "a.txt", "old"}, {"accepted", MessageAnswer::Yes, "b.txt", "new"}};
    const QString replacement = source(QStringLiteral("b.txt"), "new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        answers.answer(c.answer);
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            // The file dialog is expected after a yes only. Queued for the declined case as well,
            // its answer would stay unused and fail the check for pending answers.
            if (c.answer == MessageAnswer::Yes)
                answers.onDialog([&](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(replacement);
                    f.accept();
                });
            card.ZQDBComboEdit1->ButtonClick();
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("以前保存的电子文档\"a.txt\"将被新选的电子文档替换，是否继续 ?")});
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // The id is the same as before the replacement, so the row was updated and not deleted and
        // added again.
        EXPECT_EQ(rowsOf(Repairs().FileStore()), (QList<QPair<QString, QString>>{{id, QString::fromLatin1(c.title)}}));
        EXPECT_EQ(read(attachments::PathOf(id)), QByteArray(c.content));
        // Exactly one entry: neither the old content nor a working copy is left under another
        // name.
        EXPECT_EQ(folderEntries(), QStringList{id});
    }
}

// Each way a store can fail leaves the row and the stored file as they were: no new row,
// no half-written file, no stray copy in the folder.
TEST_F(Attachments, AFailedStoreLeavesTheRowAndTheFileAsTheyWere)
{
    struct Case {
        const char* name;
        bool replacing;         // a stored file is being replaced, else a new row is added
        bool cancelDialog;      // the file dialog is left without a file
        bool sourceGoes;        // the chosen file is gone before it is copied
        bool folderBlocked;     // a file stands where the folder should be
        bool folderReadOnly;    // the folder takes no new file (not for the superuser)
        // The text expected after any question. Empty means no message, and the word "folder"
        // stands for the message that contains the folder's path, which is not known until the
        // test runs.
        const char* message;
    };
    const Case cases[] = {
        {"cancelled dialog, new row", false, true, false, false, false, ""},
        {"cancelled dialog, replacing", true, true, false, false, false, ""},
        {"failed copy, new row", false, false, true, false, false, "电子文档保存过程发生错误"},
        {"failed copy, replacing", true, false, true, false, false, "电子文档保存过程发生错误"},
        {"read-only folder, replacing", true, false, false, false, true, "电子文档保存过程发生错误"},
        {"no folder to be had", false, false, false, true, false, "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folderReadOnly && geteuid() == 0) continue; // permissions do not bind the superuser
        t.db().Exec(QStringLiteral("DELETE FROM ") + kDocuments);
        // Each case starts without a folder. Both calls are needed, since the path may hold a real
        // folder or the plain file with which a case blocks it.
        QDir(attachments::Folder()).removeRecursively();
        QFile::remove(attachments::Folder());
        auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
        ScopedResponder answers;
        QString id;
        // The replacing cases first store a.txt in the normal way, so there is a row and a file
        // that can be compared afterwards.
        if (c.replacing) {
            storeThroughCard(answers, true, source(QStringLiteral("a.txt"), "old"));
            QTest::mouseClick(form->button_add, Qt::LeftButton);
            id = rowsOf(Repairs().FileStore()).value(0).first;
            ASSERT_FALSE(id.isEmpty());
            answers.clear();
            // Answers the question whether the old document may be replaced, so that the case
            // reaches the step that is meant to fail.
            answers.answerYes();
        }
        // With a plain file of that name in the way the folder cannot be created. The file is
        // closed at the end of the block, before the card is opened.
        if (c.folderBlocked) {
            QFile blocker(attachments::Folder());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        // Read and search rights without write: the stored file can still be opened, but no new
        // entry can be made in the folder.
        if (c.folderReadOnly) QFile::setPermissions(attachments::Folder(), QFile::ReadOwner | QFile::ExeOwner);
        const QString chosen = source(QStringLiteral("b.txt"), "new");
        if (c.sourceGoes) {
            // The dialog hands back a file that is gone by the time it is copied.
            answers.onDialog([&](QDialog& d) {
                auto& card = dynamic_cast<TEditAttachmentForm&>(d);
                ASSERT_TRUE(rctest::Activate(&card));
                answers.onDialog([&](QDialog& f) {
                    // The file must still exist while the dialog selects and accepts it. It is
                    // removed straight after the acceptance, which leaves the card with a path
                    // that leads nowhere.
                    static_cast<QFileDialog&>(f).selectFile(chosen);
                    f.accept();
                    QFile::remove(chosen);
                });
                card.ZQDBComboEdit1->ButtonClick();
                if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            });
        } else {
            storeThroughCard(answers, !c.replacing, c.cancelDialog ? QString() : chosen);
        }
        QTest::mouseClick(c.replacing ? form->button_edit : form->button_add, Qt::LeftButton);
        // Write permission is given back before the checks, since without it the next case could
        // not clear the folder.
        QFile::setPermissions(attachments::Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString message = QString::fromUtf8(c.message);
        QStringList texts = answers.texts();
        if (c.replacing) texts.removeFirst(); // the question
        if (message == QLatin1String("folder"))
            EXPECT_EQ(texts, QStringList{QStringLiteral("文件夹 ") + attachments::Folder() + QStringLiteral(" 建立过程发生错误")});
        else
            EXPECT_EQ(texts, message.isEmpty() ? QStringList() : QStringList{message});
        if (c.replacing) {
            // Id, title, content and folder listing are all compared, because a failed replacement
            // could damage any one of them alone: a new title over the old file, or the old title
            // over a cut-off copy.
            EXPECT_EQ(rowsOf(Repairs().FileStore()), (QList<QPair<QString, QString>>{{id, QStringLiteral("a.txt")}}));
            EXPECT_EQ(read(attachments::PathOf(id)), QByteArray("old"));
            EXPECT_EQ(folderEntries(), QStringList{id});
        } else {
            EXPECT_TRUE(rowsOf(Repairs().FileStore()).isEmpty()) << "no row without its file";
            // In the blocked case the path is a plain file, so there is no folder to list.
            if (!c.folderBlocked) {
                EXPECT_TRUE(folderEntries().isEmpty());
            }
        }
        // The list must not be left in edit either, or its next action would start on an
        // unfinished row.
        EXPECT_FALSE(form->Query.Editing());
        // Clears away the blocking file. A real folder is not removed by this call and is dealt
        // with at the start of the next case.
        QFile::remove(attachments::Folder());
    }
}

// Freezes the clock so that two modules draw the same time stamp, and checks that the second store
// moves on to another id instead of overwriting the first file.
TEST_F(Attachments, TwoModulesStoringInOneSecondNeverShareAFile)
{
    // The family documents here take the repair documents' letter, as the repair,
    // complaint, security and parking documents all do.
    TAttachmentDescriptor other = Families().FileStore();
    // Gives both stores the same leading letter. With different letters the ids would differ
    // anyway and the test would prove nothing.
    other.RowIdPrefix = QStringLiteral("B");
    // A family member of the same record id as the repair, so that both lists take A1.
    rctest::AddRecord(t.db(), Families(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("张三"));
    const QDateTime second = QDateTime::currentDateTime();
    ScopedResponder answers;
    QStringList ids;
    int n = 0;
    for (const TAttachmentDescriptor& store : {Repairs().FileStore(), other}) {
        auto form = list(store, QStringLiteral("A1"));
        // Set after the list is shown and before its add button is pressed, so the id of the new
        // row is drawn from the fixed second.
        form->Query.Clock = [second] { return second; };
        ++n;
        storeThroughCard(answers, true, source(QStringLiteral("f%1.txt").arg(n), QByteArray::number(n)));
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        // One row in each store: the two rows lie in different tables, so neither table by itself
        // shows the clash. The shared folder does.
        ASSERT_EQ(rowsOf(store).size(), 1);
        ids << rowsOf(store)[0].first;
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The id is the letter followed by the two-digit year, month, day, hour, minute and second:
    // noon on 1 January 2024 gives B240101120000.
    EXPECT_EQ(ids[0], QStringLiteral("B") + second.toString(QStringLiteral("yyMMddHHmmss")));
    EXPECT_NE(ids[0], ids[1]) << "the second store passes over the stamp whose file is there";
    // Both contents are read back, since different ids alone would not show that the first file
    // was left untouched.
    EXPECT_EQ(read(attachments::PathOf(ids[0])), QByteArray("1"));
    EXPECT_EQ(read(attachments::PathOf(ids[1])), QByteArray("2"));
}

// A stored file is a file of the shared folder: another workstation's clerk opens it as the
// user's mask (umask) allows any new file, never a program to run, whatever the source was.
TEST_F(Attachments, AStoredFileTakesTheUsersMask)
{
    struct Case {
        const char* name;
        mode_t mask;
        // The mask's bits taken away from 0666: 022 leaves 0644, 002 leaves 0664 and 077 leaves
        // 0600. No execute bit appears in any of them.
        mode_t stored;
    };
    const Case cases[] = {
        {"the usual mask", 022, 0644},
        {"a group that shares the folder", 002, 0664},
        {"a private user", 077, 0600},
    };
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    const QString program = source(QStringLiteral("说明.sh"), "#!/bin/sh");
    // The source is readable and executable for everyone (0755), so a store that carried the
    // source's permissions over would fail every case.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ") + kDocuments);
        QDir(attachments::Folder()).removeRecursively();
        // The rows were deleted by SQL behind the open list, which has to read the table again
        // before the next add.
        form->RefreshQuery();
        // The mask belongs to the whole process. It is changed just around the click and put back
        // before the first assertion that could leave the test.
        const mode_t before = ::umask(c.mask);
        ScopedResponder answers;
        storeThroughCard(answers, true, program);
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        ::umask(before);
        const QString id = rowsOf(Repairs().FileStore()).value(0).first;
        ASSERT_FALSE(id.isEmpty());
        struct stat st {};
        // Asks the system directly for the mode bits; encodeName turns the path into the bytes the
        // file system uses.
        ASSERT_EQ(::stat(QFile::encodeName(attachments::PathOf(id)).constData(), &st), 0);
        // The mask 0777 drops the file type bits, which st_mode also carries. A failure prints the
        // mode in octal, to be read against the table.
        EXPECT_EQ(st.st_mode & 0777, c.stored) << std::oct << (st.st_mode & 0777);
    }
}

// Stores one document and then rewrites its title by SQL, so titles can be tried that no file
// dialog would return. Viewing must make a copy whose name is one plain part of the title, in a
// folder of the user's own.
TEST_F(Attachments, BrowsingCopiesUnderTheTitlesOwnNameIntoAPrivateFolder)
{
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    ScopedResponder answers;
    storeThroughCard(answers, true, source(QStringLiteral("x"), "secret"));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    const QString id = rowsOf(Repairs().FileStore()).value(0).first;
    ASSERT_FALSE(id.isEmpty());

    struct Case {
        const char* name;
        const char* title;
        const char* copiedAs; // empty: the row id
    };
    // The last part after a slash or a backslash counts: ../../x becomes x, and ..\..\y becomes y
    // although a backslash is an ordinary character in a Unix file name. Of two dots nothing
    // usable is left, so the row id is the name.
    const Case cases[] = {
        {"a plain name", "报价.sh", "报价.sh"},
        {"climbing out with slashes", "../../x", "x"},
        {"climbing out with backslashes", "..\\..\\y", "y"},
        {"nothing but dots", "..", ""},
    };
    QString folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("UPDATE ") + kDocuments + QStringLiteral(" SET FILE_TITLE_NAME = :T"),
                    {{QStringLiteral("T"), QString::fromUtf8(c.title)}});
        // Makes the open list read the title just written by SQL.
        form->RefreshQuery();
        opened.clear();
        answers.clear();
        answers.onDialog(rctest::SortBy(1));
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1);
        const QFileInfo copy(opened[0]);
        EXPECT_EQ(copy.fileName(), QString::fromUtf8(c.copiedAs).isEmpty() ? id : QString::fromUtf8(c.copiedAs));
        // The first case fixes the folder and the later ones are held to it.
        if (folder.isEmpty()) folder = copy.absolutePath();
        EXPECT_EQ(copy.absolutePath(), folder) << "always the one private folder";
        // The copy must not be made in the shared attachment folder itself, where it would lie
        // among the stored files.
        EXPECT_NE(folder, QFileInfo(attachments::Folder()).absoluteFilePath());
        EXPECT_EQ(read(opened[0]), QByteArray("secret"));
        // The first title ends in .sh: even then the copy must not be executable, nor readable by
        // the group or by others.
        EXPECT_FALSE(copy.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
        EXPECT_FALSE(copy.permissions() & (QFile::ReadOther | QFile::ReadGroup));
    }
    EXPECT_FALSE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ExeOther)) << "the folder is the user's alone";
    // Where a copy made with the raw title ../../x would have landed, two levels above the private
    // folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("../../x"))));
}

// A record goes with its attachment rows in one transaction, and their files only after it.
// A stored row id that is not a plain file name never reaches a file: viewing and
// exporting say the document is missing, and deleting the row touches no file outside the
// folder.
TEST_F(Attachments, AStoredIdThatIsNotAPlainNameIsRefused)
{
    // Nothing has been stored in this test yet, so the folder has to be made before files are laid
    // into it.
    ASSERT_TRUE(attachments::EnsureFolder());
    // The attachment folder lies directly in the program folder, so the id ../victim would lead
    // from it to exactly this file.
    const QString victim = QDir(t.programFolder()).filePath(QStringLiteral("victim"));
    const QString inside = attachments::Folder() + QStringLiteral("/sub");
    ASSERT_TRUE(QDir().mkpath(inside));
    // These files really exist at the places the ids ../victim, sub/x and .hidden point to. A
    // refusal can therefore not be mistaken for a file that is simply missing.
    for (const QString& path : {victim, inside + QStringLiteral("/x"), attachments::Folder() + QStringLiteral("/.hidden")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Ways to leave the plain form: climbing up, a subfolder with either slash, a leading dot, the
    // two directory names and a Windows drive prefix.
    const char* const ids[] = {"../victim", "sub/x", "sub\\x", ".hidden", "..", ".", "C:victim"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        const QString rowId = QString::fromLatin1(id);
        // The helpers are asked one by one before the windows are, so a failure tells which of
        // them let the id through.
        EXPECT_FALSE(attachments::IsPlainId(rowId));
        EXPECT_TRUE(attachments::PathOf(rowId).isEmpty());
        EXPECT_FALSE(attachments::Exists(rowId));
        EXPECT_FALSE(attachments::Remove(rowId));
        EXPECT_TRUE(attachments::BrowseCopy(rowId, QStringLiteral("a.txt")).isEmpty());
        t.db().Exec(QStringLiteral("DELETE FROM ") + kDocuments);
        // Written by SQL, since a row added through the card gets an id made by the program.
        zqtest::InsertRow(t.db(), kDocuments,
                          {{QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("A1")},
                           {QStringLiteral("FILE_RECORD_ID"), rowId},
                           {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("a.txt")}});
        auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
        for (int choice : {1, 2}) {
            ScopedResponder answers;
            opened.clear();
            answers.onDialog(rctest::SortBy(choice));
            QTest::mouseClick(form->button_find, Qt::LeftButton);
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("\"a.txt\"电子文档不存在")});
            EXPECT_TRUE(opened.isEmpty());
        }
        // Deleting is confirmed with yes and the row disappears, although its id leads to no file
        // that could be removed.
        ScopedResponder answers;
        answers.answerYes();
        QTest::mouseClick(form->button_delete, Qt::LeftButton);
        EXPECT_EQ(form->Query.RecordCount(), 0) << "the row goes";
    }
    // Checked after all ids have been viewed, exported and deleted, so a removal by any of them
    // shows here.
    for (const QString& path : {victim, inside + QStringLiteral("/x"), attachments::Folder() + QStringLiteral("/.hidden")})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    // The counterpart: an id in the form the stores produce must pass, otherwise a check that
    // refuses everything would satisfy this test.
    EXPECT_TRUE(attachments::IsPlainId(QStringLiteral("B240101120000")));
}

// Deletes a repair that has two documents, once freely and twice with a table that refuses
// deletes. Either the record, its rows and both files are gone, or all of them are still there.
TEST_F(Attachments, ARecordGoesWithItsAttachmentsOrNotAtAll)
{
    struct Case {
        const char* name;
        const char* refusedTable; // deletes from it fail; empty: none
        bool deleted;
        // Empty means that nothing is said after the confirmation; null leaves the text unchecked,
        // as for the refusal of the record itself.
        const char* message;
    };
    const Case cases[] = {
        {"nothing refused", "", true, ""},
        {"the attachment rows refused", "ZQ_TEST_DEMAND_FILE_TABLE", false, "该客户报修的电子文档记录删除过程发生错误"},
        {"the record itself refused", "ZQ_TEST_DEMAND_TABLE", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record and rows are rebuilt for every case, since the first one really deletes them.
        t.db().Exec(QStringLiteral("DELETE FROM ") + kDocuments);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_TEST_DEMAND_TABLE"));
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        ASSERT_TRUE(attachments::EnsureFolder());
        for (const char* id : {"B1", "B2"}) {
            zqtest::InsertRow(t.db(), kDocuments,
                              {{QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("A1")},
                               {QStringLiteral("FILE_RECORD_ID"), QString::fromLatin1(id)},
                               {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("a.txt")}});
            // Empty files are enough here, because the test asks whether they exist and not what
            // they contain.
            QFile f(attachments::PathOf(QString::fromLatin1(id)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString refused = QString::fromLatin1(c.refusedTable);
        // Installs a trigger that makes deletes from the named table fail, which is how the middle
        // of the transaction is brought to an error.
        if (!refused.isEmpty()) rctest::RefuseDeletes(t.db(), refused);
        std::unique_ptr<TZQQuery> records = OpenRecords(Repairs());
        ASSERT_EQ(records->RecordCount(), 1);
        ScopedResponder answers;
        answers.answerYes();
        // Starts as false and stays so when the deletion ends in an exception before the
        // assignment.
        bool deleted = false;
        Guarded(nullptr, [&] { deleted = DeleteRecordWithAttachments(Repairs(), *records); });
        EXPECT_EQ(deleted, c.deleted);
        if (c.message) {
            const QString message = QString::fromUtf8(c.message);
            QStringList texts = answers.texts();
            texts.removeFirst(); // the confirmation
            EXPECT_EQ(texts, message.isEmpty() ? QStringList() : QStringList{message});
        }
        // One record stands for two attachment rows, hence 2 * left below. In the last case the
        // attachment rows accept deletes but must still number two, so their deletion has to be
        // undone along with the record's.
        const int left = c.deleted ? 0 : 1;
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_DEMAND_TABLE")).toInt(), left);
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + kDocuments).toInt(), 2 * left);
        // The files must survive a refused deletion, so they may not be removed until the
        // transaction has gone through.
        EXPECT_EQ(attachments::Exists(QStringLiteral("B1")), !c.deleted);
        EXPECT_EQ(attachments::Exists(QStringLiteral("B2")), !c.deleted);
        EXPECT_EQ(records->RecordCount(), left) << "the window shows what the table holds";
        // The trigger would otherwise refuse the clearing deletes at the start of the next case.
        // SQLite drops a trigger by its name alone, while the other dialect also wants the table.
        if (!refused.isEmpty()) {
            if (t.db().dialect() == zq::Dialect::Sqlite)
                t.db().ExecRaw(QStringLiteral("DROP TRIGGER REFUSE_DELETE_") + refused);
            else
                t.db().ExecRaw(QStringLiteral("DROP TRIGGER REFUSE_DELETE_%1 ON %1").arg(refused));
        }
    }
}

// What a module's attachment options change: the list's name and column order, and the
// texts of a record-less window, an empty list and a failed delete of a record's rows.
TEST_F(Attachments, TheModulesOptionsNameTheListOrderItsColumnsAndWordItsRefusals)
{
    struct Case {
        const char* name;
        bool pictures;
        bool options;
        const char* listName;
        const char* firstColumn;
        // Three texts for three situations: a window opened without a record, a list without rows,
        // and a record whose attachment rows could not be deleted.
        const char* noRecord;
        const char* emptyList;
        const char* deleteFailure;
    };
    // The first two cases use the wording the engine builds from the module's own name; the third
    // replaces every one of these values with its own.
    const Case cases[] = {
        {"documents as the engine has them", false, false, "SelectTestDemandFileForm", "FILE_ORDER",
         "没有客户报修记录,不能有客户报修电子文档", "没有客户报修电子文档资料", "该客户报修的电子文档记录删除过程发生错误"},
        {"pictures as the engine has them", true, false, "SelectTestDemandPictureForm", "PICTURE_ORDER",
         "没有客户报修记录,不能有客户报修图片资料", "没有客户报修图片资料", "该客户报修的图片记录删除过程发生错误"},
        {"the module's own", true, true, "SelectFamilyPictureForm", "PICTURE_TITLE_NAME", "没有客户报修,不能有客户报修图片",
         "没有图片", "图片删不掉"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordCardDescriptor d = Repairs();
        // Set before the store is built below, because the store is made from the descriptor and
        // takes the options from there.
        if (c.options) {
            d.PictureOptions.ListName = QStringLiteral("SelectFamilyPictureForm");
            d.PictureOptions.ColumnOrder = {QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("PICTURE_ORDER")};
            d.PictureOptions.NoRecordText = [] { return QStringLiteral("没有客户报修,不能有客户报修图片"); };
            d.PictureOptions.EmptyListText = [] { return QStringLiteral("没有图片"); };
            d.PictureOptions.DeleteFailureText = [] { return QStringLiteral("图片删不掉"); };
        }
        const TAttachmentDescriptor store = c.pictures ? d.PictureStore() : d.FileStore();
        EXPECT_EQ(store.NoRecordText(), QString::fromUtf8(c.noRecord));
        EXPECT_EQ(store.DeleteFailureText(), QString::fromUtf8(c.deleteFailure));

        std::unique_ptr<TSelectAttachmentForm> form = list(store, QStringLiteral("A1"));
        EXPECT_EQ(form->objectName(), QString::fromLatin1(c.listName));
        // The first field shows the column order: by default the order number leads, while the
        // module's own ColumnOrder puts the title first.
        EXPECT_EQ(form->Query.Fields().front()->FieldName(), QString::fromLatin1(c.firstColumn));
        ScopedResponder answers;
        // A1 has no attachments in this test, so pressing edit finds no row and brings up the text
        // for an empty list.
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.emptyList)});
    }
}

// The card's "序号" input is the module's: its width and its most digits; what is typed
// there over a row's order is stored.
TEST_F(Attachments, TheCardsOrderInputIsTheModulesAndWritesTheRowsOrder)
{
    struct Case {
        const char* name;
        bool pictures;
        int width;
        int length;
        const char* typed;
        int stored;
    };
    // Width 0 means that the card has no input and the row keeps its order 1. With five digits
    // allowed, typing 1234567 stops at 12345; 37 fits into four digits and is stored as typed.
    const Case cases[] = {
        {"no input", false, 0, 0, "", 1},
        {"documents, five digits", false, 158, 5, "1234567", 12345},
        {"pictures, four digits", true, 102, 4, "37", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordCardDescriptor d = Repairs();
        // A reference into the descriptor, so the two settings below are in it when the store is
        // built from it.
        TAttachmentOptions& options = c.pictures ? d.PictureOptions : d.FileOptions;
        options.OrderInputWidth = c.width;
        options.OrderInputLength = c.length;
        const TAttachmentDescriptor store = c.pictures ? d.PictureStore() : d.FileStore();
        t.db().Exec(QStringLiteral("DELETE FROM ") + store.Table);
        // The row comes with a title and the order 1 but without a file on disk; changing the
        // order must not need the file.
        zqtest::InsertRow(t.db(), store.Table,
                          {{store.RowIdColumn(), QStringLiteral("Y1")},
                           {QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("A1")},
                           {store.TitleColumn(), QStringLiteral("门.jpg")},
                           {store.OrderColumn(), qint64(1)}});
        auto form = list(store, QStringLiteral("A1"));
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            // An assertion, not an expectation: the input exists exactly when a width is given,
            // and the lines below rely on that.
            ASSERT_EQ(card.OrderEditor != nullptr, c.width > 0);
            if (card.OrderEditor) {
                EXPECT_EQ(card.OrderEditor->width(), c.width);
                EXPECT_EQ(card.OrderEditor->text(), QStringLiteral("1"));
                card.OrderEditor->setFocus();
                // Selecting the old number lets the typed digits replace it; without this the 1
                // already there would stay among them.
                card.OrderEditor->selectAll();
                formtest::TypeText(card.OrderEditor, QString::fromLatin1(c.typed));
            }
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        });
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        // No condition on the row is needed, as the table was emptied and holds the single row of
        // this case.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT %1 FROM %2").arg(store.OrderColumn(), store.Table)).toInt(), c.stored);
    }
}

// Pictures of one order number list by their names (rooms, employees, buildings and every
// record module share the order); documents likewise.
TEST_F(Attachments, RowsOfOneOrderNumberListByTheirNames)
{
    for (bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "pictures" : "documents");
        const TAttachmentDescriptor store = pictures ? Repairs().PictureStore() : Repairs().FileStore();
        t.db().Exec(QStringLiteral("DELETE FROM ") + store.Table);
        // Written in the reverse of the order they list in.
        const char* const rows[][3] = {{"Y1", "c.jpg", "1"}, {"Y2", "b.jpg", "1"}, {"Y3", "z.jpg", "0"}, {"Y4", "a.jpg", "1"}};
        // Each entry is row id, title and order number. z.jpg carries 0 and must come first in
        // spite of its name, which shows that the number goes before the name; the three rows
        // numbered 1 then sort as a, b, c.
        for (const auto& r : rows)
            zqtest::InsertRow(t.db(), store.Table,
                              {{store.RowIdColumn(), QString::fromLatin1(r[0])},
                               {QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("A1")},
                               {store.TitleColumn(), QString::fromLatin1(r[1])},
                               {store.OrderColumn(), qint64(QByteArray(r[2]).toInt())}});
        auto form = list(store, QStringLiteral("A1"));
        QStringList listed;
        for (int row = 0; row < form->Query.RecordCount(); ++row)
            listed << form->Query.CellText(row, form->Query.FieldByName(store.TitleColumn()));
        EXPECT_EQ(listed, QStringList({"z.jpg", "a.jpg", "b.jpg", "c.jpg"}));
        // The end of the SQL text is compared as well, so the sorting is known to be done by the
        // database and by these two columns.
        EXPECT_TRUE(form->Query.SQL().endsWith(pictures ? QStringLiteral(" ORDER BY PICTURE_ORDER,PICTURE_TITLE_NAME")
                                                        : QStringLiteral(" ORDER BY FILE_ORDER,FILE_TITLE_NAME")))
            << form->Query.SQL().toStdString();
    }
}

// 保存 on a card whose row has no file chosen yet refuses and keeps the card editing; nothing
// is written.
TEST_F(Attachments, SavingWithoutAChosenFileIsRefusedAndStaysInEdit)
{
    struct Case {
        const char* name;
        bool pictures;
        const char* message;
    };
    const Case cases[] = {{"documents", false, "必须选择要保存的电子文档"}, {"pictures", true, "必须选择要保存的图片文件"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TAttachmentDescriptor store = c.pictures ? Repairs().PictureStore() : Repairs().FileStore();
        t.db().Exec(QStringLiteral("DELETE FROM ") + store.Table);
        auto form = list(store, QStringLiteral("A1"));
        ScopedResponder answers;
        // Filled in while the card is open and checked after the click, when the card no longer
        // exists.
        bool editing = false;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            ASSERT_TRUE(card.CardQuery->Editing());
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // Read before the cancel button is pressed, since cancelling ends the edit and would
            // hide whether the refused save had kept it.
            editing = card.CardQuery->Editing();
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(editing) << "the card stays in edit";
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        // The row begun by the add button was never posted: after the refusal and the cancel the
        // table is as empty as before.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + store.Table).toInt(), 0);
    }
}

// Viewing on an empty list: the pictures say there are none, the documents do nothing.
TEST_F(Attachments, OnAnEmptyListOnlyThePicturesSayThereIsNothingToView)
{
    for (bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "pictures" : "documents");
        auto form = list(pictures ? Repairs().PictureStore() : Repairs().FileStore(), QStringLiteral("A1"));
        ScopedResponder answers;
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), pictures ? QStringList{QStringLiteral("没有保存的图片")} : QStringList{});
        // The window offering to view or export must not open in either case. No answer is queued
        // for it.
        EXPECT_TRUE(answers.dialogs().filter(QStringLiteral("操作选择")).isEmpty());
    }
}

// A viewer's list: its own order, a column left out.
TEST_F(Attachments, AListOrdersItsOwnWayAndLeavesOutWhatTheModuleSays)
{
    // The ids rise along with the order numbers, so the usual order would give Y1, Y2, Y3 and the
    // module's own, by descending id, has to give the reverse.
    for (const auto& [id, title, order] : {std::tuple{"Y1", "乙.pdf", 1}, std::tuple{"Y2", "甲.pdf", 2}, std::tuple{"Y3", "丙.pdf", 3}})
        zqtest::InsertRow(t.db(), kDocuments,
                          {{QStringLiteral("FILE_RECORD_ID"), QString::fromLatin1(id)},
                           {QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("A1")},
                           {QStringLiteral("FILE_TITLE_NAME"), QString::fromUtf8(title)},
                           {QStringLiteral("FILE_ORDER"), qint64(order)}});
    TRecordCardDescriptor d = Repairs();
    d.FileOptions.OrderText = QStringLiteral(" ORDER BY FILE_RECORD_ID DESC");
    d.FileOptions.LeftOutColumns = {QStringLiteral("FILE_ORDER")};
    auto form = list(d.FileStore(), QStringLiteral("A1"));
    QStringList ids;
    for (int row = 0; row < form->Query.RecordCount(); ++row)
        ids << form->Query.CellText(row, form->Query.FieldByName(QStringLiteral("FILE_RECORD_ID")));
    EXPECT_EQ(ids, QStringList({"Y3", "Y2", "Y1"}));
    // A left-out column is still a field of the query and can be looked up by name; it is just not
    // visible in the list.
    EXPECT_FALSE(form->Query.FieldByName(QStringLiteral("FILE_ORDER")).Visible);
    EXPECT_TRUE(form->Query.FieldByName(QStringLiteral("FILE_TITLE_NAME")).Visible);
}

// With the opener's dataset the list walks it: each step shows the attachments of the record
// reached, and the ends say so. Without one there are no walking buttons.
TEST_F(Attachments, AListWalksItsOwnersDatasetAndSaysWhereItEnds)
{
    rctest::AddDemand(t.db(), QStringLiteral("A2"), QStringLiteral("R2"), QStringLiteral("K2"));
    rctest::AddDemand(t.db(), QStringLiteral("A3"), QStringLiteral("R3"), QStringLiteral("K3"));
    for (const char* owner : {"A1", "A2", "A3"})
        zqtest::InsertRow(t.db(), kDocuments,
                          {{QStringLiteral("FILE_RECORD_ID"), QStringLiteral("Y") + QString::fromLatin1(owner)},
                           {QStringLiteral("DEMAND_RECORD_ID"), QString::fromLatin1(owner)},
                           {QStringLiteral("FILE_TITLE_NAME"), QString::fromLatin1(owner) + QStringLiteral(".pdf")},
                           {QStringLiteral("FILE_ORDER"), qint64(1)}});
    // The list helper sets no owner dataset, so the button for the first record must not exist at
    // all.
    EXPECT_EQ(list(Repairs().FileStore(), QStringLiteral("A1"))->findChild<QPushButton*>(QStringLiteral("button1_first")), nullptr);

    std::unique_ptr<TZQQuery> demands = OpenRecords(Repairs());
    // Moves the opener to its second record, so the first display can tell the current record from
    // the first one.
    demands->Next();
    TSelectAttachmentForm form(Repairs().FileStore());
    form.Create();
    // Given before the window is shown; the owner's id and number are not filled in here, because
    // the list takes them from this dataset.
    form.OwnerDataSet = demands.get();
    ASSERT_TRUE(formtest::ShowActive(&form));
    auto shown = [&] { return form.Query.FieldByName(QStringLiteral("FILE_TITLE_NAME")).AsString(); };
    EXPECT_EQ(shown(), QStringLiteral("A2.pdf")) << "the opener's current record first";
    struct Step {
        QPushButton* button;
        const char* shows;
        const char* hint;
    };
    // The steps depend on each other and start at A2: last goes to A3, next stays there and says
    // so, first goes to A1, prior stays there and says so, and next ends at A2.
    const Step steps[] = {{form.button1_last, "A3.pdf", ""},          {form.button1_next, "A3.pdf", "已到最后一个纪录"},
                          {form.button1_first, "A1.pdf", ""},         {form.button1_prior, "A1.pdf", "已到第一个纪录"},
                          {form.button1_next, "A2.pdf", ""}};
    for (const Step& s : steps) {
        ASSERT_NE(s.button, nullptr);
        SCOPED_TRACE(s.button->text().toStdString());
        ScopedResponder answers;
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(shown(), QString::fromLatin1(s.shows));
        // The star looks at the hint's first character: an empty hint means that no message may
        // appear.
        EXPECT_EQ(answers.texts(), *s.hint ? QStringList{QString::fromUtf8(s.hint)} : QStringList{});
    }
    // Window and dataset must agree after the last step, since a document added now would be
    // stored under OwnerRecordId.
    EXPECT_EQ(form.OwnerRecordId, QStringLiteral("A2"));
    EXPECT_EQ(demands->FieldByName(QStringLiteral("DEMAND_RECORD_ID")).AsString(), QStringLiteral("A2")) << "the opener's dataset moved";
}

// 浏览电子文档 where the desktop has no program for the document: the clerk is told and may
// export it instead; the export is readable as the clerk's other files are. The choice
// window lists the look first and the export second for documents as for pictures, the
// look preselected; the picture card's file dialog lists only the kinds it keeps.
TEST_F(Attachments, ADocumentTheDesktopCannotOpenIsOfferedForExport)
{
    auto form = list(Repairs().FileStore(), QStringLiteral("A1"));
    ScopedResponder answers;
    storeThroughCard(answers, true, source(QStringLiteral("平面图.dwg"), "drawing"));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    ASSERT_EQ(rowsOf(Repairs().FileStore()).size(), 1);

    // Switched off after the document is stored, so the refusal concerns the viewing and nothing
    // before it.
    desktopOpens = false;
    // Fixes the mask for the export, so that the permissions checked below do not depend on the
    // machine; it is restored right after the click.
    const mode_t mask = ::umask(022);
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("平面图.dwg"));
    QStringList choices;
    int preselected = -1;
    answers.clear();
    answers.onDialog([&](QDialog& d) {
        auto& pick = dynamic_cast<TSelectItemQueryForm&>(d);
        for (const QRadioButton* b : pick.findChildren<QRadioButton*>()) choices << b->text();
        preselected = pick.RadioGroup->ItemIndex();
        // Accepted without picking anything, so the preselected choice is the one carried out. If
        // Return leaves the window open, its button is pressed instead.
        QTest::keyClick(&pick, Qt::Key_Return);
        if (pick.isVisible()) QTest::mouseClick(pick.Button_ok, Qt::LeftButton);
    });
    // Says yes to the offer to export instead; the file dialog queued next then asks for the
    // target.
    answers.answerYes();
    answers.onDialog([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(target);
        d.accept();
    });
    QTest::mouseClick(form->button_find, Qt::LeftButton);
    ::umask(mask);
    EXPECT_EQ(choices, (QStringList{"浏览电子文档", "导出电子文档"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(opened.size(), 1) << "the desktop was asked first";
    // The order is part of the check: first the question that names the document, then the report
    // of the finished export.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有可以打开\"平面图.dwg\"的程序,是否导出该电子文档 ?"),
                                            QStringLiteral("电子文档成功导出到：") + target}));
    EXPECT_EQ(read(target), QByteArray("drawing"));
    // The owner may read and write, group and others may read, as 0666 without 022 gives 0644.
    // Write permission for group and others is not among the bits compared.
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
        << "as a new file of the clerk's under the mask 022";

    // The pictures list their choices in the same order.
    auto pictures = list(Families().PictureStore(), QStringLiteral("F1"));
    answers.clear();
    QStringList filters;
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditAttachmentForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        answers.onDialog([&](QDialog& f) {
            // Taken before the dialog is rejected, as the dialog is gone once the click returns.
            filters = static_cast<QFileDialog&>(f).nameFilters();
            f.reject();
        });
        card.ZQDBComboEdit1->ButtonClick();
        if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    });
    QTest::mouseClick(pictures->button_add, Qt::LeftButton);
    // A single filter and no entry for all files. The endings are spelled in several letter cases
    // because file name patterns can be case sensitive.
    EXPECT_EQ(filters, QStringList{QStringLiteral("BMP,JPG,JPEG (*.bmp *.BMP *.Bmp *.jpg *.JPG *.Jpg *.jpeg *.JPEG *.Jpeg)")});
}

} // namespace
