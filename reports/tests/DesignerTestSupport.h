#pragma once

// Helpers of the designer tests: the answers a user gives to the designer's dialogs, a
// designer shown at 100 percent, and clicks on its cells.

#include "reports/TCreportForm.h"
#include "tests/support/Responders.h"

#include <QMessageBox>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class TReportCell;

namespace zq::reports::test {

using Answer = std::function<void(QDialog&)>;

// The option list answered with entry n (from 1); 0 closes it without a choice.
Answer ChooseOption(int n, QStringList* shown = nullptr);
// The new-table dialog answered with these texts and OK.
Answer NewTableOf(const QString& rows, const QString& columns);
// The title window answered with the title and OK (an empty title: closed with "关闭").
Answer TitleOf(const QString& title);
// A file dialog answered with the file.
Answer FileOf(const QString& path);
// A box of the designer answered with the button; its text is kept in `text`.
Answer PressButton(QMessageBox::StandardButton button, QString* text = nullptr);
// Any dialog left with cancel.
Answer Cancel();

// A designer as the catalogue makes one (key "TestForm", kind "M", the fields 户名 and
// 应收金额), shown in a window large enough for a whole page at 100 percent.
std::unique_ptr<TCreportForm> ShowDesigner(const QString& folder, const QString& table = {});
// A designer shown by its caller (maximised) brought to a size that holds a whole page at
// 100 percent, active.
void WorkIn(TCreportForm& form);
// The point of a cell on the grid at the grid's zoom.
QPoint CellPoint(const TReportControl& grid, const TReportCell* cell);
// A click on the cell (the grid selects it and opens its editor), and a drag from one
// cell to another that selects the cells between.
void ClickCell(TReportControl& grid, const TReportCell* cell);
void DragCells(TReportControl& grid, const TReportCell* from, const TReportCell* to);
// A new table of that many rows and columns through the designer's button.
void MakeTable(TCreportForm& form, zqtest::ScopedResponder& answers, int rows, int columns);

} // namespace zq::reports::test
