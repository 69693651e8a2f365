#pragma once

#include "core/Decimal.h"
#include "platform/db/Value.h"

#include <QString>

#include <utility>
#include <vector>

namespace zq {
class Dataset;
}

// Spreads the loss between a region node's total meter and its rooms' meters (wear formula
// 201) over the rooms: the coefficient (total − Σ rooms) ÷ Σ rooms goes into every fixed
// item of the item under the node, and the total meter's reading is filed as the period's
// monthly row ("未审核"). The batch generation of charges due runs it first and generates
// only when it answers true.

// Steps that only read: what a run would write, or why it must not.
struct ApportionmentPlan {
    bool apportion = false; // false: nothing to do (no formula 201), the run may go on
    bool refused = false;   // the hint has been shown; nothing may be generated
    Decimal coefficient;    // rounded to 4 decimals, e.g. 0.05
    // The total meter's row, column by column, as it was read.
    std::vector<std::pair<QString, zq::Value>> meterRow;
};

// Reads the month row's status, the total meter and the rooms' readings; shows the refusal
// it meets (a hint box) and writes nothing.
ApportionmentPlan PlanApportionment(const QString& month, const QString& formula, const QString& itemName,
                                    const QString& roomTypeId, const QString& nodeName);

// Writes a plan that apportions: the coefficient into the rooms' fixed items and the total
// meter's row into the month row, in one transaction (inside the caller's, when one is
// open). A month row that is "已审核" by the time it is written is never overwritten: the
// refusal of a verified month is shown and nothing is written. A failure shows its hint and
// leaves both tables as they were. `monthMeterQuery` is then reopened on the month row.
// True when written.
bool WriteApportionment(const ApportionmentPlan& plan, zq::Dataset& monthMeterQuery, const QString& month,
                        const QString& itemName, const QString& roomTypeId, const QString& nodeName);

// Both, in order: true when the charges may be generated.
bool ApportionTotalMeter(zq::Dataset& monthMeterQuery, const QString& month, const QString& formula,
                         const QString& itemName, const QString& roomTypeId, const QString& nodeName);
