/*
 * Ties a window to its TZQChild controller and passes on the program-wide database name, language,
 * colours and SQL dialect. FormCreate fills the controller first and attaches it last, after which
 * the controller calls back for keys, the close query, showing and destruction. Changes of window
 * state are forwarded only while messageFilter_ is set, from the end of the set-up until the
 * close. StampQuery and SetupDataSource give the same defaults to single queries and data sources.
 */
#include "framework/TZQBaseForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/DateFormat.h"
#include "framework/Fonts.h"
#include "framework/TZQSetForm.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>

TZQBaseForm::TZQBaseForm(QWidget* parent)
    : TZQWindow(parent), ZQChild(new TZQChild(this)), ZQSetForm(new TZQSetForm(this))
{
}

TZQBaseForm::~TZQBaseForm()
{
    messageFilter_ = false;
}

void TZQBaseForm::FormCreate()
{
    ApplySystemDateFormat();
    ZQChild->DataBaseName = QStringLiteral("ZQRoomDataBase");
    ZQChild->Language = LanguageCode;
    ZQChild->Color = DefaultBrowseColor;
    ZQChild->LabelColor = DefaultLabelColor;
    ZQChild->EditColor = DefaultEditColor;
    ZQChild->ColorOnFocus = DefaultFocusColor;
    ZQChild->SqlType = SqlDialect;
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    own.CloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    own.Show = [this] { FormShow(); };
    own.Destroy = [this] { FormDestroy(); };
    // Attaching applies the settings to the controls at once, so the values above have to be in
    // place before it.
    ZQChild->Attach(std::move(own));
    ZQSetForm->ApplyInputMethod(CurrentImeName);
    messageFilter_ = true;
    ServerToday();
}

void TZQBaseForm::FormShow()
{
    if (!fontSet_) {
        fontSet_ = true;
        setFont(BaseWindowFont());
    }
}

void TZQBaseForm::FormClose()
{
    // Qt looks at this attribute after the close event has been accepted, so setting it here still
    // gets the window deleted, and that deletion leads to the controller's RunDestroy.
    setAttribute(Qt::WA_DeleteOnClose, true);
    messageFilter_ = false;
}

void TZQBaseForm::FormCloseQuery(bool&) {}

bool TZQBaseForm::FormKeyDown(QKeyEvent*) { return false; }

void TZQBaseForm::closeEvent(QCloseEvent* event)
{
    // The controller has already run the close guard; this is the close itself.
    Guarded(this, [this] { FormClose(); });
    TZQWindow::closeEvent(event);
}

void TZQBaseForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && messageFilter_) {
        const Qt::WindowStates now = windowState();
        // A maximized window that is minimized carries both flags, so the minimized one is tested
        // first.
        if (now & Qt::WindowMinimized)
            ZQChild->FilterMessage(TSystemCommand::Minimize);
        else if (now & Qt::WindowMaximized)
            ZQChild->FilterMessage(TSystemCommand::Maximize);
        else
            ZQChild->FilterMessage(TSystemCommand::Restore);
    }
    TZQWindow::changeEvent(event);
}

void TZQBaseForm::StampQuery(TZQQuery& query)
{
    // Takes characters 0 to 3 and 5 to 6, so a WorkDate of "2024-05-17" gives "202405". The date
    // needs a four-digit year, one separator and a two-digit month.
    query.WorkMonth = WorkDate.left(4) + WorkDate.mid(5, 2);
    query.UserName = CurrentUserName;
    query.WorkDate = WorkDate;
    query.DayStamp = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    query.ColorOnFocus = DefaultFocusColor;
    query.SqlType = SqlDialect;
    query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
}

void TZQBaseForm::SetupDataSource(TZQDataSource& source)
{
    source.ActiveColor = true;
    source.HookStateChange();
    // The rights table's own edit and delete columns play no part: adding decides all three.
    source.RightAdd = Rights.Add;
    source.RightEdit = Rights.Add;
    source.RightDelete = Rights.Add;
    source.RightPrint = Rights.Print;
    source.RightCheck = Rights.Verify;
    source.ApplyRights();
    source.EditColor = DefaultEditColor;
    source.BrowseColor = DefaultBrowseColor;
    source.ColorOnFocus = DefaultFocusColor;
}

