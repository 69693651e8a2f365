#pragma once

#include <QDate>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace zq {

class Dataset;

// One column of a list report: the dataset field it prints (unused for rows of texts),
// its caption in the column-header band, its width in points (0: an equal share of what
// the fixed columns leave) and the alignment of its texts.
struct ReportColumn {
    QString Field;
    QString Caption;
    double Width = 0;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
};

// One piece of the page-footer band. Pieces with the same place (left, centre or right)
// are written one after the other, in their order, as one text.
struct FooterPiece {
    enum Kind { Text, PageNumber, PageCount, PrintDate };
    Kind What = Text;
    QString Caption; // for Text
    Qt::Alignment Where = Qt::AlignLeft;
};

// A text as laid out on a page, in points from the page's top left corner.
struct PlacedText {
    enum Band { Title, PageHeader, ColumnHeader, Detail, PageFooter, Summary };
    Band In = Detail;
    QRectF Rect;
    QString Text;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    bool Large = false; // in the title font, else the body font
    bool Small = false; // a detail text in the small detail font
};

// A banded list report: a title band on the first page, a column-header band on every
// page, one detail row per record and a page-footer band at the bottom of every page.
// Prepare lays the pages out once; the pages can then be drawn on any paint device, as
// often as needed, until the next Prepare. Band heights follow the font sizes, not the
// font's metrics, so a report has the same pages on a screen, a printer or a file.
class BandedReport {
public:
    BandedReport();

    QString Title;
    QFont TitleFont;
    QFont BodyFont;
    // A4 portrait with 15 mm margins unless the owner sets another.
    QPageLayout PageLayout;
    std::vector<ReportColumn> Columns;
    std::vector<FooterPiece> Footer;
    QDate PrintDate = QDate::currentDate();
    // 0: every page takes as many detail rows as it holds. Otherwise a page takes at most
    // this many, and the last page is filled up to it with empty ruled rows (as far as
    // they fit), so that every page shows the same frame of rows.
    int RowsPerPage = 0;
    // With RowsPerPage set: every page takes exactly that many rows. When they do not fit
    // at the rows' height, the rows are made lower until they do.
    bool FixedRows = false;
    // The height of a detail row in points; 0: from the body font.
    double RowHeight = 0;
    // The title on every page, as part of the page header, instead of on the first only.
    bool TitleOnEveryPage = false;
    // A line under the title on every page, at the left (a company's name); none when
    // empty.
    QString HeaderText;
    // Lines of the column-header band: captions broken with "\n" take as many.
    int HeaderLines = 1;
    // Texts of the column header and the detail rows that hold line breaks ("\n" or
    // "\r\n") print on several lines; otherwise every text prints on one line.
    bool BreakLines = false;
    // The second detail size: a detail text for which SmallText answers true prints in
    // SmallFont.
    QFont SmallFont;
    std::function<bool(int column, const QString& text)> SmallText;
    // The summary band, once, under the last page's rows: a text per column (fewer: the
    // rest empty). No band while empty.
    QStringList Summary;
    // Run by Preview: the owner shows the pages in its preview window.
    std::function<void()> OnPreview;

    // The detail rows as texts, one per column.
    void SetRows(std::vector<QStringList> rows);
    // The detail rows from the dataset's fields named by the columns, read by Prepare
    // (a column whose field the dataset lacks prints empty). The dataset stays the
    // caller's and must outlive the report's use of it; its current row is not moved.
    void SetDataset(const Dataset* dataset);

    // Lays the pages out and returns their number: at least one, with the title and
    // the column headers, when there are no rows.
    int Prepare();
    bool Prepared() const { return prepared_; }
    int PageCount() const { return int(pages_.size()); }
    int RowCount() const { return int(rows_.size()); }
    // What page n (1-based) holds, as laid out by the last Prepare; empty outside.
    const std::vector<PlacedText>& PageTexts(int page) const;
    // The texts of page n joined band by band, for a quick look at what is drawn.
    QStringList PageLines(int page) const;

    // Draws page n on a painter whose device is already open; the painter is scaled
    // from points by the device's resolution. Nothing for a page outside the report.
    void RenderPage(QPainter& painter, int page) const;
    // Page n as a picture at `dpi` dots per inch, white paper.
    QImage PageImage(int page, double dpi) const;
    // Prints pages `first` to `last` (0: to the end) on the device (a printer or a PDF
    // writer), setting its page layout first; prepares first when not yet prepared.
    // False when the device could not be opened for painting.
    bool Print(QPagedPaintDevice& device, int first = 1, int last = 0);
    // Hands the prepared report to OnPreview; prepares first when not yet prepared.
    void Preview();

private:
    void layOutPage(int page, int firstRow, int rowCount, int emptyRows, bool withTitle);
    QString footerText(Qt::Alignment where, int page) const;
    double rowHeight() const;
    double headerHeight() const;
    double titleHeight() const;
    double footerHeight() const;
    double pageHeaderHeight() const;
    std::vector<double> columnWidths(double available) const;

    std::vector<QStringList> rows_;
    const Dataset* dataset_ = nullptr;
    std::vector<std::vector<PlacedText>> pages_;
    std::vector<std::vector<QLineF>> lines_;
    bool prepared_ = false;
    double rowHeight_ = 0; // as laid out by the last Prepare
};

} // namespace zq
