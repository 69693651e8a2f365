#pragma once

// Registers the system menu's maintenance windows with the main window's commands:
// "DataRebuildForm" (the repair) and "DeleteDataForm" (the deletion of outdated data).
// Start-up calls it before the main window is made, so their menu items are enabled.
void RegisterMaintenanceWindows();
