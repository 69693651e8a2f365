#pragma once

#include "charges/LedgerLayouts.h"
#include "charges/LedgerSwitches.h"
#include "core/ColumnRules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zq {
class Database;
class Dataset;
}

// The receipt ledger: one row per room and resident (the bill's) of a region, one amount
// column per charge type or charge item, each the sum of CHARGE_REAL_MONEY of that row's
// bill lines, and the row's total. Lines are A, bills B, charge types C, rooms D. Built
// into the ledger rows of the charges-due ledger's work table, never written back.

enum class ReceiptLedgerMode { ByType, ByItem };

// The print and export title of a mode: "住户物业收费分类台帐", "住户物业收费明细台帐".
QString ReceiptLedgerTitle(ReceiptLedgerMode mode);

// One amount column: its name (a type's or an item's) and the keys of the lines it sums
// (type codes by type, the item name by item). Every type of one name is one column; a
// type missing from the type table is a column of its own, named by its code.
struct ReceiptColumn {
    QString Name;
    QStringList Keys;
};

// The region condition of a node on the rooms (alias D): below the root its subtree; at
// the root none for an administrator (an empty ledger) and, for anyone else, the estates
// of the user's rows in SYS_USER_REGION_RIGHT_TABLE.
QString ReceiptRegionCondition(const QString& code, int level, bool administrator, const QString& userId);

struct ReceiptLedgerQuery {
    QString RegionCondition; // empty: an empty ledger
    QString FindCondition;   // over A, B and D; empty: none
    ReceiptLedgerMode Mode = ReceiptLedgerMode::ByType;
};

enum class ReceiptOutcome { Built, Empty, TooManyColumns };
inline const QString ReceiptTooManyColumns = QStringLiteral("物业收费项目太多，不能生成物业收费单据台帐");

// The ledger's rows, empty: the work table's columns in the order the grid shows them
// (the derived address, the room, resident, number and place, the 35 amounts); the
// dataset keeps its rows in memory and never writes them back.
void PrepareReceiptDataset(zq::Dataset& ledger);

// The 35 titles after a reset: five blanks, then "合计金额".
QStringList ResetReceiptTitles();

// Builds the ledger into `ledger` (prepared by PrepareReceiptDataset and open): the
// columns (`titles` gets the 35 titles, the name + "金额" of each column, empty past the
// last), then the rows from one grouped statement of the region's and search's lines by
// room, resident and column, each row's total the sum of its cells. `columnsReady` runs
// once the titles are known, before the first row; `step(done, rows)` is told each row.
// Empty and TooManyColumns leave the reset titles and no rows. Database errors throw.
ReceiptOutcome BuildReceiptLedger(zq::Database& db, zq::Dataset& ledger, const ReceiptLedgerQuery& query,
                                  QStringList& titles, std::vector<ReceiptColumn>* columns = nullptr,
                                  const std::function<void()>& columnsReady = {},
                                  const std::function<void(int done, int rows)>& step = {});

// Lays the shown amount columns 1 to 34 (titles not empty) into the print slots by the
// switches, and lists the columns "其他费用" adds up: shown, titled without "前期用量",
// "本期用量" or "用量".
void SetupReceiptSlots(const QStringList& titles, const LedgerSwitches& switches, LedgerSlots& slotList,
                       std::vector<LedgerAmountColumn>& otherColumns);
// The grid's rules for the titles: the resident (counted), the address, each amount
// column shown when its title is not empty, and the total.
TFieldsDataArray ReceiptGridFieldsData(const QStringList& titles);
// The search over the bills (B), their lines (A) and rooms (D).
TFieldsDataArray ReceiptFindFieldsData();

// A slot's summary: none under an empty head or one naming a reading.
bool ReceiptSlotHasTotal(const QString& caption);
