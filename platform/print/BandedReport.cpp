/*
 * Lays a list report out as texts and lines in points, then draws that layout on a painter, an
 * image or a paged device. SetRows or SetDataset supplies the rows, Prepare splits them into
 * pages, and layOutPage fills pages_ and lines_ for each page. RenderPage only draws what those
 * hold, so PageImage and Print share one layout. Setting new rows marks the layout as outdated,
 * but changing a public field such as Columns or Footer does not: call Prepare again after that,
 * since Print and Preview prepare only when the mark is missing.
 */
#include "platform/print/BandedReport.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zq {

namespace {

// PageTexts returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<PlacedText> kNoTexts;

// A font sized in pixels reports -1 points; it counts as 10 so that band heights stay positive.
double sizeOf(const QFont& font)
{
    const double points = font.pointSizeF();
    return points > 0 ? points : 10.0;
}

} // namespace

BandedReport::BandedReport()
    : PageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)
{
    TitleFont.setPointSize(16);
    BodyFont.setPointSize(10);
    SmallFont.setPointSize(8);
}

// Drops the dataset, because Prepare would otherwise replace these rows with its records. Pages
// from an earlier layout stay readable until the next Prepare.
void BandedReport::SetRows(std::vector<QStringList> rows)
{
    rows_ = std::move(rows);
    dataset_ = nullptr;
    prepared_ = false;
}

// Reads nothing yet; Prepare fetches the records. A null dataset leaves a report without rows.
void BandedReport::SetDataset(const Dataset* dataset)
{
    dataset_ = dataset;
    rows_.clear();
    prepared_ = false;
}

// Rows are a little taller than their text, the header band a little taller than a row,
// and the title band twice its font: the same proportions as the office's printed lists.
double BandedReport::rowHeight() const { return RowHeight > 0 ? RowHeight : std::ceil(sizeOf(BodyFont) * 1.8); }
// Each further caption line takes a line of the body font.
double BandedReport::headerHeight() const
{
    // With a 10 point body font one caption line gives 20 points and two give 32.
    return std::ceil(sizeOf(BodyFont) * (2.0 + 1.2 * std::max(0, HeaderLines - 1)));
}
double BandedReport::pageHeaderHeight() const { return HeaderText.isEmpty() ? 0 : std::ceil(sizeOf(BodyFont) * 1.8); }
double BandedReport::titleHeight() const { return std::ceil(sizeOf(TitleFont) * 2.0); }
double BandedReport::footerHeight() const { return std::ceil(sizeOf(BodyFont) * 2.0); }

// Splits what the fixed columns leave equally among those with width 0: of 500 points with widths
// 100, 0 and 0, each open column gets 200. When the fixed widths already use up the space, the
// open columns get 0.
std::vector<double> BandedReport::columnWidths(double available) const
{
    double fixed = 0;
    int shared = 0;
    for (const ReportColumn& c : Columns) {
        if (c.Width > 0)
            fixed += c.Width;
        else
            ++shared;
    }
    const double share = shared > 0 ? std::max(0.0, available - fixed) / shared : 0;
    std::vector<double> widths;
    for (const ReportColumn& c : Columns) widths.push_back(c.Width > 0 ? c.Width : share);
    return widths;
}

// Works out the rows per page, splits the rows into ranges, then lays out each page. With the
// constructor's fonts and page and no summary or header text, 842 points less margins leave about
// 756; the first page holds 38 rows of 18 points and later ones 39, so 100 rows split into 38, 39
// and 23.
int BandedReport::Prepare()
{
    if (dataset_) {
        // Dataset rows are read afresh on every call, so later changes to the records show only
        // after another Prepare.
        rows_.clear();
        if (dataset_->Active()) {
            std::vector<const Field*> fields;
            // Fields are looked up once per column, not per record; a null entry keeps the
            // column's place and prints empty.
            for (const ReportColumn& c : Columns) fields.push_back(c.Field.isEmpty() ? nullptr : dataset_->FindField(c.Field));
            for (int row = 0; row < dataset_->RecordCount(); ++row) {
                QStringList texts;
                for (const Field* f : fields) texts << (f ? dataset_->CellText(row, *f) : QString());
                rows_.push_back(texts);
            }
        }
    }

    const QRectF paper = PageLayout.fullRectPoints();
    const QMarginsF margins = PageLayout.marginsPoints();
    const double content = paper.height() - margins.top() - margins.bottom();
    // The summary's room is kept on every page: the last page is known only afterwards.
    const double summaryRows = Summary.isEmpty() ? 0 : 1;
    const double fixedBands = pageHeaderHeight() + headerHeight() + footerHeight();
    const double otherTitle = TitleOnEveryPage ? titleHeight() : 0;
    rowHeight_ = rowHeight();
    // The first page always carries the title and so has the least room; a height that fits there
    // fits on the others. Fifty rows in about 684 free points become about 13.7 points high, while
    // rows that already fit keep their height.
    if (RowsPerPage > 0 && FixedRows)
        rowHeight_ = std::min(rowHeight_, (content - titleHeight() - fixedBands) / (RowsPerPage + summaryRows));
    const double bands = fixedBands + summaryRows * rowHeight_;
    // At least one row per page, even when the bands leave no room; with 0 the loop below would
    // never advance.
    int firstPageRows = std::max(1, int((content - titleHeight() - bands) / rowHeight_));
    int otherPageRows = std::max(1, int((content - otherTitle - bands) / rowHeight_));
    if (RowsPerPage > 0) {
        firstPageRows = FixedRows ? RowsPerPage : std::min(firstPageRows, RowsPerPage);
        otherPageRows = FixedRows ? RowsPerPage : std::min(otherPageRows, RowsPerPage);
    }

    // First where each page starts, then the pages: the footer needs the page count.
    std::vector<std::pair<int, int>> ranges;
    int next = 0;
    const int total = RowCount();
    // The body runs once even without rows, which gives the single page with title and column
    // headers.
    do {
        const int room = ranges.empty() ? firstPageRows : otherPageRows;
        const int count = std::min(room, total - next);
        ranges.emplace_back(next, count);
        next += count;
    } while (next < total);

    // PageCount is the size of pages_, so it must have its final size before layOutPage writes
    // page counts and looks for the last page.
    pages_.assign(ranges.size(), {});
    lines_.assign(ranges.size(), {});
    prepared_ = true;
    for (int i = 0; i < int(ranges.size()); ++i) {
        const int room = i == 0 ? firstPageRows : otherPageRows;
        const bool last = i + 1 == int(ranges.size());
        // With RowsPerPage 20 and 45 rows the last page holds 5 rows and gets 15 empty ones,
        // provided 20 fit.
        const int empty = RowsPerPage > 0 && last ? room - ranges[i].second : 0;
        layOutPage(i + 1, ranges[i].first, ranges[i].second, empty, i == 0 || TitleOnEveryPage);
    }
    return PageCount();
}

// Places the bands from the top margin down, with y as the running position. The order in which
// texts are added is the order PageTexts and PageLines give them.
void BandedReport::layOutPage(int page, int firstRow, int rowCount, int emptyRows, bool withTitle)
{
    auto& texts = pages_[page - 1];
    auto& lines = lines_[page - 1];
    const QRectF paper = PageLayout.fullRectPoints();
    const QMarginsF m = PageLayout.marginsPoints();
    const double left = m.left();
    const double width = paper.width() - m.left() - m.right();
    double y = m.top();

    if (withTitle) {
        texts.push_back({PlacedText::Title, QRectF(left, y, width, titleHeight()), Title, Qt::AlignCenter, true});
        y += titleHeight();
    }
    if (!HeaderText.isEmpty()) {
        texts.push_back({PlacedText::PageHeader, QRectF(left, y, width, pageHeaderHeight()), HeaderText,
                         Qt::AlignLeft | Qt::AlignVCenter, false});
        y += pageHeaderHeight();
    }

    const std::vector<double> widths = columnWidths(width);
    // Places one text per column at the current y and then moves y below the band. Missing values
    // become empty texts, and values beyond the last column are ignored.
    auto cells = [&](PlacedText::Band band, const QStringList& values, double height, bool headerBand) {
        double x = left;
        for (int c = 0; c < int(Columns.size()); ++c) {
            // A little air between the text and the column's edge.
            const QRectF cell(x + 2, y, std::max(0.0, widths[c] - 4), height);
            const Qt::Alignment align = headerBand ? Qt::AlignCenter : Columns[c].Align;
            QString text = c < values.size() ? values[c] : QString();
            if (BreakLines) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // SmallText sees the text after its line breaks were unified and is not asked about
            // empty cells.
            const bool small = band == PlacedText::Detail && SmallText && !text.isEmpty() && SmallText(c, text);
            texts.push_back({band, cell, text, align, false, small});
            x += widths[c];
        }
        y += height;
    };

    QStringList captions;
    for (const ReportColumn& c : Columns) captions << c.Caption;
    // Kept because cells moves y, and the header is ruled both above and below.
    const double headerTop = y;
    cells(PlacedText::ColumnHeader, captions, headerHeight(), true);
    lines.push_back(QLineF(left, headerTop, left + width, headerTop));
    lines.push_back(QLineF(left, y, left + width, y));

    for (int r = firstRow; r < firstRow + rowCount; ++r) {
        cells(PlacedText::Detail, rows_[r], rowHeight_, false);
        lines.push_back(QLineF(left, y, left + width, y));
    }
    for (int r = 0; r < emptyRows; ++r) {
        cells(PlacedText::Detail, {}, rowHeight_, false);
        lines.push_back(QLineF(left, y, left + width, y));
    }
    if (!Summary.isEmpty() && page == PageCount()) {
        cells(PlacedText::Summary, Summary, rowHeight_, false);
        lines.push_back(QLineF(left, y, left + width, y));
    }

    // Measured from the bottom of the sheet, not from y, so the footer stays in place on a page
    // with few rows.
    const double footerTop = paper.height() - m.bottom() - footerHeight();
    lines.push_back(QLineF(left, footerTop, left + width, footerTop));
    // All three texts share the full-width rectangle; only their alignment separates them.
    for (const Qt::Alignment where : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        const QString text = footerText(where, page);
        if (text.isEmpty()) continue;
        texts.push_back({PlacedText::PageFooter, QRectF(left, footerTop, width, footerHeight()), text,
                         where | Qt::AlignVCenter, false});
    }
}

// Joins the pieces of one place in their order: "Page ", PageNumber, " of " and PageCount give
// "Page 2 of 3" on the second of three pages.
QString BandedReport::footerText(Qt::Alignment where, int page) const
{
    QString text;
    for (const FooterPiece& p : Footer) {
        // Only the horizontal part is compared, so a piece may also carry a vertical flag.
        if ((p.Where & Qt::AlignHorizontal_Mask) != where) continue;
        switch (p.What) {
        case FooterPiece::Text: text += p.Caption; break;
        case FooterPiece::PageNumber: text += QString::number(page); break;
        case FooterPiece::PageCount: text += QString::number(PageCount()); break;
        case FooterPiece::PrintDate: text += PrintDate.toString(QStringLiteral("yyyy-MM-dd")); break;
        }
    }
    return text;
}

const std::vector<PlacedText>& BandedReport::PageTexts(int page) const
{
    if (page < 1 || page > PageCount()) return kNoTexts;
    return pages_[page - 1];
}

QStringList BandedReport::PageLines(int page) const
{
    QStringList out;
    for (const PlacedText& t : PageTexts(page)) out << t.Text;
    return out;
}

// Leaves the painter's state as it found it. The scale multiplies whatever transform the caller
// has set, which Print relies on for its offset.
void BandedReport::RenderPage(QPainter& painter, int page) const
{
    if (page < 1 || page > PageCount()) return;
    painter.save();
    const QPaintDevice* device = painter.device();
    if (device) painter.scale(device->logicalDpiX() / 72.0, device->logicalDpiY() / 72.0);
    // The device turns points into its own dots and the scale above does so again: the
    // fonts are given in the scaled units, so that text keeps its size on every device.
    const double fontScale = device && device->logicalDpiY() > 0 ? 72.0 / device->logicalDpiY() : 1.0;
    // At 144 dpi the painter scales by 2 and a 10 point font is set as 5, so it still comes out 10
    // points high.
    auto scaled = [fontScale](QFont f) {
        f.setPointSizeF(sizeOf(f) * fontScale);
        return f;
    };
    const QFont title = scaled(TitleFont);
    const QFont body = scaled(BodyFont);
    const QFont small = scaled(SmallFont);
    painter.setPen(QPen(Qt::black, 0.5));
    for (const QLineF& l : lines_[page - 1]) painter.drawLine(l);
    for (const PlacedText& t : pages_[page - 1]) {
        painter.setFont(t.Large ? title : t.Small ? small : body);
        // TextSingleLine makes Qt draw line breaks as spaces, so it is left out for texts meant to
        // break.
        const bool lines = BreakLines && t.Text.contains(QLatin1Char('\n'));
        painter.drawText(t.Rect, int(t.Align) | (lines ? 0 : int(Qt::TextSingleLine)), t.Text);
    }
    painter.restore();
}

// A page outside the report gives a blank white sheet of the usual size.
QImage BandedReport::PageImage(int page, double dpi) const
{
    const QRectF paper = PageLayout.fullRectPoints();
    QImage image(QSize(int(std::ceil(paper.width() * dpi / 72)), int(std::ceil(paper.height() * dpi / 72))),
                 QImage::Format_RGB32);
    // Must be set before painting, because RenderPage takes its scale from the image's resolution;
    // 144 dpi gives 5669 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and RenderPage paints no background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    RenderPage(painter, page);
    return image;
}

bool BandedReport::Print(QPagedPaintDevice& device, int first, int last)
{
    if (!prepared_) Prepare();
    first = std::max(1, first);
    last = last <= 0 ? PageCount() : std::min(last, PageCount());
    // Set before the painter begins, so that the first sheet already has the report's size and
    // orientation.
    device.setPageLayout(PageLayout);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The device draws from the top left of its printable area; the layout is of the whole
    // sheet.
    const QRectF printable = device.pageLayout().paintRectPoints();
    const double sx = device.logicalDpiX() / 72.0;
    const double sy = device.logicalDpiY() / 72.0;
    for (int page = first; page <= last; ++page) {
        // Beginning to paint already opens the first sheet, so a new one is asked for only between
        // pages.
        if (page > first) device.newPage();
        painter.save();
        // The shift is in device dots because it comes before RenderPage's scaling. Saving and
        // restoring around each page keeps the shifts from adding up.
        painter.translate(-printable.left() * sx, -printable.top() * sy);
        RenderPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

void BandedReport::Preview()
{
    if (!prepared_) Prepare();
    if (OnPreview) OnPreview();
}

} // namespace zq
