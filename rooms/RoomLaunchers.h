#pragma once

#include "core/Settings.h"
#include "framework/windows/WindowRegistry.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;
class TZQChild;

namespace zq {
class Dataset;
}

// The per-room windows of the whole program as the windows that list rooms open them (the
// room register, the status board's room card): the rooms' own note, pictures and
// documents directly, the other modules' windows through the registry by these names.

inline const QString RoomChargeItemWindow = QStringLiteral("SelectRoomChargeItemEditForm");
inline const QString RoomOughtWindow = QStringLiteral("SelectClientOughtChargeItemEditForm");
inline const QString RoomBillWindow = QStringLiteral("SelectClientPayMoneyBillForm");
inline const QString RoomBillDetailWindow = QStringLiteral("SelectClientPayMoneyForm");

// The pickers those windows borrow from their opener.
inline const QString ChargeTypePickerWindow = QStringLiteral("SelectChargeTypeForm");
inline const QString ChargeItemPickerWindow = QStringLiteral("SelectChargeItemEditForm");
inline const QString EmployeePickerWindow = QStringLiteral("SelectEmployeeForm");

// What a launcher pressed without a room says: "没有" + RoomWord + "记录,不能有" + RoomWord
// + the window's subject ("说明资料", "图片资料", "电子文档").
QString NoRoomText(const QString& subject);

// The note, pictures and documents of the current room of `rooms`, shown modally while
// `button` is disabled; on a closed or empty list NoRoomText and nothing opens. The note
// takes the opener's rights, the lists its add right.
void OpenRoomNote(QWidget* owner, zq::Dataset& rooms, const TUserRights& rights, QWidget* button);
void OpenRoomPictures(QWidget* owner, zq::Dataset& rooms, bool addRight, QWidget* button);
void OpenRoomFiles(QWidget* owner, zq::Dataset& rooms, bool addRight, QWidget* button);

// The current user's rights in another program; false, after "您没有在程序"<program>"中的
// 权限", when its browse right is missing. `ownerless`: the message belongs to the
// application window.
bool BrowseRightOf(TZQChild& child, const QString& group, const QString& program, TUserRights& rights, bool ownerless);

// What an opener hands a per-room window of another module: `rooms` as the room and the
// list, the rights, print fields and decimals given, and the pickers of these names that
// `keptPicker` hands out (null where the opener has none).
TWindowContext RoomWindowContext(zq::Dataset& rooms, const TUserRights& rights, const TPrintFieldsArray& printFields,
                                 const DecimalRule& decimals, std::initializer_list<const QString*> pickers,
                                 const std::function<TModulePicker*(const QString& name)>& keptPicker);

// Shows the registered window modally while `button` is disabled.
void LaunchRoomWindow(QWidget* button, const QString& window, const TWindowContext& context);

// The fee, charges and payments windows of one room.
enum class TRoomChargeWindow {
    ChargeItems, // "物业固定收费项目": the opener's rights; the charge-type and charge-item pickers
    Ought,       // "物业应收费用录入编辑": the rights of its own program; the same pickers
    Bills,       // "物业收费单据录入编辑": the rights of its own program; the employee and charge-item pickers
    BillLines,   // "物业收费单据收费明细": the opener's rights, the whole room (Mode 1); the charge pickers
};
// The window's registered name.
const QString& RoomChargeWindowName(TRoomChargeWindow window);
// Opens it on the current room of `rooms`: nothing on a closed or empty list or while the
// window is not registered; for charges due and bills nothing either, after its hint,
// without the browse right of their program.
void LaunchRoomChargeWindow(TRoomChargeWindow window, TZQChild& child, QWidget* button, zq::Dataset& rooms,
                            const TUserRights& rights, const TPrintFieldsArray& printFields, const DecimalRule& decimals,
                            const std::function<TModulePicker*(const QString& name)>& keptPicker);
