#pragma once

#include <QString>

// The five display and print switches of the ledgers of rooms by period (the charges-due
// ledger and the payments' receipt ledger share them): settings of SYS_ID_TABLE, read
// into these run-wide values once and written through SetLedgerSwitch, so every ledger
// window sees a change at once.
struct LedgerSwitches {
    bool ShowReadings = false; // "显示计量仪表数": a metered item's two readings
    bool ShowUsage = false;    // "显示计量仪表走表量": a metered item's usage
    bool PrintReadings = false; // "打印计量仪表表数"
    bool PrintUsage = false;    // "打印计量仪表用量"
    bool PrintAmounts = false;  // "打印计量仪表收费金额": the amounts of metered items
};

enum class LedgerSwitch { ShowReadings, ShowUsage, PrintReadings, PrintUsage, PrintAmounts };
inline constexpr int LedgerSwitchCount = 5;

// The setting's name ("显示计量仪表数" …).
QString LedgerSwitchName(LedgerSwitch which);

// The switches in force. Read from the settings at the first call (a missing setting is
// off); ReloadLedgerSwitches reads them again.
const LedgerSwitches& CurrentLedgerSwitches();
void ReloadLedgerSwitches();
bool LedgerSwitchOn(LedgerSwitch which);
// Stores the switch as "是" or "否" and sets the run-wide value; false, with the settings'
// message shown and the value left as it was, when the setting could not be written.
bool SetLedgerSwitch(LedgerSwitch which, bool on);
