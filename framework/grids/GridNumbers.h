#pragma once

#include "core/ColumnRules.h"
#include "core/Decimal.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

// The number display of the grids: exact footer sums, footer rounding by the column
// rules and the geometry of ledger digit cells. Nothing here paints.

// The running sums of one recalculation of a grid's sum footers. All sum columns share
// one decimals count, which only grows (to at most 8) as texts with more decimals come.
class FooterSums {
public:
    explicit FooterSums(int columns) : totals_(columns) {}

    // Adds one record's value text of a sum column; a null value adds nothing and leaves
    // the decimals alone; an empty or unreadable text counts as 0.
    void Add(int column, const QString& text, bool isNull);
    const Decimal& Total(int column) const { return totals_[column]; }
    int Decimals() const { return decimals_; }

private:
    std::vector<Decimal> totals_;
    int decimals_ = 0;
};

// A number without trailing zeros, "." as decimal point: the footers' general format.
QString GeneralNumberText(const Decimal& value);

// The footer text shown for a column: rounded by the rule's Decimals and RoundRule when
// the rule is a number column with decimals, otherwise as it stands.
QString RoundedFooterText(const QString& footerText, const TFieldsData* rule);

// One digit cell, p counted from 1 at the right.
struct DigitCell {
    int right = 0;   // x of the cell's right edge, where its line is drawn
    QPoint textPos;  // where the digit (or a blank) is written
    QString digit;   // empty: nothing of the value falls into this cell
    QColor line;     // pen of the cell's line
};

struct DigitCellLayout {
    bool negative = false;   // digits are drawn red
    std::vector<DigitCell> cells; // right to left; empty: nothing is drawn
};

// Lays out the digit cells of a value text s ("-5678.50", or empty) in `rect` with
// `available` pixels, at least `digitCount` cells, each `zeroWidth` + 4 wide.
DigitCellLayout LayoutDigitCells(const QString& valueText, int digitCount, int available, const QRect& rect,
                                 int zeroWidth, int zeroHeight);

// The value text of a data cell of a digit-cell column: the amount formatted "0.00";
// empty for an empty field text.
QString DigitCellValueText(const QString& fieldText);
// The value text of a footer cell: a leading "￥" dropped, the amount formatted "0.00";
// empty for an empty footer.
QString DigitFooterValueText(const QString& footerText);

// The colour of the grey lines between digit cells.
QColor DigitGreyLine();
