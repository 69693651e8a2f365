#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQAppForm.h"
#include "platform/db/UpdateSql.h"

class QFrame;

// The single-table register: one query with its data source and update object, and the
// standard commands. The working query takes add, edit, delete, save, cancel and check;
// the browsing query the navigation. Both are Query unless a derived register points
// them elsewhere.
class TZQDForm : public TZQAppForm {
    Q_OBJECT
public:
    explicit TZQDForm(QWidget* parent = nullptr);
    ~TZQDForm() override;

    TZQQuery Query;
    TZQDataSource DS;
    zq::UpdateSql UpdateSQL1;
    QFrame* Panel1;
    TZQQuery* WorkingQuery;
    TZQQuery* BrowsingQuery;
    // Set by add, cleared by edit and check.
    bool Adding = false;

    virtual void button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    void button_saveClick(QObject* Sender) override;
    virtual void button_cancelClick(QObject* Sender);
    virtual void button_checkClick(QObject* Sender);
    virtual void button_FirstClick(QObject* Sender);
    virtual void Button_PriorClick(QObject* Sender);
    virtual void Button_NextClick(QObject* Sender);
    virtual void button_LastClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

    void requireWorkingOpen() const;
};
