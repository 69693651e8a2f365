/*
 * Carries the program's single page set-up to and from Qt printers. The set-up lives in
 * LoadPrinterDevMode; ApplyPrinterDevMode writes it to a printer, DevModeOfPrinter reads it back,
 * and PrinterSetupDialog joins the two around a modal dialog. The page measurements depend on the
 * set-up being applied before the printable area is read.
 */
#include "reports/PrinterSetup.h"

#include "reports/ReportFonts.h"

#include "core/MessageHooks.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace zq::reports {

namespace {

// The Windows paper codes with a standard size.
const struct {
    // The table is searched by code and also by id, so a new entry must repeat neither.
    int code;
    QPageSize::PageSizeId id;
} kPapers[] = {
    {1, QPageSize::Letter},     {3, QPageSize::Tabloid},    {4, QPageSize::Ledger},    {5, QPageSize::Legal},
    {7, QPageSize::Executive},  {8, QPageSize::A3},         {9, QPageSize::A4},        {11, QPageSize::A5},
    {12, QPageSize::JisB4},     {13, QPageSize::JisB5},     {20, QPageSize::Comm10E},  {27, QPageSize::DLE},
    {28, QPageSize::C5E},       {70, QPageSize::A6},        {93, QPageSize::Prc16K},   {94, QPageSize::Prc32K},
    {95, QPageSize::Prc32KBig},
};

} // namespace

bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

TPrinterDevMode& LoadPrinterDevMode()
{
    // Created at the first call and handed out by reference, so a change made through it is seen
    // by every later caller.
    static TPrinterDevMode mode;
    return mode;
}

namespace {

QPageSize PageSizeOf(const TPrinterDevMode& mode)
{
    // A code found in the table wins, and the length and width are then ignored.
    for (const auto& p : kPapers)
        if (p.code == mode.dmPaperSize)
            return QPageSize(p.id);
    // Tenths of a millimetre become millimetres, width first: 2100 and 2970 give 210 by 297.
    // ExactMatch keeps a size of its own from being snapped to a nearby standard one.
    if (mode.dmPaperLength > 0 && mode.dmPaperWidth > 0)
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Reached for a code outside the table when the length or width is not positive.
    return QPageSize(QPageSize::A4);
}

} // namespace

void ApplyPrinterDevMode(QPrinter& printer, const TPrinterDevMode& mode)
{
    printer.setPageSize(PageSizeOf(mode));
    printer.setPageOrientation(mode.dmOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPaperSource(mode.dmDefaultSource == TPrinterDevMode::kManualFeed ? QPrinter::Manual : QPrinter::Auto);
}

QPageLayout PageLayoutOf(const TPrinterDevMode& mode)
{
    return QPageLayout(PageSizeOf(mode), mode.dmOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

TPrinterDevMode DevModeOfPrinter(const QPrinter& printer)
{
    TPrinterDevMode mode;
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    // Stands unless the table knows the printer's page size.
    mode.dmPaperSize = TPrinterDevMode::kUserSize;
    for (const auto& p : kPapers)
        if (p.id == size.id())
            mode.dmPaperSize = p.code;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // A QPageSize does not turn with the orientation, so landscape A4 still gives width 2100 and
    // length 2970. Rounding keeps a product just under a whole tenth from losing one.
    mode.dmPaperWidth = int(std::lround(mm.width() * 10));
    mode.dmPaperLength = int(std::lround(mm.height() * 10));
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    mode.dmDefaultSource = printer.paperSource() == QPrinter::Manual ? TPrinterDevMode::kManualFeed : 0;
    return mode;
}

bool PrinterSetupDialog(QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    // Without a printer the dialog still offers the papers, for a file.
    if (!PrinterInstalled())
        printer.setOutputFormat(QPrinter::PdfFormat);
    // Must precede the dialog, which opens on the values the printer holds.
    ApplyPrinterDevMode(printer);
    QPageSetupDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // Replaces all the fields at once; a cancelled dialog has returned before this and leaves the
    // set-up untouched.
    LoadPrinterDevMode() = DevModeOfPrinter(printer);
    return true;
}

QSize PrintablePagePixels(const QPrinter& printer)
{
    // An area 4800 dots wide at 600 dots per inch is 8 inches, hence 768 page pixels. The division
    // is done in double so that part inches are not lost.
    const int dpi = printer.resolution();
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    // Trunc(device pixels / device dots per inch * page pixels per inch + 0.5)
    return QSize(int(std::trunc(double(area.width()) / dpi * kPagePixelsPerInch + 0.5)),
                 int(std::trunc(double(area.height()) / dpi * kPagePixelsPerInch + 0.5)));
}

QSize DefaultPrinterPagePixels()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        // The QSize returned here is invalid, so callers can test it with isEmpty.
        if (all.isEmpty())
            return QSize();
        info = all.first();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Paper and orientation determine the printable area, so they are set before measuring.
    ApplyPrinterDevMode(printer);
    return PrintablePagePixels(printer);
}

} // namespace zq::reports
