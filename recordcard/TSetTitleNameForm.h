#pragma once

#include "framework/windows/TZQWindow.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QString>

class QFrame;
class QPushButton;
class TZQEdit;

// The process-wide title text of a renamable module (core/Globals.h); null for None.
QString* ModuleTitle(TTitleSelector selector);

// The module title editor "标题编辑修改窗口". The caller fills the selector text of its module
// with the current title (the others stay empty), shows it through ExecModal and frees it.
// "保存" writes the title of every filled selector: the program rows of the module (group 3
// of the program table) in one transaction, announced to the main window, or for the
// buildings the setting "维修工程"; only a complete write replaces the title text. A
// missing program row or a failed write is reported and the editor stays open; Accepted
// means every filled selector was written.
class TSetTitleNameForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget* parent = nullptr);

    QFrame* Panel1;
    TZQEdit* ZQEdit1; // at most 18 CP936 bytes
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The six selectors, in the order they are written.
    QString RepairTitleName;
    QString ComplaintTitleName;
    QString SecurityTitleName;
    QString ParkingTitleName;
    QString MaintenanceTitleName;
    QString EdificeTitleName; // stored as the setting "维修工程"

    // The selector text of a module; null for a module this editor does not rename.
    QString* Selector(TTitleSelector selector);

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool writeTitle(TTitleSelector selector, const QString& title);
};
