#pragma once

#include "core/Decimal.h"
#include "core/Settings.h"
#include "fees/ChargeCalculation.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace zq {
class Database;
class Dataset;
}

// The batch generation of charges due: for one charge item, one period and one branch of the
// region tree, every room below the node that carries the item among its fixed items gets
// its charge due for the period, or has its unverified one refreshed. A run is one
// transaction, the total-meter apportionment included: a failure, or a process killed
// midway, leaves the month as it was.

// What the clerk gave the run, as the parameter row holds it. Overrides left empty take the
// fixed item's own value.
struct ChargeBatchParameters {
    QString Month;     // the period text
    QString ItemName;
    QString StartDate; // "yyyy-MM-dd": for fixed items without meter readings
    QString EndDate;
    QString Times;     // 计费次数, "1" when it reads as 0
    QString LimitDate; // empty: no deadline
    QString Price;
    QString Explain;
    QString Modulus;
    QString Wear;
    QString NodeCode; // the region node
    QString NodeName;
    DecimalRule Rule; // of "物业收费管理"
};

// One fixed item of a room as the run reads it: column texts of ZQ_ROOM_CHARGE_ITEM_TABLE,
// numbers in their shortest form, dates "yyyy-MM-dd", null as empty text.
struct BatchFixedItem {
    QString RoomRecordId;
    QString ClientName; // the room's resident now
    QString TypeId;
    QString StartDate;
    QString StartData;
    QString EndDate;
    QString EndData;
    QString MoveData;
    QString Wear;
    QString MonthNumber;
    QString SumData;
    QString Price;
    QString Modulus;
    QString MinNumber;
    QString Money;
    QString Explain;
    QString Note;
};

// The charge due a fixed item gives, column by column as it is written: the fixed item's
// columns as the run has worked them out (the resident trimmed; the coefficient is not
// written), and what only a charge due has.
struct BatchChargeDue : BatchFixedItem {
    QString PayMoney;
    QString OweMoney;
    QString Month;
    QString LimitDate;
};

// The charge due of one fixed item under the run's parameters. `formula` is the item's
// formula code, `bands` its usage bands (tiered items), `paid` what payments have recorded
// against the row being refreshed (0 for a new one). Wear formula 201 takes usage × the
// fixed item's coefficient whatever wear is typed; 203 does so only without a typed wear;
// 204 takes the typed coefficient as wear when no wear is typed. A fixed item without
// readings takes the run's dates and times and, with no usage, usage 1. Total usage is
// (larger of usage and minimum, plus wear) × times; a tiered amount is worked on the usage.
BatchChargeDue WorkOutBatchChargeDue(const ChargeBatchParameters& run, const QString& formula,
                                     const std::vector<UsageBand>& bands, const BatchFixedItem& item,
                                     const Decimal& paid);

struct ChargeBatchOutcome {
    enum Kind {
        Generated,
        Refused,   // the apportionment refused (its hint shown); nothing written
        NoItems,   // no room below the node carries the item; nothing written
        Failed,    // a write failed; everything undone
        Busy,      // another workstation is generating the month's item; nothing written
    } kind = Generated;
    QString Refusal; // Failed: what the clerk can mend (a field too wide), when it is that
    int Rooms = 0;    // fixed items read
    int Inserted = 0;
    int Updated = 0;
    int Kept = 0;     // verified rows left as they were
};

// Runs the generation on the main database. The month's total-meter row goes through `monthMeter`. `progress` is told the fixed items
// before the first (0, total) and after each one (done, total). `clock` stamps the record
// identifiers: the time stamp "yymmddhhnnss" of a second no stored identifier starts with,
// followed by the row's number within the run (a further free second for each 10,000
// rows), so that identifiers never clash and keep to 16 characters. New rows carry the
// current user and working date as creator, refreshed rows as editor. A failing write
// rolls the whole run back and reports Failed; the caller shows the refusal, or else
// "应收费用生成过程发生错误". A run of a month's item that another workstation is running
// meanwhile is refused as Busy before anything is written.
ChargeBatchOutcome GenerateChargesDue(zq::Dataset& monthMeter, const ChargeBatchParameters& run,
                                      const std::function<void(int done, int total)>& progress = {},
                                      const std::function<QDateTime()>& clock = {});
