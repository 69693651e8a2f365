#pragma once

#include "core/Decimal.h"
#include "core/Settings.h"

#include <QString>

#include <memory>
#include <vector>

namespace zq {
class Dataset;
}

// The charge calculation of the fee catalogue. A charge item carries a formula code
// (CALCULATE_EXP, always handled as its decimal text): characters 1 to 3 are the charge
// formula, 4 to 6 the wear formula. Every amount is worked out in Decimal; nothing here
// shows a message or writes the database.

// Characters 1 to 3 and 4 to 6 of a formula code ("" when the code is shorter).
QString ChargeFormulaOf(const QString& formula);
QString WearFormulaOf(const QString& formula);

// The item's CALCULATE_EXP as text, empty when there is no item of that name (or it has no
// code). With an empty name the result is empty and both numbers keep what the caller
// passed. Otherwise both become 0 and, when a room is given, the room's own minimum usage
// and coefficient for the item (its row of ZQ_ROOM_CHARGE_ITEM_TABLE), when it has one.
// Database errors throw.
QString GetChargeItemFormula(Decimal& minNumber, Decimal& modulus, const QString& itemName,
                             const QString& roomRecordId);

// Formulas 107 and 108: `usage` becomes the room's building or inside area (its shortest
// text; empty when the room is missing) and the result is true. False, `usage` untouched,
// for any other formula, an empty formula or an empty room.
bool AreaUsage(QString& usage, const QString& formula, const QString& roomRecordId);

// Wear formula 203: `wear` becomes usage × coefficient rounded to 4 decimals by
// "四舍五入", as its shortest text (12 × 0.04567 gives "0.548"); true. False, `wear`
// untouched, otherwise. The texts are read as MoneyTextToNumber reads them.
bool WearByModulus(QString& wear, const QString& formula, const QString& usage, const QString& modulus);

// usage × coefficient rounded once to 4 decimals by "四舍五入": the wear of formulas 201
// and 203.
Decimal WearOfCoefficient(const Decimal& usage, const Decimal& modulus);

// Wear formula 204: `wear` becomes the coefficient text exactly as given; true. False,
// `wear` untouched, otherwise.
bool WearAsModulus(QString& wear, const QString& formula, const QString& modulus);

// One usage band of a tiered item: the usage above `start` up to and including `end` (0:
// open upwards) at `price` a unit.
struct UsageBand {
    Decimal start;
    Decimal end;
    Decimal price;
};

// The amount of formula 106, unrounded: the wear and the usage below the first band at the
// item's price, the usage in each band at the band's price, usage beyond the last closed
// band at the last band's price; a gap between bands charges nothing. Months 0 counts as 1.
// Without bands: (usage + wear) × months × price.
Decimal TieredChargeAmount(const std::vector<UsageBand>& bands, const Decimal& price, const Decimal& usage,
                           const Decimal& wear, const Decimal& months);
// The same over an open dataset of ZQ_CHARGE_ITEM_PRICE_TABLE rows in ascending START_DATA
// (START_DATA, END_DATA and CHARGE_PRICE read as amounts); its cursor is left on the last row.
Decimal TieredChargeAmount(zq::Dataset& tierRows, const Decimal& price, const Decimal& usage, const Decimal& wear,
                           const Decimal& months);
// The bands of the item of that name, in ascending start, opened; no rows for an unknown
// item. The caller owns the query. Database errors throw.
std::unique_ptr<zq::Dataset> OpenItemTierRows(const QString& itemName);

// The figures of one charge line, as the line's inputs hold them.
struct ChargeFigures {
    Decimal usage;   // CHARGE_MOVE_DATA
    Decimal minimum; // CHARGE_MIN_NUMBER
    Decimal wear;    // CHARGE_WEAR
    Decimal times;   // CHARGE_MONTH_NUMBER
    Decimal price;   // CHARGE_PRICE
    Decimal paid;    // CHARGE_PAY_MONEY, for the owed amount of a charge due
};

// Each window that computes a charge line does so by the rules of its own kind; they differ
// in how the minimum usage and the times enter the total usage and which usage the bands
// are applied to.
enum class ChargeLineKind {
    // An item given to many rooms by the charge item register: total = usage + wear.
    ItemAssignment,
    // A room's fixed charge item: total = (max(usage, minimum) + wear) × times; the bands
    // take the usage raised to the minimum.
    RoomFixedItem,
    // A meter reading of a fixed item: as RoomFixedItem (the usage read is kept; the total,
    // the wear of formula 203 and the bands take the minimum in its place).
    MeterReading,
    // A charge due entered for one room or any room: as RoomFixedItem.
    ChargeDue,
    // A charge due made by the batch generation: as RoomFixedItem, but the bands take the
    // usage not raised to the minimum.
    ChargeDueBatch,
    // A bill line not drawn from a charge due: as RoomFixedItem, with the product rounded to
    // 2 decimals by "四舍五入" when the times are not 0.
    BillFreeLine,
};

// Times 0 leaves the multiplication out (total = base + wear). Exact but for BillFreeLine.
Decimal TotalUsage(ChargeLineKind kind, const ChargeFigures& figures);
// The usage the bands of a tiered item are applied to.
Decimal TierUsage(ChargeLineKind kind, const ChargeFigures& figures);
// total × price rounded once by the decimal rule (the product taken exactly, whatever the
// decimals of its factors), as RoundByRule's text.
QString ChargeMoney(ChargeLineKind kind, const DecimalRule& rule, const ChargeFigures& figures);
// The tiered amount over the bands with the line's price, tier usage, wear and times,
// rounded by the decimal rule.
QString TieredChargeMoney(ChargeLineKind kind, const DecimalRule& rule, const std::vector<UsageBand>& bands,
                          const ChargeFigures& figures);
QString TieredChargeMoney(ChargeLineKind kind, const DecimalRule& rule, zq::Dataset& tierRows,
                          const ChargeFigures& figures);
// What a charge due still owes: amount − paid, rounded by the decimal rule.
QString OweMoney(const DecimalRule& rule, const Decimal& money, const Decimal& paid);

// a × b rounded once by the rule to its decimals: the product's digits are all kept before
// the rounding (a product of two 8-decimal amounts has 16), so a value just below half a
// cent never rounds up.
QString RoundedProduct(const DecimalRule& rule, const Decimal& a, const Decimal& b);
// A number as the windows write it back into an input: its shortest text ("0.5", "22").
QString NumberText(const Decimal& value);
