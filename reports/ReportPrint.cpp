// The report engine's runs end to end: preview and printing.

#include "reports/TReportRunTime.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/os/FileOps.h"
#include "reports/PrinterSetup.h"
#include "reports/ReportStream.h"
#include "reports/TCreportForm.h"
#include "reports/TMarginkForm.h"
#include "reports/TPreviewForm.h"

#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QToolButton>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

const QString kRunError = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");

// A printer or a file that would not start taking pages; what() is the clerk's text.
class PrintDeviceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names the output file if there is one, else the printer; a device that is no QPrinter gets the
// general text.
QString DeviceRefusalText(QPagedPaintDevice& device)
{
    if (const auto* printer = dynamic_cast<QPrinter*>(&device)) {
        if (!printer->outputFileName().isEmpty())
            return zq::FileNotWrittenText(printer->outputFileName()) + QStringLiteral(",报表没有打印");
        if (!printer->printerName().isEmpty())
            return QStringLiteral("打印机\"%1\"不能开始打印,请检查打印机是否已连接并准备好,报表没有打印").arg(printer->printerName());
    }
    return QStringLiteral("打印机不能开始打印,请检查打印机是否已连接并准备好,报表没有打印");
}

void WarningBox(const QString& caption, const QString& text)
{
    MessageRequest request;
    request.kind = MessageKind::Hint;
    request.caption = caption;
    request.text = text;
    ShowMessage(request);
}

} // namespace

// To be called from a catch block: the running exception is thrown again here only to sort it by
// type. The data sets are released too, so a failed run leaves none registered.
void TReportRunTime::ReportRunError()
{
    // A printer or file that takes no pages is no fault of the template: the clerk is told
    // which it was. Anything else is the run's general failure.
    QString text = kRunError;
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const PrintDeviceRefused& e) {
            text = QString::fromStdString(e.what());
        } catch (...) {
        }
    }
    WarningBox(HintCaption, text);
    if (progress_)
        progress_->hide();
    ClearDataSets();
}

// Besides returning the mode, this writes PaperLength and PaperWidth into Template when the paper
// is of the user's own size or FitPage is set.
zq::reports::TPrinterDevMode TReportRunTime::PaperDevMode()
{
    zq::reports::TPrinterDevMode mode = zq::reports::LoadPrinterDevMode();
    mode.dmPaperSize = Template.PaperSize;
    mode.dmOrientation = Template.Orientation;
    // The template's pixels per millimetre down and across.
    auto ownSize = [this] {
        // Pixels divided by pixels per millimetre, times 10, give tenths of a millimetre: a
        // PageHeight of 1000 becomes 2864.
        Template.PaperLength = int(std::lround(Template.PageHeight / 3.49158249158 * 10));
        Template.PaperWidth = int(std::lround(Template.PageWidth / 3.6095238 * 10));
    };
    if (Template.PaperSize == zq::reports::TPrinterDevMode::kUserSize) {
        mode.dmOrientation = 1;
        ownSize();
    }
    if (FitPage) {
        ownSize();
        mode.dmDefaultSource = zq::reports::TPrinterDevMode::kManualFeed;
    }
    mode.dmPaperLength = Template.PaperLength;
    mode.dmPaperWidth = Template.PaperWidth;
    return mode;
}

// False means that the clerk has been told and the data sets are released. The script runs only
// when no data set is registered yet, so those already there are kept.
bool TReportRunTime::CommonStart(bool checkPrinter)
{
    ClearPages();
    serial_ = 0;
    if (datasets_.isEmpty())
        RunScript(false, true);
    if (checkPrinter && !zq::reports::PrinterInstalled()) {
        WarningBox(QStringLiteral("警告"), QStringLiteral("未安装打印机"));
        ClearDataSets();
        return false;
    }
    return true;
}

// Codes such as "`PAGENUM/" need the total before the first page is stored, so the first run only
// counts. A stopped build gives -1 from either run.
int TReportRunTime::CountAndProduce(bool progress)
{
    const int count = BuildPages(false, 0);
    if (count < 0)
        return -1;
    if (progress) {
        // The form is made on first use and kept for later runs. It is repainted at once because
        // the build that follows keeps the thread busy.
        if (!progress_)
            progress_ = new TREPmessform(WindowOwner());
        progress_->show();
        progress_->repaint();
    }
    const int produced = BuildPages(true, count);
    if (progress_)
        progress_->hide();
    return produced;
}

void TReportRunTime::PrintPreview(bool previewPaint)
{
    // Runs on each way out, early returns and failures included. If previewing_ stayed set, a
    // later print would skip building its pages.
    struct Release {
        TReportRunTime* e;
        ~Release()
        {
            e->previewing_ = false;
            e->ClearPages();
            delete e->preview_;
            e->ClearDataSets();
        }
    } release{this};
    try {
        // The preview needs no printer: it shows the template's own page.
        if (!CommonStart(false))
            return;
        if (CountAndProduce(true) < 0)
            return;
        preview_ = new TPreviewForm(WindowOwner(), this);
        // Called for the paper lengths it writes into Template; the returned mode is not used
        // here.
        PaperDevMode();
        preview_->SetEditEnabled(EnableEdit);
        preview_->SetEditButtonVisible(EditEpt);
        preview_->SetPreviewPaint(previewPaint);
        preview_->DetailLineTag = qMax(0, DetailLineIndex);
        TReportControl* grid = preview_->ReportControl1;
        grid->StoredPageWidth = Template.PageWidth;
        grid->StoredPageHeight = Template.PageHeight;
        grid->FirstSumLine = FirstSumLine;
        grid->KeepPreviewWidths = true;
        // Set before the window shows its pages: from then on PagesToPrint takes the existing
        // pages and DrawPages keeps the data sets.
        previewing_ = true;
        preview_->ShowPages(PageStreams());
    } catch (...) {
        ReportRunError();
    }
}

// Unlike PrintPreview, this clears the data sets first, loads the template again and runs the
// script anew. previewing_ is not set here, and the print button is disabled.
void TReportRunTime::Preview()
{
    ClearPages();
    ClearDataSets();
    if (reportFile_.isEmpty() && SetData.isEmpty()) {
        WarningBox(HintCaption, QStringLiteral("ReportFile或SetData属性未填列，不能预览"));
        return;
    }
    struct Restore {
        TReportRunTime* e;
        ~Restore()
        {
            // The callers' grids update again, whatever happened.
            e->RunScript(true, false);
            e->ClearPages();
            delete e->preview_;
        }
    } restore{this};
    try {
        SetReportFile(reportFile_);
        RunScript(true, true);
        if (CountAndProduce(false) < 0)
            return;
    } catch (...) {
        WarningBox(HintCaption, kRunError);
        return;
    }
    preview_ = new TPreviewForm(ApplicationOwnsWindows ? nullptr : WindowOwner(), this);
    preview_->SetEditEnabled(EnableEdit);
    preview_->SpeedButton1->setEnabled(false);
    preview_->PrintBtn->setEnabled(false);
    preview_->SetPreviewPaint(true);
    TReportControl* grid = preview_->ReportControl1;
    grid->StoredPageWidth = Template.PageWidth;
    grid->StoredPageHeight = Template.PageHeight;
    grid->SetZoom(100);
    grid->FirstSumLine = FirstSumLine;
    preview_->ShowPages(PageStreams());
}

void TReportRunTime::EditTemplate()
{
    std::unique_ptr<TCreportForm> designer(CreateForm<TCreportForm>(ApplicationOwnsWindows ? nullptr : WindowOwner()));
    if (!reportFile_.isEmpty())
        designer->OpenFile(reportFile_);
    ExecModal(*designer);
}

bool TReportRunTime::PagesToPrint(bool checkPrinter)
{
    // A print from the preview prints the pages it shows, as they may have been edited
    // there; any other run builds them first.
    if (previewing_)
        return true;
    if (!CommonStart(checkPrinter))
        return false;
    if (CountAndProduce(false) < 0) {
        ClearDataSets();
        return false;
    }
    return true;
}

// With direct set there is no dialog, and a printer must be installed unless the pages come from
// an open preview.
bool TReportRunTime::PrintReport(bool direct)
{
    try {
        if (!PagesToPrint(direct))
            return false;
        const int count = PageCount();
        QPrinter printer(QPrinter::HighResolution);
        if (!zq::reports::PrinterInstalled())
            printer.setOutputFormat(QPrinter::PdfFormat);
        zq::reports::ApplyPrinterDevMode(printer, PaperDevMode());
        printer.setFromTo(1, count);
        int first = 1, last = count;
        if (!direct) {
            QPrintDialog dialog(&printer, WindowOwner());
            dialog.setObjectName(QStringLiteral("PrintDialog"));
            dialog.setMinMax(1, count);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (ExecModal(dialog) != QDialog::Accepted) {
                if (!previewing_)
                    ClearDataSets();
                return false;
            }
            // A first page of 0 means that none was chosen, and a last page of 0 means up to the
            // end: from 3 with no end, a report of 7 pages prints 3 to 7.
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                first = printer.fromPage();
                last = printer.toPage() > 0 ? printer.toPage() : count;
            }
        }
        if (ReportTitle.isEmpty())
            ReportTitle = QStringLiteral("未命名报表");
        printer.setDocName(ReportTitle);
        // Lets CancelPrint reach the running print. The printer is a local object, so Forget,
        // declared after it, clears the pointer before the printer is destroyed.
        printer_ = &printer;
        struct Forget {
            QPrinter*& p;
            ~Forget() { p = nullptr; }
        } forget{printer_};
        return DrawPages(printer, first, qMin(last, count));
    } catch (...) {
        ReportRunError();
        return false;
    }
}

bool TReportRunTime::PrintToDevice(QPagedPaintDevice& device, int firstPage, int lastPage)
{
    try {
        if (!PagesToPrint(false))
            return false;
        const int count = PageCount();
        if (lastPage <= 0 || lastPage > count)
            lastPage = count;
        firstPage = qMax(1, firstPage);
        // The layout is set before DrawPages starts the painter, so that it holds for the first
        // page too.
        device.setPageLayout(zq::reports::PageLayoutOf(PaperDevMode()));
        return DrawPages(device, firstPage, lastPage);
    } catch (...) {
        ReportRunError();
        return false;
    }
}

// Returns whether the range held a page; an empty range draws nothing and gives false. A device
// that refuses to start raises PrintDeviceRefused, which the callers hand to ReportRunError.
bool TReportRunTime::DrawPages(QPagedPaintDevice& device, int first, int last)
{
    const bool any = first <= last;
    if (any) {
        QPainter painter;
        if (!painter.begin(&device))
            throw PrintDeviceRefused(DeviceRefusalText(device).toStdString());
        for (int n = first; n <= last; ++n) {
            if (!LoadPage(n))
                break;
            PrintPage(painter, QRect(0, 0, device.width(), device.height()));
            // Only between pages, so no blank sheet follows the last one.
            if (n < last)
                device.newPage();
        }
        painter.end();
    }
    // The data sets stay registered while the preview that printed shows its pages.
    if (!previewing_)
        ClearDataSets();
    return any;
}

// Draws the lines in page_ and then frees them, so LoadPage has to bring in each page just before.
void TReportRunTime::PrintPage(QPainter& painter, const QRect& target)
{
    if (page_.LineList.empty())
        return;
    // At least 1, as both are divisors below.
    const int w = qMax(1, PaginationWidth);
    const int h = qMax(1, PaginationHeight);
    // The page fills the printable area, its proportions kept.
    const double scale = qMin(double(target.width()) / w, double(target.height()) / h);
    painter.save();
    painter.translate(target.topLeft());
    // A target of 2000 by 3000 and a page of 800 by 1000 give the smaller of 2.5 and 3, so the
    // width is filled and some height is left over at the foot.
    painter.scale(scale, scale);
    for (const auto& line : page_.LineList)
        for (const auto& cell : line->Cells) {
            if (cell->OwnerCell)
                continue;
            const QImage& picture = cell->Picture();
            if (cell->HasPicture && !picture.isNull()) {
                const TRect& r = cell->CellRect;
                // Centred across the cell: a width of 100 and a picture of 61 give 39 / 2 + 0.5 =
                // 20 pixels from the left. Down the cell it is centred too, but starts at most 3
                // pixels below the top; a picture higher than the cell starts above it and is
                // clipped.
                const int x = r.Left + int(std::trunc((r.Width() - picture.width()) / 2.0 + 0.5));
                const int y = r.Top + qMin(3, int(std::lround((r.Height() - picture.height()) / 2.0)));
                painter.save();
                // A QRect built from two points includes the second one, so Right and Bottom are
                // lowered by 1.
                painter.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
                painter.drawImage(QPoint(x, y), picture);
                painter.restore();
            }
            cell->PaintCell(painter, true);
        }
    painter.restore();
    page_.FreeLines();
    cellTable_.clear();
}

bool TReportRunTime::PageSetupDialog(const QString& fileName)
{
    std::unique_ptr<TMarginForm> form(TMarginForm::CreateForFile(WindowOwner(), fileName));
    ExecModal(*form);
    return form->Changed();
}

bool TReportRunTime::PrinterSetup()
{
    if (!reportFile_.isEmpty()) {
        if (!PageSetupDialog(reportFile_))
            return false;
        ReloadAfterEdit();
        return true;
    }
    // A template read from a data table has no file of its own: the set-up works on a
    // copy, for the report shown.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw zq::reports::EFCreateError(
            QStringLiteral("临时文件夹%1里不能建立存放报表模板副本的文件夹,不能进行打印设置")
                .arg(QDir::toNativeSeparators(QDir::tempPath()))
                .toStdString());
    const QString copy = dir.filePath(QStringLiteral("template"));
    {
        // The block ends the file's life, so the copy is closed and written out before the dialog
        // opens it.
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly))
            throw zq::reports::EFCreateError(zq::FileNotWrittenText(copy).toStdString());
        zq::reports::WriteTemplate(out, 0, Template);
    }
    if (!PageSetupDialog(copy))
        return false;
    // The copy is read back before the method returns, because QTemporaryDir then removes the
    // folder with it.
    QFile in(copy);
    if (!in.open(QIODevice::ReadOnly) || !LoadFromStream(in, 0))
        return false;
    ReloadAfterEdit();
    return true;
}

// An open preview is refreshed even after a failed rebuild, because the pages it showed may be
// gone by then.
void TReportRunTime::ReloadAfterEdit()
{
    try {
        SetReportFile(reportFile_);
        ClearPages();
        serial_ = 0;
        CountAndProduce(true);
    } catch (...) {
        ReportRunError();
    }
    ShowPagesInPreview();
}

void TReportRunTime::ShowPagesInPreview()
{
    // The window's streams were the old pages: it takes the new ones (or none) at once.
    if (preview_) {
        preview_->SetPages(PageStreams());
        preview_->ShowPage();
    }
}

// printer_ is set only while PrintReport draws, so with nothing to cancel the answer is true.
bool TReportRunTime::CancelPrint()
{
    if (printer_ && printer_->printerState() == QPrinter::Active)
        return printer_->abort();
    return true;
}
