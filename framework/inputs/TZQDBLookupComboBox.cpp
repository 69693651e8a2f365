#include "framework/inputs/TZQDBLookupComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWheelEvent>

TZQDBLookupComboBox::TZQDBLookupComboBox(QWidget* parent) : LookupInput<QComboBox>(parent)
{
    // The drop-down list is part of this input, no grid of the window: the data source
    // would disable it while the row is edited.
    view()->setProperty("ZQKind", QStringLiteral("part"));
    setProperty("ZQKind", QStringLiteral("lookup"));
    SetImeMode(ImePolicy::AlwaysChosen);
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { picked(); });
}

QString TZQDBLookupComboBox::LinkText() const { return keyAt(currentIndex()); }

void TZQDBLookupComboBox::SetLinkText(const QString& key)
{
    loading_ = true;
    setCurrentIndex(list_.IndexOfKey(key));
    loading_ = false;
}

void TZQDBLookupComboBox::showPopup()
{
    if (!link_.BeforeModify()) return;
    LookupInput<QComboBox>::showPopup();
}

void TZQDBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // Every key the list reads (arrows, paging, first letters) picks a row; Tab, Escape and
    // the window's keys go on.
    const bool navigation = event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab
        && event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
        && !(event->modifiers() & Qt::ControlModifier)
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
            || event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Home || event->key() == Qt::Key_End
            || event->key() == Qt::Key_F4 || !event->text().isEmpty());
    if (navigation && !link_.BeforeModify()) {
        event->accept();
        return;
    }
    LookupInput<QComboBox>::keyPressEvent(event);
}

void TZQDBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (!link_.BeforeModify()) {
        event->accept();
        return;
    }
    LookupInput<QComboBox>::wheelEvent(event);
}
