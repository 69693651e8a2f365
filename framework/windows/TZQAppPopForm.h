#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/TZQWindow.h"
#include "platform/db/UpdateSql.h"

class QFrame;
class QPushButton;
class TZQNDBGrid;

// The pop-up list with a grid, to pick or maintain rows. A plain window with its own
// controller; its caller shows it through ExecModal, reads the result and frees it.
// Closing only hides it. Callers may set Rights before showing.
class TZQAppPopForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TZQAppPopForm(QWidget* parent = nullptr);
    ~TZQAppPopForm() override;

    QFrame* Panel400;
    QFrame* Panel1;
    QFrame* Panel2; // the buttons
    QFrame* Panel3;
    QFrame* Panel1000;
    TZQQuery Query;
    TZQDataSource DS;
    zq::UpdateSql UpdateSQL1;
    TZQNDBGrid* DBGrid;
    TZQChild* ZQChild;
    QPushButton* button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* button_find;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;
    QString ComposeName;
    QString ProgramName;
    TUserRights Rights;

    virtual void button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    // Derived lists pick the row here.
    virtual void DBGridDblClick(QObject* Sender);

protected:
    void FormCreate() override;
    virtual void FormShow();
    virtual void FormCloseQuery(bool& canClose);
    virtual bool FormKeyDown(QKeyEvent* event);
};

// A grid named DBGrid that fills the panel.
TZQNDBGrid* AddPanelGrid(QWidget* panel);

// The controller settings, input method and date texts every plain pop-up takes at its
// creation; then Attach with the window's own handlers.
void SetUpPlainPopup(QWidget* window, TZQChild& child, TFormHandlers own);
