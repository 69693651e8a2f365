/*
 * Checks BandedReport by laying out small reports and reading back the texts it places on each
 * page, along with page counts, drawn pixels and PDF files. The helpers build numbered rows, fill
 * in a two-column report and pick out a page's texts by band. A test gives the report its rows or
 * dataset, prepares the layout and only then asks for pages, which count from 1. Expected page
 * counts come from the capacity measured on a laid-out page or from a fixed number of rows, so
 * they don't hang on exact font metrics.
 */
#include "platform/print/BandedReport.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <algorithm>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zq::BandedReport;
using zq::FooterPiece;
using zq::PlacedText;

namespace {

// Row i holds "U" with i padded to three digits and a name ending in i, so row 7 starts with U007.
// The first cell therefore tells which row landed at the top of a page. No cell is ever empty,
// which lets a test tell blank filler rows from real ones; n = 0 gives no rows.
std::vector<QStringList> rowsOf(int n)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("姓名%1").arg(i)});
    return rows;
}

void listReport(BandedReport& r)
{
    r.Title = QStringLiteral("用户列表");
    r.Columns = {{QStringLiteral("ID"), QStringLiteral("用户编号"), 80}, {QStringLiteral("NAME"), QStringLiteral("用户姓名"), 0}};
    // Neighbouring pieces with the same alignment print as one text: the first three become "共:2页"
    // on a two-page report. That is why eight pieces are compared with three strings later.
    r.Footer = {{FooterPiece::Text, QStringLiteral("共:"), Qt::AlignLeft},
                {FooterPiece::PageCount, {}, Qt::AlignLeft},
                {FooterPiece::Text, QStringLiteral("页"), Qt::AlignLeft},
                {FooterPiece::Text, QStringLiteral("第:"), Qt::AlignHCenter},
                {FooterPiece::PageNumber, {}, Qt::AlignHCenter},
                {FooterPiece::Text, QStringLiteral("页"), Qt::AlignHCenter},
                {FooterPiece::Text, QStringLiteral("打印日期:"), Qt::AlignRight},
                {FooterPiece::PrintDate, {}, Qt::AlignRight}};
    // A fixed date keeps the expected footer the same whatever day the tests run.
    r.PrintDate = QDate(2026, 3, 9);
}

// Keeps the order of PageTexts, which the comparisons rely on: detail texts are expected row by
// row, and column by column within a row. Empty cells stay in the list as empty strings.
QStringList textsIn(const BandedReport& r, int page, PlacedText::Band band)
{
    QStringList out;
    for (const PlacedText& t : r.PageTexts(page))
        if (t.In == band) out << t.Text;
    return out;
}

// Counts rows by dividing the page's detail texts by the number of columns, so it needs one text
// for each cell, even a blank one: 70 texts in 2 columns are 35 rows.
int detailRows(const BandedReport& r, int page) { return int(textsIn(r, page, PlacedText::Detail).size() / r.Columns.size()); }

// Pages in a file from Qt's PDF writer: one page object per page.
int pdfPages(const QString& path)
{
    QFile f(path);
    // -1 can't equal an expected page count, so an unreadable file fails the comparison.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The line break in the pattern keeps the page tree's "/Type /Pages" out of the count.
    return int(f.readAll().count(QByteArrayLiteral("/Type /Page\n")));
}

TEST(BandedReport, PagesFollowTheRowsThatFitOnA4)
{
    BandedReport r;
    listReport(r);
    // There must be enough rows to fill page 2 as well; otherwise `other` would be the remainder
    // and not what a later page can hold.
    r.SetRows(rowsOf(200));
    r.Prepare();
    const int first = detailRows(r, 1);
    const int other = detailRows(r, 2);
    EXPECT_GT(first, 30) << "an A4 page at 10 points holds a few dozen rows";
    EXPECT_LT(first, other) << "the title band takes room on the first page only";

    // The row counts sit on either side of each page break. If page 1 held 40 rows and page 2 held
    // 43, then 40 rows give 1 page, 41 and 83 give 2, and 84 give 3.
    struct Case {
        const char* name;
        int rows;
        int pages;
    } const cases[] = {
        {"no rows still prints the headers", 0, 1},
        {"three users", 3, 1},
        {"a full first page", first, 1},
        {"one more", first + 1, 2},
        {"two full pages", first + other, 2},
        {"and one more", first + other + 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same report is used for every case, so this also checks that new rows replace the
        // earlier ones and their pages.
        r.SetRows(rowsOf(c.rows));
        EXPECT_EQ(r.Prepare(), c.pages);
        EXPECT_EQ(r.PageCount(), c.pages);
        int printed = 0;
        for (int p = 1; p <= r.PageCount(); ++p) printed += detailRows(r, p);
        EXPECT_EQ(printed, c.rows) << "every row once";
    }
}

TEST(BandedReport, BandsOfEachPage)
{
    BandedReport r;
    listReport(r);
    r.SetRows(rowsOf(60));
    // Stops here unless there are two pages, because the cases below read page 2 and expect a
    // total of 2 in the footer.
    ASSERT_EQ(r.Prepare(), 2);
    struct Case {
        const char* name;
        int page;
        QStringList title;
        QStringList footer;
        // For page 2 this is worked out from the rows page 1 took: if 40 fit there, page 2 must
        // begin with U041, so no row is lost or repeated at the break.
        QString firstRow;
    } const cases[] = {
        {"first page", 1, {QStringLiteral("用户列表")}, {"共:2页", "第:1页", "打印日期:2026-03-09"}, QStringLiteral("U001")},
        {"second page", 2, {}, {"共:2页", "第:2页", "打印日期:2026-03-09"}, QStringLiteral("U%1").arg(detailRows(r, 1) + 1, 3, 10, QLatin1Char('0'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textsIn(r, c.page, PlacedText::Title), c.title);
        EXPECT_EQ(textsIn(r, c.page, PlacedText::ColumnHeader), QStringList({"用户编号", "用户姓名"}));
        EXPECT_EQ(textsIn(r, c.page, PlacedText::PageFooter), c.footer);
        EXPECT_EQ(textsIn(r, c.page, PlacedText::Detail).value(0), c.firstRow);
    }
    // Nothing is placed outside the paper's printable part, and the footer sits below the rows.
    const QRectF inside = r.PageLayout.paintRectPoints();
    for (int p = 1; p <= 2; ++p) {
        // Both start values lie beyond any position on the page, so the first text found in a band
        // replaces them.
        double lowestRow = 0, footerTop = 1e9;
        for (const PlacedText& t : r.PageTexts(p)) {
            // The hundredth of a point on each side absorbs rounding in the rectangles.
            EXPECT_TRUE(inside.adjusted(-0.01, -0.01, 0.01, 0.01).contains(t.Rect)) << t.Text.toStdString();
            if (t.In == PlacedText::Detail) lowestRow = std::max(lowestRow, t.Rect.bottom());
            if (t.In == PlacedText::PageFooter) footerTop = std::min(footerTop, t.Rect.top());
        }
        EXPECT_LE(lowestRow, footerTop);
    }
    // Asking for a page past the last gives an empty list.
    EXPECT_TRUE(r.PageTexts(3).empty());
}

TEST(BandedReport, AFixedCountOfRowsAPageFillsTheLastPageWithEmptyRows)
{
    BandedReport r;
    listReport(r);
    r.RowsPerPage = 35;
    struct Case {
        const char* name;
        int rows;
        std::vector<int> filled; // rows with texts on each page; every page shows 35
    } const cases[] = {
        {"no rows: one page of empty rows", 0, {0}},
        {"one row", 1, {1}},
        {"a full page", 35, {35}},
        {"one more: the second page holds one row and 34 empty ones", 36, {35, 1}},
        {"three pages", 71, {35, 35, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.SetRows(rowsOf(c.rows));
        // The length of `filled` is the expected page count. A mismatch has to stop the test,
        // since the loop indexes `filled` by page.
        ASSERT_EQ(r.Prepare(), int(c.filled.size()));
        for (int p = 1; p <= r.PageCount(); ++p) {
            SCOPED_TRACE(p);
            const QStringList texts = textsIn(r, p, PlacedText::Detail);
            EXPECT_EQ(detailRows(r, p), 35);
            // Filler rows are made of empty texts. With 36 rows, page 2 has 70 texts of which 68
            // are empty, and (70 - 68) / 2 leaves the one real row.
            EXPECT_EQ(int(texts.size() - texts.count(QString())) / int(r.Columns.size()), c.filled[size_t(p - 1)]);
        }
    }
}

TEST(BandedReport, LargerFontsTakeMorePages)
{
    BandedReport small, large;
    listReport(small);
    listReport(large);
    large.BodyFont.setPointSize(11);
    // Both reports get more rows than one page holds, so the first pages compare capacity and not
    // the number of rows supplied.
    small.SetRows(rowsOf(150));
    large.SetRows(rowsOf(150));
    small.Prepare();
    large.Prepare();
    EXPECT_GT(detailRows(small, 1), detailRows(large, 1));
}

TEST(BandedReport, RowsComeFromTheNamedFieldsOfADataset)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {QStringLiteral("CREATE TABLE R_USER (ID VARCHAR(6), NAME VARCHAR(20), SECRET VARCHAR(40), D DATE);"
                                              "INSERT INTO R_USER VALUES ('A1', '张三', 'hash-1', '2026-01-02');"
                                              "INSERT INTO R_USER VALUES ('A2', '李四', 'hash-2', NULL);")});
    // Declared before the report that gets its address, so the dataset is destroyed after it.
    zq::Dataset ds;
    ds.SetSQL(QStringLiteral("SELECT * FROM R_USER ORDER BY ID"));
    ds.Open();
    // Moves to the second record before the report reads the dataset. Printing must still start at
    // A1, and the record number checked at the end must again be 2.
    ds.Next();
    BandedReport r;
    listReport(r);
    r.Columns.push_back({QStringLiteral("D"), QStringLiteral("注册日期"), 70});
    // No field has this name. The column still takes its place, with an empty text in each row.
    r.Columns.push_back({QStringLiteral("NO_SUCH"), QStringLiteral("备注"), 40});
    r.SetDataset(&ds);
    ASSERT_EQ(r.Prepare(), 1);
    // Two records in four columns give eight texts. The NULL date and the unknown field both come
    // out as empty strings, so they still hold their places.
    EXPECT_EQ(textsIn(r, 1, PlacedText::Detail),
              QStringList({"A1", "张三", "2026-01-02", "", "A2", "李四", "", ""}));
    // SELECT * fetches SECRET too, but no column names it, so its values must not reach the page.
    EXPECT_FALSE(r.PageLines(1).join(u'|').contains(QStringLiteral("hash"))) << "only the columns print";
    EXPECT_EQ(ds.RecNo(), 2) << "the dataset's row is left where it was";
}

TEST(BandedReport, DrawsOnPicturesAndPdfFiles)
{
    BandedReport r;
    listReport(r);
    r.SetRows(rowsOf(100));
    const int pages = r.Prepare();
    ASSERT_GE(pages, 2);

    // At 72 dots per inch a pixel is one point, so the image has the size of A4 in whole points.
    const QImage image = r.PageImage(1, 72);
    EXPECT_EQ(image.size(), QSize(595, 842)) << "A4 in points";
    // Counts pixels darker than mid grey; a blank white page would give 0.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500) << "texts and lines are drawn";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        // The inner block destroys the writer before the pages are counted, so the file is closed
        // when it is read back.
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        EXPECT_TRUE(r.Print(pdf));
        EXPECT_EQ(pdf.pageLayout().pageSize().id(), QPageSize::A4);
        EXPECT_EQ(pdf.pageLayout().orientation(), QPageLayout::Portrait);
    }
    EXPECT_EQ(pdfPages(path), pages);

    // First and last are counted from 1 and both are printed: 2 to 2 is one page. A last page of 0
    // means up to the end, and one beyond the end is cut back to the last page.
    struct Range {
        const char* name;
        int first, last, pages;
    } const ranges[] = {{"one page", 2, 2, 1}, {"from the second to the end", 2, 0, pages - 1}, {"beyond the end", 1, 99, pages}};
    for (const Range& c : ranges) {
        SCOPED_TRACE(c.name);
        const QString part = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        {
            QPdfWriter pdf(part);
            EXPECT_TRUE(r.Print(pdf, c.first, c.last));
        }
        EXPECT_EQ(pdfPages(part), c.pages);
    }
}

TEST(BandedReport, PreviewPreparesAndHandsOver)
{
    BandedReport r;
    listReport(r);
    r.SetRows(rowsOf(3));
    // Counts the calls, because the expectations inside the handler would pass unnoticed if it
    // never ran.
    int shown = 0;
    r.OnPreview = [&] {
        ++shown;
        EXPECT_TRUE(r.Prepared());
        EXPECT_EQ(r.PageCount(), 1);
    };
    // Prepare isn't called first: Preview has to lay out the pages itself before it runs the
    // handler.
    r.Preview();
    EXPECT_EQ(shown, 1);
    r.SetRows(rowsOf(4));
    EXPECT_FALSE(r.Prepared()) << "new rows want a new layout";
}

} // namespace

// The bands a ledger print adds: a title and a company line on every page, a fixed count
// of rows however many the font would fit, the summary once under the last page's rows,
// and detail texts in two sizes and on two lines.
TEST(BandedReport, LedgerBandsFixedRowsSummaryAndTwoDetailSizes)
{
    // The expected pages are the rows divided by the rows a page, rounded up and at least 1: 45 /
    // 22 gives 3, 41 / 40 gives 2, and 0 rows give 1. Landscape A4 is 595 points high, so 40 rows
    // leave less than 15 points for each even before the other bands take their share.
    struct Case {
        const char* name;
        QPageLayout::Orientation orientation;
        int perPage;
        int rows;
        int pages;
    } const cases[] = {
        {"landscape, 22 a page: fits at the font's height", QPageLayout::Landscape, 22, 45, 3},
        {"portrait, 35 a page", QPageLayout::Portrait, 35, 35, 1},
        {"more rows than the font fits: the rows are made lower", QPageLayout::Landscape, 40, 41, 2},
        {"no rows: one page with the summary", QPageLayout::Portrait, 35, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandedReport r;
        listReport(r);
        r.PageLayout.setOrientation(c.orientation);
        r.RowsPerPage = c.perPage;
        r.FixedRows = true;
        r.TitleOnEveryPage = true;
        r.HeaderText = QStringLiteral("物业管理公司");
        r.HeaderLines = 2;
        r.BreakLines = true;
        r.RowHeight = 19;
        r.Summary = {QStringLiteral("合计："), QStringLiteral("1,234.50")};
        // Columns count from 0, so 1 is the name. The generated names have at most four characters
        // here (姓名45), so only the long address set below turns small.
        r.SmallText = [](int column, const QString& text) { return column == 1 && text.size() > 5; };
        std::vector<QStringList> rows = rowsOf(c.rows);
        // The empty case has no first row to change.
        if (!rows.empty()) rows[0][1] = QStringLiteral("很长的地址第一行\r\n第二行");
        r.SetRows(rows);
        ASSERT_EQ(r.Prepare(), c.pages);
        // The lower edge of the printable area, in points from the top of the paper. No text of
        // any band may reach below it.
        const double bottom = r.PageLayout.fullRectPoints().height() - r.PageLayout.marginsPoints().bottom();
        for (int p = 1; p <= r.PageCount(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(textsIn(r, p, PlacedText::Title), QStringList{QStringLiteral("用户列表")});
            EXPECT_EQ(textsIn(r, p, PlacedText::PageHeader), QStringList{QStringLiteral("物业管理公司")});
            EXPECT_EQ(detailRows(r, p), c.perPage);
            const QStringList summary = textsIn(r, p, PlacedText::Summary);
            // The summary belongs to the last page alone; with no rows, page 1 is that page.
            EXPECT_EQ(summary, p == r.PageCount() ? r.Summary : QStringList());
            for (const PlacedText& t : r.PageTexts(p)) EXPECT_LE(t.Rect.bottom(), bottom + 0.01) << t.Text.toStdString();
        }
        if (c.rows > 0) {
            // Both searches and their end checks must use the same list, hence the one reference.
            const std::vector<PlacedText>& first = r.PageTexts(1);
            const auto address = std::find_if(first.begin(), first.end(), [](const PlacedText& t) {
                return t.In == PlacedText::Detail && t.Text.startsWith(QStringLiteral("很长"));
            });
            ASSERT_NE(address, first.end());
            // The carriage return and line feed become a single line feed, and both lines stay in
            // one text, so the cell still counts once in detailRows.
            EXPECT_EQ(address->Text, QStringLiteral("很长的地址第一行\n第二行"));
            EXPECT_TRUE(address->Small);
            const auto plain = std::find_if(first.begin(), first.end(), [](const PlacedText& t) {
                return t.In == PlacedText::Detail && t.Text == QStringLiteral("U001");
            });
            ASSERT_NE(plain, first.end());
            EXPECT_FALSE(plain->Small);
        }
        const QImage page = r.PageImage(1, 72);
        EXPECT_FALSE(page.isNull());
    }
}

// The reports laid out before these bands keep their pages: no page header, the title on
// the first page only, no summary, one text size.
TEST(BandedReport, WithoutTheLedgerBandsPagesStayAsTheyWere)
{
    BandedReport r;
    listReport(r);
    r.SetRows(rowsOf(120));
    const int pages = r.Prepare();
    EXPECT_GT(pages, 2);
    // With more than two pages, page 2 is neither the first nor the last.
    EXPECT_EQ(textsIn(r, 2, PlacedText::Title), QStringList());
    for (int p = 1; p <= pages; ++p) {
        EXPECT_EQ(textsIn(r, p, PlacedText::PageHeader), QStringList());
        EXPECT_EQ(textsIn(r, p, PlacedText::Summary), QStringList());
        for (const PlacedText& t : r.PageTexts(p)) EXPECT_FALSE(t.Small);
    }
}

// Text keeps its size against the paper whatever the resolution it is drawn at: the inked
// width of the title grows with the dots per inch, not with their square.
TEST(BandedReport, TextKeepsItsSizeOnEveryResolution)
{
    BandedReport r;
    listReport(r);
    r.SetRows(rowsOf(1));
    r.Prepare();
    // Scans the strip from the top of the paper to 30 points below the top margin, where the title
    // is, and returns the distance between its outermost dark pixels. Multiplying by dpi / 72
    // turns points into pixels, so the strip covers the same part of the paper at each resolution.
    auto inkedWidth = [&](double dpi) {
        const QImage page = r.PageImage(1, dpi);
        const int titleBottom = int((r.PageLayout.marginsPoints().top() + 30) * dpi / 72);
        // With no dark pixel these give a negative width, which the check on `at72` catches.
        int left = page.width(), right = -1;
        for (int y = 0; y < titleBottom && y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    const int at72 = inkedWidth(72);
    const int at216 = inkedWidth(216);
    // Must stop the test on failure, because the next check divides by `at72`.
    ASSERT_GT(at72, 20) << at216;
    // 216 / 72 is 3, with some room for whole pixels. Growth with the square would give about 9.
    EXPECT_NEAR(double(at216) / at72, 3.0, 0.35);
    // A 16-point title of four characters is about 64 points wide on the paper.
    EXPECT_NEAR(at72, 64, 16);
}
