/*
 * Shows and edits one row of a query that belongs to the caller. The constructor wires the buttons
 * to DS, but DS gets its data set only in FormShow, so CardQuery must be set before the window is
 * shown. The add, edit, delete, save and cancel handlers reach the query through card(), which
 * stops them when it is missing or closed; OK and the navigation handlers pass the pointer on as
 * it is. Closing is refused during an edit, and activation can cancel an edit that cannot be
 * saved.
 */
#include "framework/windows/TZQBasePopEditShowForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "framework/windows/RowButtons.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// DS starts without a data set, and only DS is registered with the controller, because the query
// is not the card's own.
TZQBasePopEditShowForm::TZQBasePopEditShowForm(QWidget* parent) : TZQBaseForm(parent), DS(this)
{
    auto* layout = new QVBoxLayout(this);
    Panel1 = AddPanel(this, layout, "Panel1", 1);
    Panel2 = AddPanel(this, layout, "Panel2");
    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    Button_add = AddButton(Panel2, "Button_add", QStringLiteral("增加[F5]"));
    button_edit = AddButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"));
    button_delete = AddButton(Panel2, "button_delete", QStringLiteral("删除[F7]"));
    button_save = AddButton(Panel2, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"));
    Button_Print = AddButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"));
    button_Ok = AddButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(Panel2, "button_close", QStringLiteral("关闭[F12]"));
    // No edit is running yet, so there is nothing to save or cancel.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    DS.Button_Add = Button_add;
    DS.Button_Edit = button_edit;
    DS.Button_Delete = button_delete;
    DS.Button_Save = button_save;
    DS.Button_Cancel = button_cancel;
    DS.Button_Print = Button_Print;
    DS.Button_First = button1_first;
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;
    ZQChild->AddDataSource(&DS);
    // A card stands over the main window, whichever register or list opened it.
    ZQChild->CentredOnMainWindow = true;

    BindClick(Button_add, [this](QObject* s) { Button_addClick(s); });
    BindClick(button_edit, [this](QObject* s) { button_editClick(s); });
    BindClick(button_delete, [this](QObject* s) { button_deleteClick(s); });
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_cancel, [this](QObject* s) { button_cancelClick(s); });
    BindClick(button_Ok, [this](QObject* s) { button_OkClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
}

TZQBasePopEditShowForm::~TZQBasePopEditShowForm()
{
    ZQChild->RunDestroy();
    DeleteControls(this);
    // The caller's query can outlive the card, so DS must let go of it before DS is destroyed.
    DS.SetDataSet(nullptr);
}

// Gives the handlers an open query or does not return: Abort has to leave the method, since the
// next line dereferences the pointer. It does not check for a current row, so an empty query
// passes.
TZQQuery& TZQBasePopEditShowForm::card() const
{
    if (!CardQuery || !CardQuery->Active()) zq::Abort();
    return *CardQuery;
}

void TZQBasePopEditShowForm::FormShow()
{
    TZQBaseForm::FormShow();
    // Runs before SetupDataSource, which copies Rights into DS.
    ShowPopupRights(*ZQChild, ComposeName, ProgramName, Rights, {Button_add, button_edit, button_delete}, Button_Print);
    // The caller's query is already stamped.
    DS.SetDataSet(CardQuery);
    SetupDataSource(DS);
    // Comes last because it needs the data set attached and the colours that SetupDataSource has
    // just set.
    DS.ApplyStateColours();
}

// Leaves out the base version on purpose of ownership: that one makes a window not run modally
// delete itself, while a card is freed by its caller. Clearing the flag stops changeEvent from
// passing minimize, maximize and restore to the controller; FormCreate is what sets it.
void TZQBasePopEditShowForm::FormClose() { messageFilter_ = false; }

void TZQBasePopEditShowForm::FormCloseQuery(bool& canClose)
{
    if (CardQuery && CardQuery->Editing()) {
        ShowHintBox(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TZQBasePopEditShowForm::changeEvent(QEvent* event)
{
    TZQBaseForm::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; the test keeps
    // only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded(this, [this] { FormActivate(); });
}

// The state of button_save stands for the right to save. Anything that disables that button during
// an edit therefore makes the next activation cancel the edit, and the values typed so far are
// lost.
void TZQBasePopEditShowForm::FormActivate()
{
    // A user who may not save must not be left in an edit begun elsewhere.
    if (CardQuery && CardQuery->Editing() && !button_save->isEnabled()) CardQuery->CancelRecord();
}

bool TZQBasePopEditShowForm::FormKeyDown(QKeyEvent* event)
{
    // The keys repeat those in the button captions. F10 is absent because the card has no find
    // button, and the navigation buttons have no key.
    return ClickForKey(event, {{Qt::Key_F3, button_Ok},
                               {Qt::Key_F5, Button_add},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F11, Button_Print},
                               {Qt::Key_F12, button_close}});
}

void TZQBasePopEditShowForm::Button_addClick(QObject*) { AddRow(card()); }

void TZQBasePopEditShowForm::button_editClick(QObject*) { EditRow(card()); }

void TZQBasePopEditShowForm::button_deleteClick(QObject*) { DeleteRow(card()); }

void TZQBasePopEditShowForm::button_saveClick(QObject*) { SaveRow(card(), *Panel2); }

void TZQBasePopEditShowForm::button_cancelClick(QObject*) { card().CancelRecord(); }

// Passes CardQuery without going through card(), so a missing or closed query does not abort here.
void TZQBasePopEditShowForm::button_OkClick(QObject*) { AcceptWithRow(*this, CardQuery); }

void TZQBasePopEditShowForm::button_closeClick(QObject*) { reject(); }

void TZQBasePopEditShowForm::button1_firstClick(QObject*) { GoFirstRow(CardQuery); }

void TZQBasePopEditShowForm::button1_priorClick(QObject*) { GoPriorRow(CardQuery); }

void TZQBasePopEditShowForm::button1_nextClick(QObject*) { GoNextRow(CardQuery); }

void TZQBasePopEditShowForm::button1_lastClick(QObject*) { GoLastRow(CardQuery); }
