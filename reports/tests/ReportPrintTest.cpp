// The engine's preview and printing, and the preview window. Printing goes to PDF files,
// which pdftotext reads back; no printer is needed.

#include "core/Guarded.h"
#include "reports/PrinterSetup.h"
#include "reports/TPreviewForm.h"
#include "reports/tests/EngineTestSupport.h"
#include "reports/tests/ReportTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "framework/windows/TZQChild.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

using zqtest::PdfText;

// Lines 40 pixels high whatever the font: two records a page of 180 pixels, ten records
// five pages, the page number in the footer.
const TLines kFivePages = {
    {{"物业收费报表"}},
    {{"`序号"}, {"#D.NAME"}, {"#D.AMOUNT", "#,##0.00"}},
    {{"`PAGENUM"}, {"`PAGENUM/"}, {"<单位名称>"}},
};

// Members are built from top to bottom and destroyed in reverse, and that order matters: the
// engine is given the address of the form, so the form is declared before it, and the data set
// goes before the database it reads from. The answers are in place before a test can open a
// dialog, since an unanswered modal dialog would block the run.
class Printing : public ::testing::Test {
protected:
    zqtest::TestDatabase database;
    zqtest::ScopedResponder answers;
    QWidget form;
    TReportRunTime engine{&form};
    std::unique_ptr<zq::Dataset> detail;
    QTemporaryDir dir;

    void SetUp() override
    {
        // Amounts run from 100.50 to 1,000.50, so an amount tells which page it came from: page n
        // holds records 2n-1 and 2n. Page 2 therefore has 300.50 and 400.50, page 3 has 500.50 and
        // 600.50.
        std::vector<TRecord> records;
        for (int i = 1; i <= 10; ++i)
            records.push_back({QStringLiteral("住户%1").arg(i), QStringLiteral("%1.50").arg(i * 100), 1});
        FillReportTable(database.db(), records);
        // The script given to SetData below finds the data set through this object name, so the
        // two strings must stay the same.
        form.setObjectName(QStringLiteral("PrintTestForm"));
        auto* child = new TZQChild(&form);
        detail = OpenReportTable();
        child->AddDataSet(detail.get());
        engine.SetData = {QStringLiteral("SetDataSet(D,PrintTestForm.Query);")};
        engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("测试物业公司"));
        TemplateShape shape;
        shape.pageWidth = 420;
        shape.pageHeight = 180;
        // At 40 pixels a line, title, two records and footer take 160 of the 180 pixels. A third
        // record would need 200, which starts a new page.
        shape.dragged = 40;
        ASSERT_TRUE(LoadTemplate(engine, TemplateBytes(kFivePages, shape)));
    }
};

TEST_F(Printing, ARangeOfPagesToPdf)
{
    const QString pdf = dir.filePath(QStringLiteral("range.pdf"));
    {
        // The inner block destroys the writer before pdftotext opens the file, so the PDF is
        // complete when it is read.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        ASSERT_TRUE(engine.PrintToDevice(writer, 2, 3));
    }
    // The range limits what is sent to the device, not what is built: all five pages exist, two
    // reach the PDF, and the total printed on page 3 is still 5.
    EXPECT_EQ(engine.PageCount(), 5);
    EXPECT_EQ(PdfPages(pdf), 2);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("第2页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第3页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第3/5页"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("第1页")));
    EXPECT_FALSE(text.contains(QStringLiteral("第4页")));
    // 300.50 is the first amount of page 2 and 600.50 the last of page 3. Their absent neighbours,
    // 100.50 from page 1 and 700.50 from page 4, show that no records leaked in from the pages
    // around the range.
    EXPECT_TRUE(text.contains(QStringLiteral("300.50")) && text.contains(QStringLiteral("600.50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("100.50")) || text.contains(QStringLiteral("700.50")));
    // One page as a picture, to look at.
    const QString png = ArtifactFolder() + QStringLiteral("/printed-page-2");
    // Page 1 of this PDF is page 2 of the report, hence the picture's name. The -singlefile option
    // keeps pdftoppm from adding a page number to that name, which the check below relies on.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
    EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    // The data sets the run registered are released.
    EXPECT_TRUE(engine.DataSets().isEmpty());
}

TEST_F(Printing, APrintFromThePreviewPrintsItsPagesAndKeepsThePreview)
{
    const QString pdf = dir.filePath(QStringLiteral("from-preview.pdf"));
    QString status;
    // Both answers are queued before PrintPreview, which does not return until the preview closes.
    // The first one drives the preview; its click on PrintBtn opens the print dialog, which takes
    // the second answer while the first is still running. Queued the other way round, the
    // dynamic_cast would throw.
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        EXPECT_EQ(preview.StatusPanel->text(), QStringLiteral("第1／5页"));
        QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
        EXPECT_FALSE(preview.SpeedButton2->isEnabled());
        QTest::mouseClick(preview.NextPageBtn, Qt::LeftButton);
        // The text is copied out while the window is still open, because the preview is closed
        // before the checks after PrintPreview run.
        status = preview.StatusPanel->text();
        preview.grab().save(ArtifactFolder() + QStringLiteral("/engine-preview-page-2.png"));
        QTest::mouseClick(preview.CloseBtn, Qt::LeftButton);
    });
    // Pages 2 and 3 are asked for although the preview stands on page 1 when the print starts, so
    // the range comes from the print dialog and not from the page shown.
    answers.onDialog(PrintRangeToPdf(pdf, 2, 3));
    engine.PrintPreview(true);
    EXPECT_EQ(answers.dialogs().size(), 2);
    EXPECT_EQ(status, QStringLiteral("第2／5页"));
    EXPECT_EQ(PdfPages(pdf), 2);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("第2页")) && text.contains(QStringLiteral("第3页"))) << text.toStdString();
    // The preview closed: its pages and data sets are gone.
    EXPECT_EQ(engine.PageCount(), 0);
    EXPECT_TRUE(engine.DataSets().isEmpty());
    EXPECT_FALSE(engine.Previewing());
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(Printing, ABuildThatStopsOpensNoPreview)
{
    // SetUp left the data set open on ten records. The table is emptied and the data set closed,
    // so that the run has to open it again and meets no records.
    FillReportTable(database.db(), {});
    detail->Close();
    engine.PrintPreview(true);
    EXPECT_EQ(answers.texts(), QStringList({"没有数据记录"}));
    EXPECT_TRUE(answers.dialogs().isEmpty());
    // Without this the second check would find the preview's message as well as that of
    // PrintToDevice, and could not tell which call had spoken.
    answers.clear();
    QPdfWriter writer(dir.filePath(QStringLiteral("none.pdf")));
    EXPECT_FALSE(engine.PrintToDevice(writer));
    EXPECT_EQ(answers.texts(), QStringList({"没有数据记录"}));
}

// A printer or file that takes no pages is named, where the run's general message would
// send the clerk to the template; a template's copy that cannot be made for the page
// set-up says where it was to go.
TEST_F(Printing, ADeviceOrCopyThatTakesNothingIsNamed)
{
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    // With PDF as its output format QPrinter needs no installed printer, so the failure here comes
    // from the missing folder alone.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(nowhere);
    EXPECT_FALSE(engine.PrintToDevice(printer));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("不能创建文件\"%1\",该文件夹不存在,报表没有打印").arg(nowhere)});
    EXPECT_FALSE(QFile::exists(nowhere));

    answers.clear();
    // Qt looks up the temporary folder through TMPDIR on Unix each time it is asked. The fixture's
    // own folder was made before the change and is not affected by it.
    const QByteArray tmp = qgetenv("TMPDIR");
    // A temporary folder that is a file: no folder can be made in it.
    const QString noTemp = dir.filePath(QStringLiteral("no-temp"));
    {
        // Opening for writing creates an empty file, and the end of the block closes it. A plain
        // file standing where a folder is expected stops the making of a folder even for a user
        // whom permissions would not stop.
        QFile file(noTemp);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", noTemp.toLocal8Bit());
    // The exception from PrinterSetup ends inside Guarded, which shows it as a message with the
    // class name in front. That is why the expected text begins with EFCreateError, and why the
    // next line is reached to put TMPDIR back.
    Guarded(&form, [&] { engine.PrinterSetup(); });
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("zq::reports::EFCreateError:临时文件夹%1里不能建立存放报表模板副本的文件夹,不能进行打印设置")
                              .arg(noTemp)});
}

TEST_F(Printing, PrintingDirectlyNeedsAPrinter)
{
    // The refusal tested here depends on the machine: where a printer is installed the call would
    // go on to print, so the test is skipped there.
    if (PrinterInstalled())
        GTEST_SKIP() << "this machine has a printer";
    EXPECT_FALSE(engine.PrintReport(true));
    // An ASSERT, because the lines below index the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(answers.messages()[0].text, QStringLiteral("未安装打印机"));
    // The refusal leaves no built pages and no registered data sets behind, so a later run starts
    // from nothing.
    EXPECT_EQ(engine.PageCount(), 0);
    EXPECT_TRUE(engine.DataSets().isEmpty());
}

TEST_F(Printing, PaperOfItsOwnSize)
{
    TemplateShape shape;
    shape.pageWidth = 758;
    shape.pageHeight = 1037;
    shape.paperSize = TPrinterDevMode::kUserSize;
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes(kFivePages, shape)));
    const TPrinterDevMode mode = engine.PaperDevMode();
    // Paper sizes are in tenths of a millimetre: 2970 is 297 mm and 2100 is 210 mm, the figures
    // the PDF's page is measured against below.
    EXPECT_EQ(engine.Template.PaperLength, 2970);
    EXPECT_EQ(engine.Template.PaperWidth, 2100);
    EXPECT_EQ(mode.dmPaperLength, 2970);
    EXPECT_EQ(mode.dmPaperWidth, 2100);
    EXPECT_EQ(mode.dmOrientation, 1);
    EXPECT_EQ(mode.dmDefaultSource, 0);
    // The mode is worked out at each call from the current FitPage. The copy taken earlier keeps
    // its source of 0, while a new call gives manual feed.
    engine.FitPage = true;
    EXPECT_EQ(engine.PaperDevMode().dmDefaultSource, TPrinterDevMode::kManualFeed);

    const QString pdf = dir.filePath(QStringLiteral("own.pdf"));
    QPdfWriter writer(pdf);
    engine.FitPage = false;
    ASSERT_TRUE(engine.PrintToDevice(writer));
    const QSizeF mm = writer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // Half a millimetre leaves room for rounding where the size is converted between units.
    EXPECT_NEAR(mm.width(), 210, 0.5);
    EXPECT_NEAR(mm.height(), 297, 0.5);
}

TEST_F(Printing, PreviewWithoutFileAndScript)
{
    // With neither a file nor a script there is nothing to build, and the call answers with a
    // message instead of opening a window.
    TReportRunTime bare;
    bare.Preview();
    EXPECT_EQ(answers.texts(), QStringList({"ReportFile或SetData属性未填列，不能预览"}));

    // From a file and the script: the page total is the real one, and the data sets'
    // controls are on again afterwards.
    answers.clear();
    const QString file = dir.filePath(QStringLiteral("BX240101000000"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TemplateShape shape;
    shape.pageWidth = 420;
    shape.pageHeight = 180;
    shape.dragged = 40;
    out.write(TemplateBytes(kFivePages, shape));
    // Closed before the preview reads it, so that the buffered bytes are on the disk.
    out.close();
    // A second engine on the same form runs the same script, so it reaches the data set opened in
    // SetUp. This is why that data set's controls can be watched from here.
    TReportRunTime byFile(&form);
    byFile.SetReportFile(file);
    byFile.SetData = engine.SetData;
    QString shown;
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        EXPECT_TRUE(detail->ControlsDisabled());
        EXPECT_FALSE(preview.PrintBtn->isEnabled());
        QTest::mouseClick(preview.But2, Qt::LeftButton);
        shown = preview.StatusPanel->text();
        // The footer is the last line of the page's grid, and its cell 1 holds the number with the
        // total. Joined to the status by a space, page 5 gives "第5／5页 第 5/5 页", so the window and
        // the page must agree on the total.
        TReportLine* footer = preview.ReportControl1->Line(preview.ReportControl1->LineCount() - 1);
        shown += QLatin1Char(' ') + footer->Cell(1)->Text();
        preview.close();
    });
    byFile.Preview();
    EXPECT_EQ(shown, QStringLiteral("第5／5页 第 5/5 页"));
    EXPECT_FALSE(detail->ControlsDisabled());
}

// ---- the preview window ----

class PreviewWindow : public ::testing::Test {
protected:
    // Declared before the object that installs it, so it outlives its own use. Measuring with the
    // fake keeps the layout independent of the machine's fonts.
    FakeMeasurer measurer;
    ScopedMeasurer scoped{measurer};
    zqtest::ScopedResponder answers;
    // Owns the buffers whose bare pointers Pages hands out. They live until the next call of Pages
    // or the end of the test.
    std::vector<std::unique_ptr<QBuffer>> streams;

    std::vector<QBuffer*> Pages(int n, int width = 400, int height = 600)
    {
        // This frees the buffers of the previous call, so a form still holding them must get the
        // new list through SetPages before it shows a page again.
        streams.clear();
        std::vector<QBuffer*> out;
        for (int i = 1; i <= n; ++i) {
            TemplateShape shape;
            shape.pageWidth = width;
            shape.pageHeight = height;
            auto b = std::make_unique<QBuffer>();
            b->setData(TemplateBytes({{{QStringLiteral("第%1页").arg(i).toUtf8().constData()}}}, shape));
            b->open(QIODevice::ReadWrite);
            // The pointer is taken before the move, after which b would be empty.
            out.push_back(b.get());
            streams.push_back(std::move(b));
        }
        return out;
    }
    QString ShownText(TPreviewForm& f) { return f.ReportControl1->Line(0)->Cell(0)->Text(); }
};

TEST_F(PreviewWindow, Paging)
{
    TPreviewForm form;
    form.SetPages(Pages(1));
    form.ShowPage();
    // A single page is both the first and the last, so all four buttons are off.
    for (QToolButton* b : {form.PrevPageBtn, form.NextPageBtn, form.But1, form.But2})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form.StatusPanel->text(), QStringLiteral("第1／1页"));

    form.SetPages(Pages(5));
    form.ShowPage();
    // One flag serves two buttons: previous stands for PrevPageBtn and But1, next for NextPageBtn
    // and But2.
    struct Step {
        QToolButton* button;
        QString status;
        bool previous, next;
    };
    // The steps build on each other, starting from page 1, and their order matters. The second
    // press of But2 finds page 5 already shown and must change nothing.
    const Step steps[] = {
        {form.NextPageBtn, "第2／5页", true, true},
        {form.But2, "第5／5页", true, false},
        {form.But2, "第5／5页", true, false},
        {form.PrevPageBtn, "第4／5页", true, true},
        {form.But1, "第1／5页", false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.status.toStdString());
        form.ClickIfUsable(s.button);
        EXPECT_EQ(form.StatusPanel->text(), s.status);
        EXPECT_EQ(form.PrevPageBtn->isEnabled(), s.previous);
        EXPECT_EQ(form.But1->isEnabled(), s.previous);
        EXPECT_EQ(form.NextPageBtn->isEnabled(), s.next);
        EXPECT_EQ(form.But2->isEnabled(), s.next);
        // The status alone could be right over the wrong page, so the text read from the stream is
        // compared too.
        EXPECT_EQ(ShownText(form), QStringLiteral("第%1页").arg(form.CurrentPage()));
    }
    // Fewer pages handed over than the page shown: the last of them.
    form.ClickIfUsable(form.But2);
    form.SetPages(Pages(3));
    form.ShowPage();
    EXPECT_EQ(form.StatusPanel->text(), QStringLiteral("第3／3页"));
    EXPECT_EQ(ShownText(form), QStringLiteral("第3页"));
    // The streams answer only while the pages are shown modally.
    EXPECT_EQ(form.GetPageStream(1), nullptr);
}

TEST_F(PreviewWindow, ZoomIsKeptFromPageToPage)
{
    TPreviewForm form;
    form.SetPages(Pages(3));
    form.ShowPage();
    // The zoom is set on the grid, behind the form's back. ShowPage has to pick up 62 from there
    // before it loads the page, or the zoom would be lost.
    form.ReportControl1->SetZoom(62);
    form.ShowPage();
    EXPECT_EQ(form.Zoom(), 62);
    form.ClickIfUsable(form.SpeedButton4);
    EXPECT_EQ(form.Zoom(), 72);
    EXPECT_EQ(form.ReportControl1->Zoom, 72);
    form.ClickIfUsable(form.NextPageBtn);
    EXPECT_EQ(form.ReportControl1->Zoom, 72);
    form.ClickIfUsable(form.SpeedButton5);
    form.ClickIfUsable(form.SpeedButton5);
    EXPECT_EQ(form.Zoom(), 52);
    // Zooming out stops where the grid does.
    for (int i = 0; i < 10; ++i)
        form.ClickIfUsable(form.SpeedButton5);
    // From 52 the presses give 42, 32, 22 and 12. The next would give 2, so it is held at 10, and
    // the remaining presses change nothing.
    EXPECT_EQ(form.Zoom(), 10);
}

TEST_F(PreviewWindow, FittingAndCentring)
{
    struct Case {
        const char* name;
        QSize window;
        QSize page;
        int zoom;
    };
    // At 42 per cent the tall page is about 318 by 435 pixels, so the height of 550 is what binds.
    // At 49 the wide page is 539 by 245, and the width binds. The small page would fit its window
    // even at 150, yet stays at 100.
    const Case cases[] = {
        {"a small page is not enlarged", {1600, 1200}, {400, 600}, 100},
        {"a tall page fits the height", {715, 550}, {758, 1037}, 42},
        {"a wide page fits the width", {715, 900}, {1100, 500}, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, since a form keeps its zoom from one page to the next and
        // would carry it into the following case.
        TPreviewForm form;
        form.SetPages(Pages(1, c.page.width(), c.page.height()));
        form.ShowPage();
        form.resize(c.window);
        form.ClickIfUsable(form.SpeedButton3);
        EXPECT_EQ(form.Zoom(), c.zoom);
    }
    // A window too narrow and too low for the grid: the grid at 23 across and 10 down.
    TPreviewForm form;
    form.SetPages(Pages(1, 758, 1037));
    form.ShowPage();
    form.resize(300, 200);
    form.ReportControl1->SetZoom(100);
    form.ShowPage();
    // Plain centring would put the left edge at (300 - 758) / 2 = -229, where part of the page
    // would be out of reach, so the position has a lower bound in both directions.
    EXPECT_EQ(form.ReportControl1->pos(), QPoint(23, 10));
}

} // namespace
