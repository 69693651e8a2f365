#pragma once

#include "charges/ChargeLedger.h"
#include "charges/LedgerLayouts.h"
#include "platform/print/BandedReport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QString>
#include <QStringList>

// Charges due with readings for the ledger's tests, and the ledger worked out cell by cell
// the slow way, one query per row and item, to hold the build against.
namespace ledgertest {

struct Due {
    QString room;
    QString item;
    QString month = "2024年01月";
    QString client = "张三";
    QString money = "10";
    QString pay = "0";
    QString status = "已审核";
    QString start = {}; // readings; empty: none
    QString end = {};
    QString usage = {};
};
void AddDue(zq::Database& db, const Due& d);

// The region "001" (东区) with rooms R1 "101" 张三, R2 "102" 李四 and R3 "103" 王五, and the
// region "002" (西区) with R9 "901" 赵六.
void AddRegions(zq::Database& db);

// The rows of an open ledger, each as "period|address|SUM_DATA1|…|SUM_DATA35" with the
// shown columns only (blank titles left out), numbers as the ledger holds them.
QStringList LedgerLines(const zq::Dataset& ledger, const QStringList& titles);

// Every cell of every ledger row as the per-cell rule gives it: the first charge due of
// the item, room, resident and period (its readings, usage and the view's amount as the
// switches ask). Empty when all agree, else the first disagreement.
QString CompareWithPerCellRule(zq::Database& db, const zq::Dataset& ledger, const std::vector<LedgerItem>& items,
                               const LedgerQuery& query);

// An open, empty ledger dataset.
void OpenLedger(zq::Dataset& ledger);

// The texts on the first page of a ledger printed in one layout (none when it laid out no
// page).
inline QStringList FirstPageTexts(const LedgerPrint& print)
{
    zq::BandedReport report;
    PrepareLedgerReport(report, print);
    return report.PageLines(1);
}

} // namespace ledgertest
