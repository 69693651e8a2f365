/*
 * Carries out the row buttons of windows over a query: moving, adding, editing, deleting, saving
 * and choosing. Moves and the OK check share one test for a usable row, and saving goes through
 * LeaveInput first.
 */
#include "framework/windows/RowButtons.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQChild.h"

#include <QDialog>
#include <QWidget>

namespace {

// The order matters: null is ruled out before the query is touched, and IsEmpty is asked only of
// an open one.
bool hasRows(const TZQQuery* query) { return query && query->Active() && !query->IsEmpty(); }

} // namespace

void GoFirstRow(TZQQuery* query)
{
    if (hasRows(query)) query->First();
}

void GoPriorRow(TZQQuery* query)
{
    if (!hasRows(query)) return;
    query->Prior();
    if (query->Bof()) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void GoNextRow(TZQQuery* query)
{
    if (!hasRows(query)) return;
    query->Next();
    if (query->Eof()) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void GoLastRow(TZQQuery* query)
{
    if (hasRows(query)) query->Last();
}

void AddRow(TZQQuery& query)
{
    ServerToday();
    query.AppendRecord();
}

void EditRow(TZQQuery& query)
{
    if (query.IsEmpty()) return;
    ServerToday();
    query.EditRecord();
}

void DeleteRow(TZQQuery& query)
{
    if (!query.IsEmpty()) query.DeleteRecord();
}

void SaveRow(TZQQuery& query, QWidget& away)
{
    // Comes before the Editing check, so that the typed text has reached the dataset when the
    // record is saved.
    if (!LeaveInput(away)) return;
    if (query.Editing()) query.SaveRecord();
}

bool LeaveInput(QWidget& away)
{
    QWidget* window = away.window();
    // Noted before the focus moves, since afterwards the window would name the new holder.
    QWidget* typing = window->focusWidget();
    away.setFocus();
    // A widget that cannot take the focus proves nothing about the input.
    if (!away.isEnabled() || !away.isVisible()) return true;
    // False only if another input held the focus and still holds it; no earlier input, or `away`
    // itself, counts as left.
    return !(typing && typing != &away && window->focusWidget() == typing);
}

void AcceptWithRow(QDialog& window, const TZQQuery* query)
{
    if (hasRows(query))
        window.accept();
    else
        ShowHintBox(QStringLiteral("必须选择一个记录"));
}

void ShowPopupRights(TZQChild& child, const QString& composeName, const QString& programName, TUserRights& rights,
                     std::initializer_list<QWidget*> editButtons, QWidget* printButton)
{
    // If loading throws, the buttons keep their earlier state.
    if (!composeName.isEmpty() && !programName.isEmpty())
        rights = child.LoadUserRights(composeName, programName, CurrentUserId);
    for (QWidget* b : editButtons) b->setEnabled(rights.Add);
    printButton->setEnabled(rights.Print);
}

TDisabledWhileShown::TDisabledWhileShown(QWidget* b) : button(b) { button->setEnabled(false); }

// Runs on an early return or exception too; the button must outlive this object.
TDisabledWhileShown::~TDisabledWhileShown() { button->setEnabled(true); }
