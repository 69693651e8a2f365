/*
 * Drives the members' document and picture windows with clicks and keys against a test database
 * and real files. The fixture shows the members list with one member, and addThroughList scripts
 * the windows nested below it: attachments list, card, file dialog. These windows are modal, so a
 * test queues its handlers on a ScopedResponder first and then clicks the button that opens the
 * window. Results are read back with SQL through column() and, for the stored files, with
 * attachments::Exists.
 */
#include "residents/TSelectClientDetailFileForm.h"
#include "residents/TSelectFamilyPictureForm.h"
#include "residents/TShowClientDetailFileForm.h"
#include "residents/TShowFamilyPictureForm.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/tests/TestInstances.h"
#include "residents/TSelectClientDetailForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using zqtest::ScopedResponder;

// Holds one member of room F1 and a shown members list with the rights to add, edit and delete.
// Files handed to the shell are noted in `opened`.
class Attachments : public familytest::FamilyFixture {
protected:
    Attachments()
    {
        // The field rows and the member are written before the list is created and shown, so its
        // first load finds them.
        SeedFieldTable();
        AddMember(QStringLiteral("240101080000"), QStringLiteral("F1"), QStringLiteral("张小明"));
        // Replaces the launching of files by a note of their names; returning true reports success
        // to the caller. The handler captures this fixture, which is why the destructor must put
        // the previous handler back.
        previousShell_ = zq::SetShellOpenHandler([this](const zq::ShellOpenRequest& r) {
            opened << r.file;
            return true;
        });
        list = std::make_unique<TSelectClientDetailForm>();
        list->Create();
        // RoomQuery is a reference to the engine's RoomDataSet pointer, so this assignment sets
        // the engine's own field. It is done before the list is shown.
        list->RoomQuery = &rooms;
        list->Rights.Add = list->Rights.Edit = list->Rights.Delete = true;
        EXPECT_TRUE(formtest::ShowActive(list.get()));
    }
    ~Attachments() override { zq::SetShellOpenHandler(previousShell_); }

    // Queues the list "相关图片" or "电子文档" opens, which adds one row through its card with
    // `order` typed over the proposed serial (when given) and `file` chosen, then runs `more` and closes.
    void addThroughList(ScopedResponder& answers, const QString& file,
                        const std::function<void(TSelectClientDetailFileForm&)>& more = {}, const QString& order = {})
    {
        // Nothing runs here yet: this handler waits for the list, and the inner ones are queued
        // just before the click that opens their window. `file`, `more` and `order` are captured
        // by value because they are used after this function has returned; `answers` is captured
        // by reference and has to outlive the windows.
        answers.onDialog([=, &answers](QDialog& d) {
            // The cast to a reference throws std::bad_cast when a window of another type appears,
            // so a wrong window cannot pass for the list.
            auto& attachments = dynamic_cast<TSelectClientDetailFileForm&>(d);
            answers.onDialog([=, &answers](QDialog& c) {
                auto& card = dynamic_cast<TEditAttachmentForm&>(c);
                answers.onDialog([file](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(file);
                    f.accept();
                });
                if (!order.isEmpty()) {
                    ASSERT_NE(card.OrderEditor, nullptr);
                    ASSERT_TRUE(rctest::Activate(&card));
                    card.OrderEditor->setFocus();
                    // Selects the proposed serial so that the typed digits replace it instead of
                    // being added to it.
                    card.OrderEditor->selectAll();
                    formtest::TypeText(card.OrderEditor, order);
                }
                // The file's choice saves the new row.
                card.ZQDBComboEdit1->ButtonClick();
                // Fallbacks for a choice that left the row unsaved, such as a refused picture
                // format: save is tried first, and cancel then drops a row that still cannot be
                // saved, so the card does not stay in edit mode.
                if (card.CardQuery->Editing()) QTest::mouseClick(card.button_save, Qt::LeftButton);
                if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            });
            QTest::mouseClick(attachments.button_add, Qt::LeftButton);
            // The click above returns once the modal card is finished, so `more` sees the list
            // with the adding already done.
            if (more) more(attachments);
        });
    }
    // Returns the first column of each row as text. The order is that of the statement, so a test
    // that compares several values needs an ORDER BY.
    QStringList column(const char* sql)
    {
        QStringList out;
        for (const auto& r : t.db().Select(QString::fromUtf8(sql)).rows) out << r[0].toString();
        return out;
    }

    std::unique_ptr<TSelectClientDetailForm> list;
    QStringList opened;

private:
    zq::ShellOpenHandler previousShell_;
};

// A member's pictures: BMP and JPEG files whatever the letter case, nothing else.
TEST_F(Attachments, PicturesOfAMemberAreBmpOrJpeg)
{
    struct Case {
        const char* file;
        const char* format;
        bool stored;
    };
    // "客厅.JPG" covers the upper-case extension. "厨房.gif" carries PNG bytes; Qt reads GIF but does
    // not write it.
    const Case cases[] = {
        {"门口.jpeg", "JPEG", true}, {"客厅.JPG", "JPEG", true}, {"阳台.bmp", "BMP", true},
        {"卧室.png", "PNG", false},  {"厨房.gif", "PNG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new responder for each file, so texts() holds the messages of this file alone. The
        // table, by contrast, keeps the rows of earlier files, which is why it is searched by name
        // and not counted.
        ScopedResponder answers;
        addThroughList(answers, SourceFile(QString::fromUtf8(c.file), Picture(c.format)), [](TSelectClientDetailFileForm& pictures) {
            EXPECT_EQ(pictures.objectName(), QStringLiteral("SelectFamilyPictureForm"));
            EXPECT_EQ(pictures.windowTitle(), QStringLiteral("家庭成员图片保存浏览窗口"));
            EXPECT_EQ(pictures.Label24->Caption(), QStringLiteral("成员名称:张小明"));
        });
        QTest::mouseClick(list->button_find, Qt::LeftButton);
        const QString refusal = QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式");
        // Checks both directions: the refusal appears for a file that is not stored and stays away
        // for one that is.
        EXPECT_EQ(answers.texts().contains(refusal), !c.stored);
        EXPECT_EQ(column("SELECT PICTURE_TITLE_NAME FROM ZQ_FAMILY_MASTER_PICTURE_TABLE").contains(QString::fromUtf8(c.file)),
                  c.stored);
    }
    for (const QString& id : column("SELECT PICTURE_RECORD_ID FROM ZQ_FAMILY_MASTER_PICTURE_TABLE")) {
        EXPECT_TRUE(id.startsWith(QLatin1Char('M')));
        // The row's id is also the key of its file, so a row without a stored file fails here.
        EXPECT_TRUE(attachments::Exists(id));
    }
}

// Documents take the next serial of their member: 1 for the first, 6 after 1 and 5; the
// card's "序号" takes at most five digits. The list shows the file name first.
TEST_F(Attachments, DocumentsTakeTheNextSerialOfTheirMember)
{
    {
        ScopedResponder answers;
        addThroughList(answers, SourceFile(QStringLiteral("户口本.pdf"), "hukou"), [](TSelectClientDetailFileForm& documents) {
            EXPECT_EQ(documents.objectName(), QStringLiteral("SelectClientDetailFileForm"));
            EXPECT_EQ(documents.Query.Fields().at(0)->DisplayLabel, QStringLiteral("文件名称"));
            EXPECT_EQ(documents.Query.Fields().at(1)->DisplayLabel, QStringLiteral("序号"));
        });
        QTest::mouseClick(list->button_File, Qt::LeftButton);
        // An add that works must pass without any message.
        EXPECT_EQ(answers.texts(), QStringList());
    }
    EXPECT_EQ(column("SELECT FILE_ORDER FROM ZQ_FAMILY_MASTER_FILE_TABLE"), QStringList{QStringLiteral("1")});
    // Leaves the serials 5 and 1, with the 1 inserted last. The next must be 6, the largest plus
    // one; counting rows would give 3, and following the newest row would give 2.
    t.db().Exec(QStringLiteral("UPDATE ZQ_FAMILY_MASTER_FILE_TABLE SET FILE_ORDER = 5"));
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_FAMILY_MASTER_FILE_TABLE (FILE_RECORD_ID, FAMILY_RECORD_ID, FILE_TITLE_NAME,"
                               " FILE_ORDER) VALUES ('N240101000001', '240101080000', '', 1)"));
    {
        ScopedResponder answers;
        addThroughList(answers, SourceFile(QStringLiteral("合同.doc"), "contract"));
        QTest::mouseClick(list->button_File, Qt::LeftButton);
    }
    EXPECT_EQ(column("SELECT FILE_ORDER FROM ZQ_FAMILY_MASTER_FILE_TABLE ORDER BY FILE_ORDER"),
              QStringList({"1", "5", "6"}));
    {
        ScopedResponder answers;
        // The digits replace the proposed serial, and the editor keeps the first five, so 1234567
        // is stored as 12345.
        addThroughList(answers, SourceFile(QStringLiteral("房产证.pdf"), "deed"), {}, QStringLiteral("1234567"));
        QTest::mouseClick(list->button_File, Qt::LeftButton);
    }
    EXPECT_EQ(column("SELECT FILE_ORDER FROM ZQ_FAMILY_MASTER_FILE_TABLE ORDER BY FILE_ORDER"),
              QStringList({"1", "5", "6", "12345"}));
}

// The documents and pictures of an empty list of members, and of a member without any.
TEST_F(Attachments, SaysWhatIsMissing)
{
    // Moves the register and then steps the list, which must end on a room without members. The
    // ASSERT guards that, because the messages below depend on an empty list.
    GoToRoom(QStringLiteral("F2"));
    QTest::mouseClick(list->button1_next, Qt::LeftButton);
    ASSERT_TRUE(list->Query.IsEmpty());
    ScopedResponder answers;
    QTest::mouseClick(list->button_File, Qt::LeftButton);
    QTest::mouseClick(list->button_find, Qt::LeftButton);
    // The texts stand in the order of the clicks, documents before pictures.
    EXPECT_EQ(answers.texts(), QStringList({"没有家庭成员,不能有家庭成员电子文档", "没有家庭成员,不能有家庭成员图片"}));
}

// The family query's viewers: read-only, by title; pictures say when none is stored.
TEST_F(Attachments, ViewersOfTheQueryOnlyLookAndExport)
{
    list->Query.First();
    {
        ScopedResponder answers;
        // "b.jpg" is stored before "a.jpg", so the order a, b in the viewer shows sorting by title
        // and not the order of adding.
        addThroughList(answers, SourceFile(QStringLiteral("b.jpg"), Picture("JPEG")));
        QTest::mouseClick(list->button_find, Qt::LeftButton);
        addThroughList(answers, SourceFile(QStringLiteral("a.jpg"), Picture("JPEG")));
        QTest::mouseClick(list->button_find, Qt::LeftButton);
    }
    TShowFamilyPictureForm pictures;
    pictures.Create();
    // Points at the list's own query, so the viewer takes the member on which the list stands when
    // the viewer is shown.
    pictures.MemberQuery = &list->Query;
    ASSERT_TRUE(formtest::ShowActive(&pictures));
    EXPECT_EQ(pictures.windowTitle(), QStringLiteral("家庭成员图片保存浏览窗口"));
    EXPECT_EQ(Column(pictures.Query, QStringLiteral("PICTURE_TITLE_NAME")), QStringList({"a.jpg", "b.jpg"}));
    // isVisible() is false for each child of a window that is not shown, so this check has a
    // meaning only after the successful ShowActive above.
    for (QPushButton* b : {pictures.button_add, pictures.button_edit, pictures.button_delete, pictures.button_save,
                           pictures.button_cancel, pictures.Button_Print})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_EQ(pictures.button_find->text(), QStringLiteral("浏览图片"));
    pictures.close();

    // This second member has no attachments. It is written past the list, so RefreshQuery has to
    // load it before Last() can land on it.
    AddMember(QStringLiteral("240101080001"), QStringLiteral("F1"), QStringLiteral("张小红"));
    list->RefreshQuery();
    list->Query.Last();
    TShowFamilyPictureForm none;
    none.Create();
    none.MemberQuery = &list->Query;
    ASSERT_TRUE(formtest::ShowActive(&none));
    ScopedResponder answers;
    // The button stays enabled without a picture, so F10 gets as far as the message.
    EXPECT_TRUE(none.button_find->isEnabled());
    formtest::Press(&none, Qt::Key_F10);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有保存的图片")});
    none.close();

    TShowClientDetailFileForm documents;
    documents.Create();
    documents.MemberQuery = &list->Query;
    ASSERT_TRUE(formtest::ShowActive(&documents));
    EXPECT_EQ(documents.Label24->Caption(), QStringLiteral("成员名称:张小红"));
    EXPECT_EQ(documents.DBGrid->FormName, QStringLiteral("SelectClientFileForm"));
    formtest::Press(&documents, Qt::Key_F10);
    // `answers` still holds the message of the picture viewer; an unchanged list of one text
    // proves that F10 added none here.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有保存的图片")}) << "a member without documents: nothing";
}

// A member goes with its documents and pictures and their files; a refused delete of its
// pictures keeps everything and says so.
TEST_F(Attachments, DeletingAMemberTakesItsAttachmentsAlong)
{
    {
        ScopedResponder answers;
        addThroughList(answers, SourceFile(QStringLiteral("p.jpg"), Picture("JPEG")));
        QTest::mouseClick(list->button_find, Qt::LeftButton);
        addThroughList(answers, SourceFile(QStringLiteral("d.txt"), "text"));
        QTest::mouseClick(list->button_File, Qt::LeftButton);
    }
    // The ids are noted now because the rows that hold them are gone by the time the files are
    // checked.
    const QStringList files = column("SELECT PICTURE_RECORD_ID FROM ZQ_FAMILY_MASTER_PICTURE_TABLE") +
                              column("SELECT FILE_RECORD_ID FROM ZQ_FAMILY_MASTER_FILE_TABLE");
    ASSERT_EQ(files.size(), 2);
    // Makes the database refuse deletes from the picture table by a trigger, which is dropped
    // again before the second attempt.
    rctest::RefuseDeletes(t.db(), QStringLiteral("ZQ_FAMILY_MASTER_PICTURE_TABLE"));
    {
        ScopedResponder answers;
        answers.answerYes();
        QTest::mouseClick(list->button_delete, Qt::LeftButton);
        EXPECT_TRUE(answers.texts().contains(QStringLiteral("该家庭成员的图片记录删除过程发生错误")));
    }
    EXPECT_EQ(Members(QStringLiteral("FAMILY_NAME")), QStringList{QStringLiteral("张小明")});
    // The document's own table refuses nothing, yet its row must still be there: the failed
    // picture delete has to leave the member, both kinds of rows and their files as they were.
    EXPECT_EQ(column("SELECT FILE_RECORD_ID FROM ZQ_FAMILY_MASTER_FILE_TABLE").size(), 1) << "kept with its member";
    for (const QString& id : files) EXPECT_TRUE(attachments::Exists(id));

    // SQLite drops a trigger by its name alone; the other dialect wants the table named as well.
    t.db().ExecRaw(QStringLiteral("DROP TRIGGER REFUSE_DELETE_ZQ_FAMILY_MASTER_PICTURE_TABLE") +
                   (t.db().dialect() == zq::Dialect::Sqlite ? QString() : QStringLiteral(" ON ZQ_FAMILY_MASTER_PICTURE_TABLE")));
    {
        ScopedResponder answers;
        answers.answerYes();
        // The same click on the same list, now without the trigger, also shows that the failed
        // attempt left the list usable.
        QTest::mouseClick(list->button_delete, Qt::LeftButton);
    }
    EXPECT_TRUE(Members(QStringLiteral("FAMILY_NAME")).isEmpty());
    EXPECT_TRUE(column("SELECT FILE_RECORD_ID FROM ZQ_FAMILY_MASTER_FILE_TABLE").isEmpty());
    EXPECT_TRUE(column("SELECT PICTURE_RECORD_ID FROM ZQ_FAMILY_MASTER_PICTURE_TABLE").isEmpty());
    // The files must go with the rows, since no row is left that could lead to them.
    for (const QString& id : files) EXPECT_FALSE(attachments::Exists(id));
}

} // namespace
