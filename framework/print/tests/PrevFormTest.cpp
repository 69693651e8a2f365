/*
 * Exercises the workbook export and the print preview from outside, as a user and a calling window
 * would. The Export tests run TZQExcel over a three-row table, then read the written file back and
 * compare its cells. The Preview tests give a 100-row report to a real window, press its buttons
 * and keys, and look at page, zoom, status text and registry. Both fixtures hold a responder that
 * answers modal windows and records the texts shown. An answer has to be queued before the action
 * that opens the dialog, because that action does not return until the dialog has closed.
 */
#include "framework/print/TPrevForm.h"
#include "framework/print/TZQExcel.h"
#include "framework/print/ExcelFooters.h"

#include "core/Registry.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/print/BandedReport.h"
#include "platform/sheet/tests/XlsxReadBack.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QRadioButton>
#include <QScreen>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Rooms with codes of every length the text-format rule looks at.
// Rooms with codes of every length the text-format rule looks at; SIZE is a number column.
const char* kRooms = "CREATE TABLE PX_ROOM (CODE VARCHAR(20), NAME VARCHAR(20), AREA VARCHAR(20), SIZE REAL);"
                     "INSERT INTO PX_ROOM VALUES ('12345678', '东一', '50.5', 50.5);"
                     "INSERT INTO PX_ROOM VALUES ('0012345678', '东二', '1234567.89', 1234567.89);"
                     "INSERT INTO PX_ROOM VALUES ('1234567890123', ' 西三 ', '0101', 1234567890);";

// The save dialog answered with a file, as a user types a name and saves.
void saveAs(zqtest::ScopedResponder& answers, const QString& path)
{
    // Queues the answer and returns; the lambda runs later, inside ExportDataSet. The cast holds
    // because the export opens a QFileDialog there, so queue this just before an export that gets
    // as far as asking. accept is called through QDialog, where it is public, and being virtual it
    // still reaches the file dialog's override.
    answers.onDialog([path](QDialog& dlg) {
        auto& files = static_cast<QFileDialog&>(dlg);
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        files.selectFile(path);
        dlg.accept(); // the file dialog's own accept, as its save button
    });
}

// Opens the three rooms and hands them to an exporter under the title 房间列表, which serves both as
// the sheet name and as the file name offered. The exporter borrows the dataset by pointer, so a
// test may point it at another one.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {kRooms});
        // CODE sorts as text, which fixes the rows the tests name: with the captions in sheet row
        // 1, '0012345678' is in row 2, '12345678' in row 3 and '1234567890123' in row 4.
        rooms.SetSQL(QStringLiteral("SELECT * FROM PX_ROOM ORDER BY CODE"));
        rooms.Open();
        excel.DataSet = &rooms;
        excel.ReportName = QStringLiteral("房间列表");
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Members are destroyed in reverse order, so the exporter and the dataset are gone before the
    // database declared first here.
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    QTemporaryDir dir;
    zq::Dataset rooms;
    TZQExcel excel;
};

TEST_F(Export, SheetLayouts)
{
    // Each entry is value, name, caption; the middle text is left empty because the export does
    // not read it.
    const TExcelFieldArray codeAndName = {{"CODE", {}, "房号"}, {"NAME", {}, "姓名"}};
    struct Case {
        const char* name;
        bool id;
        TExcelFieldArray columns, header, footer;
        std::vector<std::pair<const char*, const char*>> cells; // reference, text
        // The whole number of cells in the sheet, so that a stray cell fails even when its
        // reference is not listed. With serial numbers and two columns that is 3 captions + 3 rows
        // of 3 = 12. With the footer it is 2 captions + 6 values + 3 footer cells = 11.
        int cellCount;
    };
    // The footer starts in row 5, below captions and three rows: entry 0 has a caption, so 合计 goes
    // to B5 and its value to B6, while entry 1 has none and puts its value straight into C5. In
    // the last case no column names a field, so the rows get no serial number either, and just the
    // two captions are left.
    const Case cases[] = {
        {"serial numbers first", true, codeAndName, {}, {},
         {{"A1", "序号"}, {"B1", "房号"}, {"C1", "姓名"}, {"A2", "1"}, {"B2", "0012345678"}, {"C2", "东二"},
          {"A3", "2"}, {"C4", "西三"}},
         12},
        {"header with and without caption", false, codeAndName, {{"2026-03", {}, "月份"}, {"东区", {}, {}}}, {},
         {{"A1", "月份"}, {"B1", "东区"}, {"A2", "房号"}, {"B2", "姓名"}, {"A3", "0012345678"}, {"B5", "西三"}},
         10},
        {"footer one column to the right", false, codeAndName, {}, {{"3", {}, "合计"}, {"元", {}, {}}},
         {{"A1", "房号"}, {"B5", "合计"}, {"B6", "3"}, {"C5", "元"}},
         11},
        {"columns without fields write titles only", true, {{{}, {}, "空"}}, {}, {},
         {{"A1", "序号"}, {"B1", "空"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        excel.ID = c.id;
        const QString path = file(c.name);
        // Called directly rather than through ExportDataSet, so no dialog opens and the path is
        // used as given, without an added extension.
        ASSERT_TRUE(excel.WriteFile(path, c.columns, c.header, c.footer));
        const sheettest::ReadBack r = sheettest::readXlsx(path);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.sheetName, QStringLiteral("房间列表"));
        for (const auto& [ref, text] : c.cells) EXPECT_EQ(r.at(QString::fromLatin1(ref)), QString::fromUtf8(text)) << ref;
        EXPECT_EQ(r.cells.size(), c.cellCount);
    }
    EXPECT_EQ(rooms.RecNo(), 1) << "the export leaves the dataset's row alone";
}

// A text column is written as text, whatever its values look like; a number column's
// values are numbers, but for long ones without a point, which keep their digits as text.
TEST_F(Export, TextColumnsStayTextAndNumbersKeepTheirDigits)
{
    excel.ID = false;
    const QString path = file("codes.xlsx");
    ASSERT_TRUE(excel.WriteFile(path, {{"CODE", {}, "房号"}, {"AREA", {}, "面积"}, {"SIZE", {}, "建筑面积"}}, {}, {}));
    const sheettest::ReadBack r = sheettest::readXlsx(path);
    // The expected kind follows the column first and the length second. AREA is a text column, so
    // 50.5 stays text there, and carries the text format because it reads as a number. SIZE is
    // numeric: 1234567.89 is ten bytes with a point and becomes a number, while 1234567890 is ten
    // bytes without one and becomes text.
    struct Case {
        const char* name;
        const char* ref;
        const char* text;
        bool number;
        // True when the cell itself is formatted as text, so that a value looking like a number
        // stays text after being edited in the spreadsheet.
        bool textFormat;
    } const cases[] = {
        {"caption without a format", "A1", "房号", false, false},
        {"ten digits of a code", "A2", "0012345678", false, true},
        {"eight digits of a code", "A3", "12345678", false, true},
        {"thirteen bytes of a code", "A4", "1234567890123", false, true},
        {"a room number with its zero", "B4", "0101", false, true},
        {"a decimal in a text column", "B3", "50.5", false, true},
        {"a short decimal number", "C3", "50.5", true, false},
        {"ten bytes with a point are a number", "C2", "1234567.89", true, false},
        {"ten digits without a point keep them as text", "C4", "1234567890", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sheettest::Cell cell = r.cells.value(QString::fromLatin1(c.ref));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        EXPECT_EQ(cell.number, c.number);
        EXPECT_EQ(cell.textFormat, c.textFormat);
    }
}

TEST_F(Export, RefusalsAndFailures)
{
    // Left without a query and not opened, so it fails the same check as having no dataset at all.
    zq::Dataset closed;
    zq::Dataset empty;
    // Open but without rows, which lets it pass the check for an active dataset and reach the one
    // for records.
    empty.SetSQL(QStringLiteral("SELECT * FROM PX_ROOM WHERE 1 = 0"));
    empty.Open();
    // The refusals stand in the order in which ExportDataSet checks, and each case satisfies the
    // checks before its own; the message therefore tells which check stopped the export.
    struct Case {
        const char* name;
        const zq::Dataset* dataset;
        QString title;
        bool dialog;
        QString message;
    } const cases[] = {
        {"no dataset", nullptr, QStringLiteral("房间列表"), false, QStringLiteral("没有数据源")},
        {"closed dataset", &closed, QStringLiteral("房间列表"), false, QStringLiteral("没有数据源")},
        {"blank title", &rooms, QStringLiteral("  "), false, QStringLiteral("没有报表名称")},
        {"no records", &empty, QStringLiteral("房间列表"), false, QStringLiteral("没有数据")},
        {"a folder that does not exist", &rooms, QStringLiteral("房间列表"), true, QStringLiteral("Excel打开过程发生错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        excel.DataSet = c.dataset;
        excel.ReportName = c.title;
        // The folder is missing inside the temporary directory, so the writer cannot open the
        // file. This is the one case that gets past the checks and needs a dialog answered.
        if (c.dialog) saveAs(answers, file("missing/folder/x.xlsx"));
        excel.ExportDataSet({{"CODE", {}, "房号"}}, {}, {});
        EXPECT_EQ(answers.texts(), QStringList({c.message}));
        EXPECT_EQ(answers.dialogs().size(), c.dialog ? 1 : 0);
        // The exporter is shared by all the cases, and the path is remembered after a successful
        // write alone, so it has to be empty still after each of them.
        EXPECT_TRUE(excel.LastFile().isEmpty());
    }
}

TEST_F(Export, TheUserNamesTheFileOrCancels)
{
    // The cancelled export comes first, while no file has been written yet; an empty folder and an
    // empty LastFile then prove that cancelling left nothing behind.
    answers.onDialog([](QDialog& dlg) {
        EXPECT_EQ(static_cast<QFileDialog&>(dlg).selectedFiles().value(0).section(u'/', -1), QStringLiteral("房间列表.xlsx"))
            << "the title is offered as the name";
        dlg.reject();
    });
    excel.ExportDataSet({{"CODE", {}, "房号"}}, {}, {});
    EXPECT_TRUE(excel.LastFile().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nothing written";

    // Named without an extension on purpose: the dialog's default suffix turns rooms into
    // rooms.xlsx.
    saveAs(answers, file("rooms"));
    excel.ExportDataSet({{"CODE", {}, "房号"}}, {}, {});
    EXPECT_EQ(excel.LastFile(), file("rooms.xlsx")) << "the extension is added";
    // A3 is the second record: captions in row 1, '0012345678' in row 2.
    EXPECT_EQ(sheettest::readXlsx(file("rooms.xlsx")).at(QStringLiteral("A3")), QStringLiteral("12345678"));
    // The export ends naming the file it wrote.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据成功导出到：") + QDir::toNativeSeparators(file("rooms.xlsx"))});
}

// The totals a grid foots go below the rows, each under its own column's caption and
// nothing under the others, with the serial number in front or without it.
TEST_F(Export, GridTotalsStandUnderTheirOwnColumns)
{
    // The grid has a single summed column, so a total appearing under any other caption is an
    // error of placement.
    TFieldsData size;
    size.FieldName = QStringLiteral("SIZE");
    size.Caption = QStringLiteral("建筑面积");
    size.Kind = QStringLiteral("N");
    size.Footer = QStringLiteral("@Sum");
    TZQNDBGrid grid;
    grid.SetFieldsData(MakeRules<TFieldsData>({size}));
    grid.SetDataSet(&rooms);
    grid.LoadGridLayout();
    grid.resize(600, 300);
    // Renders the grid into a pixmap, which brings its layout up to date without showing it on the
    // screen.
    grid.grab();
    const TExcelFieldName code{"CODE", {}, "房号"}, name{"NAME", {}, "姓名"}, area{"SIZE", {}, "建筑面积"};
    struct Case {
        const char* name;
        bool id;
        TExcelFieldArray columns;
        const char* total; // under 建筑面积
    };
    // The writer puts footer entry i into sheet column i + 1, so a total's entry depends on the
    // serial number. With it, SIZE as the third column is D, which is entry 2; without it, SIZE as
    // the second column is B, entry 0, and as the third is C, entry 1. Without it and with SIZE
    // first, the total would belong in A, which no entry reaches. The sum is 50.5 + 1234567.89 +
    // 1234567890 = 1235802508.39.
    const Case cases[] = {
        {"serial number first", true, {code, name, area}, "1235802508.39"},
        {"without it", false, {code, area, name}, "1235802508.39"},
        {"the total of the last column", false, {code, name, area}, "1235802508.39"},
        {"the first column has no place for one", false, {area, code, name}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        excel.ID = c.id;
        const QString path = file(c.name);
        const TExcelFieldArray footer = ExcelFooterSums(c.columns, c.id, grid, {QStringLiteral("SIZE")});
        ASSERT_TRUE(excel.WriteFile(path, c.columns, {}, footer));
        const sheettest::ReadBack r = sheettest::readXlsx(path);
        ASSERT_TRUE(r.ok);
        const int offset = c.id ? 1 : 0;
        for (int i = 0; i < int(c.columns.size()); ++i) {
            // Makes a one-letter column name, enough for the four columns at most used here.
            const QString column = QChar(u'A' + offset + i);
            EXPECT_EQ(r.at(column + QStringLiteral("1")), c.columns[i].Caption);
            // Row 5 is the first below the three records. The total is there, not in row 6,
            // because a footer entry without a caption writes its value in the first footer row.
            EXPECT_EQ(r.at(column + QStringLiteral("5")), c.columns[i].Value == QLatin1String("SIZE") ? QString::fromLatin1(c.total) : QString())
                << "under " << c.columns[i].Caption.toStdString();
        }
        // Four full rows, captions and three records, plus the total if there is one: 4 * (3 + 1)
        // + 1 = 17 with serial numbers, 4 * 3 = 12 when the first column is the summed one.
        EXPECT_EQ(r.cells.size(), 4 * (int(c.columns.size()) + offset) + (*c.total ? 1 : 0)) << "nothing beside them";
    }
    grid.SetDataSet(nullptr);
}

// Shows a preview of a one-column report and waits until it is the active window, since the tests
// depend on keys and activation. The window can delete itself on closing, so it is held in a
// QPointer, which turns null by itself.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        report.Title = QStringLiteral("列表");
        report.Columns = {{{}, QStringLiteral("编号"), 0}};
        report.Footer = {{zq::FooterPiece::Text, QStringLiteral("第:"), Qt::AlignHCenter},
                         {zq::FooterPiece::PageNumber, {}, Qt::AlignHCenter}};
        std::vector<QStringList> rows;
        // Enough rows for several pages; the paging test asserts that they make three.
        for (int i = 0; i < 100; ++i) rows.push_back({QString::number(i)});
        report.SetRows(rows);
        form = new TPrevForm;
        form->SetReport(&report);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Deletes the window while the report, a member, still exists, as the window needs. If a test
    // has closed it already the pointer is null and the delete does nothing.
    void TearDown() override { delete form.data(); }

    QString status() const { return form->sbarPrint->currentMessage(); }
    // Carries out pending deferred deletes now; a test function does not return to an event loop
    // that would do it.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    zq::BandedReport report;
    QPointer<TPrevForm> form;
    zqtest::ScopedResponder answers;
};

TEST_F(Preview, Paging)
{
    ASSERT_EQ(report.PageCount(), 3);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("打印预览窗口"));
    EXPECT_EQ(status(), QStringLiteral("总共3页,第1页")) << "as the pages arrive";
    EXPECT_FALSE(form->Button_Excel->isVisible());
    EXPECT_FALSE(form->Button_Set->isVisible());
    struct Step {
        const char* name;
        // A pointer to member, so that the table can name a button before the loop applies it to
        // the form.
        QToolButton* TPrevForm::*button;
        int page;
    } const steps[] = {
        {"next", &TPrevForm::sbtnNext, 2},  {"last", &TPrevForm::sbtnEnd, 3}, {"next at the end", &TPrevForm::sbtnNext, 3},
        {"previous", &TPrevForm::sbtnPre, 2}, {"first", &TPrevForm::sbtnFirst, 1}, {"previous at the start", &TPrevForm::sbtnPre, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::mouseClick(form->*s.button, Qt::LeftButton);
        EXPECT_EQ(form->PageNumber(), s.page);
        // Differs by the space after the comma from the text shown when the pages arrive, so the
        // very first step proves that the click rewrote the status.
        EXPECT_EQ(status(), QStringLiteral("总共3页, 第%1页").arg(s.page));
    }
    QTest::mouseClick(form->sbtnAll, Qt::LeftButton);
    EXPECT_LT(form->Zoom(), 100) << "a whole A4 page does not fit at 1:1";
    EXPECT_LE(form->PageView->height(), form->OwnQRPre->viewport()->height());
    QTest::mouseClick(form->sbtn100, Qt::LeftButton);
    EXPECT_EQ(form->Zoom(), 100);
    // At 96 dots per inch, for example, the 297 mm of an A4 page make about 1122 pixels.
    EXPECT_GT(form->PageView->height(), 1000) << "A4 at 1:1 on the screen";
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(Preview, KeysCloseAndTheWindowGoes)
{
    // F4 follows the state of the close button, Escape closes regardless of it.
    struct Case {
        const char* name;
        Qt::Key key;
        bool closeEnabled;
        bool closes;
    } const cases[] = {
        {"F4", Qt::Key_F4, true, true},
        {"F4 with close off", Qt::Key_F4, false, false},
        {"Esc with close off", Qt::Key_Escape, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case closes the window, so the fixture is set up again for the second; that
        // one stays open and is used again by the third.
        if (!form) SetUp();
        form->CloseSB->setEnabled(c.closeEnabled);
        QTest::keyClick(form, c.key);
        // Without this the closed window could still exist at the check, its deletion merely
        // posted.
        flushDeletes();
        EXPECT_EQ(form.isNull(), c.closes);
    }
}

TEST_F(Preview, F11PrintsThroughThePrintDialog)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // The print dialog answered as a user choosing a printer; here a PDF file stands in.
    answers.onDialog([&](QDialog& dlg) {
        auto& print = static_cast<QPrintDialog&>(dlg);
        // A file name ending in .pdf makes QPrinter write PDF, so no printer is needed.
        print.printer()->setOutputFileName(pdf);
        print.done(QDialog::Accepted);
    });
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(answers.dialogs().size(), 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line break in the pattern keeps "/Type /Pages", the node that lists the pages, out of
    // the count; 3 is the report's page count.
    EXPECT_EQ(f.readAll().count(QByteArrayLiteral("/Type /Page\n")), 3);

    // A cancelled dialog prints nothing; a disabled print button takes no F11.
    QFile::remove(pdf);
    answers.onDialog([](QDialog& dlg) { dlg.reject(); });
    QTest::keyClick(form, Qt::Key_F11);
    form->PrintSB->setEnabled(false);
    QTest::keyClick(form, Qt::Key_F11);
    // The count runs on from the first print: one accepted, one cancelled, and none for the
    // disabled button.
    EXPECT_EQ(answers.dialogs().size(), 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(Preview, ShownMaximisedFromTheTopLeft)
{
    // The fixture calls plain show(), so the window maximises itself.
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->pos(), form->screen()->availableGeometry().topLeft());
    // Restored and moved away, it comes back to the top left when activated again.
    form->showNormal();
    form->move(120, 80);
    // A second window has to take the activation first; otherwise activating the preview again
    // would be no change and would not move it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->pos(), form->screen()->availableGeometry().topLeft());
}

TEST_F(Preview, ThePopupMenuZoomsByOnePoint)
{
    QStringList entries;
    for (const QAction* a : form->PopupMenu1->actions()) entries << a->text() + a->shortcut().toString();
    // The empty entry is the separator, which has neither text nor shortcut.
    EXPECT_EQ(entries, QStringList({"打印机设定Ctrl+P", "", "放大Ctrl+Up", "缩小Ctrl+Down"}));
    // Starts from a known 100 percent, whatever zoom the window opened with.
    QTest::mouseClick(form->sbtn100, Qt::LeftButton);
    const int width = form->PageView->width();
    // The keys go to the page's viewport and to a button, not to the form, to show that the window
    // gets them before its controls do. The steps depend on their order: 100, 101, 100, 99, 100.
    struct Step {
        const char* name;
        std::function<void()> act;
        int zoom;
    } const steps[] = {
        {"Ctrl+Up on the page", [&] { QTest::keyClick(form->OwnQRPre->viewport(), Qt::Key_Up, Qt::ControlModifier); }, 101},
        {"Ctrl+Down on a button", [&] { QTest::keyClick(form->sbtnNext, Qt::Key_Down, Qt::ControlModifier); }, 100},
        {"the menu's 缩小", [&] { form->N6->trigger(); }, 99},
        {"the menu's 放大", [&] { form->N5->trigger(); }, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(form->Zoom(), s.zoom);
    }
    // From 100 to 101 percent, so the page has to be wider than the width noted at 100.
    form->N5->trigger();
    EXPECT_GT(form->PageView->width(), width);
    EXPECT_EQ(form->PageNumber(), 1) << "Ctrl+Down is no paging";
}

TEST_F(Preview, ThePrinterSetUpLaysThePagesOutAgain)
{
    ASSERT_EQ(report.PageCount(), 3);
    answers.onDialog([](QDialog& d) { d.reject(); });
    QTest::keyClick(form->OwnQRPre->viewport(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(report.PageCount(), 3) << "cancelled";
    // Leaves the first page, so that the status 第1页 checked below shows a return to it after the
    // new layout.
    QTest::mouseClick(form->sbtnNext, Qt::LeftButton);
    answers.onDialog([](QDialog& d) {
        // A cast to a reference throws if some other dialog opened, where a static_cast would go
        // on with the wrong type.
        auto& setup = dynamic_cast<QPageSetupDialog&>(d);
        EXPECT_EQ(setup.objectName(), QStringLiteral("PrinterSetupDialog1"));
        setup.printer()->setPageOrientation(QPageLayout::Landscape);
        setup.done(QDialog::Accepted);
    });
    QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(report.PageLayout.orientation(), QPageLayout::Landscape);
    // The landscape page is lower and holds fewer rows, so the same 100 rows need more pages.
    EXPECT_GT(report.PageCount(), 3);
    EXPECT_EQ(status(), QStringLiteral("总共%1页,第1页").arg(report.PageCount()));
    EXPECT_GT(form->PageView->width(), form->PageView->height());
    EXPECT_EQ(answers.dialogs().size(), 2);
}

TEST_F(Preview, TheLayoutChoiceIsRemembered)
{
    struct Case {
        const char* name;
        bool flag;
        QString layouts;
        int inUse;
        int choose; // from 1; 0 leaves the list
        QStringList shown;
        QString written; // value name, empty for none
        // The position among the entries shown, from 0. In "A4;设置:横向;;B5" the empty entry is
        // dropped, so 横向 is 1 and, being marked, goes under the name with "Set" in front. In
        // "设置:A4;横向;B5" the choice B5 is 2: marked and plain entries share one count.
        QString value;
    } const cases[] = {
        {"the second of two", true, QStringLiteral("A4;A4横向打印"), 0, 2, {"A4", "A4横向打印"}, QStringLiteral("RepA"), QStringLiteral("1")},
        {"a set-up entry", true, QStringLiteral("A4;设置:横向;;B5"), 0, 2, {"A4", "横向", "B5"}, QStringLiteral("SetRepB"), QStringLiteral("1")},
        {"a plain entry after a set-up one", true, QStringLiteral("设置:A4;横向;B5"), 0, 3, {"A4", "横向", "B5"}, QStringLiteral("RepC"), QStringLiteral("2")},
        {"the same choice", true, QStringLiteral("A4;A4横向打印"), 1, 2, {"A4", "A4横向打印"}, {}, {}},
        {"the list left", true, QStringLiteral("A4;A4横向打印"), 0, 0, {"A4", "A4横向打印"}, {}, {}},
        {"no layout flag", false, QStringLiteral("A4;A4横向打印"), 0, 2, {}, {}, {}},
        {"no layouts", true, QString(), 0, 2, {}, {}, {}},
    };
    // One letter for each case; a further case needs a further letter.
    const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // A fresh value name for each case, so that nothing written by an earlier one can be read
        // here.
        const QString name = QStringLiteral("Rep") + names[n++];
        form->LayoutChoice = c.flag;
        form->LayoutValueName = name;
        form->Layouts = c.layouts;
        form->LayoutIndex = c.inUse;
        form->Button_Set->show();
        QStringList shown;
        int preselected = -1;
        // An answer is queued only where a list should open; without the flag or without layouts
        // the click has to pass with no dialog at all.
        if (!c.shown.isEmpty()) {
            // Captures by reference, which holds because the lambda runs inside the click below,
            // while these locals still exist.
            answers.onDialog([&](QDialog& d) {
                auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
                EXPECT_EQ(list.windowTitle(), QStringLiteral("打印设置"));
                preselected = list.RadioGroup->ItemIndex();
                for (const QRadioButton* b : list.findChildren<QRadioButton*>()) shown << b->text();
                if (c.choose == 0) return d.reject();
                list.RadioGroup->SetItemIndex(c.choose - 1);
                QTest::mouseClick(list.Button_ok, Qt::LeftButton);
            });
        }
        QTest::mouseClick(form->Button_Set, Qt::LeftButton);
        EXPECT_EQ(shown, c.shown);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(preselected, c.inUse) << "the layout in use";
        }
        // Looks under both names, so a choice stored under the wrong one fails as well as one not
        // stored.
        for (const QString& key : {name, QStringLiteral("Set") + name})
            EXPECT_EQ(ReadRegString(key), key == c.written ? c.value : QString()) << key.toStdString();
        // The request to reopen the preview goes with a write: choosing the layout already in use,
        // or leaving the list, shows nothing.
        EXPECT_EQ(answers.texts(), c.written.isEmpty() ? QStringList() : QStringList({"请关闭打印预览窗口后，再重新打开"}));
        EXPECT_EQ(form->LayoutIndex, c.written.isEmpty() ? c.inUse : c.value.toInt());
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

} // namespace
