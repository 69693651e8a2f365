#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQBaseForm.h"
#include "platform/db/UpdateSql.h"

class QFrame;
class QPushButton;

// The small pop-up editor with its own query. Its caller creates it, shows it through
// ExecModal and frees it; closing only hides it. OK closes with Accepted when the query
// has rows.
class TZQBasePopForm : public TZQBaseForm {
    Q_OBJECT
public:
    explicit TZQBasePopForm(QWidget* parent = nullptr);
    ~TZQBasePopForm() override;

    QFrame* Panel1; // the window's inputs
    QFrame* Panel2; // the buttons
    TZQQuery Query;
    TZQDataSource DS;
    zq::UpdateSql UpdateSQL1;
    QPushButton* Button_add;
    QPushButton* button_edit;
    QPushButton* button_delete;
    QPushButton* button_find;
    QPushButton* button_save;
    QPushButton* button_cancel;
    QPushButton* Button_Print;
    QPushButton* button_Ok;
    QPushButton* button_close;

    virtual void Button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    virtual void button_saveClick(QObject* Sender);
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent* event) override;

    void requireOpen() const;
};
