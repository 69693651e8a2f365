#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QTableView;

namespace zq {
class Field;
}

// A clerk reads a date, a number or the room's place (with its number) whole: "2026-12-0(" or a cut-off
// amount is a wrong value. Columns of those fields are widened to the widest value of the
// rows the grid has shown since it was opened (a date column to a whole date) and to their
// caption; a column is never narrowed, so the column rules' width stays where it is wider.

// Whether the grid shows the field's values whole.
bool ShowsWholeValues(const zq::Field& field);

// What a grid tells the widener of one of its model columns.
struct WholeColumn {
    const zq::Field* field = nullptr; // null: the column is left as it is
    // -1: the column's texts are measured; 0: the grid draws the column its own way at the
    // width it has; n > 0: ledger digit cells, at least n of them.
    int digitCells = -1;
};

// Widens a grid's columns to the values it shows, measuring each row once: the rows in
// view when the grid opens and those that come into view later (scrolled in, shown by a
// taller grid, inserted or changed). The work is what is drawn anyway:
// - a date column takes the width of a whole date and reads no rows;
// - a number is measured by its figures (every figure as '0') where the font's figures
//   share one width, so that values of one shape are measured once;
// - a column whose width already holds the widest value its field can hold (a date, a
//   decimal of its declared digits) reads no rows.
class WholeValueWidener {
public:
    // The column's field and kind; the footer's value of a ledger column (its digits count).
    using ColumnOf = std::function<WholeColumn(int column)>;
    using FooterOf = std::function<QString(int column)>;
    // Sets a column's width as the grid's own (not the user's) change.
    using Resize = std::function<void(int column, int width)>;

    WholeValueWidener(QTableView& view, ColumnOf columnOf, FooterOf footerOf, Resize resize);

    // Other rows (an open, a reset of the model): every row counts as not yet measured and
    // captions, date widths and footers are taken again at the next widening.
    void Restart();
    // The footers' values changed: ledger columns count their digits again.
    void FooterChanged() { footerPending_ = true; }
    // The model's rows moved: rows inserted at `first`, removed from `first`, or changed.
    void RowsInserted(int first, int last);
    void RowsRemoved(int first, int last);
    void RowsChanged(int first, int last);

    // Widens the shown columns to the rows in view not measured since Restart. Widening
    // only. Returns whether some column was widened.
    bool WidenRowsInView();
    // The same for rows [first, last], whether in view or not.
    bool WidenRows(int first, int last);

    // Cells read for their widths since the widener was made (for tests: the grid reads
    // what it shows, once, not the list).
    qint64 CellsRead() const { return cellsRead_; }

private:
    bool widen(const std::vector<int>& rows);
    int textWidth(const QString& text, bool number);
    int widestWidth(const zq::Field& field);
    void takeFont();

    QTableView& view_;
    ColumnOf columnOf_;
    FooterOf footerOf_;
    Resize resize_;
    std::vector<char> measured_; // by model row
    bool headPending_ = true;    // captions and date widths
    bool footerPending_ = true;
    qint64 cellsRead_ = 0;
    // Of the cells' font as last seen.
    QFont font_;
    bool haveFont_ = false;
    bool evenFigures_ = false; // '0' to '9' share one width
    QChar widestFigure_ = QLatin1Char('0');
    QHash<QString, int> shapeWidth_; // a number's shape (figures as '0') → its width
};
