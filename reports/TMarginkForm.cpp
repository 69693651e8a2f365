/*
 * Builds the two margin and paper dialogs and converts between millimetres and page pixels. Both
 * dialogs share the program's one page set-up, which LoadPrinterDevMode returns by reference: a
 * template's paper is put into it before the printer set-up is shown and copied back afterwards.
 * The designer's dialog changes the live grid as soon as a paper is chosen, so it keeps the old
 * paper and page for a cancel and applies only the margins on OK. The engine's dialog works on a
 * hidden grid loaded from a file and writes the file back on OK.
 */
#include "reports/TMarginkForm.h"

#include "core/MessageHooks.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQEdit.h"
#include "reports/PrinterSetup.h"
#include "reports/TCreportForm.h"
#include "reports/TReportControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

using zq::reports::LoadPrinterDevMode;
using zq::reports::TPrinterDevMode;

namespace {

constexpr double kAcross = 3.6095238;   // page pixels a millimetre across
constexpr double kDown = 3.49158249158; // and down

// Halves to even, as the paper arithmetic always rounded.
int RoundEven(double v)
{
    // nearbyint follows the current rounding mode, by default to nearest with halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// The template's paper in the program's page set-up, so that the printer set-up starts
// from it. A template that never had a paper leaves the page set-up as it is.
void PaperToDevMode(const TReportTemplate& t)
{
    if (t.PaperSize == 0)
        return;
    // The reference is to the shared set-up itself, so these assignments stay in force for later
    // users of it; a copy would be lost on return.
    TPrinterDevMode& mode = LoadPrinterDevMode();
    mode.dmPaperSize = t.PaperSize;
    mode.dmOrientation = t.Orientation;
    mode.dmPaperLength = t.PaperLength;
    mode.dmPaperWidth = t.PaperWidth;
}

// Copies the four paper fields only. The page size in pixels does not follow by itself, so
// PrinterPaper and BitBtn1Click call UpdatePageSize afterwards, and OwnPaper sets the pixels
// beforehand.
void PaperFromDevMode(TReportTemplate& t)
{
    const TPrinterDevMode& mode = LoadPrinterDevMode();
    t.PaperSize = mode.dmPaperSize;
    t.Orientation = mode.dmOrientation;
    t.PaperLength = mode.dmPaperLength;
    t.PaperWidth = mode.dmPaperWidth;
}

} // namespace

int PagePixelsAcross(double millimetres)
{
    // For example, 210 mm gives 757.999998, rounded to 758 pixels.
    return RoundEven(millimetres * kAcross);
}

int PagePixelsDown(double millimetres)
{
    // For example, 297 mm gives just under 1037, rounded to 1037 pixels. The two directions have
    // different scales, so the functions must not be swapped.
    return RoundEven(millimetres * kDown);
}

int MillimetresAcross(int pixels)
{
    // A pixel is smaller than a third of a millimetre, so whole millimetres survive the way there
    // and back: 100 mm is 361 pixels, which is 100.01 and gives 100 again. Fractions are lost:
    // 100.4 mm also comes back as 100.
    return RoundEven(pixels / kAcross);
}

int MillimetresDown(int pixels)
{
    return RoundEven(pixels / kDown);
}

// ---- the base ----

TWardenForm::TWardenForm(QWidget* owner) : TDesignerDialog(owner)
{
    throw std::runtime_error("不允许调用该方法");
}

TWardenForm::TWardenForm(QWidget* owner, DialogKey) : TDesignerDialog(owner) {}

void TWardenForm::BuildMargins(const QString& groupCaption, std::function<void()> ok, std::function<void()> cancel)
{
    setWindowTitle(QStringLiteral("报表属性设置"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(groupCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    // Parents each input to GroupBox1, so the group box has to exist before this is called.
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(GroupBox1);
        s->setObjectName(QString::fromLatin1(name));
        // A spin box stops at 99 unless told otherwise, which would silently cut a margin of 120
        // down to 99.
        s->setRange(0, 9999);
        return s;
    };
    TopMargin = spin("TopMargin");
    BottomMargin = spin("BottomMargin");
    LeftMargin = spin("LeftMargin");
    RightMargin = spin("RightMargin");
    grid->addWidget(new QLabel(QStringLiteral("上边距:"), GroupBox1), 0, 0);
    grid->addWidget(TopMargin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("下边距:"), GroupBox1), 0, 2);
    grid->addWidget(BottomMargin, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("左边距:"), GroupBox1), 1, 0);
    grid->addWidget(LeftMargin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("右边距:"), GroupBox1), 1, 2);
    grid->addWidget(RightMargin, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("打印纸:"), GroupBox1), 2, 0);
    SpeedButton2 = MakeButton("SpeedButton2", QStringLiteral("Setup"));
    SpeedButton2->setParent(GroupBox1);
    grid->addWidget(SpeedButton2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), GroupBox1), 2, 3);
    layout->addWidget(GroupBox1);
    AddOkCancel(layout, std::move(ok), std::move(cancel));
}

// ---- the designer's page set-up ----

TMarginkForm::TMarginkForm(QWidget* owner, DialogKey key) : TWardenForm(owner, key)
{
    setObjectName(QStringLiteral("MarginkForm"));
    BuildMargins(QStringLiteral("报表属性设置"));
    Bind(SpeedButton2, [this] { SpeedButton2Click(); });
}

int TMarginkForm::Execute(TReportControl* grid, TCreportForm* designer)
{
    std::unique_ptr<TMarginkForm> form(CreateDialog<TMarginkForm>(designer));
    form->grid_ = grid;
    form->designer_ = designer;
    const TRect margins = grid->GetMargin();
    form->LeftMargin->setValue(margins.Left);
    form->TopMargin->setValue(margins.Top);
    form->RightMargin->setValue(margins.Right);
    form->BottomMargin->setValue(margins.Bottom);
    // Paper and page are copied before the dialog opens because "Setup" writes straight into the
    // grid; Restore puts these values back on a cancel. The margins need no copy, as the grid
    // receives them only on OK.
    form->paperSize_ = grid->PaperSize;
    form->orientation_ = grid->Orientation;
    form->paperLength_ = grid->PaperLength;
    form->paperWidth_ = grid->PaperWidth;
    form->pageWidth_ = grid->PageWidth;
    form->pageHeight_ = grid->PageHeight;
    // Lets the printer set-up open on this template's paper.
    PaperToDevMode(*grid);
    if (ExecModal(*form) == QDialog::Accepted) {
        grid->SetMargin(form->LeftMargin->value(), form->TopMargin->value(), form->RightMargin->value(),
                        form->BottomMargin->value());
        return 1;
    }
    form->Restore();
    return 2;
}

void TMarginkForm::Restore()
{
    // A template that had no paper of its own keeps what "Setup" gave it.
    if (paperLength_ == 0)
        return;
    // The grid's paper fields come first, because PaperToDevMode then copies them from the grid
    // into the page set-up. The page goes back by its remembered pixels, not by a new calculation
    // from the paper.
    grid_->PaperSize = paperSize_;
    grid_->Orientation = orientation_;
    grid_->PaperLength = paperLength_;
    grid_->PaperWidth = paperWidth_;
    PaperToDevMode(*grid_);
    grid_->SetPageSize(pageWidth_, pageHeight_);
    FitDesigner();
}

void TMarginkForm::FitDesigner()
{
    // A new page size needs a new fitting zoom; without a designer there is nothing to fit.
    if (designer_)
        designer_->FitZoom();
}

void TMarginkForm::SpeedButton2Click()
{
    switch (PickOneOfTwo(QStringLiteral("设置选择窗口"), QStringLiteral("设置自定义纸张大小"),
                         QStringLiteral("设置标准纸张大小"))) {
    case 1:
        OwnPaper();
        break;
    case 2:
        PrinterPaper();
        break;
    default:
        break;
    }
}

void TMarginkForm::OwnPaper()
{
    TSetPrintPaperForm paper(this);
    // The inputs start from the present page converted to whole millimetres, so a page of 758 by
    // 1037 pixels is offered as 210 by 297.
    paper.ZQEdit1->setText(QString::number(MillimetresAcross(grid_->PageWidth)));
    paper.ZQEdit2->setText(QString::number(MillimetresDown(grid_->PageHeight)));
    if (ExecModal(paper) != QDialog::Accepted)
        return;
    const double width = paper.PaperWidth();
    const double height = paper.PaperHeight();
    grid_->SetPageSize(PagePixelsAcross(width), PagePixelsDown(height));
    FitDesigner();
    // The printer takes the paper as well, so that the template and the printer agree.
    TPrinterDevMode& mode = LoadPrinterDevMode();
    mode.dmPaperSize = TPrinterDevMode::kUserSize;
    mode.dmOrientation = 1;
    // The set-up holds lengths in tenths of a millimetre, so 297 mm is stored as 2970. lround
    // takes halves away from zero, unlike RoundEven: 210.25 mm gives 2103.
    mode.dmPaperLength = int(std::lround(height * 10));
    mode.dmPaperWidth = int(std::lround(width * 10));
    // Copies the values just set back into the grid, so that the template carries the same paper
    // as the page set-up.
    PaperFromDevMode(*grid_);
}

void TMarginkForm::PrinterPaper()
{
    zq::reports::PrinterSetupDialog(this);
    // The dialog's result is not looked at. For a template with a paper the set-up already held
    // that paper, so an unchanged set-up gives the same values back.
    PaperFromDevMode(*grid_);
    grid_->StoredPageWidth = 0;
    grid_->UpdatePageSize();
    FitDesigner();
}

// ---- the engine's page set-up ----

TMarginForm::TMarginForm(QWidget* owner, DialogKey key) : TWardenForm(owner, key)
{
    setObjectName(QStringLiteral("MarginForm"));
    BuildMargins(QStringLiteral("输入参数"), [this] { BitBtn1Click(); }, [this] { BitBtn2Click(); });
    // The hidden grid only holds the template between loading and saving; as a child of the dialog
    // it is freed with it.
    ReportControl1 = new TReportControl(this);
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ReportControl1->hide();
    Bind(SpeedButton2, [this] { SpeedButton2Click(); });
}

TMarginForm* TMarginForm::CreateForFile(QWidget* owner, const QString& fileName)
{
    // Held by a smart pointer until loading is done, so that an exception from LoadTemplate frees
    // the dialog; after release() the caller owns it.
    std::unique_ptr<TMarginForm> form(CreateDialog<TMarginForm>(owner));
    form->fileName_ = fileName;
    form->LoadTemplate();
    return form.release();
}

void TMarginForm::LoadTemplate()
{
    changed_ = false;
    paperChosen_ = false;
    ReportControl1->LoadFromFile(fileName_);
    const TRect margins = ReportControl1->GetMargin();
    LeftMargin->setValue(margins.Left);
    TopMargin->setValue(margins.Top);
    RightMargin->setValue(margins.Right);
    BottomMargin->setValue(margins.Bottom);
    PaperToDevMode(*ReportControl1);
}

void TMarginForm::SpeedButton2Click()
{
    changed_ = zq::reports::PrinterSetupDialog(this);
    // changed_ tells only of the latest run of the set-up, while paperChosen_ stays true once set:
    // confirming a paper and then cancelling a second visit still keeps the first choice.
    paperChosen_ = paperChosen_ || changed_;
}

void TMarginForm::BitBtn1Click()
{
    // A paper chosen here is the template's from now on: the printing takes its paper
    // from the template.
    if (paperChosen_)
        PaperFromDevMode(*ReportControl1);
    // Follows the copying of the paper, so that the page is worked out from the paper just taken
    // over.
    ReportControl1->StoredPageWidth = 0;
    ReportControl1->UpdatePageSize();
    ReportControl1->SetMargin(LeftMargin->value(), TopMargin->value(), RightMargin->value(), BottomMargin->value());
    // Has to come before ClearAll, which empties the grid.
    ReportControl1->SaveToFile(fileName_);
    ReportControl1->ClearAll();
    // Pressing OK counts as a change even when no value was edited, since the file has been
    // written again.
    changed_ = true;
    accept();
}

void TMarginForm::BitBtn2Click()
{
    // Overrides what a confirmed printer set-up left in changed_, so that the caller sees no
    // change after a cancel; the file was not written.
    changed_ = false;
    reject();
}
