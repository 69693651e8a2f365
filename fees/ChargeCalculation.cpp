/*
 * Works out charge lines: it reads an item's formula and figures, derives usage and wear, and
 * turns them into rounded money text. TotalUsage feeds ChargeMoney and TierUsage feeds
 * TieredChargeMoney; in both the line kind decides whether the minimum counts. Amounts stay in
 * Decimal until a final rounding, apart from the wear and the BillFreeLine total, which are
 * rounded on their own. Nothing is kept between calls.
 */
#include "fees/ChargeCalculation.h"

#include "core/DbHelpers.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Dataset.h"

#include <algorithm>

namespace {

const QString kDefaultRule = QStringLiteral("四舍五入");

Decimal Number(const QString& text) { return MoneyTextToNumber(text); }

// The decimal text of units × 10^-scale, for any scale: the rounding then reads every digit.
QString UnitsText(unsigned __int128 magnitude, bool negative, int scale)
{
    QString digits;
    // The loop runs at least once, so 0 gives "0" and not an empty text.
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Pads until one digit stands before the point: 5 at scale 3 becomes "0005", then "0.005".
    if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, u'0') + digits;
    if (scale > 0) digits.insert(digits.size() - scale, u'.');
    return negative ? QStringLiteral("-") + digits : digits;
}

unsigned __int128 Magnitude(Decimal::Units u)
{
    // Negating in the unsigned type also holds for the most negative value, whose positive
    // counterpart does not fit the signed type.
    return u < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(u) : static_cast<unsigned __int128>(u);
}

} // namespace

QString ChargeFormulaOf(const QString& formula) { return formula.mid(0, 3); }

// "107203" gives "203" here and "107" from ChargeFormulaOf.
QString WearFormulaOf(const QString& formula) { return formula.mid(3, 3); }

QString GetChargeItemFormula(Decimal& minNumber, Decimal& modulus, const QString& itemName,
                             const QString& roomRecordId)
{
    if (itemName.isEmpty()) return {};
    minNumber = Decimal();
    modulus = Decimal();
    const QString formula = QueryStringFmt(
        zq::kMainDatabase, QStringLiteral("SELECT CALCULATE_EXP FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :NAME"),
        {{QStringLiteral("NAME"), itemName}});
    if (roomRecordId.isEmpty()) return formula;
    const std::vector<zq::Value> room = QueryRowArrayFmt(
        zq::kMainDatabase,
        QStringLiteral("SELECT CHARGE_MIN_NUMBER, CHARGE_MODULUS FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                       "WHERE CHARGE_ITEM_NAME = :NAME AND ROOM_RECORD_ID = :ROOM"),
        {{QStringLiteral("NAME"), itemName}, {QStringLiteral("ROOM"), roomRecordId}});
    // Without a row for this room both numbers stay 0; the formula is returned all the same.
    if (room.size() == 2) {
        minNumber = Number(room[0].toString());
        modulus = Number(room[1].toString());
    }
    return formula;
}

bool AreaUsage(QString& usage, const QString& formula, const QString& roomRecordId)
{
    if (formula.isEmpty() || roomRecordId.isEmpty()) return false;
    const QString charge = ChargeFormulaOf(formula);
    QString column;
    // The column name is put into the SQL text, so it must come only from these two literals.
    if (charge == QLatin1String("107")) column = QStringLiteral("ROOM_BUILD_AREA");
    else if (charge == QLatin1String("108")) column = QStringLiteral("ROOM_INSIDE_AREA");
    else return false;
    usage = QueryStringFmt(zq::kMainDatabase,
                           QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ROOM").arg(column),
                           {{QStringLiteral("ROOM"), roomRecordId}})
                .trimmed();
    return true;
}

bool WearByModulus(QString& wear, const QString& formula, const QString& usage, const QString& modulus)
{
    if (formula.isEmpty() || WearFormulaOf(formula) != QLatin1String("203")) return false;
    wear = NumberText(WearOfCoefficient(Number(usage), Number(modulus)));
    return true;
}

Decimal WearOfCoefficient(const Decimal& usage, const Decimal& modulus)
{
    // Rounds the full product once: 3 × 0.33335 is 1.00005 and becomes 1.0001.
    return Number(RoundedProduct(DecimalRule{4, kDefaultRule}, usage, modulus));
}

bool WearAsModulus(QString& wear, const QString& formula, const QString& modulus)
{
    if (formula.isEmpty() || WearFormulaOf(formula) != QLatin1String("204")) return false;
    wear = modulus;
    return true;
}

Decimal TieredChargeAmount(const std::vector<UsageBand>& bands, const Decimal& price, const Decimal& usage,
                           const Decimal& wear, const Decimal& months)
{
    const Decimal m = months.isZero() ? Decimal(1) : months;
    if (bands.empty()) return (usage + wear) * m * price;
    // The months multiply the usage, not the band limits: 10 a month for 3 months goes through the
    // bands as 30.
    const Decimal walked = usage * m;
    // The wear is always charged at the item's price and never enters the bands.
    Decimal amount = wear * m * price;
    // Charges the part below the first band. With bands 0 to 10 at 2 and 10 to 20 at 3, a usage of
    // 25 adds 0 here, then 20 and 30 in the loop, and 5 × 3 beyond the last end: 65 plus the wear.
    amount += std::min(walked, bands.front().start) * price;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const UsageBand& b = bands[i];
        // Must come before the other tests: an end of 0 taken as a limit would make b.end -
        // b.start negative for a band starting above 0.
        if (b.end.isZero()) return walked > b.start ? amount + b.price * (walked - b.start) : amount;
        // Also ends the walk when the usage stops in a gap before this band. This needs the bands
        // in ascending order.
        if (walked <= b.start) return amount;
        if (walked <= b.end) return amount + b.price * (walked - b.start);
        amount += b.price * (b.end - b.start);
        if (i + 1 == bands.size()) return amount + b.price * (walked - b.end);
    }
    return amount;
}

Decimal TieredChargeAmount(zq::Dataset& tierRows, const Decimal& price, const Decimal& usage, const Decimal& wear,
                           const Decimal& months)
{
    std::vector<UsageBand> bands;
    // A closed or empty dataset leaves the bands empty, so the whole usage is charged at the
    // item's price.
    if (tierRows.Active() && !tierRows.IsEmpty()) {
        zq::Field& start = tierRows.FieldByName(QStringLiteral("START_DATA"));
        zq::Field& end = tierRows.FieldByName(QStringLiteral("END_DATA"));
        zq::Field& bandPrice = tierRows.FieldByName(QStringLiteral("CHARGE_PRICE"));
        // The three fields are looked up once and read the row the cursor is on.
        for (tierRows.First(); !tierRows.Eof(); tierRows.Next())
            bands.push_back({Number(start.AsString()), Number(end.AsString()), Number(bandPrice.AsString())});
    }
    return TieredChargeAmount(bands, price, usage, wear, months);
}

std::unique_ptr<zq::Dataset> OpenItemTierRows(const QString& itemName)
{
    // The order by START_DATA is what lets TieredChargeAmount stop at the first band the usage
    // does not reach.
    return OpenSqlQueryFmt(zq::kMainDatabase,
                           QStringLiteral("SELECT * FROM ZQ_CHARGE_ITEM_PRICE_TABLE WHERE CHARGE_ITEM_RECORD_ID IN "
                                          "(SELECT CHARGE_ITEM_RECORD_ID FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :NAME) "
                                          "ORDER BY START_DATA"),
                           {{QStringLiteral("NAME"), itemName}});
}

Decimal TotalUsage(ChargeLineKind kind, const ChargeFigures& f)
{
    if (kind == ChargeLineKind::ItemAssignment) return f.usage + f.wear;
    // With usage 5, minimum 10, wear 1 and times 3 the total is (10 + 1) × 3 = 33. ItemAssignment
    // has returned before this, so neither minimum nor times touches it.
    const Decimal base = std::max(f.usage, f.minimum);
    if (f.times.isZero()) return base + f.wear;
    const Decimal total = (base + f.wear) * f.times;
    // A total of 3.345 becomes 3.35 before ChargeMoney multiplies it by the price and rounds
    // again.
    if (kind == ChargeLineKind::BillFreeLine) return RoundDecimalByRule(2, kDefaultRule, total).normalized();
    return total;
}

Decimal TierUsage(ChargeLineKind kind, const ChargeFigures& f)
{
    // With usage 5 and minimum 10 the first two kinds give 5, the others 10. There is no default,
    // so a compiler that checks enum switches can report a new kind.
    switch (kind) {
    case ChargeLineKind::ChargeDueBatch:
    case ChargeLineKind::ItemAssignment:
        return f.usage;
    case ChargeLineKind::RoomFixedItem:
    case ChargeLineKind::MeterReading:
    case ChargeLineKind::ChargeDue:
    case ChargeLineKind::BillFreeLine:
        break;
    }
    return std::max(f.usage, f.minimum);
}

QString ChargeMoney(ChargeLineKind kind, const DecimalRule& rule, const ChargeFigures& figures)
{
    return RoundedProduct(rule, TotalUsage(kind, figures), figures.price);
}

QString TieredChargeMoney(ChargeLineKind kind, const DecimalRule& rule, const std::vector<UsageBand>& bands,
                          const ChargeFigures& f)
{
    // Takes TierUsage and not TotalUsage, because TieredChargeAmount applies the wear and times
    // itself and they would count twice.
    return RoundByRule(rule.decimals, rule.rule, TieredChargeAmount(bands, f.price, TierUsage(kind, f), f.wear, f.times));
}

QString TieredChargeMoney(ChargeLineKind kind, const DecimalRule& rule, zq::Dataset& tierRows, const ChargeFigures& f)
{
    return RoundByRule(rule.decimals, rule.rule, TieredChargeAmount(tierRows, f.price, TierUsage(kind, f), f.wear, f.times));
}

QString OweMoney(const DecimalRule& rule, const Decimal& money, const Decimal& paid)
{
    // Not held at 0: paying 12 on 10 gives a negative amount.
    return RoundByRule(rule.decimals, rule.rule, money - paid);
}

QString RoundedProduct(const DecimalRule& rule, const Decimal& a, const Decimal& b)
{
    // Both factors below 10^19 units: the product fits 128 bits whole.
    constexpr Decimal::Units kLimit = static_cast<Decimal::Units>(10'000'000'000'000'000'000ULL);
    // Two factors below 10^19 give less than 10^38, and 128 unsigned bits reach about 3.4 × 10^38.
    if (Magnitude(a.units()) < static_cast<unsigned __int128>(kLimit) &&
        Magnitude(b.units()) < static_cast<unsigned __int128>(kLimit)) {
        // The scales add up: 1.25 × 0.3 is 125 × 3 = 375 at scale 3, "0.375". The sign is passed
        // apart because the magnitudes are unsigned.
        const QString exact = UnitsText(Magnitude(a.units()) * Magnitude(b.units()), (a.sign() * b.sign()) < 0,
                                        a.scale() + b.scale());
        if (const std::optional<QString> text = RoundTextByRule(rule.decimals, rule.rule, exact)) return *text;
    }
    // Reached by factors at or above the limit, or when RoundTextByRule returns no text.
    return RoundByRule(rule.decimals, rule.rule, a * b);
}

QString NumberText(const Decimal& value) { return value.normalized().toString(); }
