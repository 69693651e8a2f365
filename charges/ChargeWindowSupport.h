#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class TSelectPrintTableForm;
class TZQNDBGrid;

// What the windows of the charges share beside the record and the entry.

// Keeps a button disabled while what it opened is shown.
struct TDisabledWhileShown {
    QWidget* button;
    explicit TDisabledWhileShown(QWidget* b) : button(b) { button->setEnabled(false); }
    ~TDisabledWhileShown() { button->setEnabled(true); }
    TDisabledWhileShown(const TDisabledWhileShown&) = delete;
    TDisabledWhileShown& operator=(const TDisabledWhileShown&) = delete;
};

// The amount, paid and owed columns, drawn in ledger digit cells under the financial format.
const QStringList& ChargeDueMoneyColumns();

// The caption the room field set-up gives a room column, or `fallback` before any room
// window has read it.
QString RoomCaptionOr(const QString& column, const QString& fallback);

// Hands the printed list the grid's footer sums of usage, wear, total usage and the three
// amounts.
void AddChargeDueFooterSums(TSelectPrintTableForm& print, const TZQNDBGrid& grid);
