/*
 * Widens the columns of a table view until dates, numbers and room places can be read whole, and
 * asks only for more width, never less. A mark per row records that its cells have been dealt
 * with, and the row notices shift or clear the marks as the model changes. A pass gathers the
 * unmarked rows in view, then works out the need of each shown column from a bound set by its type
 * or from the cells' texts. Caption and footer have pending flags of their own, which the next
 * pass takes.
 */
#include "framework/grids/WholeValues.h"

#include "framework/grids/GridNumbers.h"
#include "platform/db/Field.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// The cell's and the header's own margins around the text.
constexpr int kCellMargin = 8;
constexpr int kCaptionMargin = 12;

bool isDate(const zq::Field& f) { return f.DataType() == zq::FieldType::Date || f.DataType() == zq::FieldType::DateTime; }

bool isNumber(const zq::Field& f)
{
    return f.DataType() == zq::FieldType::Integer || f.DataType() == zq::FieldType::Float ||
           f.DataType() == zq::FieldType::Numeric;
}

// The digits a digit-cell text fills: its figures without the point and the sign.
int digitsOf(const QString& valueText)
{
    int n = 0;
    for (QChar ch : valueText) n += ch.isDigit() ? 1 : 0;
    return n;
}

} // namespace

// Decides which columns may be widened at all; widen leaves the others at their present width.
bool ShowsWholeValues(const zq::Field& field)
{
    switch (field.DataType()) {
    case zq::FieldType::Date:
    case zq::FieldType::DateTime:
    case zq::FieldType::Integer:
    case zq::FieldType::Float:
    case zq::FieldType::Numeric:
        return true;
    default:
        // The room's place, alone or with its number (the ledgers' 物业地址).
        return field.FieldName().compare(QLatin1String("ROOM_ADD"), Qt::CaseInsensitive) == 0 ||
               field.FieldName().compare(QLatin1String("CLIENT_ROOM_ADD"), Qt::CaseInsensitive) == 0;
    }
}

// The view is held by reference and must outlive this object. columnOf is called unchecked and
// must be set; without footerOf the footer is left out, and without resize the header is resized
// directly.
WholeValueWidener::WholeValueWidener(QTableView& view, ColumnOf columnOf, FooterOf footerOf, Resize resize)
    : view_(view), columnOf_(std::move(columnOf)), footerOf_(std::move(footerOf)), resize_(std::move(resize))
{
}

// The font's cached widths stay, since takeFont checks for itself whether they still hold.
void WholeValueWidener::Restart()
{
    measured_.clear();
    headPending_ = true;
    footerPending_ = true;
}

void WholeValueWidener::RowsInserted(int first, int last)
{
    // A first equal to the number of marks appends. With 5 marks, inserting rows 2 to 3 gives 7
    // and moves the old mark 2 to 4, so a row already measured keeps its mark.
    if (first < 0 || last < first || first > int(measured_.size())) return;
    measured_.insert(measured_.begin() + first, size_t(last - first + 1), 0);
}

void WholeValueWidener::RowsRemoved(int first, int last)
{
    const int n = int(measured_.size());
    if (first < 0 || last < first || first >= n) return;
    measured_.erase(measured_.begin() + first, measured_.begin() + std::min(n, last + 1));
}

void WholeValueWidener::RowsChanged(int first, int last)
{
    // A changed row only loses its mark here; the next pass that covers it measures it again.
    for (int r = std::max(0, first); r <= last && r < int(measured_.size()); ++r) measured_[r] = 0;
}

// Measures the figures again only when the font has changed. evenFigures_ stays true only if 1 to
// 9 are all as wide as 0, which lets textWidth share one cached width among numbers of the same
// shape.
void WholeValueWidener::takeFont()
{
    const QFont font = view_.font();
    if (haveFont_ && font == font_) return;
    font_ = font;
    haveFont_ = true;
    shapeWidth_.clear();
    const QFontMetrics fm(font_);
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    evenFigures_ = true;
    widestFigure_ = QLatin1Char('0');
    int widest = zero;
    for (char d = '1'; d <= '9'; ++d) {
        const int w = fm.horizontalAdvance(QLatin1Char(d));
        evenFigures_ = evenFigures_ && w == zero;
        if (w > widest) widest = w, widestFigure_ = QLatin1Char(d);
    }
}

int WholeValueWidener::textWidth(const QString& text, bool number)
{
    if (text.isEmpty()) return 0;
    if (!number || !evenFigures_) return QFontMetrics(font_).horizontalAdvance(text);
    // Figures of one width: "-1234.5" is as wide as "-0000.0", whatever its figures.
    QString shape = text;
    for (QChar& ch : shape)
        if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9')) ch = QLatin1Char('0');
    auto it = shapeWidth_.constFind(shape);
    if (it != shapeWidth_.constEnd()) return *it;
    const int w = QFontMetrics(font_).horizontalAdvance(shape);
    shapeWidth_.insert(shape, w);
    return w;
}

// The widest text the field can hold, in pixels; 0 when its type sets no bound.
int WholeValueWidener::widestWidth(const zq::Field& field)
{
    const QString figures(1, widestFigure_);
    QString widest;
    if (field.DataType() == zq::FieldType::Date)
        widest = QStringLiteral("0000-00-00");
    else if (field.DataType() == zq::FieldType::DateTime)
        widest = QStringLiteral("0000-00-00 00:00:00");
    else if (field.DataType() == zq::FieldType::Numeric && field.Size() > 0)
        widest = QLatin1Char('-') + QString(field.Size(), QLatin1Char('0')) + (field.Scale() > 0 ? QStringLiteral(".") : QString());
    else
        return 0;
    // A Numeric of size 6 and scale 2 has become "-000000." by now; the point stands at the end
    // because only the total width counts. The widest figure replaces each 0, so the bound also
    // holds in fonts with uneven figures.
    widest.replace(QLatin1Char('0'), widestFigure_);
    return textWidth(widest, true) + kCellMargin;
}

bool WholeValueWidener::WidenRowsInView()
{
    QAbstractItemModel* model = view_.model();
    if (!model) return false;
    const int rows = model->rowCount();
    if (rows <= 0) return headPending_ ? widen({}) : false;
    int first = view_.rowAt(0);
    if (first < 0) first = 0;
    int last = view_.rowAt(std::max(0, view_.viewport()->height() - 1));
    // rowAt gives -1 below the last row, so when the rows end above the viewport's bottom edge the
    // range runs to the last one.
    if (last < 0) last = rows - 1;
    return WidenRows(first, last);
}

bool WholeValueWidener::WidenRows(int first, int last)
{
    QAbstractItemModel* model = view_.model();
    if (!model) return false;
    const int rows = model->rowCount();
    if (int(measured_.size()) != rows) measured_.resize(size_t(rows), 0);
    std::vector<int> fresh;
    for (int r = std::max(0, first); r <= last && r < rows; ++r)
        if (!measured_[r]) {
            measured_[r] = 1;
            fresh.push_back(r);
        }
    if (fresh.empty() && !headPending_ && !footerPending_) return false;
    return widen(fresh);
}

bool WholeValueWidener::widen(const std::vector<int>& rows)
{
    QAbstractItemModel* model = view_.model();
    QHeaderView* header = view_.horizontalHeader();
    takeFont();
    const bool head = headPending_, footer = footerPending_;
    // Cleared before any column is resized, so a call coming back in through the resize does not
    // measure caption and footer again.
    headPending_ = footerPending_ = false;
    bool widened = false;
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        const WholeColumn col = columnOf_(c);
        // Zero digit cells leaves the column alone, a positive count makes it a ledger column, and
        // a negative one has it measured as text.
        if (!col.field || !ShowsWholeValues(*col.field) || col.digitCells == 0) continue;
        const int has = header->sectionSize(c);
        int need = 0;
        if (col.digitCells > 0) {
            // A ledger column holds a cell for each digit of its widest value, the footer's
            // sum included, and at least its rule's count.
            int digits = col.digitCells;
            if (footer && footerOf_) digits = std::max(digits, digitsOf(DigitFooterValueText(footerOf_(c))));
            for (int r : rows) digits = std::max(digits, digitsOf(DigitCellValueText(model->index(r, c).data().toString())));
            cellsRead_ += qint64(rows.size());
            // With a 0 of 7 pixels, 9 digits need 9 * (7 + 4) + 2 = 101 pixels.
            need = digits * (QFontMetrics(font_).horizontalAdvance(QLatin1Char('0')) + 4) + 2;
        } else {
            if (head)
                need = QFontMetrics(header->font()).horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) +
                       kCaptionMargin;
            // A date takes its bound without reading cells. A number with a bound has its rows
            // read only while the column could be too narrow: at width 60, caption 70 and bound 90
            // they are read, at width 100 they are not. A bound of 0 means unknown, so the rows
            // are read.
            const int widest = widestWidth(*col.field);
            if (isDate(*col.field)) {
                need = std::max(need, widest);
            } else if (widest == 0 || std::max(has, need) < widest) {
                const bool number = isNumber(*col.field);
                for (int r : rows) need = std::max(need, textWidth(model->index(r, c).data().toString(), number) + kCellMargin);
                cellsRead_ += qint64(rows.size());
            }
        }
        if (has < need) {
            resize_ ? resize_(c, need) : header->resizeSection(c, need);
            widened = true;
        }
    }
    return widened;
}
