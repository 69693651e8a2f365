#include "framework/windows/TZQWindow.h"
#include "framework/windows/WindowKeeper.h"

#include "core/Guarded.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TZQWindow::TZQWindow(QWidget* parent) : QDialog(parent)
{
    // A window of its own that stays in front of the window that owns it. The window manager
    // is told the owner of a dialog-type window only: a plain one falls behind the main window
    // whenever the main window is used.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    KeepWindowsInPlace();
}

void TZQWindow::Create()
{
    if (created_) return;
    created_ = true;
    FormCreate();
}

void TZQWindow::BindClick(QAbstractButton* button, std::function<void(QObject*)> handler)
{
    const bool bound = clicks_.count(button) > 0;
    clicks_[button] = std::move(handler);
    // A derived window rebinding a button replaces the handler; the click stays one call.
    if (bound) return;
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        auto it = clicks_.find(button);
        if (it == clicks_.end() || !it->second) return;
        auto handler = it->second;
        Guarded(this, [&] { handler(button); });
    });
}

std::function<void(QObject*)> TZQWindow::ClickHandler(QAbstractButton* button) const
{
    auto it = clicks_.find(button);
    return it == clicks_.end() ? nullptr : it->second;
}

bool TZQWindow::ClickIfUsable(QAbstractButton* button)
{
    if (!button || !button->isEnabled() || !button->isVisibleTo(this)) return false;
    auto handler = ClickHandler(button);
    if (!handler) return false;
    Guarded(this, [&] { handler(this); });
    return true;
}

bool TZQWindow::ClickForKey(const QKeyEvent* event, std::initializer_list<KeyButton> keys)
{
    for (const KeyButton& k : keys) {
        if (k.key != event->key()) continue;
        ClickIfUsable(k.button);
        return true;
    }
    return false;
}

void TZQWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the controller and the key maps, not to the dialog's
    // default and cancel buttons.
    QWidget::keyPressEvent(event);
}

void DeleteControls(QWidget* window)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

QPushButton* TZQWindow::AddButton(QWidget* panel, const char* name, const QString& caption)
{
    if (!panel->layout()) {
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(4, 4, 4, 4);
    }
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    panel->layout()->addWidget(b);
    return b;
}

void TZQWindow::ButtonsInRows(QWidget* panel, int rows, QWidget* last)
{
    QLayout* old = panel->layout();
    if (!old || rows < 1) return;
    QList<QWidget*> buttons;
    while (QLayoutItem* item = old->takeAt(0)) {
        if (QWidget* w = item->widget(); w && w != last) buttons << w;
        delete item;
    }
    if (last) buttons << last;
    const QMargins margins = old->contentsMargins();
    delete old;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(margins);
    const int perRow = (int(buttons.size()) + rows - 1) / rows;
    for (int i = 0; i < int(buttons.size()); ++i) grid->addWidget(buttons[i], i / perRow, i % perRow);
}

QFrame* TZQWindow::AddPanel(QWidget* window, QVBoxLayout* layout, const char* name, int stretch)
{
    auto* p = new QFrame(window);
    p->setObjectName(QString::fromLatin1(name));
    layout->addWidget(p, stretch);
    return p;
}
