#include "framework/TZQDBLookupListBox.h"

#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <QKeyEvent>
#include <QMouseEvent>

TZQDBLookupListBox::TZQDBLookupListBox(QWidget* parent)
    : TZQInput<QListWidget>(parent), link_(*this), list_([this] { fill(); })
{
    setProperty("ZQKind", QStringLiteral("lookup"));
    SetImeMode(ImePolicy::AlwaysChosen);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { picked(); });
}

QString TZQDBLookupListBox::LinkText() const
{
    const int i = currentRow();
    return i >= 0 && i < int(list_.Rows().size()) ? list_.Rows()[size_t(i)].key : QString();
}

void TZQDBLookupListBox::SetLinkText(const QString& key)
{
    loading_ = true;
    const int i = list_.IndexOfKey(key);
    setCurrentRow(i);
    if (i < 0) clearSelection();
    loading_ = false;
}

void TZQDBLookupListBox::fill()
{
    loading_ = true;
    clear();
    for (const LookupList::Row& r : list_.Rows()) addItem(r.text);
    loading_ = false;
    const zq::Field* f = link_.GetField();
    SetLinkText(f ? f->AsString() : QString());
}

void TZQDBLookupListBox::picked()
{
    if (loading_) return;
    // The pick is the user's edit of the field, written at once.
    link_.TextEdited();
    try {
        link_.WriteOnLeave();
    } catch (const zq::EAbort&) {
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
    }
    const zq::Field* f = link_.GetField();
    SetLinkText(f ? f->AsString() : QString());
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
    TZQInput<QListWidget>::keyPressEvent(event);
}

void TZQDBLookupListBox::focusInEvent(QFocusEvent* event)
{
    // The item view makes its first row current when it gets the focus without one; that
    // is no pick, the row shown stays the field's.
    loading_ = true;
    TZQInput<QListWidget>::focusInEvent(event);
    loading_ = false;
    const zq::Field* f = link_.GetField();
    if (LinkText() != (f ? f->AsString() : QString())) SetLinkText(f ? f->AsString() : QString());
}

void TZQDBLookupListBox::mousePressEvent(QMouseEvent* event)
{
    // The click still gives the focus; it only cannot move the current row.
    if (itemAt(event->position().toPoint()) && !link_.BeforeModify()) {
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    TZQInput<QListWidget>::mousePressEvent(event);
}

void TZQDBLookupListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the rows moves the current row as a click does.
    if ((event->buttons() & Qt::LeftButton) && !link_.BeforeModify()) {
        event->accept();
        return;
    }
    TZQInput<QListWidget>::mouseMoveEvent(event);
}
