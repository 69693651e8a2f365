#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>

class QPushButton;
class QTreeWidgetItem;
class TZQTreeView;

// "部门选择窗口": picks one node of the company and department tree, the company root
// included. The caller creates it once and keeps it, sets RootCompanyId and
// RootCompanyName before each show, shows it through ExecModal and, when accepted, reads
// CompanyId and CompanyName (the node's own name, not its path). Escape confirms, as "确定"
// does. A show that ended with a department selected starts the next one from the collapsed
// root; one that ended on the root keeps the tree as it was.
class TSelectDeptForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget* parent = nullptr);

    QString CompanyId;
    QString CompanyName;
    QString RootCompanyId;
    QString RootCompanyName;

    TZQTreeView* ZQTreeView;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void ZQTreeViewExpanding(QTreeWidgetItem* node);
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void ZQTreeViewDblClick();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormCreate() override;
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
