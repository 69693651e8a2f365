/*
 * Shows the department tree under a root set by the caller and keeps CompanyId and CompanyName
 * equal to the current node, so they are ready to read once the window is accepted. FormCreate
 * connects the tree's handlers, and each programmatic show goes through FormShow, which decides
 * whether the tree is rebuilt. Double-click, the confirm button and Escape all end in
 * Button_okClick.
 */
#include "staff/TSelectDeptForm.h"

#include "core/MessageBoxes.h"
#include "framework/inputs/TZQTreeView.h"
#include "staff/StaffTree.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

TSelectDeptForm::TSelectDeptForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectDeptForm"));
    setWindowTitle(QStringLiteral("部门选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(363, 405);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);

    ZQTreeView = new TZQTreeView(this);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    ZQTreeView->setGeometry(0, 0, 363, 353);
    ZQTreeView->setCursor(Qt::PointingHandCursor);
    ZQTreeView->setIndentation(19);
    ZQTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stafftree::SetImages(*ZQTreeView);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    // Push buttons in a dialog are auto-default in Qt; turning this off keeps Enter from clicking
    // whichever button has the focus.
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(104, 366, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(184, 366, 75, 25);
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSelectDeptForm::FormCreate()
{
    stafftree::Hook(*ZQTreeView, [this](QTreeWidgetItem* node) { ZQTreeViewExpanding(node); },
                    [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); });
    ZQTreeView->DataBaseName = QStringLiteral("ZQRoomDataBase");
    connect(ZQTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { ZQTreeViewDblClick(); });
}

void TSelectDeptForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // they must not reset the selection.
    if (!event->spontaneous()) FormShow();
}

void TSelectDeptForm::FormShow()
{
    // A show that ended on the root keeps the tree as the user left it.
    if (RootCompanyId == CompanyId) return;
    // The pair is set to the root before the rebuild, which discards the result of the previous
    // pick.
    CompanyId = RootCompanyId;
    CompanyName = RootCompanyName;
    ZQTreeView->ClearTree();
    stafftree::BuildAndSelectRoot(*ZQTreeView, RootCompanyId, RootCompanyName);
}

void TSelectDeptForm::ZQTreeViewExpanding(QTreeWidgetItem* node)
{
    stafftree::SetChildQueries(*ZQTreeView, node, RootCompanyId);
}

void TSelectDeptForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // With no current node the pair falls back to the root, so it never names a node that has
    // gone.
    if (!node) {
        CompanyId = RootCompanyId;
        CompanyName = RootCompanyName;
        return;
    }
    CompanyId = ZQTreeView->NodeId(node);
    CompanyName = ZQTreeView->NodeName(node);
}

void TSelectDeptForm::ZQTreeViewDblClick() { Button_okClick(); }

void TSelectDeptForm::Button_okClick()
{
    if (!ZQTreeView->currentItem()) {
        ShowHintBox(QStringLiteral("必须选择一个业务单位节点"));
        return;
    }
    accept();
}

void TSelectDeptForm::Button_CloseClick() { reject(); }

void TSelectDeptForm::keyPressEvent(QKeyEvent* event)
{
    // "确定" is the window's cancel button: Escape confirms the node selected.
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        // Returning here keeps Escape from the base class, where a QDialog would reject instead of
        // confirm.
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
