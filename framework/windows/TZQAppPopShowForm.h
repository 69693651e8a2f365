#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/TZQWindow.h"
#include "platform/db/UpdateSql.h"

class QFrame;
class QPushButton;

// The read-only list with navigation. It sends nothing to the shell.
class TZQAppPopShowForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TZQAppPopShowForm(QWidget* parent = nullptr);
    ~TZQAppPopShowForm() override;

    TZQQuery Query;
    TZQDataSource DS;
    zq::UpdateSql UpdateSQL1;
    TZQChild* ZQChild;
    QFrame* Panel1;
    QPushButton* button_close;
    QPushButton* Button_ok; // hidden unless a derived window shows it; also the Escape button
    TZQQuery* BrowsingQuery;
    TUserRights Rights;

    virtual void button_OkClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    virtual void button1_firstClick(QObject* Sender);
    virtual void button1_priorClick(QObject* Sender);
    virtual void button1_nextClick(QObject* Sender);
    virtual void button1_lastClick(QObject* Sender);

protected:
    void FormCreate() override;
    virtual bool FormKeyDown(QKeyEvent* event);
};

// Gives every control of the window the system's browse and focus colours (a label edit,
// Tag 3, keeps its own), and the data sources and queries theirs.
void ColourControls(QWidget* window, const QList<TZQDataSource*>& sources, const QList<TZQQuery*>& queries);
