#include "framework/TZQDBLookupComboBox.h"

#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWheelEvent>

TZQDBLookupComboBox::TZQDBLookupComboBox(QWidget* parent)
    : TZQInput<QComboBox>(parent), link_(*this), list_([this] { fill(); })
{
    // The drop-down list is part of this input, no grid of the window: the data source
    // would disable it while the row is edited.
    view()->setProperty("ZQKind", QStringLiteral("part"));
    setProperty("ZQKind", QStringLiteral("lookup"));
    SetImeMode(ImePolicy::AlwaysChosen);
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { picked(); });
}

QString TZQDBLookupComboBox::LinkText() const
{
    const int i = currentIndex();
    return i >= 0 && i < int(list_.Rows().size()) ? list_.Rows()[size_t(i)].key : QString();
}

void TZQDBLookupComboBox::SetLinkText(const QString& key)
{
    loading_ = true;
    setCurrentIndex(list_.IndexOfKey(key));
    loading_ = false;
}

void TZQDBLookupComboBox::fill()
{
    loading_ = true;
    clear();
    for (const LookupList::Row& r : list_.Rows()) addItem(r.text);
    loading_ = false;
    const zq::Field* f = link_.GetField();
    SetLinkText(f ? f->AsString() : QString());
}

void TZQDBLookupComboBox::picked()
{
    if (loading_) return;
    // The pick is the user's edit of the field, written at once: the text shown is the
    // list's, so nothing stays pending until leaving.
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

void TZQDBLookupComboBox::showPopup()
{
    if (!link_.BeforeModify()) return;
    TZQInput<QComboBox>::showPopup();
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
    TZQInput<QComboBox>::keyPressEvent(event);
}

void TZQDBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (!link_.BeforeModify()) {
        event->accept();
        return;
    }
    TZQInput<QComboBox>::wheelEvent(event);
}
