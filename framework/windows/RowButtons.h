#pragma once

#include <initializer_list>

class QDialog;
class QString;
class QWidget;
class TZQChild;
class TZQQuery;
struct TUserRights;

// The first, prior, next and last buttons of a window over one query. Without a query, or
// with a closed or empty one, nothing happens; stepping off either end says so.
void GoFirstRow(TZQQuery* query);
void GoPriorRow(TZQQuery* query);
void GoNextRow(TZQQuery* query);
void GoLastRow(TZQQuery* query);

// The add, edit, delete and save buttons of a pop-up over an open query. Adding and editing
// take the server's date first, for the audit stamps; editing or deleting in an empty query
// does nothing. Saving first takes the focus to `away`, so that the input being edited
// hands its text to the dataset, and saves only a row being edited; an input that refuses
// its text (LeaveInput) keeps the row from being saved.
void AddRow(TZQQuery& query);
void EditRow(TZQQuery& query);
void DeleteRow(TZQQuery& query);
void SaveRow(TZQQuery& query, QWidget& away);

// Takes the focus to `away` (a visible, enabled panel or button of the window), so that the
// input being edited hands its text to the dataset. False when that input refused its text:
// it keeps the focus and has told the clerk why, and the row must not be written without it.
bool LeaveInput(QWidget& away);

// The OK button of a pop-up: closes the window with Accepted when the query is there, open
// and not empty; else says that a record must be chosen and leaves the window open.
void AcceptWithRow(QDialog& window, const TZQQuery* query);

// The rights a pop-up takes at its showing: those of its program for the current user when
// the window names both the group and the program (else the ones its caller set stay).
// The add, edit and delete buttons follow the right to add, the print button the right to
// print. Database errors throw.
void ShowPopupRights(TZQChild& child, const QString& composeName, const QString& programName, TUserRights& rights,
                     std::initializer_list<QWidget*> editButtons, QWidget* printButton);

// Keeps a button disabled while what it opened is shown.
struct TDisabledWhileShown {
    QWidget* button;
    explicit TDisabledWhileShown(QWidget* b);
    ~TDisabledWhileShown();
    TDisabledWhileShown(const TDisabledWhileShown&) = delete;
    TDisabledWhileShown& operator=(const TDisabledWhileShown&) = delete;
};
