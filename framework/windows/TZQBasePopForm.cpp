/*
 * Builds a pop-up base window that owns its query and leaves the content of Panel1 to derived
 * windows. The constructor links Query, DS and the buttons, the base FormCreate attaches the
 * handlers, and FormShow refreshes rights, stamps and colours. Adding, editing, deleting, saving
 * and cancelling first pass requireOpen and then act on Query. Closing leaves the window alive for
 * its caller to free.
 */
#include "framework/windows/TZQBasePopForm.h"

#include "framework/windows/RowButtons.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TZQBasePopForm::TZQBasePopForm(QWidget* parent) : TZQBaseForm(parent), Query(this), DS(this, &Query)
{
    Query.Name = QStringLiteral("Query");
    Query.UpdateObject = &UpdateSQL1;
    Query.CachedUpdates = true;
    Query.ZQDS = &DS;
    auto* layout = new QVBoxLayout(this);
    Panel1 = AddPanel(this, layout, "Panel1", 1);
    Panel2 = AddPanel(this, layout, "Panel2");
    Button_add = AddButton(Panel2, "Button_add", QStringLiteral("增加[F5]"));
    button_edit = AddButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"));
    button_delete = AddButton(Panel2, "button_delete", QStringLiteral("删除[F7]"));
    button_find = AddButton(Panel2, "button_find", QStringLiteral("查找[F10]"));
    button_save = AddButton(Panel2, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"));
    Button_Print = AddButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"));
    button_Ok = AddButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(Panel2, "button_close", QStringLiteral("关闭[F12]"));
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // DS keeps these pointers to work with the buttons, and the rights that FormShow hands over
    // reach it through SetupDataSource. Find and print are given to DS but not bound to a handler
    // here.
    DS.Button_Add = Button_add;
    DS.Button_Edit = button_edit;
    DS.Button_Delete = button_delete;
    DS.Button_Find = button_find;
    DS.Button_Save = button_save;
    DS.Button_Cancel = button_cancel;
    DS.Button_Print = Button_Print;
    ZQChild->AddDataSet(&Query);
    ZQChild->AddDataSource(&DS);

    BindClick(Button_add, [this](QObject* s) { Button_addClick(s); });
    BindClick(button_edit, [this](QObject* s) { button_editClick(s); });
    BindClick(button_delete, [this](QObject* s) { button_deleteClick(s); });
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_cancel, [this](QObject* s) { button_cancelClick(s); });
    BindClick(button_Ok, [this](QObject* s) { button_OkClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
}

TZQBasePopForm::~TZQBasePopForm()
{
    ZQChild->RunDestroy();
    // The controls go first, while Query and DS still exist; as children of the window they would
    // otherwise be deleted after both.
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

void TZQBasePopForm::FormCreate()
{
    TZQBaseForm::FormCreate();
    // The text means "not verified".
    Query.SetStatusEditValue(QStringLiteral("未审核"));
}

void TZQBasePopForm::FormShow()
{
    TZQBaseForm::FormShow();
    // Must precede SetupDataSource, which reads Rights; there Rights.Add alone sets the add, edit
    // and delete rights.
    ShowPopupRights(*ZQChild, ComposeName, ProgramName, Rights, {Button_add, button_edit, button_delete}, Button_Print);
    // Done at every show, not once at creation, because a hidden window can be shown again after
    // the work date or user has changed. The day stamp and database name are set as well.
    StampQuery(Query);
    SetupDataSource(DS);
    DS.ApplyStateColours();
}

// Does not call the base version, which would make a window not run modally delete itself and
// leave the caller with a dangling pointer.
void TZQBasePopForm::FormClose()
{
    // The caller frees the window; closing only hides it.
    messageFilter_ = false;
}

bool TZQBasePopForm::FormKeyDown(QKeyEvent* event)
{
    // The captions set in the constructor name the same keys, so a changed key has to be changed
    // there too.
    return ClickForKey(event, {{Qt::Key_F3, button_Ok},
                               {Qt::Key_F5, Button_add},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F10, button_find},
                               {Qt::Key_F11, Button_Print},
                               {Qt::Key_F12, button_close}});
}

// Stops the calling handler through Abort when Query is closed. It tests only that, so an open
// query without rows passes.
void TZQBasePopForm::requireOpen() const
{
    if (!Query.Active()) zq::Abort();
}

void TZQBasePopForm::Button_addClick(QObject*)
{
    requireOpen();
    AddRow(Query);
}

void TZQBasePopForm::button_editClick(QObject*)
{
    requireOpen();
    EditRow(Query);
}

void TZQBasePopForm::button_deleteClick(QObject*)
{
    requireOpen();
    DeleteRow(Query);
}

void TZQBasePopForm::button_saveClick(QObject*)
{
    requireOpen();
    SaveRow(Query, *Panel2);
}

void TZQBasePopForm::button_cancelClick(QObject*)
{
    requireOpen();
    Query.CancelRecord();
}

// Skips requireOpen and hands the query over as it is, open or not.
void TZQBasePopForm::button_OkClick(QObject*) { AcceptWithRow(*this, &Query); }

void TZQBasePopForm::button_closeClick(QObject*) { reject(); }
