/*
 * Builds a pop-up grid window around one query and steers it with buttons and function keys. The
 * constructor links Query, DS, the grid and the buttons. FormCreate then hands the key, close and
 * show handlers to the controller, and FormShow passes rights and colours to DS and connects the
 * grid to Query. The bound buttons lead to virtual handlers, which a derived window can replace.
 * The destructor undoes the links before the members behind them go away.
 */
#include "framework/windows/TZQAppPopForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/inputs/FormImeName.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/grids/TZQNDBGrid.h"

#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

void SetUpPlainPopup(QWidget* window, TZQChild& child, TFormHandlers own)
{
    ConfigureController(child);
    ApplySystemDateFormat();
    child.Attach(std::move(own));
    SetFormImeName(window, CurrentImeName);
    // With any dialect but urSql_Server the work date comes from this computer's clock; otherwise
    // WorkDate keeps its value. The format matters: StampQueryFor cuts WorkMonth out of the text
    // by position, taking characters 0 to 3 and 5 to 6.
    if (SqlDialect != urSql_Server) WorkDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

TZQNDBGrid* AddPanelGrid(QWidget* panel)
{
    // The panel must not have a layout yet: Qt refuses a second one, and the grid would then not
    // follow the panel's size.
    auto* gridLayout = new QVBoxLayout(panel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TZQNDBGrid(panel);
    grid->setObjectName(QStringLiteral("DBGrid"));
    gridLayout->addWidget(grid);
    return grid;
}

// Query is declared before DS in the class, so it is already built when DS receives its address.
// Keep that order.
TZQAppPopForm::TZQAppPopForm(QWidget* parent)
    : TZQWindow(parent), Query(this), DS(this, &Query), ZQChild(new TZQChild(this))
{
    Query.Name = QStringLiteral("Query");
    Query.UpdateObject = &UpdateSQL1;
    Query.CachedUpdates = true;
    Query.ZQDS = &DS;
    auto* layout = new QVBoxLayout(this);
    Panel400 = AddPanel(this, layout, "Panel400");
    Panel1 = AddPanel(this, layout, "Panel1", 1);
    DBGrid = AddPanelGrid(Panel1);
    Query.DBNGride = DBGrid;
    Panel3 = AddPanel(this, layout, "Panel3");
    Panel2 = AddPanel(this, layout, "Panel2");
    Panel1000 = AddPanel(this, layout, "Panel1000");
    button_add = AddButton(Panel2, "button_add", QStringLiteral("新增[F5]"));
    button_edit = AddButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"));
    button_delete = AddButton(Panel2, "button_delete", QStringLiteral("删除[F7]"));
    button_save = AddButton(Panel2, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"));
    button_find = AddButton(Panel2, "button_find", QStringLiteral("查找[F10]"));
    Button_Print = AddButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"));
    button_Ok = AddButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(Panel2, "button_close", QStringLiteral("关闭[F12]"));
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    DS.Button_Add = button_add;
    DS.Button_Edit = button_edit;
    DS.Button_Delete = button_delete;
    DS.Button_Save = button_save;
    DS.Button_Cancel = button_cancel;
    DS.Button_Find = button_find;
    DS.Button_Print = Button_Print;
    ZQChild->AddDataSet(&Query);
    ZQChild->AddDataSource(&DS);
    Rights.Add = true;

    // The lambdas call virtual methods, so an override in a derived window runs without binding
    // its button again.
    BindClick(button_add, [this](QObject* s) { button_addClick(s); });
    BindClick(button_edit, [this](QObject* s) { button_editClick(s); });
    BindClick(button_delete, [this](QObject* s) { button_deleteClick(s); });
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_cancel, [this](QObject* s) { button_cancelClick(s); });
    BindClick(button_Ok, [this](QObject* s) { button_OkClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(DBGrid); });
}

TZQAppPopForm::~TZQAppPopForm()
{
    ZQChild->RunDestroy();
    // Grid and Query refer to each other, so both links are cut while both still exist.
    DBGrid->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
    // Left to the base destructor, the child controls would be deleted only after the members
    // Query and DS are gone.
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

void TZQAppPopForm::FormCreate()
{
    Rights.Add = true;
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    own.CloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    own.Show = [this] { FormShow(); };
    SetUpPlainPopup(this, *ZQChild, std::move(own));
}

void TZQAppPopForm::FormShow()
{
    // Rights must be settled before SetupDataSourceFor copies them into DS, where Rights.Add
    // decides adding, editing and deleting alike.
    ShowPopupRights(*ZQChild, ComposeName, ProgramName, Rights, {button_add, button_edit, button_delete}, Button_Print);
    StampQueryFor(Query, false);
    SetupDataSourceFor(DS, Rights);
    DS.ApplyStateColours();
    // Closing only hides the window, so this method can run again with the grid already connected.
    if (DBGrid->DataSet() != &Query) DBGrid->SetDataSet(&Query);
    DBGrid->setFocus();
}

void TZQAppPopForm::FormCloseQuery(bool& canClose)
{
    if (Query.Editing()) {
        ShowHintBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
    }
}

bool TZQAppPopForm::FormKeyDown(QKeyEvent* event)
{
    // The keys are also written in the button captions set by the constructor; change both
    // together.
    return ClickForKey(event, {{Qt::Key_F3, button_Ok},
                               {Qt::Key_F5, button_add},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F10, button_find},
                               {Qt::Key_F11, Button_Print},
                               {Qt::Key_F12, button_close}});
}

void TZQAppPopForm::button_addClick(QObject*)
{
    // Abort is relied on to leave the handler; if it returned, a row would be appended to a closed
    // query.
    if (!Query.Active()) zq::Abort();
    Query.AppendRecord();
}

void TZQAppPopForm::button_editClick(QObject*)
{
    // Editing needs a current row, so an open but empty query is turned away too.
    if (!Query.Active() || Query.IsEmpty()) zq::Abort();
    Query.EditRecord();
}

void TZQAppPopForm::button_deleteClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) zq::Abort();
    Query.DeleteRecord();
}

void TZQAppPopForm::button_saveClick(QObject*)
{
    SaveRow(Query, *Panel2);
}

void TZQAppPopForm::button_cancelClick(QObject*) { Query.CancelRecord(); }

void TZQAppPopForm::button_OkClick(QObject*) { AcceptWithRow(*this, &Query); }

void TZQAppPopForm::button_closeClick(QObject*) { reject(); }

void TZQAppPopForm::DBGridDblClick(QObject*) {}
