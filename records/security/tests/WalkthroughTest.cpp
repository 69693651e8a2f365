/*
 * Drives the security register through its windows, from an event's entry to its verified, printed
 * or exported form, and checks both the stored rows and what the screens show. A ScopedResponder
 * carries the flow: a test queues a handler for the window about to open, then makes the click
 * that opens it, and a handler may queue further ones for windows opened from its own. Once the
 * click returns, pendingAnswers() at zero shows that the queued windows came up, and texts() holds
 * the messages shown meanwhile. Template paths are built from the global DatabaseFolder, so the
 * fixture redirects it and puts it back.
 */
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/tests/WindowChecks.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/TSelectClientSecurityFileForm.h"
#include "records/security/TSetClientSecurityFieldForm.h"
#include "records/security/tests/SecurityFixture.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/EngineTestSupport.h"
#include "platform/sheet/SheetReader.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/PreviewLines.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// An office with two estates enters its first security event as a new user would: the
// event on the card with a staff member from the departments, a document attached,
// verified and printed to preview. The windows are kept as screenshots (build folder,
// screenshots/security/*.png).
class SecurityWalkthrough : public sectest::SecurityFixture {
protected:
    // The base fixture is already constructed here, so the value saved is the one it left. The
    // members exist too before the body runs, which is why templates_.path() can be used.
    SecurityWalkthrough()
    {
        savedFolder_ = DatabaseFolder;
        DatabaseFolder = templates_.path();
    }
    // The body runs before the members are destroyed, so the global stops naming the temporary
    // folder before QTemporaryDir removes it.
    ~SecurityWalkthrough() override { DatabaseFolder = savedFolder_; }

    QTemporaryDir templates_;
    QString savedFolder_;
};

TEST_F(SecurityWalkthrough, AnEventEnteredWithItsStaffAndDocumentVerifiedAndPrinted)
{
    SetNumbering(true);
    // The register's list template: the number, the time and the staff member of each event.
    {
        // The id in the file name must equal the PRINT_ID of the catalogue row inserted below; it
        // is what ties the row to its template. The inner block closes the file, so its bytes are
        // on disk before the preview reads them.
        QFile f(zq::reports::TemplateFilePath(DatabaseFolder, QStringLiteral("BX240101120000")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three rows of three cells: title, captions, and field names in brackets that the
        // printout replaces with values. The third row is the one the preview check at the end
        // reads.
        f.write(zq::reports::test::TemplateBytes({{{"保安事件清单"}, {""}, {""}},
                                                  {{"事件编号"}, {"事件时间"}, {"处理人员"}},
                                                  {{"[事件编号]"}, {"[事件时间]"}, {"[处理人员]"}}},
                                                 {.pageHeight = 300, .pageWidth = 420}));
    }
    // Written straight to the table, as the one template the print window is expected to list
    // later.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"
                               " VALUES ('ClientSecurityForm', '事件清单', 'M', 'BX240101120000')"));
    // The content is just the three bytes "png"; the test follows the file's name and never
    // decodes a picture.
    const QString scan = SourceFile(QStringLiteral("监控截图.png"), "png");

    ScopedResponder answers;
    auto form = OpenRegister(answers, 2);
    ASSERT_TRUE(form);
    form->resize(1000, 600);
    // Starting from an empty register is what lets the later count of one record stand for the
    // event entered on the card.
    EXPECT_TRUE(form->Query.IsEmpty());
    sectest::SelectNode(*form, QStringLiteral("002"));

    // The card: the number proposed, the estate from the tree, the staff member picked.
    const QString number = WorkDate.left(4) + QStringLiteral("000001");
    // Queued before the add button is clicked, because that click does not return until the card
    // has closed. The expected number is the year of the work date and a first counter: a work
    // date in 2026 gives "2026000001".
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        EXPECT_EQ(card.KeyEditor->text(), number);
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        auto* date = card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_START_DATE"));
        auto* time = card.Editor(QStringLiteral("ZQDBEdit_SECURITY_START_TIME"));
        auto* what = card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_TEXT_FIELD9"));
        // The three lookups are checked together before use, since typing into a missing editor
        // would dereference null.
        ASSERT_TRUE(date && time && what);
        date->setFocus();
        formtest::TypeText(date, QStringLiteral("2024-05-01"));
        time->setFocus();
        formtest::TypeText(time, QStringLiteral("22:15"));
        what->setFocus();
        formtest::TypeText(what, QStringLiteral("车库门被撬"));
        // The employee picker opens inside ButtonClick(), so its answer has to be waiting before
        // that call, while the card's own handler is still running.
        answers.onDialog(sectest::PickEmployee(QStringLiteral("001"), QStringLiteral("张强")));
        qobject_cast<TZQCustomComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_EMPLOYEE_NAME")))->ButtonClick();
        rctest::ExpectCardBar(card);
        sectest::Shot(&card, QStringLiteral("card-filled"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // Saving ends the edit but leaves the card open, so its saved state can still be checked
        // and photographed here.
        EXPECT_FALSE(card.CardQuery->Editing());
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择")) << "from the first change of state on";
        EXPECT_FALSE(card.Button_Room->isEnabled());
        sectest::Shot(&card, QStringLiteral("card-saved"));
    }));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    // Zero pending answers shows that the card and the picker nested in it both opened. Empty
    // texts show that no message, such as a refused field, came up on the way; if one did, it is
    // printed with the failure.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // An ASSERT, because the field reads below need a current record.
    ASSERT_EQ(form->Query.RecordCount(), 1);
    // The id is read back from the register, as the test did not choose it; the later checks of
    // columns, document and status all find the event by it.
    const QString id = form->Query.FieldByName(QStringLiteral("SECURITY_RECORD_ID")).AsString();
    EXPECT_EQ(Stored(id, QStringLiteral("SECURITY_EMPLOYEE_NAME")), QStringLiteral("张强"));
    EXPECT_EQ(Stored(id, QStringLiteral("SECURITY_START_TIME")), QStringLiteral("22:15"));
    EXPECT_EQ(Stored(id, QStringLiteral("SECURITY_TEXT_FIELD9")), QStringLiteral("车库门被撬"));
    // Date and time are typed and stored apart, while the register's query offers them as one
    // text: "2024-05-01" and "22:15" become "2024-05-01 22:15".
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("SECURITY_START_DATE_TIME")).AsString(), QStringLiteral("2024-05-01 22:15"));

    // A document.
    answers.onDialog([&](QDialog& d) {
        // A cast to a reference throws std::bad_cast when another window opened, so a wrong window
        // cannot pass unnoticed.
        auto& list = dynamic_cast<TSelectClientSecurityFileForm&>(d);
        // Three windows deep: document list, attachment card, file chooser. Each handler is queued
        // just before the click that opens its window, and the inner window is closed again before
        // the outer handler goes on.
        answers.onDialog([&](QDialog& c) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(c);
            answers.onDialog([&](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(scan);
                // Called through QDialog, where accept() is public; QFileDialog redeclares it as
                // protected. The virtual call still reaches the file dialog's version.
                f.accept();
            });
            card.ZQDBComboEdit1->ButtonClick();
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        sectest::Shot(&list, QStringLiteral("documents"));
        // Ends the list window, without which the click on the register's document button would
        // not return.
        list.close();
    });
    QTest::mouseClick(form->button_File, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The title is the bare file name, not the full path that was selected, and exactly one row
    // may carry it for this event.
    EXPECT_EQ(Count(QStringLiteral("ZQ_SECURITY_MASTER_FILE_TABLE"),
                    QStringLiteral("SECURITY_RECORD_ID = '%1' AND FILE_TITLE_NAME = '监控截图.png'").arg(id)),
              1);

    // Verified, then printed to preview.
    answers.onDialog(sectest::PickOtherStatus);
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    // Verifying writes two columns: the new status and the name of the user who set it.
    EXPECT_EQ(Stored(id, QStringLiteral("STATUS")), QStringLiteral("已审核"));
    EXPECT_EQ(Stored(id, QStringLiteral("VERIFY_NAME")), QStringLiteral("测试员"));
    rctest::ExpectWalkingButtons(*form, form->Query, *form->DBGrid1);
    EXPECT_EQ(form->button_File->text(), QStringLiteral("相关电子文档资料"));
    sectest::Shot(form.get(), QStringLiteral("register"));

    // Filled by reference inside the preview's handler and checked after the print click, so it
    // has to outlive both handlers.
    QStringList page;
    // Both handlers are queued up front: the preview opens from within the click on Button_Pre,
    // while this window's handler is still running, and takes the next one in the queue.
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(select.TemplateNames(), QStringList{"事件清单"});
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        QTest::keyClick(&select, Qt::Key_F12);
    });
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        preview.resize(900, 600);
        // The lines are read before close(), while the preview still holds its page.
        page << zqtest::PreviewLines(preview);
        sectest::Shot(&preview, QStringLiteral("preview"));
        preview.close();
    });
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Index 2 is the template's third row with its fields filled, for example
    // "2026000001|2024-05-01 22:15|张强". value() gives an empty text when the page is shorter, so
    // the check fails with the page printed instead of reading past the end.
    EXPECT_EQ(page.value(2), number + QStringLiteral("|2024-05-01 22:15|张强")) << page.join(u'/').toStdString();

    // The set-up window over the default rows.
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetClientSecurityFieldForm&>(d);
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("保安事件字段设置窗口"));
        EXPECT_EQ(setup.SpeedButton(4)->text(), QStringLiteral("处理人员"));
        sectest::Shot(&setup, QStringLiteral("setup"));
        setup.reject();
    });
    QTest::mouseClick(form->Button_Set, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// On a fresh installation the register's print button lists the default template the
// installer laid out for it, and the preview shows the register's events under the
// register's captions, every value on one line of its cell.
TEST_F(SecurityWalkthrough, AFreshInstallationPrintsTheRegisterFromItsDefault)
{
    // Replaces the fixture's empty temporary folder with the test database's own, where the
    // default templates are looked for. The destructor still restores the value saved at the
    // start.
    DatabaseFolder = t.databaseFolder();
    zqtest::InstallEnrolledCatalogue(t.db());
    Seed();
    // The row goes straight into the table, without the card. Start date and time are separate
    // columns here, and the preview is expected to join them as "2026-12-01 21:30".
    AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("2026000001"), QStringLiteral("未审核"),
             {{QStringLiteral("SECURITY_START_DATE"), QStringLiteral("2026-12-01")},
              {QStringLiteral("SECURITY_START_TIME"), QStringLiteral("21:30")},
              {QStringLiteral("SECURITY_END_DATE"), QStringLiteral("2026-12-01")},
              {QStringLiteral("SECURITY_END_TIME"), QStringLiteral("23:05")},
              {QStringLiteral("SECURITY_EMPLOYEE_NAME"), QStringLiteral("张强")},
              {QStringLiteral("SECURITY_TEXT_FIELD9"), QStringLiteral("东门车辆剐蹭")}});

    ScopedResponder answers;
    auto form = OpenRegister(answers, 2);
    ASSERT_TRUE(form);
    form->resize(1000, 600);
    QStringList page;
    bool listed = false;
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        // Recorded apart from the selection, because indexOf() gives -1 for a missing name and the
        // preview checks alone would not tell why they failed.
        listed = select.TemplateNames().contains(QStringLiteral("保安事件资料报表"));
        select.SetItemIndex(int(select.TemplateNames().indexOf(QStringLiteral("保安事件资料报表"))));
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        select.reject();
    });
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        preview.resize(1000, 720);
        page << zqtest::PreviewLines(preview);
        preview.show();
        // Lets the event loop lay out and paint the preview before the screenshot is taken.
        QTest::qWait(50);
        sectest::Shot(&preview, QStringLiteral("default-preview"));
        // Every tool button says what it does; Esc closes the preview.
        for (const QToolButton* b : preview.findChildren<QToolButton*>())
            EXPECT_FALSE(b->text().isEmpty() && b->toolTip().isEmpty()) << b->objectName().toStdString();
        QTest::keyClick(&preview, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
        // An EXPECT does not stop the handler, so a preview that ignored Esc is closed here; left
        // open, it would keep the print click from returning.
        if (preview.isVisible()) preview.close();
    });
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    EXPECT_TRUE(listed);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Lines are joined with a slash, so a value broken over two lines would have a slash in its
    // middle and the searches below would miss it. That is how "on one line" is checked.
    const QString all = page.join(u'/');
    EXPECT_TRUE(all.contains(QStringLiteral("保安事件资料报表"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("事件时间"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("2026-12-01 21:30"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("东门车辆剐蹭"))) << all.toStdString();
}

// The register's list exported to .xlsx from its print catalogue ends with a message that
// names the file written, and the file holds the register's event.
TEST_F(SecurityWalkthrough, AnExportToASpreadsheetNamesTheFileItWrote)
{
    Seed();
    AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("2026000001"), QStringLiteral("未审核"),
             {{QStringLiteral("SECURITY_TEXT_FIELD9"), QStringLiteral("东门车辆剐蹭")}});
    QTemporaryDir out;
    // The file does not exist yet; the export has to create it under this name in a folder that is
    // removed with the test.
    const QString target = out.filePath(QStringLiteral("保安事件报表.xlsx"));
    ScopedResponder answers;
    auto form = OpenRegister(answers, 2);
    ASSERT_TRUE(form);
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        // The save dialog opens from the click on Button_Excel, so its answer is queued inside the
        // print window's handler.
        answers.onDialog([&](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(target);
            f.accept();
        });
        QTest::mouseClick(select.Button_Excel, Qt::LeftButton);
        select.reject();
    });
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Comparing the whole list also proves that no second message came up. The path is converted
    // because the message shows it with the platform's separators, backslashes on Windows.
    ASSERT_EQ(answers.texts(), QStringList{QStringLiteral("数据成功导出到：") + QDir::toNativeSeparators(target)});
    EXPECT_EQ(answers.messages().back().kind, MessageKind::Info);
    const zq::SheetResult sheet = zq::ReadFirstSheet(target);
    ASSERT_TRUE(sheet.Ok()) << sheet.reason.toStdString();
    // The cells are flattened into one list, so the checks hold wherever the export places its
    // columns and heading rows.
    QStringList cells;
    for (const zq::SheetRow& row : sheet.sheet.rows)
        for (const zq::SheetCell& c : row) cells << c.AsString();
    EXPECT_TRUE(cells.contains(QStringLiteral("2026000001"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("东门车辆剐蹭"))) << cells.join(u'|').toStdString();
}

} // namespace
