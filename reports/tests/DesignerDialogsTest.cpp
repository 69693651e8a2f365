// The designer's dialogs: the margin dialogs and their base, a paper of one's own, the
// printer's paper, the engine's page set-up on a template file, borders, diagonals, new
// tables, colours, fonts, and the template picker over the catalogue on both backends.

#include "reports/DesignerDialogs.h"
#include "reports/PrinterSetup.h"
#include "reports/ReportStream.h"
#include "reports/TCreportForm.h"
#include "reports/TMarginkForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TSavePrintTableEditForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/DesignerTestSupport.h"
#include "reports/tests/EngineTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// What a template file holds of the page set-up.
struct Stored {
    // The -1 defaults mark a file that could not be read, so a failed ReadBack cannot pass for a
    // real margin or line count. The order of the two data members matters: ReadBack fills them by
    // position, the margin first and then the number of lines.
    int LeftMarginMm = -1;
    int LineCount() const { return lines; }
    int lines = -1;
};

// Reads the file anew, so the tests compare what reached the disk and not what a dialog or the
// engine holds in memory. A file that cannot be opened or is not read as a template gives -1 for
// both values.
Stored ReadBack(const QString& path)
{
    TReportTemplate t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || ReadTemplate(f, 0, t) != ReadResult::Read)
        return {};
    return {t.LeftMarginMm, t.LineCount()};
}

// The program's page set-up as the tests found it, put back when they end.
class KeepDevMode {
public:
    // LoadPrinterDevMode() hands out a reference to state shared by the whole program, so
    // assigning to the call writes that state. Without this, a paper chosen in one test would
    // still be set when the next one starts.
    ~KeepDevMode() { LoadPrinterDevMode() = kept_; }

private:
    // A copy taken while the fixture is being constructed, which is before SetUp opens a designer
    // or any test chooses a paper.
    TPrinterDevMode kept_ = LoadPrinterDevMode();
};

TEST(WardenForm, ThePlainConstructorRefuses)
{
    // Reaching FAIL means that the constructor returned. An exception of a type outside
    // std::runtime_error is not caught here and makes gtest fail the test as well.
    try {
        TWardenForm form(nullptr);
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("不允许调用该方法"));
    }
    // The factory is the way to a usable dialog. It returns a raw pointer, which the unique_ptr
    // takes over and deletes.
    std::unique_ptr<TMarginkForm> made(TWardenForm::CreateDialog<TMarginkForm>(nullptr));
    EXPECT_EQ(made->windowTitle(), QStringLiteral("报表属性设置"));
}

// Pins the two scales, which differ: 1000 mm are 3610 pixels across but 3492 down. So 210 mm
// across give 758 pixels, while the same 210 mm down, the height of A5, give 733.
TEST(PaperArithmetic, MillimetresAndPagePixels)
{
    struct Case {
        const char* name;
        double mmAcross, mmDown;
        int pxAcross, pxDown;
    } const cases[] = {
        {"A4", 210, 297, 758, 1037},
        {"a thousand millimetres", 1000, 1000, 3610, 3492},
        {"A5", 148, 210, 534, 733},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagePixelsAcross(c.mmAcross), c.pxAcross);
        EXPECT_EQ(PagePixelsDown(c.mmDown), c.pxDown);
        // The way back has to round, not cut off: 534 pixels at 3.61 to the millimetre are about
        // 147.9, and 148 is expected. With truncation a paper would shrink by a millimetre
        // whenever it is shown and confirmed again.
        EXPECT_EQ(MillimetresAcross(c.pxAcross), int(c.mmAcross));
        EXPECT_EQ(MillimetresDown(c.pxDown), int(c.mmDown));
    }
}

class PageSetUp : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the printer settings are put back after the designer
    // form and the responder are gone.
    KeepDevMode keep;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    std::unique_ptr<TCreportForm> form;

    void SetUp() override
    {
        form = ShowDesigner(folder.path());
        // The new-table dialog is answered through the same responder, so the table of two rows
        // and two columns stands before a test queues answers of its own.
        MakeTable(*form, answers, 2, 2);
    }
    TReportControl& grid() { return *form->ReportControl1; }
    // The margin dialog answered by `fill`, then OK or cancel.
    void Margins(std::function<void(TMarginkForm&)> fill, bool ok)
    {
        // The answer is queued before the action is triggered, because the dialog opens and is
        // answered inside trigger(). `fill` and `ok` are captured by value, while whatever `fill`
        // itself refers to must live until trigger() returns.
        answers.onDialog([fill, ok](QDialog& d) {
            auto& m = dynamic_cast<TMarginkForm&>(d);
            fill(m);
            QTest::mouseClick(ok ? m.BitBtn1 : m.BitBtn2, Qt::LeftButton);
        });
        form->MarginSetting->trigger();
    }
    // "Setup", a paper of one's own of these texts.
    void OwnPaper(TMarginkForm& m, const QString& width, const QString& height, QStringList* shown = nullptr)
    {
        // Two dialogs follow one click, first the choice of where the paper comes from and then
        // the form for its sizes, so their answers are queued in that order. This is called from
        // within the margin dialog's own answer, which makes the dialogs nest.
        answers.onDialog(ChooseOption(1));
        answers.onDialog([=](QDialog& d) {
            auto& p = dynamic_cast<TSetPrintPaperForm&>(d);
            // Read before the new texts go in, so `shown` holds the sizes the dialog opened with.
            // The lambda copies the pointer, so the caller's list has to outlive the click below.
            if (shown)
                *shown = {p.ZQEdit1->text(), p.ZQEdit2->text()};
            p.ZQEdit1->setText(width);
            p.ZQEdit2->setText(height);
            QTest::mouseClick(p.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(m.SpeedButton2, Qt::LeftButton);
    }
};

TEST_F(PageSetUp, MarginsAreTakenOnOkOnly)
{
    // The starting values that the rest relies on, in the order left, top, right, bottom. If they
    // differed, the checks after cancel would prove nothing, so the test stops here.
    ASSERT_EQ(grid().GetMargin(), (TRect{20, 20, 10, 15}));
    ASSERT_TRUE(form->Saved());
    QList<int> shown;
    Margins(
        [&](TMarginkForm& m) {
            shown = {m.LeftMargin->value(), m.TopMargin->value(), m.RightMargin->value(), m.BottomMargin->value()};
            m.LeftMargin->setValue(25);
            m.BottomMargin->setValue(30);
        },
        false);
    // The dialog opens with the grid's own margins. The list was taken before the boxes were
    // changed, so 25 and 30 do not appear in it.
    EXPECT_EQ(shown, QList<int>({20, 20, 10, 15}));
    EXPECT_EQ(grid().GetMargin(), (TRect{20, 20, 10, 15}));
    EXPECT_TRUE(form->Saved());
    Margins(
        [](TMarginkForm& m) {
            m.LeftMargin->setValue(25);
            m.BottomMargin->setValue(30);
        },
        true);
    EXPECT_EQ(grid().GetMargin(), (TRect{25, 20, 10, 30}));
    // The margin is kept in millimetres and in pixels: 25 mm at 3.61 pixels each are 90.25, hence
    // 90. The next check shows that the cells have moved along with it, so the table is laid out
    // again on OK.
    EXPECT_EQ(grid().LeftMarginPx, 90);
    EXPECT_EQ(grid().Line(0)->Cell(0)->CellLeft, 90);
    EXPECT_FALSE(form->Saved());
}

// Follows a typed paper through the places that must agree afterwards: the page in pixels, the
// paper in tenths of a millimetre, and the program's printer settings. For A5, 148 mm become 534
// pixels and 1480 tenths.
TEST_F(PageSetUp, APaperOfOnesOwn)
{
    struct Case {
        const char* name;
        QString width, height;
        int pageWidth, pageHeight;
        int paperWidth; // 0.1 mm
    } const cases[] = {
        {"A4", QStringLiteral("210"), QStringLiteral("297"), 758, 1037, 2100},
        {"a width with a thousands comma", QStringLiteral("1,000"), QStringLiteral("297"), 3610, 1037, 10000},
        {"A5", QStringLiteral("148"), QStringLiteral("210"), 534, 733, 1480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the page back to A4 for each case. Otherwise the dialog would open with the size
        // left by the case before, and the check for 210 and 297 would fail from the second or
        // third round on.
        grid().SetPageSize(758, 1037);
        QStringList shown;
        Margins([&](TMarginkForm& m) { OwnPaper(m, c.width, c.height, &shown); }, true);
        EXPECT_EQ(shown, QStringList({"210", "297"})) << "758 x 1037 pixels shown in millimetres";
        EXPECT_EQ(grid().PageWidth, c.pageWidth);
        EXPECT_EQ(grid().PageHeight, c.pageHeight);
        // 256 is the size code expected for a paper typed in by hand, whatever its measures. Even
        // 210 by 297 gets it and not the 9 that a named A4 paper has in the printer settings.
        EXPECT_EQ(grid().PaperSize, 256);
        EXPECT_EQ(grid().Orientation, 1);
        EXPECT_EQ(grid().PaperWidth, c.paperWidth);
        EXPECT_EQ(LoadPrinterDevMode().dmPaperSize, 256);
        // Nothing left in the queue shows that both nested dialogs really opened. A leftover
        // answer would be given to the wrong dialog in the next round.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

// The paper takes effect while the margin dialog is still open, so cancel has to undo it actively.
// The stored paper length decides whether there is something to go back to: with 2970 the old page
// returns, with 0 the new paper stays in spite of the cancel.
TEST_F(PageSetUp, CancelPutsThePaperBackWhenTheTemplateHadOne)
{
    struct Case {
        const char* name;
        // In tenths of a millimetre. Zero stands for a template that holds no paper, and the
        // set-up below then clears size code, orientation and width too.
        int paperLength;
        int pageWidthAfter, pageHeightAfter;
    } const cases[] = {
        {"a template with a paper length", 2970, 758, 1037},
        {"a template without one", 0, 379, 349},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid().SetPageSize(758, 1037);
        grid().PaperSize = c.paperLength ? 9 : 0;
        grid().Orientation = c.paperLength ? 1 : 0;
        grid().PaperLength = c.paperLength;
        grid().PaperWidth = c.paperLength ? 2100 : 0;
        Margins(
            [&](TMarginkForm& m) {
                m.TopMargin->setValue(44);
                OwnPaper(m, QStringLiteral("105"), QStringLiteral("100"));
                // Checked with the margin dialog still open: 105 mm at 3.61 are 379 pixels. This
                // is the state that cancel meets, which is why the case without a paper length
                // ends with 379 by 349.
                EXPECT_EQ(grid().PageWidth, 379) << "the page follows the paper at once";
            },
            false);
        EXPECT_EQ(grid().PageWidth, c.pageWidthAfter);
        EXPECT_EQ(grid().PageHeight, c.pageHeightAfter);
        // Margins take the other path: they are not passed to the grid before OK, so the 44 typed
        // above disappears in both cases.
        EXPECT_EQ(grid().GetMargin().Top, 20) << "typed margins are dropped";
        if (c.paperLength) {
            EXPECT_EQ(grid().PaperSize, 9);
            EXPECT_EQ(grid().PaperLength, 2970);
            EXPECT_EQ(LoadPrinterDevMode().dmPaperSize, 9);
        } else {
            // Without an old paper to return to, the code of the typed one is still there after
            // the cancel.
            EXPECT_EQ(grid().PaperSize, 256);
        }
    }
}

TEST_F(PageSetUp, TheCustomPaperNeedsBothSizes)
{
    QStringList hints;
    // The outer answer queues the inner ones itself, just before the click that opens those
    // dialogs. The warnings are not given an answer here; the responder notes their texts, which
    // are compared at the end.
    answers.onDialog([&](QDialog& d) {
        auto& m = dynamic_cast<TMarginkForm&>(d);
        answers.onDialog(ChooseOption(1));
        answers.onDialog([&](QDialog& p) {
            auto& paper = dynamic_cast<TSetPrintPaperForm&>(p);
            // hasFocus() is false as long as the window is not the active one, as may happen on a
            // test platform without a window manager. focusWidget() still names the child that
            // would receive the keys, so either of them is accepted.
            EXPECT_TRUE(paper.ZQEdit1->hasFocus() || paper.focusWidget() == paper.ZQEdit1);
            paper.ZQEdit1->clear();
            QTest::mouseClick(paper.Button_ok, Qt::LeftButton);
            paper.ZQEdit1->setText(QStringLiteral("100"));
            // Blanks count as no entry: two spaces bring the same refusal as an empty box. The
            // width is valid by now, so this attempt gets as far as the height.
            paper.ZQEdit2->setText(QStringLiteral("  "));
            QTest::keyClick(&paper, Qt::Key_Escape); // Escape presses OK
            EXPECT_TRUE(paper.isVisible());
            // The close button leaves without checking the boxes, which still hold a blank height.
            // No third hint may therefore appear in the list below.
            QTest::mouseClick(paper.Button_Close, Qt::LeftButton);
        });
        QTest::mouseClick(m.SpeedButton2, Qt::LeftButton);
        m.reject();
    });
    form->MarginSetting->trigger();
    EXPECT_EQ(answers.texts(), QStringList({"必须输入纸张宽度", "必须输入纸张高度"}));
    EXPECT_EQ(grid().PageWidth, 758) << "nothing changed";
}

TEST_F(PageSetUp, ThePrintersPaper)
{
    Margins(
        [&](TMarginkForm& m) {
            // The second option leads to the printer's page set-up instead of the form for typed
            // sizes.
            answers.onDialog(ChooseOption(2));
            answers.onDialog([](QDialog& d) {
                auto& setup = dynamic_cast<QPageSetupDialog&>(d);
                EXPECT_EQ(setup.objectName(), QStringLiteral("PrinterSetupDialog"));
                // The answer changes the printer object behind the dialog and then ends it with
                // done(), so no control of a system dialog has to be operated.
                setup.printer()->setPageSize(QPageSize(QPageSize::A3));
                setup.printer()->setPageOrientation(QPageLayout::Landscape);
                setup.done(QDialog::Accepted);
            });
            QTest::mouseClick(m.SpeedButton2, Qt::LeftButton);
        },
        true);
    EXPECT_EQ(grid().PaperSize, 8);
    EXPECT_EQ(grid().Orientation, 2);
    // Width and length stay those of the upright sheet, 297 by 420 mm, although landscape was
    // chosen. The turn is held in Orientation alone, so code that needs the turned page has to
    // swap the two itself.
    EXPECT_EQ(grid().PaperWidth, 2970);
    EXPECT_EQ(grid().PaperLength, 4200);
    EXPECT_EQ(LoadPrinterDevMode().dmPaperSize, 8);
    // The page in pixels is checked for a machine without a printer. With one installed the value
    // is left open, as it may depend on that printer.
    if (!PrinterInstalled()) {
        EXPECT_EQ(grid().PageWidth, 758) << "without a printer the page keeps its default size";
    }
}

// ---- the engine's page set-up ----

class EnginePageSetUp : public ::testing::Test {
protected:
    KeepDevMode keep;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    // Initialised from `folder`, so it has to stay declared after it: members are constructed in
    // the order of their declaration.
    QString path = folder.filePath(QStringLiteral("template.Rep"));

    void SetUp() override
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two lines, the number the margin test looks for after the file has been rewritten. The
        // QFile closes at the end of SetUp, so the bytes are on disk before a test opens the path.
        f.write(TemplateBytes({{{"页首"}}, {{"`序号"}}}));
    }
    // The margin dialog answered with a left margin and OK, or left with cancel.
    Answer LeftMarginOf(int left, bool ok)
    {
        // The captures are by value because the answer runs later, when this function has long
        // returned. Whoever uses it needs a template whose left margin still is 20, or the check
        // inside fails.
        return [left, ok](QDialog& d) {
            auto& m = dynamic_cast<TMarginForm&>(d);
            EXPECT_EQ(m.LeftMargin->value(), 20) << "the millimetres the template keeps";
            m.LeftMargin->setValue(left);
            QTest::mouseClick(ok ? m.BitBtn1 : m.BitBtn2, Qt::LeftButton);
        };
    }
};

TEST_F(EnginePageSetUp, TheMarginDialogWritesItsFile)
{
    TReportRunTime engine;
    answers.onDialog(LeftMarginOf(33, false));
    // The result tells the caller whether the file was written: false after cancel, true after OK.
    // Both calls use the same path, so the second also shows that the cancel before it did no harm
    // to the file.
    EXPECT_FALSE(engine.PageSetupDialog(path));
    EXPECT_NE(ReadBack(path).LeftMarginMm, 33);
    answers.onDialog(LeftMarginOf(33, true));
    EXPECT_TRUE(engine.PageSetupDialog(path));
    EXPECT_EQ(ReadBack(path).LeftMarginMm, 33);
    EXPECT_EQ(ReadBack(path).LineCount(), 2) << "the template itself is kept";
    // One dialog for each call: neither the cancel nor the saving brings up a further question or
    // message.
    EXPECT_EQ(answers.dialogs().size(), 2);
}

TEST_F(EnginePageSetUp, ThePreviewsSetUpButtonLaysThePagesOutAgain)
{
    TReportRunTime engine;
    ASSERT_TRUE(engine.SetReportFile(path));
    int firstLeft = -1, secondLeft = -1, page = 0;
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        // The preview is asked to turn the page before the set-up, so that the page number read at
        // the end says something about the new layout and not just about the opening state.
        QTest::mouseClick(preview.NextPageBtn, Qt::LeftButton);
        firstLeft = preview.ReportControl1->Line(0)->Cell(0)->CellLeft;
        // The answer for the margin dialog is queued from inside the preview's answer, because
        // that dialog opens on top of the preview. Left and page are read after the click, when
        // the margin dialog has closed and the pages have been made anew.
        answers.onDialog(LeftMarginOf(40, true));
        QTest::mouseClick(preview.SpeedButton1, Qt::LeftButton);
        secondLeft = preview.ReportControl1->Line(0)->Cell(0)->CellLeft;
        page = preview.CurrentPage();
        preview.close();
    });
    engine.PrintPreview(true);
    EXPECT_EQ(firstLeft, 10);
    // 40 mm at 3.61 pixels each are 144.4, so the cells are expected at 144.
    EXPECT_EQ(secondLeft, PagePixelsAcross(40));
    EXPECT_EQ(page, 1) << "the new pages from the first";
    EXPECT_EQ(ReadBack(path).LeftMarginMm, 40);
}

// A template from a stream has no file the dialog could write to. The new margin must still reach
// the preview, 25 mm or 90 pixels, while the engine keeps an empty file name and shows no error
// message.
TEST_F(EnginePageSetUp, ATemplateReadFromAStreamIsSetUpOnACopy)
{
    TReportRunTime engine;
    QByteArray bytes = TemplateBytes({{{"表中模板"}}});
    ASSERT_TRUE(LoadTemplate(engine, bytes));
    int left = -1;
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        answers.onDialog(LeftMarginOf(25, true));
        QTest::mouseClick(preview.SpeedButton1, Qt::LeftButton);
        left = preview.ReportControl1->Line(0)->Cell(0)->CellLeft;
        preview.close();
    });
    engine.PrintPreview(true);
    EXPECT_EQ(left, PagePixelsAcross(25));
    EXPECT_TRUE(engine.ReportFile().isEmpty());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();
}

TEST_F(EnginePageSetUp, APaperChosenInTheDialogIsTheTemplatesAfterOk)
{
    TReportRunTime engine;
    answers.onDialog([&](QDialog& d) {
        auto& m = dynamic_cast<TMarginForm&>(d);
        // The engine's dialog goes straight to the page set-up, without the choice of options that
        // the designer's dialog puts in between. One queued answer is therefore enough.
        answers.onDialog([](QDialog& s) {
            auto& setup = dynamic_cast<QPageSetupDialog&>(s);
            setup.printer()->setPageSize(QPageSize(QPageSize::A5));
            setup.done(QDialog::Accepted);
        });
        QTest::mouseClick(m.SpeedButton2, Qt::LeftButton);
        // Asked before OK: the paper alone marks the dialog as changed, with no margin touched.
        EXPECT_TRUE(m.Changed());
        QTest::mouseClick(m.BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(engine.PageSetupDialog(path));
    TReportTemplate stored;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the whole template instead of using ReadBack, which carries no paper fields.
    ASSERT_EQ(ReadTemplate(f, 0, stored), ReadResult::Read);
    EXPECT_EQ(stored.PaperSize, 11) << "A5";
    EXPECT_EQ(stored.PaperWidth, 1480);
}

// ---- the small dialogs ----

TEST(DesignerDialogs, NewTableRefusesNoRowsOrColumns)
{
    // The dialog is shown and not executed, so the responder is needed here for the warnings
    // alone.
    zqtest::ScopedResponder answers;
    struct Case {
        const char* name;
        QString rows, columns;
        QStringList hints;
        bool accepted;
    } const cases[] = {
        {"the defaults", QStringLiteral("10"), QStringLiteral("6"), {}, true},
        {"no rows", QString(), QStringLiteral("6"), {"必须输入大于0的行数"}, false},
        {"zero columns", QStringLiteral("3"), QStringLiteral("0"), {"必须输入大于0的列数"}, false},
        {"letters are not taken", QStringLiteral("ab"), QStringLiteral("2"), {"必须输入大于0的行数"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        TfrmNewTable dialog;
        dialog.show();
        dialog.Edit1->clear();
        dialog.Edit2->clear();
        // Typed key by key because setText() goes past a validator or input mask. That is how the
        // letters "ab" leave the box empty and lead to the hint for missing rows.
        QTest::keyClicks(dialog.Edit1, c.rows);
        QTest::keyClicks(dialog.Edit2, c.columns);
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        EXPECT_EQ(answers.texts(), c.hints);
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << "a refusal keeps the window open";
        // A new dialog's result is 0, the same as Rejected, so the refused cases compare as false
        // without having been closed.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
}

class CellDialogs : public ::testing::Test {
protected:
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    // Built from `folder` and therefore declared after it. In the reverse order of destruction the
    // form also goes before the folder is removed.
    std::unique_ptr<TCreportForm> form = ShowDesigner(folder.path());
    TReportControl& grid() { return *form->ReportControl1; }
    TReportCell* cell(int line, int i) { return grid().Line(line)->Cell(i); }
    void SetUp() override
    {
        MakeTable(*form, answers, 2, 2);
        // The dialogs work on the selection, so the top left cell is selected before each test.
        // Without it the presets and the changes would have no cell to refer to.
        ClickCell(grid(), cell(0, 0));
    }
};

TEST_F(CellDialogs, BordersArePresetFromTheSelectedCell)
{
    cell(0, 0)->SetLeftLine(false);
    cell(0, 0)->SetBottomLineWidth(2);
    QList<bool> boxes;
    QList<int> widths;
    answers.onDialog([&](QDialog& d) {
        auto& b = dynamic_cast<TBorderForm&>(d);
        // Left, top, right, bottom, the same order as the four width boxes. The bottom width of 2
        // set above therefore has to turn up in the fourth of them.
        boxes = {b.LeftLine->isChecked(), b.TopLine->isChecked(), b.RightLine->isChecked(), b.BottomLine->isChecked()};
        widths = {b.SpinEdit1->value(), b.SpinEdit2->value(), b.SpinEdit3->value(), b.SpinEdit4->value()};
        QTest::mouseClick(b.SpeedButton2, Qt::LeftButton); // "取消全部"
        b.TopLine->setChecked(true);
        b.SpinEdit2->setValue(2);
        QTest::mouseClick(b.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form->SpeedButton30, Qt::LeftButton);
    EXPECT_EQ(boxes, QList<bool>({false, true, true, true}));
    EXPECT_EQ(widths, QList<int>({1, 1, 1, 2}));
    const TReportCell* c = cell(0, 0);
    EXPECT_EQ(QList<bool>({c->LeftLine, c->TopLine, c->RightLine, c->BottomLine}), QList<bool>({false, true, false, false}));
    EXPECT_EQ(c->TopLineWidth, 2);
    EXPECT_FALSE(form->Saved());
    // The cell diagonally opposite is used because it has no edge in common with the selected one,
    // so a line shared between neighbours cannot blur the result.
    EXPECT_TRUE(cell(1, 1)->BottomLine) << "only the selection";
}

TEST_F(CellDialogs, ACancelledBorderDialogStillCountsAsAChange)
{
    ASSERT_TRUE(form->Saved());
    answers.onDialog(Cancel());
    form->CellBorderLine->trigger();
    // Opening the dialog is enough to mark the report as changed, while the borders stay as they
    // were. Saved() being false thus does not prove that a cell differs.
    EXPECT_FALSE(form->Saved());
    EXPECT_TRUE(cell(0, 0)->LeftLine);
}

TEST_F(CellDialogs, Diagonals)
{
    struct Case {
        const char* name;
        // A pointer to a member, so that one loop can serve six boxes: `f.*c.box` picks the box of
        // the case in the dialog that is open at the time.
        QCheckBox* TDiagonalForm::*box;
        // One bit for each diagonal: the left ones take bits 0 to 2, the right ones bits 8 to 10.
        // Several are combined by adding the bits, as in 0x401 for left 1 with right 3.
        quint32 mask;
    } const cases[] = {
        {"left 1", &TDiagonalForm::LeftDiagonal1, 1},     {"left 2", &TDiagonalForm::LeftDiagonal2, 2},
        {"left 3", &TDiagonalForm::LeftDiagonal3, 4},     {"right 1", &TDiagonalForm::RightDiagonal1, 0x100},
        {"right 2", &TDiagonalForm::RightDiagonal2, 0x200}, {"right 3", &TDiagonalForm::RightDiagonal3, 0x400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.onDialog([&](QDialog& d) {
            auto& f = dynamic_cast<TDiagonalForm&>(d);
            for (QCheckBox* b : {f.LeftDiagonal1, f.LeftDiagonal2, f.LeftDiagonal3, f.RightDiagonal1, f.RightDiagonal2,
                                 f.RightDiagonal3})
                EXPECT_FALSE(b->isChecked()) << "all clear at every show";
            QTest::mouseClick(f.*c.box, Qt::LeftButton);
            QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->SpeedButton31, Qt::LeftButton);
        // The rounds share one cell, so the exact value shows the replacement: after "left 1" and
        // then "left 2" it is 2, where adding to the old mask would give 3.
        EXPECT_EQ(cell(0, 0)->Diagonal, c.mask) << "the cell's diagonals are replaced";
    }
    // Two boxes, then none: confirmed empty, every diagonal of the selection goes.
    DragCells(grid(), cell(0, 0), cell(0, 1));
    answers.onDialog([](QDialog& d) {
        auto& f = dynamic_cast<TDiagonalForm&>(d);
        f.LeftDiagonal1->setChecked(true);
        f.RightDiagonal3->setChecked(true);
        QTest::keyClick(&f, Qt::Key_Return);
    });
    form->CellDiagonalLine->trigger();
    // Read from the second cell of the drag, to show that the mask goes to the whole selection. 1
    // and 0x400 together make 0x401.
    EXPECT_EQ(cell(0, 1)->Diagonal, 0x401u);
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TDiagonalForm&>(d).BitBtn1, Qt::LeftButton); });
    form->CellDiagonalLine->trigger();
    EXPECT_EQ(cell(0, 0)->Diagonal, 0u);
    EXPECT_EQ(cell(0, 1)->Diagonal, 0u);
}

TEST_F(CellDialogs, ColoursAndFont)
{
    answers.onDialog([&](QDialog& d) {
        auto& f = dynamic_cast<TColorForm&>(d);
        EXPECT_EQ(f.BackColor(), 0xFFFFFFu);
        answers.onDialog([](QDialog& c) {
            dynamic_cast<QColorDialog&>(c).setCurrentColor(QColor(255, 0, 0));
            c.accept();
        });
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        // Queued for the first click on the background button. The second click gets the blue, so
        // the background button is tried with a cancel and with a choice in the same dialog.
        answers.onDialog(Cancel()); // a cancelled choice changes nothing
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        answers.onDialog([](QDialog& c) {
            dynamic_cast<QColorDialog&>(c).setCurrentColor(QColor(0, 0, 255));
            c.accept();
        });
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form->SpeedButton33, Qt::LeftButton);
    // The lowest byte is red: QColor(255, 0, 0) is stored as 0x0000FF and blue as 0xFF0000.
    // Swapping the two would go unnoticed with green, hence these two colours.
    EXPECT_EQ(cell(0, 0)->TextColor, 0x0000FFu) << "red as $00BBGGRR";
    EXPECT_EQ(cell(0, 0)->BackColor, 0xFF0000u);

    QString startFace;
    QString startSize;
    answers.onDialog([&](QDialog& d) {
        auto& f = dynamic_cast<TCellFontDialog&>(d);
        startFace = f.FaceBox->currentText();
        startSize = f.SizeBox->currentText();
        f.SizeBox->setCurrentText(QStringLiteral("18"));
        f.BoldBox->setChecked(true);
        f.UnderlineBox->setChecked(true);
        answers.onDialog([](QDialog& c) {
            dynamic_cast<QColorDialog&>(c).setCurrentColor(QColor(0, 128, 0));
            c.accept();
        });
        QTest::mouseClick(f.ColorButton, Qt::LeftButton);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form->SpeedButton32, Qt::LeftButton);
    EXPECT_EQ(startFace, QStringLiteral("宋体")) << "the cell's face";
    EXPECT_EQ(startSize, QStringLiteral("12")) << "16 pixels are 12 points";
    // The size in points becomes a height in pixels: 18 points at 96 dots to the inch are 24. The
    // minus sign follows the Windows LOGFONT rule, where a negative height means the characters
    // without the internal leading.
    EXPECT_EQ(cell(0, 0)->LogFont.lfHeight, -24);
    EXPECT_EQ(cell(0, 0)->LogFont.lfWeight, 700);
    EXPECT_EQ(cell(0, 0)->LogFont.lfUnderline, 1);
    EXPECT_EQ(cell(0, 0)->LogFont.FaceName(), QStringLiteral("宋体"));
    // The font dialog sets the text colour as well and so replaces the red from the first half of
    // the test.
    EXPECT_EQ(cell(0, 0)->TextColor, 0x008000u);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(CellDialogs, SplitVertically)
{
    answers.onDialog([](QDialog& d) {
        auto& f = dynamic_cast<TVSplitForm&>(d);
        EXPECT_EQ(f.VSplitCount->value(), 2);
        EXPECT_EQ(f.VSplitCount->maximum(), 50);
        f.VSplitCount->setValue(3);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form->SpeedButton13, Qt::LeftButton);
    // The selected cell becomes three and its neighbour in the line stays, which makes four.
    EXPECT_EQ(grid().Line(0)->CellCount(), 4);
    EXPECT_FALSE(form->Saved());
}

// ---- the template picker ----

class Picker : public ::testing::Test {
protected:
    // Declared before the picker and so destroyed after it, as the picker's query works on this
    // database.
    zqtest::TestDatabase database;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    std::unique_ptr<TSavePrintTableEditForm> picker;

    void SetUp() override
    {
        // Two templates of kind M and below one of kind MD, under the same key. The third is there
        // to be filtered out: the lists show two records while the table holds three.
        for (const auto& [id, name] : {std::pair{"BX240101000001", "甲报表"}, std::pair{"BX240101000002", "乙报表"}})
            database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                              "PRINT_ID) VALUES ('TestForm', :NAME, 'M', :ID)"),
                               {{QStringLiteral("NAME"), QString::fromUtf8(name)},
                                {QStringLiteral("ID"), QString::fromLatin1(id)}});
        database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                          "PRINT_ID) VALUES ('TestForm', '主从', 'MD', 'BX240101000003')"));
    }
    // Opens a new picker and drops the one before, so no result or edit state carries over between
    // calls. Key, kind, place of the templates and user are set before show(), and the tests
    // expect the filtered list to be there when it returns.
    TSavePrintTableEditForm& Open(bool files)
    {
        picker.reset(CreateForm<TSavePrintTableEditForm>());
        picker->PrintIndex = QStringLiteral("TestForm");
        picker->PrintType = QStringLiteral("M");
        if (files)
            picker->TemplateFolder = folder.path();
        else
            picker->TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
        picker->Session.UserName = QStringLiteral("改名人");
        picker->Session.DateText = QStringLiteral("2024-06-01");
        picker->show();
        return *picker;
    }
    // Asks the database directly instead of the picker's list, so a row that has merely vanished
    // from the display does not count as deleted.
    int Rows(const QString& id)
    {
        return database.db()
            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :ID"),
                         {{QStringLiteral("ID"), id}})
            .toInt();
    }
    bool DataRow(const QString& id)
    {
        return ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), id).has_value();
    }
    void WriteDataRow(const QString& id)
    {
        database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:ID, :T)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("T"), zq::Value::blob(TemplateBytes({{{"x"}}}))}});
    }
    void Goto(const QString& id)
    {
        // Moves the picker's current record, on which picking, renaming and deleting then act. A
        // failed ASSERT in a helper leaves just the helper, so the test itself would run on and
        // report further failures.
        ASSERT_TRUE(picker->Query.Locate(QStringLiteral("PRINT_ID"), {zq::Value(id)}));
    }
};

TEST_F(Picker, ListsTheKeyAndKindAndPicks)
{
    Open(true);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("报表模板资料录入编辑窗口"));
    EXPECT_EQ(picker->Query.RecordCount(), 2) << "only kind M";
    EXPECT_FALSE(picker->button_add->isVisible());
    EXPECT_TRUE(picker->button_Ok->isEnabled());
    Goto(QStringLiteral("BX240101000002"));
    QTest::keyClick(picker.get(), Qt::Key_Return);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->ChosenId(), QStringLiteral("BX240101000002"));
    EXPECT_EQ(picker->ChosenName(), QStringLiteral("乙报表"));

    // An empty list offers nothing to pick.
    database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    // The open picker still holds the rows it read earlier, so a new one is needed to see the
    // emptied table. It also starts with no result, which the last check depends on.
    Open(true);
    QTest::keyClick(picker.get(), Qt::Key_F3);
    EXPECT_EQ(answers.texts(), QStringList({"必须选择一个记录"}));
    EXPECT_NE(picker->result(), QDialog::Accepted);
}

TEST_F(Picker, ARenameSavesTheNameOnly)
{
    Open(true);
    Goto(QStringLiteral("BX240101000001"));
    QTest::keyClick(picker.get(), Qt::Key_F6);
    // Return and F8 act according to this state, so the test stops here if F6 did not start an
    // edit.
    ASSERT_TRUE(picker->Query.Editing());
    EXPECT_FALSE(picker->button_Ok->isEnabled()) << "nothing is picked while a row is edited";
    // Enter moves on while editing; closing is refused.
    QTest::keyClick(picker.get(), Qt::Key_Return);
    EXPECT_NE(picker->result(), QDialog::Accepted);
    picker->close();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(answers.texts(), QStringList({"必须保存或取消新增、修改的数据"}));
    picker->ZQDBEdit1->setText(QStringLiteral("甲报表新名"));
    QTest::keyClick(picker.get(), Qt::Key_F8);
    EXPECT_FALSE(picker->Query.Editing());
    const zq::ResultRows rows = database.db().Select(
        QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE, EDIT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = "
                       "'BX240101000001'"));
    ASSERT_EQ(rows.rows.size(), 1u) << "the identifier kept";
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("TestForm"));
    EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("甲报表新名"));
    EXPECT_EQ(rows.rows[0][2].toString(), QStringLiteral("M"));
    EXPECT_EQ(rows.rows[0][3].toString(), QStringLiteral("改名人"));
    // Still three rows in the whole table: the new name was written over the old row and not
    // inserted as another one.
    EXPECT_EQ(database.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")).toInt(), 3);
    // The one message is the refusal to close. Saving itself says nothing.
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(Picker, DeleteAsksAndTakesTheTemplateWithIt)
{
    struct Case {
        const char* name;
        bool files;
        QString table;
        bool yes;
        bool rowGone;
        // Looks at the place that belongs to the case, the file or the row in
        // SYS_PRINT_DATA_TABLE. In the last case the picker is pointed at another table, so that
        // row has to be untouched.
        bool templateGone;
        QStringList texts;
    } const cases[] = {
        {"a file, No", true, {}, false, false, false, {"请确认是否删除 ?"}},
        {"a file, Yes", true, {}, true, true, true, {"请确认是否删除 ?"}},
        {"a data row, No", false, QStringLiteral("SYS_PRINT_DATA_TABLE"), false, false, false, {"请确认是否删除 ?"}},
        {"a data row, Yes", false, QStringLiteral("SYS_PRINT_DATA_TABLE"), true, true, true, {"请确认是否删除 ?"}},
        {"a data table that cannot be deleted from", false, QStringLiteral("SYS_PRINT_BROKEN_TABLE"), true, false, false,
         {"请确认是否删除 ?", "报表模板删除过程发生错误"}},
    };
    // The table has no PRINT_ID column, so a delete by that identifier fails in the database. The
    // catalogue row must then survive, or the template would be left without an entry.
    zq::Schema::Apply(database.db(), {"CREATE TABLE SYS_PRINT_BROKEN_TABLE (TEMPLATE_ID VARCHAR(26))"});
    const QString id = QStringLiteral("BX240101000001");
    const QString path = TemplateFilePath(folder.path(), id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TemplateBytes({{{"x"}}}));
        // Closed by hand because `f` lives until the end of the round. The bytes have to be
        // written out by then, and on Windows a file that is still open could not be deleted.
        f.close();
        // The data row outlives the rounds that work on files or are answered with No, so it is
        // written again just when missing, to keep one row for the identifier.
        if (!DataRow(id))
            WriteDataRow(id);
        Open(c.files);
        // Set after Open(), which has already shown the list. For the last case this counts
        // because the delete uses the table named at the time F7 is pressed.
        if (!c.table.isEmpty())
            picker->TemplateTable = c.table;
        Goto(id);
        // The question comes up while F7 is being handled, so its answer has to be waiting
        // beforehand.
        answers.answer(c.yes ? MessageAnswer::Yes : MessageAnswer::No);
        QTest::keyClick(picker.get(), Qt::Key_F7);
        EXPECT_EQ(Rows(id) == 0, c.rowGone);
        // The list is checked beside the table: it has to be read anew after a delete. The MD row
        // is never in it, hence 2 before and 1 after.
        EXPECT_EQ(picker->Query.RecordCount(), c.rowGone ? 1 : 2);
        if (c.files)
            EXPECT_EQ(!QFile::exists(path), c.templateGone);
        else
            EXPECT_EQ(!DataRow(id), c.templateGone);
        EXPECT_EQ(answers.texts(), c.texts);
        EXPECT_EQ(Rows(QStringLiteral("BX240101000002")), 1);
        // Puts the deleted entry back, since the next case looks for the same identifier and
        // expects two records of kind M.
        if (c.rowGone)
            database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                              "PRINT_ID) VALUES ('TestForm', '甲报表', 'M', :ID)"),
                               {{QStringLiteral("ID"), id}});
    }
}

} // namespace
