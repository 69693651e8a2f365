#include "shell/MaintenanceWindows.h"

#include "shell/ModuleWindows.h"
#include "shell/TDataRebuildForm.h"
#include "shell/TDeleteDataForm.h"

void RegisterMaintenanceWindows()
{
    RegisterModalWindow(QStringLiteral("DataRebuildForm"),
                        [](QWidget* owner) -> QDialog* { return CreateForm<TDataRebuildForm>(owner); });
    RegisterModalWindow(QStringLiteral("DeleteDataForm"),
                        [](QWidget* owner) -> QDialog* { return CreateForm<TDeleteDataForm>(owner); });
}
