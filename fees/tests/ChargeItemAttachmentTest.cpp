/*
 * Drives the attachment windows of the charge item register with clicks and keys, then checks the
 * rows and the files they leave. The windows are modal, so each answer is queued before the click
 * or key that opens its window and runs inside it. Pictures and documents take one path: the list
 * opened from the register, the card opened from the list and the file dialog opened from the
 * card. The data folder points into the test's own folder while a test runs.
 */
#include "fees/ChargeItemAttachments.h"
#include "fees/TChargeItemForm.h"

#include "fees/tests/FeeWindowFixture.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ChargeItemAttachments : public FeeWindowTest {
protected:
    void SetUp() override
    {
        FeeWindowTest::SetUp();
        // DataRootFolder is global: without the saved value put back in TearDown, later tests
        // would go on using this test's folder.
        savedRoot = DataRootFolder;
        DataRootFolder = t.programFolder();
        feetest::AddCategory(t.db(), "001", "水电类");
        first = feetest::AddItem(t.db(), "水费", "1010", "2", "001");
        second = feetest::AddItem(t.db(), "电费", "1010", "2", "001");
        form = static_cast<TChargeItemForm*>(CreateModuleWindow("ChargeItemForm", {}));
        show(form);
    }
    void TearDown() override
    {
        // A QPointer turns null when its window is destroyed elsewhere, so this never deletes
        // twice.
        delete form.data();
        DataRootFolder = savedRoot;
    }
    QString source(const QString& name)
    {
        const QString path = QDir(sources.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes of " + name.toUtf8());
        return path;
    }
    // The list of the current item, a new row added on its card with the file chosen in
    // the open dialog; `inList` runs in the list afterwards.
    void addThroughList(bool pictures, const QString& file, std::function<void(TSelectChargeItemAttachmentForm&)> inList = {},
                        bool fileGoes = false)
    {
        // The answers nest as the windows do: each inner one is queued inside the window that
        // opens the next, just before the click or key that does so.
        answers.onDialog([=, this](QDialog& d) {
            auto& list = dynamic_cast<TSelectChargeItemAttachmentForm&>(d);
            show(&list);
            answers.onDialog([=, this](QDialog& c) {
                auto& card = dynamic_cast<TEditAttachmentForm&>(c);
                show(&card);
                answers.onDialog([file, fileGoes](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(file);
                    f.accept();
                    // Removed after the dialog has accepted the choice, so the name is valid when
                    // chosen and gone when the copy starts.
                    if (fileGoes) QFile::remove(file);
                });
                card.ZQDBComboEdit1->ButtonClick();
                // A card still in edit mode, as after a refused file, must leave it through F9
                // before F12 closes the card.
                if (card.CardQuery->Editing()) press(&card, Qt::Key_F9);
                press(&card, Qt::Key_F12);
            });
            press(&list, Qt::Key_F5);
            if (inList) inList(list);
            press(&list, Qt::Key_F12);
        });
        QTest::mouseClick(pictures ? form->Button_Picture : form->Button_File, Qt::LeftButton);
    }
    // Sorted by the store's order column, so a newly stored file is expected at the end.
    QStringList titles(const TAttachmentDescriptor& store)
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                               .arg(store.TitleColumn(), store.Table, store.OrderColumn()))
                                 .rows)
            out << r[0].toString();
        return out;
    }

    QString savedRoot, first, second;
    QTemporaryDir sources;
    QPointer<TChargeItemForm> form;
};

// The format check looks at the extension in any letter case and applies to pictures alone: the
// gif refused as a picture is stored as a document.
TEST_F(ChargeItemAttachments, PicturesOfTheRightFormatsAndAnyDocument)
{
    struct Case {
        const char* name;
        bool pictures;
        const char* file;
        bool stored;
        QStringList messages;
    };
    const Case cases[] = {
        {"a jpeg picture", true, "价目表.jpeg", true, {}},
        {"JPG in capitals", true, "水表.JPG", true, {}},
        {"Bmp in mixed case", true, "水表.Bmp", true, {}},
        {"a gif is refused", true, "动图.gif", false, {"图片格式必须是: BMP 、JPG 或 JPEG 格式"}},
        {"a name without an extension is refused", true, "照片", false, {"图片格式必须是: BMP 、JPG 或 JPEG 格式"}},
        {"any file is a document", false, "收费说明.gif", true, {}},
    };
    // The attachment windows work on the register's current row, so this decides which item the
    // new rows belong to.
    ASSERT_TRUE(form->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TAttachmentDescriptor store = c.pictures ? ChargeItemPictureStore() : ChargeItemFileStore();
        // Rows stay from one case to the next, so each case is measured against the titles it
        // found.
        const QStringList before = titles(store);
        answers.clear();
        addThroughList(c.pictures, source(QString::fromUtf8(c.file)), [&](TSelectChargeItemAttachmentForm& list) {
            EXPECT_EQ(list.windowTitle(), c.pictures ? "收费项目图片保存浏览窗口" : "收费项目电子文档保存浏览窗口");
        });
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(titles(store), c.stored ? before + QStringList{QString::fromUtf8(c.file)} : before);
        if (c.stored) {
            const QString id = text(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :T")
                                        .arg(store.RowIdColumn(), store.Table, store.TitleColumn()),
                                    {{"T", QString::fromUtf8(c.file)}});
            // Picture ids start with H and document ids with I. The stored file is found through
            // this id, not through the title the user sees.
            EXPECT_TRUE(id.startsWith(c.pictures ? 'H' : 'I')) << id.toStdString();
            EXPECT_EQ(text(QStringLiteral("SELECT CHARGE_ITEM_RECORD_ID FROM %1 WHERE %2 = :ID").arg(store.Table, store.RowIdColumn()),
                           {{"ID", id}}),
                      first);
            EXPECT_TRUE(QFile::exists(attachments::PathOf(id)));
            EXPECT_EQ(QFileInfo(attachments::PathOf(id)).dir(), QDir(QDir(t.programFolder()).filePath("DataFile")));
        }
    }
}

// Row and file stand or fall together: no row may be left that names a file which was never
// copied.
TEST_F(ChargeItemAttachments, AFailedCopyLeavesNoRow)
{
    ASSERT_TRUE(form->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
    // The file goes away after it was chosen, before it is copied.
    addThroughList(true, source("不见了.jpg"), {}, true);
    EXPECT_EQ(answers.texts(), QStringList{"图片文件保存过程发生错误"});
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE"), 0);
}

// The list's step buttons move the register's own query, and the list then reloads for the item
// reached. A caller must therefore expect the register to stand on another row afterwards.
TEST_F(ChargeItemAttachments, TheListFollowsTheRegistersItem)
{
    ASSERT_TRUE(form->Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
    addThroughList(false, source("水费.doc"), [&](TSelectChargeItemAttachmentForm& list) {
        EXPECT_EQ(list.Query.RecordCount(), 1);
        EXPECT_TRUE(list.grab().save(formtest::ShotPath("fees-13-document-list.png")));
        QTest::mouseClick(list.StepButtons[2], Qt::LeftButton);
        EXPECT_EQ(form->Query.FieldByName("CHARGE_ITEM_NAME").AsString(), "电费");
        EXPECT_EQ(list.Query.RecordCount(), 0) << "the next item's documents";
        // Drops the messages so far, so that the next check sees only the one from its own click.
        answers.clear();
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"没有收费项目电子文档资料"});
        answers.clear();
        // 电费 is the last of the two items: the step only reports this, and the caption stays on
        // the item.
        QTest::mouseClick(list.StepButtons[2], Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
        EXPECT_EQ(list.HeaderText, "收费项目: 电费");
        QTest::mouseClick(list.StepButtons[0], Qt::LeftButton);
        EXPECT_EQ(list.HeaderText, "收费项目: 水费");
        EXPECT_EQ(list.Query.RecordCount(), 1);
    });
    // The register's button must work again once the modal list has closed.
    EXPECT_TRUE(form->Button_File->isEnabled());
}

} // namespace
