// The maintenance-works windows other folders reach by name: the manager window
// "RoomProjectForm" (the main window's command) and the list of one building's projects
// "SelectEdificeProjectForm".
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardModule.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TRoomProjectForm.h"

namespace {

const ModuleRegistrar manager(QStringLiteral("RoomProjectForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TRoomProjectForm>(c.Owner);
});
const TRecordCardRegistrar projects(&ProjectDescriptor);

} // namespace
