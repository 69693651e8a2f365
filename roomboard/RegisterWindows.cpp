// The status board's windows in the registry of cross-module windows, for the main menu.

#include "framework/windows/WindowRegistry.h"
#include "roomboard/TRoomPictureForm.h"
#include "roomboard/TRoomSumForm.h"

namespace {

// N55 "物业状态图表显示".
const ModuleRegistrar roomPictureForm(QStringLiteral("RoomPictureForm"),
                                      [](const TWindowContext& c) -> QWidget* { return CreateForm<TRoomPictureForm>(c.Owner); });
// N57 "物业数据统计报表".
const ModuleRegistrar roomSumForm(QStringLiteral("RoomSumForm"),
                                  [](const TWindowContext& c) -> QWidget* { return CreateForm<TRoomSumForm>(c.Owner); });

} // namespace
