#include "shell/MaintenanceWindows.h"

#include "framework/windows/WindowRegistry.h"
#include "shell/TDataRebuildForm.h"
#include "shell/TDeleteDataForm.h"

void RegisterMaintenanceWindows()
{
    // Start-up may run more than once in a process (tests): a name already registered
    // keeps its registration.
    RegisterModalWindow(QStringLiteral("DataRebuildForm"),
                        {[](const TWindowContext& c) -> QDialog* { return CreateForm<TDataRebuildForm>(c.Owner); }, {}});
    RegisterModalWindow(QStringLiteral("DeleteDataForm"),
                        {[](const TWindowContext& c) -> QDialog* { return CreateForm<TDeleteDataForm>(c.Owner); }, {}});
}
