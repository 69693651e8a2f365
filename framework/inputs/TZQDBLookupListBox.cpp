#include "framework/inputs/TZQDBLookupListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

TZQDBLookupListBox::TZQDBLookupListBox(QWidget* parent) : LookupInput<QListWidget>(parent)
{
    setProperty("ZQKind", QStringLiteral("lookup"));
    SetImeMode(ImePolicy::AlwaysChosen);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { picked(); });
}

QString TZQDBLookupListBox::LinkText() const { return keyAt(currentRow()); }

void TZQDBLookupListBox::SetLinkText(const QString& key)
{
    loading_ = true;
    const int i = list_.IndexOfKey(key);
    setCurrentRow(i);
    if (i < 0) clearSelection();
    loading_ = false;
}

void TZQDBLookupListBox::keyPressEvent(QKeyEvent* event)
{
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
        || event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Home || event->key() == Qt::Key_End
        || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (moves && !link_.BeforeModify()) {
        event->accept();
        return;
    }
    LookupInput<QListWidget>::keyPressEvent(event);
}

void TZQDBLookupListBox::focusInEvent(QFocusEvent* event)
{
    // The item view makes its first row current when it gets the focus without one; that
    // is no pick, the row shown stays the field's.
    loading_ = true;
    LookupInput<QListWidget>::focusInEvent(event);
    loading_ = false;
    const QString key = BoundKey(link_);
    if (LinkText() != key) SetLinkText(key);
}

void TZQDBLookupListBox::mousePressEvent(QMouseEvent* event)
{
    // The click still gives the focus; it only cannot move the current row.
    if (itemAt(event->position().toPoint()) && !link_.BeforeModify()) {
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    LookupInput<QListWidget>::mousePressEvent(event);
}

void TZQDBLookupListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the rows moves the current row as a click does.
    if ((event->buttons() & Qt::LeftButton) && !link_.BeforeModify()) {
        event->accept();
        return;
    }
    LookupInput<QListWidget>::mouseMoveEvent(event);
}
