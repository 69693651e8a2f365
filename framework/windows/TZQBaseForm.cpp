#include "framework/windows/TZQBaseForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/inputs/Fonts.h"
#include "framework/inputs/TZQSetForm.h"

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
    ConfigureController(*ZQChild);
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    own.CloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    own.Show = [this] { FormShow(); };
    own.Destroy = [this] { FormDestroy(); };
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
    messageFilter_ = false;
    // A window run modally belongs to the code that runs it, which frees it. Any other is
    // freed once closed, but not under a modal window still running: that run may stand on
    // this window's own handler, or on a window this one owns.
    if (RunsModally(*this)) return;
    if (RunningModals() > 0)
        DeleteAfterModals(this);
    else
        setAttribute(Qt::WA_DeleteOnClose, true);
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
        if (now & Qt::WindowMinimized)
            ZQChild->FilterMessage(TSystemCommand::Minimize);
        else if (now & Qt::WindowMaximized)
            ZQChild->FilterMessage(TSystemCommand::Maximize);
        else
            ZQChild->FilterMessage(TSystemCommand::Restore);
    }
    TZQWindow::changeEvent(event);
}

void TZQBaseForm::StampQuery(TZQQuery& query) { StampQueryFor(query); }

void TZQBaseForm::SetupDataSource(TZQDataSource& source) { SetupDataSourceFor(source, Rights); }

void ConfigureController(TZQChild& child)
{
    child.DataBaseName = QStringLiteral("ZQRoomDataBase");
    child.Language = LanguageCode;
    child.Color = DefaultBrowseColor;
    child.LabelColor = DefaultLabelColor;
    child.EditColor = DefaultEditColor;
    child.ColorOnFocus = DefaultFocusColor;
    child.SqlType = SqlDialect;
}

void StampQueryFor(TZQQuery& query, bool dayStampAndDatabase)
{
    query.WorkMonth = WorkDate.left(4) + WorkDate.mid(5, 2);
    query.UserName = CurrentUserName;
    query.WorkDate = WorkDate;
    query.ColorOnFocus = DefaultFocusColor;
    query.SqlType = SqlDialect;
    if (dayStampAndDatabase) {
        query.DayStamp = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    }
}

void SetupDataSourceFor(TZQDataSource& source, const TUserRights& rights)
{
    source.ActiveColor = true;
    source.HookStateChange();
    // The rights table's own edit and delete columns play no part: adding decides all three.
    source.RightAdd = rights.Add;
    source.RightEdit = rights.Add;
    source.RightDelete = rights.Add;
    source.RightPrint = rights.Print;
    source.RightCheck = rights.Verify;
    source.ApplyRights();
    source.EditColor = DefaultEditColor;
    source.BrowseColor = DefaultBrowseColor;
    source.ColorOnFocus = DefaultFocusColor;
}
