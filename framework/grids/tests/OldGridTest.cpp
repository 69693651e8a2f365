/*
 * Runs the older grid in a shown window against a small test table and checks its column rules,
 * shortened memo texts, memo and picture window, and digit cells. Most tests build an
 * OldGridWindow, which gives one shared set of rules to both grid and query, links the two and
 * opens the query last, since opening is what applies the rules. Results are then read from the
 * grid's model and header, from the window a click opens, or from pixels of the grabbed viewport.
 * The table is set up anew for each test.
 */
#include "framework/grids/TZQDBGrid.h"

#include "core/TZQQuery.h"
#include "framework/grids/TFormMemo.h"
#include "framework/inputs/TZQDBMemo.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Sorted by ROOM_ID, row 0 is R1 with a positive area and a note, row 1 is R2 with a negative area
// and no note. The click and digit tests rely on these positions and signs.
const char* kSchema = "CREATE TABLE OLD_ROOM (ROOM_ID VARCHAR(10) NOT NULL PRIMARY KEY, ROOM_NAME VARCHAR(20), "
                      "AREA NUMERIC(10,2), NOTE TEXT, PIC BLOB);"
                      "INSERT INTO OLD_ROOM VALUES ('R1', '一号', 40, '朝南的大房间', NULL);"
                      "INSERT INTO OLD_ROOM VALUES ('R2', '二号', -35.5, NULL, NULL);";

TFieldsData rule(const char* field, const char* caption, int width = 0, bool visible = true)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = QString::fromUtf8(caption);
    r.Width = width;
    r.Visible = visible;
    return r;
}

// One solid colour in a lossless format, so that a pixel of the stretched picture can be compared
// exactly with red.
QByteArray redPicture()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A window with the older grid on a query that hands it the rules when it opens.
struct OldGridWindow {
    // The window is declared before the query so that it is destroyed after it; the query holds a
    // pointer to it. The grid is created on the heap because the window, as its parent, deletes
    // it.
    QWidget window;
    TZQQuery query{&window};
    TZQDBGrid* grid = new TZQDBGrid(&window);

    explicit OldGridWindow(TFieldsDataArray rules, int tag = 0,
                           const char* sql = "SELECT ROOM_ID, ROOM_NAME, AREA, NOTE, PIC FROM OLD_ROOM ORDER BY ROOM_ID")
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(900, 300);
        grid->Tag = tag;
        grid->SetFieldsData(rules);
        query.SetSQL(sql);
        query.SetFieldsData(rules);
        // The link to the grid must exist before OpenWithHooks, because the rules reach the grid
        // during the opening.
        query.DBGride = grid;
        grid->SetDataSet(&query);
        window.show();
        query.OpenWithHooks();
    }
    // The grid lives until the window goes, which is after the query is destroyed, so it has to
    // let go of the dataset first.
    ~OldGridWindow() { grid->SetDataSet(nullptr); }
    int column(const char* f) const { return grid->ColumnOfField(f); }
    QString caption(const char* f) const
    {
        return grid->model()->headerData(column(f), Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // In viewport coordinates, which is why clicks go to the viewport and screenshots are taken of
    // it, not of the whole grid.
    QRect cell(int row, const char* f) const { return grid->visualRect(grid->model()->index(row, column(f))); }
    void click(int row, const char* f) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row, f).center()); }
};

class OldGrid : public ::testing::Test {
protected:
    void SetUp() override { zq::Schema::Apply(t.db(), {kSchema}); }
    zqtest::TestDatabase t;
};

TEST_F(OldGrid, ColumnRules)
{
    struct Case {
        const char* name;
        int tag;
        int width;
        bool visible;
        int expectWidth; // -1: the grid's default width
        bool hidden;
    };
    // Width -1 means 200 pixels only in a grid tagged 100; elsewhere -1 gives the default width,
    // and so does 0 even with that tag.
    const Case cases[] = {
        {"width taken", 0, 150, true, 150, false},
        {"width -1 in a grid tagged 100", 100, -1, true, 200, false},
        {"width -1 elsewhere", 0, -1, true, -1, false},
        {"width 0 keeps the default", 100, 0, true, -1, false},
        {"invisible", 0, 150, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MISSING has a rule but is not in the query, and NOTE is in the query but has no rule;
        // neither may upset the captions of the others.
        OldGridWindow w(MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), rule("ROOM_NAME", "名称", c.width, c.visible),
                                                rule("AREA", "面积"), rule("MISSING", "不在")}),
                        c.tag);
        const int defaultWidth = w.grid->horizontalHeader()->defaultSectionSize();
        EXPECT_TRUE(w.grid->FieldsApplied()) << "the query applied them on opening";
        EXPECT_EQ(w.caption("ROOM_ID"), "编号");
        EXPECT_EQ(w.caption("AREA"), "面积");
        EXPECT_EQ(w.column("NOTE"), -1) << "the query leaves out a field without a rule";
        const int name = w.column("ROOM_NAME");
        // An invisible field may be absent from the grid or present but hidden. The test for a
        // negative index comes first so that isColumnHidden is not asked about column -1.
        EXPECT_EQ(name < 0 || w.grid->isColumnHidden(name), c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(w.caption("ROOM_NAME"), "名称");
            EXPECT_EQ(w.grid->columnWidth(name), c.expectWidth < 0 ? defaultWidth : c.expectWidth);
        }
    }
}

TEST_F(OldGrid, RulesAppliedOnceUntilTheQueryReopens)
{
    // The window keeps sharing this array, so the edits made below reach the query without another
    // SetFieldsData call and show only after it reopens.
    auto rules = MakeRules<TFieldsData>({rule("ROOM_NAME", "名称", 150), rule("AREA", "面积")});
    OldGridWindow w(rules);
    (*rules)[0].Caption = "房间名称";
    (*rules)[0].Width = 90;
    // Grabbing forces a paint, the moment at which a second application of the rules would show.
    w.grid->grab();
    EXPECT_EQ(w.caption("ROOM_NAME"), "名称") << "drawing does not apply them again";
    EXPECT_EQ(w.grid->columnWidth(w.column("ROOM_NAME")), 150);
    w.query.Close();
    w.query.OpenWithHooks();
    EXPECT_EQ(w.caption("ROOM_NAME"), "房间名称");
    EXPECT_EQ(w.grid->columnWidth(w.column("ROOM_NAME")), 90);
}

TEST_F(OldGrid, OneColumnGridKeepsItsColumn)
{
    // The only column's rule says invisible. The grid must not end up empty, so the column stays,
    // with the field name as its caption instead of the rule's.
    OldGridWindow w(MakeRules<TFieldsData>({rule("ROOM_NAME", "名称", 150, false)}), 0,
                    "SELECT ROOM_NAME FROM OLD_ROOM");
    EXPECT_EQ(w.caption("ROOM_NAME"), "ROOM_NAME");
    EXPECT_FALSE(w.grid->isColumnHidden(0));
}

TEST_F(OldGrid, MemoCellsShortened)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const int dots = fm.horizontalAdvance("...");
    struct Case {
        const char* name;
        const char* text;
        int cellWidth;
        const char* shown;
    };
    // The last character is dropped before the dots are added even when the text fits, so "ab"
    // becomes "a...". The long case allows for the dots, 2 pixels, "abcd" and 1 spare pixel, all
    // measured with the same font metrics, so the expected cut does not hang on a fixed pixel
    // width.
    const Case cases[] = {
        {"fits, still loses its last character", "ab", 200, "a..."},
        {"empty", "", 200, "..."},
        {"too long", "abcdefghijklmnopqrstuvwxyz", dots + 2 + fm.horizontalAdvance("abcd") + 1, "abcd..."},
        {"narrow cell", "abc", 1, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TZQDBGrid::ShortenedMemoText(QString::fromUtf8(c.text), c.cellWidth, fm), QString::fromUtf8(c.shown));
    }
}

TEST_F(OldGrid, MemoAndPictureWindow)
{
    // Stored before the window is built, because the query reads its rows when the constructor
    // opens it.
    t.db().Exec("UPDATE OLD_ROOM SET PIC = :P WHERE ROOM_ID = 'R1'", {{"P", zq::Value::blob(redPicture())}});
    OldGridWindow w(MakeRules<TFieldsData>({rule("NOTE", "备注"), rule("PIC", "照片", 60)}));
    w.grid->setRowHeight(0, 40);
    EXPECT_EQ(w.grid->MemoWindow(), nullptr);
    // The picture is drawn stretched over its cell.
    const QImage shot = w.grid->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(w.cell(0, "PIC").center()), QColor(Qt::red));

    w.click(0, "PIC");
    TFormMemo* memo = w.grid->MemoWindow();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->windowTitle(), "照片");
    EXPECT_FALSE(memo->DBMemo1->isVisible());
    EXPECT_TRUE(memo->DBImage1->isVisible());
    EXPECT_FALSE(memo->DBImage1->pixmap().isNull());

    // Set before the click, since the state of the memo is checked right after that click shows
    // it.
    w.grid->MemoEditable = false;
    w.click(0, "NOTE");
    EXPECT_EQ(w.grid->MemoWindow(), memo) << "the same window";
    EXPECT_EQ(memo->windowTitle(), "备注");
    EXPECT_TRUE(memo->DBMemo1->isVisible());
    EXPECT_FALSE(memo->DBImage1->isVisible());
    EXPECT_EQ(memo->DBMemo1->toPlainText(), "朝南的大房间");
    EXPECT_FALSE(memo->DBMemo1->isEnabled()) << "MemoEditable off";

    w.click(0, "ROOM_ID");
    EXPECT_EQ(memo->windowTitle(), "备注") << "other cells open nothing";

    w.query.Close();
    EXPECT_FALSE(memo->isVisible()) << "closing the dataset closes the window";
    // Both editors must also drop the dataset, not just disappear with the window.
    EXPECT_EQ(memo->DBMemo1->DataSet(), nullptr);
    EXPECT_EQ(memo->DBImage1->DataSet(), nullptr);
}

TEST_F(OldGrid, DigitCellsExactlyTheirCount)
{
    struct Case {
        const char* name;
        int digitCount;
        int greenLines; // cells 1, 6, 9, ...
        int redLines;   // cell 3
    };
    // Cell 1 is green, cell 3 red and cell 6 green, so four cells show one green line, eight show
    // two, and two cells never reach the red one. The value 40.00 has four digits, yet a count of
    // two still gives just two cells.
    const Case cases[] = {{"four", 4, 1, 1}, {"eight", 8, 2, 1}, {"two", 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldsData area = rule("AREA", "面积", 300);
        area.DigitCells = true;
        area.DigitCount = c.digitCount;
        OldGridWindow w(MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), area}));
        // Leaves a blue pen on the canvas before the cell is drawn; the search for blue below
        // proves that the digits do not inherit it.
        w.grid->OnApplyCellAttr = [](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem&) {
            canvas.setPen(Qt::blue);
        };
        const QImage shot = w.grid->viewport()->grab().toImage();
        for (int row : {0, 1}) {
            const QRect cell = w.cell(row, "AREA");
            int green = 0, red = 0;
            const int y = cell.center().y();
            // One scan across the middle of the cell crosses each vertical line once. It runs one
            // pixel past right(), which in Qt is left + width - 1, because the line of the
            // rightmost cell can lie on the edge itself.
            for (int x = cell.left(); x <= cell.right() + 1; ++x) {
                const QColor px = shot.pixelColor(x, y);
                green += px == QColor(0, 128, 0);
                red += px == QColor(255, 0, 0);
            }
            EXPECT_EQ(green, c.greenLines);
            if (row == 0) {
                EXPECT_EQ(red, c.redLines);
            } else {
                // In row 1 the digits of -35.50 are red too, so the count must exceed that of the
                // line alone.
                EXPECT_GT(red, c.redLines) << "a negative value's digits are red";
            }
            bool blue = false;
            for (int x = cell.left(); x <= cell.right() && !blue; ++x)
                for (int yy = cell.top(); yy <= cell.bottom() && !blue; ++yy) blue = shot.pixelColor(x, yy) == QColor(Qt::blue);
            EXPECT_FALSE(blue) << "the digits start black";
        }
    }
}

} // namespace
