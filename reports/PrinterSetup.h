#pragma once

#include <QPageLayout>
#include <QSize>

class QPrinter;
class QWidget;

namespace zq::reports {

// The page set-up that printing applies to a printer, one for the whole program, in the
// terms the templates keep their paper: the Windows paper code (256 a size of its own),
// the orientation (1 portrait, 2 landscape), the paper length and width in 0.1 mm and
// the paper source (4 manual feed). It starts as A4 portrait from the automatic source.
struct TPrinterDevMode {
    static constexpr int kUserSize = 256;
    static constexpr int kManualFeed = 4;
    int dmPaperSize = 9;
    int dmOrientation = 1;
    int dmPaperLength = 2970;
    int dmPaperWidth = 2100;
    int dmDefaultSource = 0;
};

// True when the system lists at least one printer.
bool PrinterInstalled();

// The program's page set-up, for the caller to read and change; it is applied to a
// printer by ApplyPrinterDevMode.
TPrinterDevMode& LoadPrinterDevMode();

// Gives the printer the page set-up: the paper of the code (or of the length and width
// for 256, or for a code without a standard size), the orientation and the source.
void ApplyPrinterDevMode(QPrinter& printer, const TPrinterDevMode& mode = LoadPrinterDevMode());
// The sheet of a page set-up for any paged device: its size and orientation, no margins.
QPageLayout PageLayoutOf(const TPrinterDevMode& mode);
// The page set-up a printer holds (after its set-up dialog), in the same terms.
TPrinterDevMode DevModeOfPrinter(const QPrinter& printer);

// The printer set-up dialog (objectName "PrinterSetupDialog") on the program's page set-up:
// it starts from it and, when confirmed, the program's page set-up becomes what was
// chosen. True when confirmed.
bool PrinterSetupDialog(QWidget* owner);

// The printable area of the printer in page pixels (96 per inch), rounded.
QSize PrintablePagePixels(const QPrinter& printer);
// That of the system's default printer (the first listed when none is the default) under
// the program's page set-up; an empty size when no printer is installed.
QSize DefaultPrinterPagePixels();

} // namespace zq::reports
