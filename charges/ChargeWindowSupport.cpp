#include "charges/ChargeWindowSupport.h"

#include "framework/grids/FooterSum.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"

const QStringList& ChargeDueMoneyColumns()
{
    static const QStringList columns = {QStringLiteral("CHARGE_MONEY"), QStringLiteral("CHARGE_PAY_MONEY"),
                                        QStringLiteral("CHARGE_OWE_MONEY")};
    return columns;
}

QString RoomCaptionOr(const QString& column, const QString& fallback)
{
    const QString caption = RoomFieldCaption(column);
    return caption.isEmpty() ? fallback : caption;
}

void AddChargeDueFooterSums(TSelectPrintTableForm& print, const TZQNDBGrid& grid)
{
    for (const char* column : {"CHARGE_MOVE_DATA", "CHARGE_WEAR", "CHARGE_SUM_DATA", "CHARGE_MONEY", "CHARGE_PAY_MONEY",
                               "CHARGE_OWE_MONEY"}) {
        const QString field = QString::fromLatin1(column);
        print.ExcelFooters.push_back({GetFooterSum(grid, field), field, {}});
    }
}
