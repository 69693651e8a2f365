/*
 * Lets the user pick a room status in a modal dialog and returns the choice, or nothing.
 */
#include "rooms/RoomStatusPicker.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"

std::optional<QString> PickRoomStatus(QWidget* owner, const QStringList& names, const QString& current)
{
    if (names.isEmpty()) {
        ShowHintBox(NoRoomStatusHint);
        return std::nullopt;
    }
    TSetStatusForm picker(owner);
    picker.ComboBox1->addItems(names);
    picker.CurrentStatus = current;
    // Every ending other than acceptance counts as no choice, so callers must leave the status as
    // it is.
    if (ExecModal(picker) != QDialog::Accepted) return std::nullopt;
    return picker.Chosen();
}
