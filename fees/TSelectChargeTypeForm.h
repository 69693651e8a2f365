#pragma once

#include "framework/windows/TZQWindow.h"

class QPushButton;
class QTreeWidgetItem;
class TZQTreeView;

// "收费类别选择窗口": picks a node of the charge-category tree, the root included. Its
// creator shows it modally as often as it likes (the tree stays as the user left it) and
// reads SelectedId and SelectedName after OK.
class TSelectChargeTypeForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectChargeTypeForm(QWidget* parent = nullptr);

    TZQTreeView* ZQTreeView1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The chosen node's code ("G001" for the root) and name ("收费类别" for the root);
    // empty without a selection.
    QString SelectedId;
    QString SelectedName;
    // The chosen node's number of ancestors (0 for the root).
    int SelectedLevel() const;

    void Button_okClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectionChanged(QTreeWidgetItem* node);
};
