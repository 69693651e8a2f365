#pragma once

#include "charges/LedgerLayouts.h"
#include "charges/LedgerSwitches.h"
#include "platform/db/Params.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zq {
class Database;
class Dataset;
}

// The charges-due ledger: one row per room, resident and charging period of a region, a
// column per charge item (for metered items, as the switches ask, the two readings and
// the usage before the amount) and the row's total, computed afresh from the charges due
// into a dataset that is never written back.

enum class LedgerView { Due, Paid, Owed };

inline constexpr int LedgerItemColumns = 34;
inline const QString LedgerTotalTitle = QStringLiteral("合计金额");
inline const QString LedgerTooManyItems = QStringLiteral("物业收费项目太多，不能生成物业收费台帐");

// The amount column of the charges due a view shows (CHARGE_MONEY, CHARGE_PAY_MONEY,
// CHARGE_OWE_MONEY), its print title ("物业应收费用台帐" …) and its export title
// ("住户物业应收费用数据" …).
QString LedgerViewAmount(LedgerView view);
QString LedgerViewPrintTitle(LedgerView view);
QString LedgerViewExportTitle(LedgerView view);

// "SUM_DATA1" … "SUM_DATA35".
QString LedgerField(int column);

// The ledger's empty rows: the work table's columns (CHARGE_MONTH, the derived
// CLIENT_ROOM_ADD, SUM_DATA1 … SUM_DATA35, ROOM_RECORD_ID, CLIENT_NAME, ROOM_ID, ROOM_ADD),
// no row. The dataset is made to keep its rows in memory.
QString LedgerEmptySelect();
void PrepareLedgerDataset(zq::Dataset& ledger);

// One charge item of a build: its name, its meter figure (the summed start less end
// readings of its charges due in the region, while either display switch is on) and its
// first ledger column.
struct LedgerItem {
    QString Name;
    bool Metered = false;
    int FirstColumn = 0;
};

// The column titles for the items, in order: false when they need more than 34 columns.
// `titles` gets the 35 titles (blank past the last item column, 合计金额 last).
bool PlanLedgerColumns(std::vector<LedgerItem>& items, const LedgerSwitches& switches, QStringList& titles);

// What a build is given.
struct LedgerQuery {
    QString RegionCondition; // without an alias; empty: the root, every room of the company
    QString FindCondition;   // over A (charges due) and B (rooms); empty: none
    zq::Params FindParams;
    LedgerView View = LedgerView::Due;
    LedgerSwitches Switches;
};

enum class LedgerOutcome { Built, Empty, TooManyItems };

// The 35 titles the process keeps ("     " while unused).
QStringList& LedgerTitles();
void ResetLedgerTitles();

// Builds the ledger into `ledger` (prepared by PrepareLedgerDataset and open): the items
// and their columns (into LedgerTitles), the rows of the row query (region and find),
// each item's cells from the region's charges due without the find condition, the first
// charge due of an item, room, resident and period deciding them. `columnsReady` runs once
// the titles are known and the rows are about to come (the caller may reopen the ledger
// with its new column rules then); `step(done, rows)` is told each row. An Empty or TooManyItems outcome leaves the titles reset and no rows.
// Database errors throw.
LedgerOutcome BuildLedger(zq::Database& db, zq::Dataset& ledger, const LedgerQuery& query,
                          std::vector<LedgerItem>* items = nullptr, const std::function<void()>& columnsReady = {},
                          const std::function<void(int done, int rows)>& step = {});

// Lays the ledger's shown columns 1 to 34 (non-blank titles) into the print slotList by the
// switches, and lists the columns "其他费用" adds up: shown, titled without "前期表数",
// "本期表数" or "用量".
void SetupLedgerSlots(const QStringList& titles, const LedgerSwitches& switches, LedgerSlots& slotList,
                      std::vector<LedgerAmountColumn>& otherColumns);
// A slot's summary: none under readings.
bool LedgerSlotHasTotal(const QString& caption);
