/*
 * Opens the windows that belong to the current room of a caller's list. The note, picture and
 * document windows are created here directly, while the charge windows are opened by registered
 * name with a context that carries the data set, rights, print fields, decimals and pickers. Both
 * routes first check that the list has a room, disable the pressed button and then block in a
 * modal call. The windows work on the caller's own data set through a pointer, so it must outlive
 * that call.
 */
#include "rooms/RoomLaunchers.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Dataset.h"
#include "rooms/TSelectRoomAttachmentForm.h"
#include "rooms/TSetRoomNoteForm.h"

namespace {

// Active is tested first, so a closed data set is not asked whether it is empty.
bool hasRoom(const zq::Dataset& rooms) { return rooms.Active() && !rooms.IsEmpty(); }

// List can be any window type that offers Create, RoomDataSet and Rights.Add and that ExecModal
// accepts.
template <class List>
void openAttachments(QWidget* owner, zq::Dataset& rooms, bool addRight, QWidget* button, const QString& subject)
{
    if (!hasRoom(rooms)) {
        ShowHintBox(NoRoomText(subject));
        return;
    }
    // Declared before the window so that it is destroyed after it: the button stays disabled until
    // the window is gone, also when an exception leaves the function.
    const TDisabledWhileShown busy(button);
    List list(owner);
    list.Create();
    list.RoomDataSet = &rooms;
    // Set after Create, and only the add right; the list's other rights stay as they were.
    list.Rights.Add = addRight;
    ExecModal(list);
}

} // namespace

QString NoRoomText(const QString& subject)
{
    return QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + RoomWord + subject;
}

void OpenRoomNote(QWidget* owner, zq::Dataset& rooms, const TUserRights& rights, QWidget* button)
{
    if (!hasRoom(rooms)) {
        ShowHintBox(NoRoomText(QStringLiteral("说明资料")));
        return;
    }
    const TDisabledWhileShown busy(button);
    TSetRoomNoteForm note(owner);
    note.Create();
    note.RoomDataSet = &rooms;
    // Unlike the picture and document lists, the note window receives the whole set of rights.
    note.Rights = rights;
    note.raise();
    ExecModal(note);
}

void OpenRoomPictures(QWidget* owner, zq::Dataset& rooms, bool addRight, QWidget* button)
{
    openAttachments<TSelectRoomPictureForm>(owner, rooms, addRight, button, QStringLiteral("图片资料"));
}

void OpenRoomFiles(QWidget* owner, zq::Dataset& rooms, bool addRight, QWidget* button)
{
    openAttachments<TSelectRoomFileForm>(owner, rooms, addRight, button, QStringLiteral("电子文档"));
}

bool BrowseRightOf(TZQChild& child, const QString& group, const QString& program, TUserRights& rights, bool ownerless)
{
    // The caller's rights are overwritten even when the function then returns false, so pass a
    // copy if the old ones are still needed.
    rights = child.LoadUserRights(group, program, CurrentUserId);
    if (rights.Browse) return true;
    const QString text = QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限");
    if (ownerless)
        ShowHintBoxFor(nullptr, text);
    else
        ShowHintBox(text);
    return false;
}

TWindowContext RoomWindowContext(zq::Dataset& rooms, const TUserRights& rights, const TPrintFieldsArray& printFields,
                                 const DecimalRule& decimals, std::initializer_list<const QString*> pickers,
                                 const std::function<TModulePicker*(const QString& name)>& keptPicker)
{
    TWindowContext c;
    c.DataSet = c.RoomDataSet = &rooms;
    c.Rights = rights;
    c.PrintFields = printFields;
    c.Decimals = decimals;
    // An empty keptPicker is not called, as that would throw, and a null picker is not entered. A
    // window therefore finds a missing name in Pickers, not a null entry.
    for (const QString* name : pickers)
        if (TModulePicker* picker = keptPicker ? keptPicker(*name) : nullptr) c.Pickers.insert(*name, picker);
    return c;
}

void LaunchRoomWindow(QWidget* button, const QString& window, const TWindowContext& context)
{
    const TDisabledWhileShown busy(button);
    ShowModalWindow(window, context);
}

// Returns a reference to one of the namespace-scope names, so it stays valid after the call.
// BillLines leaves the switch and shares the final return with values outside the enumeration.
const QString& RoomChargeWindowName(TRoomChargeWindow window)
{
    switch (window) {
    case TRoomChargeWindow::ChargeItems: return RoomChargeItemWindow;
    case TRoomChargeWindow::Ought: return RoomOughtWindow;
    case TRoomChargeWindow::Bills: return RoomBillWindow;
    case TRoomChargeWindow::BillLines: break;
    }
    return RoomBillDetailWindow;
}

void LaunchRoomChargeWindow(TRoomChargeWindow window, TZQChild& child, QWidget* button, zq::Dataset& rooms,
                            const TUserRights& rights, const TPrintFieldsArray& printFields, const DecimalRule& decimals,
                            const std::function<TModulePicker*(const QString& name)>& keptPicker)
{
    const QString& name = RoomChargeWindowName(window);
    // Checked before the rights, so an unregistered window or an empty list ends silently, without
    // a hint about missing permission.
    if (!hasRoom(rooms) || !IsWindowRegistered(name)) return;
    // A copy, because BrowseRightOf replaces it for Ought and Bills; ChargeItems and BillLines
    // pass the opener's rights on unchanged.
    TUserRights granted = rights;
    if (window == TRoomChargeWindow::Ought &&
        !BrowseRightOf(child, QStringLiteral("物业应收费用管理"), QStringLiteral("物业应收费用录入编辑"), granted, true))
        return;
    if (window == TRoomChargeWindow::Bills &&
        !BrowseRightOf(child, QStringLiteral("物业收费管理"), QStringLiteral("物业收费单据录入编辑"), granted, true))
        return;
    const bool bills = window == TRoomChargeWindow::Bills;
    // Only Bills swaps the charge-type picker for the employee picker; the charge-item picker goes
    // to all four windows. The list holds addresses of the shared name constants, which outlive
    // the call.
    TWindowContext c = RoomWindowContext(rooms, granted, printFields, decimals,
                                         {bills ? &EmployeePickerWindow : &ChargeTypePickerWindow, &ChargeItemPickerWindow},
                                         keptPicker);
    // The bill lines of the whole room, not of one charge due.
    if (window == TRoomChargeWindow::BillLines) c.Mode = 1;
    LaunchRoomWindow(button, name, c);
}
