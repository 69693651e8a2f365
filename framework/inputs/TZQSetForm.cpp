/*
 * Hands an input-method name to the inputs found under a window, at any depth. Each object is
 * tried against the known input types in turn and the first match decides, so the order of the
 * tests matters. ApplyInputMethod respects the window's exceptions and each input's kind;
 * SetImeNames is the blunter walk that gives the name to the types it knows without those checks.
 */
#include "framework/inputs/TZQSetForm.h"

#include "framework/windows/TZQChild.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomEdit.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBLookupListBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQListBox.h"

#include <QAbstractItemView>
#include <QWidget>

namespace {

void setGridIme(QAbstractItemView* grid, bool on)
{
    // The viewport of an item view is a widget with attributes of its own, so both are set to keep
    // them in step.
    grid->setAttribute(Qt::WA_InputMethodEnabled, on);
    grid->viewport()->setAttribute(Qt::WA_InputMethodEnabled, on);
}

} // namespace

TZQSetForm::TZQSetForm(QWidget* owner) : QObject(owner), owner_(owner)
{
    setObjectName(QStringLiteral("ZQSetForm"));
}

void TZQSetForm::ApplyInputMethod(const QString& name)
{
    if (!owner_) return;
    for (QObject* o : owner_->findChildren<QObject*>()) {
        // An object without a Tag property reads as 0 and is handled. The children of a skipped
        // widget are still visited, since findChildren lists them separately.
        if (o->isWidgetType() && o->property("Tag").toInt() == 100) continue;
        // The list boxes are item views too: they are looked at before the grids.
        if (auto* lookupList = qobject_cast<TZQDBLookupListBox*>(o)) {
            lookupList->SetImeName(name);
        } else if (auto* list = qobject_cast<TZQListBox*>(o)) {
            list->SetImeName(name);
        } else if (auto* grid = qobject_cast<QAbstractItemView*>(o)) {
            // Grids are switched off here whatever the name is, unlike in SetImeNames.
            setGridIme(grid, false);
        } else if (auto* edit = qobject_cast<TZQCustomEdit*>(o)) {
            // Only string edits get the name; for other kinds an empty one clears whatever was set
            // before.
            edit->SetImeName(edit->EditType() == etString ? name : QString());
        } else if (auto* combo = qobject_cast<TZQComboBox*>(o)) {
            combo->SetImeName(combo->EditType() == etString ? name : QString());
        } else if (auto* memo = qobject_cast<TZQDBMemo*>(o)) {
            memo->SetImeName(name);
        } else if (auto* lookup = qobject_cast<TZQDBLookupComboBox*>(o)) {
            lookup->SetImeName(name);
        } else if (auto* target = dynamic_cast<TImeNameTarget*>(o)) {
            // The interface is looked up with dynamic_cast, and only for objects that none of the
            // types above matched.
            target->SetImeName(name);
        }
    }
    // The find dialogs are no widgets of the window: its controller knows them.
    if (auto* child = owner_->findChild<TZQChild*>(QString(), Qt::FindDirectChildrenOnly))
        child->SetFindDialogImeNames(name);
}

// Differs from ApplyInputMethod in that Tag 100 is not looked at, edits and combos get the name
// whatever their EditType, and other TImeNameTarget objects and the find dialogs are not reached.
// Grids follow the name: an empty one switches their input method off, any other switches it on.
void SetImeNames(QObject* owner, const QString& name)
{
    if (!owner) return;
    for (QObject* o : owner->findChildren<QObject*>()) {
        if (auto* edit = qobject_cast<TZQCustomEdit*>(o))
            edit->SetImeName(name);
        else if (auto* combo = qobject_cast<TZQComboBox*>(o))
            combo->SetImeName(name);
        else if (auto* memo = qobject_cast<TZQDBMemo*>(o))
            memo->SetImeName(name);
        else if (auto* lookup = qobject_cast<TZQDBLookupComboBox*>(o))
            lookup->SetImeName(name);
        else if (auto* lookupList = qobject_cast<TZQDBLookupListBox*>(o))
            lookupList->SetImeName(name);
        else if (auto* list = qobject_cast<TZQListBox*>(o))
            list->SetImeName(name);
        else if (auto* grid = qobject_cast<QAbstractItemView*>(o))
            setGridIme(grid, !name.isEmpty());
    }
}
