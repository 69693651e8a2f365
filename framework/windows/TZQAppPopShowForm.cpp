/*
 * Builds a list window around Query that can be browsed and closed, and supplies the colouring
 * routine it uses. The constructor makes the panels, a hidden OK button and a close button.
 * FormCreate colours the controls, attaches the key handler and prepares DS and Query. The four
 * navigation handlers move BrowsingQuery, which is Query unless a derived window points it
 * elsewhere.
 */
#include "framework/windows/TZQAppPopShowForm.h"

#include "core/Globals.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomEdit.h"
#include "framework/inputs/TZQDBEdit.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

void ColourControls(QWidget* window, const QList<TZQDataSource*>& sources, const QList<TZQQuery*>& queries)
{
    // The search goes through nested children too, but finds only controls that exist now; one
    // created later keeps its own colours.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<TZQCustomEdit*>(w)) {
            if (qobject_cast<TZQDBEdit*>(w) && TagOf(w) == 3) continue;
            edit->SetColor(DefaultBrowseColor);
            edit->ColorOnFocus = DefaultFocusColor;
        } else if (auto* combo = qobject_cast<TZQComboBox*>(w)) {
            combo->SetColor(DefaultBrowseColor);
            combo->ColorOnFocus = DefaultFocusColor;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // The palette is copied, changed in one role and set back, so the view's other colours
            // stay. Grids take this branch, being item views.
            QPalette p = view->palette();
            p.setColor(QPalette::Base, DefaultBrowseColor);
            view->setPalette(p);
            // QAbstractItemView has no such member, so the focus colour is stored as a dynamic
            // property under this name.
            view->setProperty("ColorOnFocus", DefaultFocusColor);
        }
    }
    for (TZQDataSource* s : sources) {
        s->BrowseColor = DefaultBrowseColor;
        s->EditColor = DefaultEditColor;
    }
    for (TZQQuery* q : queries) q->ColorOnFocus = DefaultFocusColor;
}

TZQAppPopShowForm::TZQAppPopShowForm(QWidget* parent)
    : TZQWindow(parent), Query(this), DS(this, &Query), ZQChild(new TZQChild(this)), BrowsingQuery(&Query)
{
    Query.Name = QStringLiteral("Query");
    Query.UpdateObject = &UpdateSQL1;
    Query.ZQDS = &DS;
    auto* layout = new QVBoxLayout(this);
    Panel1 = AddPanel(this, layout, "Panel1", 1);
    QFrame* buttons = AddPanel(this, layout, "Panel2");
    Button_ok = AddButton(buttons, "Button_ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(buttons, "button_close", QStringLiteral("关闭[F12]"));
    Button_ok->setVisible(false);
    ZQChild->AddDataSet(&Query);
    ZQChild->AddDataSource(&DS);
    Rights.Add = true;
    BindClick(Button_ok, [this](QObject* s) { button_OkClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
}

TZQAppPopShowForm::~TZQAppPopShowForm()
{
    ZQChild->RunDestroy();
    // Deletes the controls while Query and DS still exist; the base destructor would do it after
    // both are gone.
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

void TZQAppPopShowForm::FormCreate()
{
    ColourControls(this, {&DS}, {&Query});
    // Resets the navigation target, so a derived window that browses another query must set it
    // after calling this method.
    BrowsingQuery = &Query;
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    ConfigureController(*ZQChild);
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    ZQChild->Attach(std::move(own));
    ZQChild->ForgetWindowHandle();
    Rights.Add = true;
    // DS gets its colours and state hook directly here; unlike SetupDataSourceFor, this copies no
    // rights into it.
    DS.ActiveColor = true;
    DS.HookStateChange();
    DS.BrowseColor = DefaultBrowseColor;
    DS.EditColor = DefaultEditColor;
    DS.ColorOnFocus = DefaultFocusColor;
    StampQueryFor(Query);
}

bool TZQAppPopShowForm::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        // The OK action runs directly, not through a click.
        if (Button_ok->isEnabled() && Button_ok->isVisibleTo(this)) button_OkClick(this);
        // The key counts as handled even when OK is hidden or disabled and nothing has run.
        return true;
    case Qt::Key_Escape:
        // OK is also the window's cancel button, while it can be used.
        if (Button_ok->isEnabled() && Button_ok->isVisibleTo(this)) button_OkClick(this);
        // Escape is consumed in the same way, so with OK hidden it does nothing here and F12 is
        // the key that closes. With OK usable, Escape accepts the window rather than rejecting it.
        return true;
    case Qt::Key_F12:
        ClickIfUsable(button_close);
        return true;
    default:
        return false;
    }
}

// Accepts without looking at the query, so this also works on an empty list.
void TZQAppPopShowForm::button_OkClick(QObject*) { accept(); }

void TZQAppPopShowForm::button_closeClick(QObject*) { reject(); }

void TZQAppPopShowForm::button1_firstClick(QObject*) { GoFirstRow(BrowsingQuery); }

void TZQAppPopShowForm::button1_priorClick(QObject*) { GoPriorRow(BrowsingQuery); }

void TZQAppPopShowForm::button1_nextClick(QObject*) { GoNextRow(BrowsingQuery); }

void TZQAppPopShowForm::button1_lastClick(QObject*) { GoLastRow(BrowsingQuery); }
