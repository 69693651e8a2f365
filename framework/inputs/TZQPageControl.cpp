/*
 * Holds back the user's page changes until AllowChange agrees. An event filter on the tab bar
 * catches clicks, keys and the wheel, and keyPressEvent catches the Ctrl shortcuts; a refused
 * event is consumed before Qt acts on it, so the page stays. HookChanging turns on the dataset
 * checks, while OnChanging can refuse with or without them.
 */
#include "framework/inputs/TZQPageControl.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "platform/db/Dataset.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

TZQPageControl::TZQPageControl(QWidget* parent) : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
}

void TZQPageControl::HookChanging()
{
    hooked_ = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
}

bool TZQPageControl::AllowChange()
{
    if (hooked_) {
        for (TZQDataSource* source :
             {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7}) {
            // One editing dataset is enough to refuse; unset sources and sources without a dataset
            // are passed over.
            if (source && source->DataSet() && source->DataSet()->Editing()) {
                ShowHintBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
                return false;
            }
        }
        if (QyMaster && (!QyMaster->Active() || QyMaster->IsEmpty())) {
            // Without a master row the detail pages have nothing to show; the user may
            // still come back to the first page from any other.
            if (currentIndex() == 0) {
                ShowHintBox(QStringLiteral("没有主档数据记录，不能改变页面"));
                return false;
            }
            // Returns before OnChanging is reached, so with no master row the handler has no say
            // in leaving a later page.
            return true;
        }
    }
    bool allow = true;
    // The flag starts true, so a handler that leaves it alone permits the change; a false from
    // Guarded refuses whatever the handler set.
    if (OnChanging && !Guarded(this, [&] { OnChanging(allow); })) allow = false;
    return allow;
}

bool TZQPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) break;
        const int index = tabBar()->tabAt(m->position().toPoint());
        // A press beside the tabs (tabAt gives -1), on the current tab or on a disabled one
        // changes no page, so it must not bring up a refusal box.
        if (index >= 0 && index != currentIndex() && tabBar()->isTabEnabled(index) && !AllowChange()) return true;
        break;
    }
    case QEvent::KeyPress: {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // With a single page no key can change it, so nothing is asked.
            if (count() > 1 && !AllowChange()) return true;
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::Wheel:
        if (count() > 1 && !AllowChange()) return true;
        break;
    default:
        break;
    }
    return QTabWidget::eventFilter(watched, event);
}

void TZQPageControl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PageUp/PageDown change the page from anywhere in it.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    // Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab has to be matched by that key.
    const bool pageKey =
        ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (pageKey && count() > 1 && !AllowChange()) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
