#pragma once

#include "core/TZQDataSource.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/TZQWindow.h"
#include "platform/db/Dataset.h"

class QFrame;
class QPushButton;
class TZQNDBGrid;
class TZQQuery;

// The bill window: a bill (MasterQuery) and its lines (DetailQuery), both assigned by the
// derived window, which also names a bill and a line for the messages. It sends nothing
// to the shell. A derived window whose queries are its members calls ReleaseQueries()
// first in its destructor.
class TZQAppPopBillForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TZQAppPopBillForm(QWidget* parent = nullptr);
    ~TZQAppPopBillForm() override;

    QFrame* Panel400;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3; // the buttons
    QFrame* Panel4;
    TZQDataSource DSMaster;
    TZQDataSource DSDetail;
    TZQNDBGrid* DBGrid; // the lines
    TZQChild* ZQChild;
    QPushButton* button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* Button_New;
    QPushButton* button_close;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    TZQQuery* MasterQuery = nullptr;
    TZQQuery* DetailQuery = nullptr;
    QString MasterCaption;
    QString DetailCaption;
    TUserRights Rights;
    // A bill made by Button_New that was neither saved nor cancelled yet.
    bool NewBill = false;
    // The last delete removed the whole bill.
    bool BillDeleted = false;

    // Closes the queries, deletes the controls and lets go of both queries; once.
    void ReleaseQueries();

    virtual void Button_NewClick(QObject* Sender);
    virtual void button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    virtual void button1_firstClick(QObject* Sender);
    virtual void button1_priorClick(QObject* Sender);
    virtual void button1_nextClick(QObject* Sender);
    virtual void button1_lastClick(QObject* Sender);
    virtual void DBGridDblClick(QObject* Sender);

protected:
    void FormCreate() override;
    virtual void FormShow();
    virtual bool FormKeyDown(QKeyEvent* event);

private:
    void requireBothOpen() const;
    bool lineHasData() const;

    zq::Bookmark masterMark_ = 0;
    zq::Bookmark detailMark_ = 0;
};
