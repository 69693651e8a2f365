/*
 * Sends paper codes, sizes and orientations through a QPrinter and reads them back, then checks
 * the printable area in pixels and the set-up shared by the program. The printers write PDF, so no
 * installed device has a say in the results.
 */
#include "reports/PrinterSetup.h"

#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace zq::reports;

namespace {

TEST(PrinterSetup, ThePageSetUpGoesOntoAPrinterAndBack)
{
    // The mode's values are paper code, orientation, length and width in tenths of a millimetre,
    // and one more that is not checked. `back` is the code expected on return: 777 with a size
    // comes back as 256, without one as 9.
    struct Case {
        const char* name;
        TPrinterDevMode mode;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation orientation;
        int back;
    } cases[] = {
        {"A4 portrait", {9, 1, 2970, 2100, 0}, QPageSize::A4, QPageLayout::Portrait, 9},
        {"A3 landscape", {8, 2, 0, 0, 0}, QPageSize::A3, QPageLayout::Landscape, 8},
        {"16K", {93, 1, 0, 0, 0}, QPageSize::Prc16K, QPageLayout::Portrait, 93},
        {"a size of its own", {256, 1, 1400, 2410, 4}, QPageSize::Custom, QPageLayout::Portrait, 256},
        {"an unknown code with a size", {777, 1, 1000, 2000, 0}, QPageSize::Custom, QPageLayout::Portrait, 256},
        {"nothing known is A4", {777, 1, 0, 0, 0}, QPageSize::A4, QPageLayout::Portrait, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        ApplyPrinterDevMode(printer, c.mode);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), c.id);
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        const TPrinterDevMode back = DevModeOfPrinter(printer);
        EXPECT_EQ(back.dmPaperSize, c.back);
        EXPECT_EQ(back.dmOrientation, c.mode.dmOrientation);
        // The form is 241 mm wide and 140 mm high yet stays Portrait: orientation follows
        // dmOrientation, not the longer side.
        if (c.mode.dmPaperSize == 256) {
            EXPECT_EQ(back.dmPaperLength, 1400);
            EXPECT_EQ(back.dmPaperWidth, 2410);
        }
    }
}

TEST(PrinterSetup, ThePrintableAreaInPagePixels)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterDevMode(printer, TPrinterDevMode{9, 1, 2970, 2100, 0});
    // Without margins the printable area is the whole sheet: 210 / 25.4 * 96 is 793.7 and 297 /
    // 25.4 * 96 is 1122.5.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // 210 x 297 mm at 96 per inch, give or take the printer's rounding to its own dots
    const QSize a4 = PrintablePagePixels(printer);
    EXPECT_NEAR(a4.width(), 794, 1);
    EXPECT_NEAR(a4.height(), 1123, 1);
    printer.setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(PrintablePagePixels(printer), a4.transposed());
}

TEST(PrinterSetup, OneSetUpForTheWholeProgram)
{
    // The reference leads to the one shared object, so the change shows in the next call. It is
    // put back at the end for the tests that run later in the same process.
    TPrinterDevMode& mode = LoadPrinterDevMode();
    const TPrinterDevMode saved = mode;
    mode.dmPaperSize = 256;
    EXPECT_EQ(LoadPrinterDevMode().dmPaperSize, 256);
    mode = saved;
}

} // namespace
