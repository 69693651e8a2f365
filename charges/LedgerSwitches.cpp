/*
 * Keeps one run-wide copy of the ledger switches in function-local statics and maps each enum
 * value to its member and its setting name. Reads go through CurrentLedgerSwitches, which loads
 * the settings on first use. SetLedgerSwitch writes the setting first and the copy after it, so a
 * failed write leaves both in agreement.
 */
#include "charges/LedgerSwitches.h"

#include "core/Settings.h"

namespace {

LedgerSwitches& switches()
{
    static LedgerSwitches values;
    return values;
}

bool& loaded()
{
    static bool done = false;
    return done;
}

// Returns a reference, so the same mapping serves reading and writing. PrintAmounts leaves the
// switch for the final return, which gives every path a result.
bool& member(LedgerSwitches& s, LedgerSwitch which)
{
    switch (which) {
    case LedgerSwitch::ShowReadings: return s.ShowReadings;
    case LedgerSwitch::ShowUsage: return s.ShowUsage;
    case LedgerSwitch::PrintReadings: return s.PrintReadings;
    case LedgerSwitch::PrintUsage: return s.PrintUsage;
    case LedgerSwitch::PrintAmounts: break;
    }
    return s.PrintAmounts;
}

} // namespace

QString LedgerSwitchName(LedgerSwitch which)
{
    switch (which) {
    case LedgerSwitch::ShowReadings: return QStringLiteral("显示计量仪表数");
    case LedgerSwitch::ShowUsage: return QStringLiteral("显示计量仪表走表量");
    case LedgerSwitch::PrintReadings: return QStringLiteral("打印计量仪表表数");
    case LedgerSwitch::PrintUsage: return QStringLiteral("打印计量仪表用量");
    case LedgerSwitch::PrintAmounts: break;
    }
    return QStringLiteral("打印计量仪表收费金额");
}

void ReloadLedgerSwitches()
{
    LedgerSwitches& s = switches();
    for (int i = 0; i < LedgerSwitchCount; ++i) {
        // Casting 0 to 4 relies on the enum having no gaps and on LedgerSwitchCount matching it.
        const auto which = LedgerSwitch(i);
        member(s, which) = IsParameterOn(LedgerSwitchName(which));
    }
    loaded() = true;
}

const LedgerSwitches& CurrentLedgerSwitches()
{
    if (!loaded()) ReloadLedgerSwitches();
    return switches();
}

bool LedgerSwitchOn(LedgerSwitch which) { return member(const_cast<LedgerSwitches&>(CurrentLedgerSwitches()), which); }

bool SetLedgerSwitch(LedgerSwitch which, bool on)
{
    CurrentLedgerSwitches();
    if (!SetParameter(LedgerSwitchName(which), on ? QStringLiteral("是") : QStringLiteral("否"))) return false;
    member(switches(), which) = on;
    return true;
}
