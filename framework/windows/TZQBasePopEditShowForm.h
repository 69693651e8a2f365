#pragma once

#include "core/TZQDataSource.h"
#include "framework/windows/TZQBaseForm.h"

class QFrame;
class QPushButton;
class TZQQuery;

// The record card: shows and edits the current row of its caller's query (CardQuery,
// set by the caller before showing, owned by the caller). Closing only hides it; it
// refuses to close while the row is being edited.
class TZQBasePopEditShowForm : public TZQBaseForm {
    Q_OBJECT
public:
    explicit TZQBasePopEditShowForm(QWidget* parent = nullptr);
    ~TZQBasePopEditShowForm() override;

    QFrame* Panel1;
    QFrame* Panel2;
    TZQDataSource DS;
    TZQQuery* CardQuery = nullptr;
    QPushButton* Button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    virtual void Button_addClick(QObject* Sender);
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

protected:
    void FormShow() override;
    void FormClose() override;
    void FormCloseQuery(bool& canClose) override;
    bool FormKeyDown(QKeyEvent* event) override;
    virtual void FormActivate();
    void changeEvent(QEvent* event) override;

    TZQQuery& card() const;
};
