#include "rooms/ChargeFilters.h"

#include "core/MessageHooks.h"
#include "framework/dialogs/PickDate.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"
#include "rooms/TSelectClientOweMoneyForm.h"

namespace {

const QString kBillTables = QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_CLIENT_PAY_DETAIL_TABLE B");

// The rooms of the paid bills with a line for the item covering the date. Inside the
// sub-query A and B are the bill tables; outside it A is the caller's room table.
QString paidRooms(const QString& item, const QDate& date)
{
    const QString d = zq::DateLiteral(date);
    return QStringLiteral("A.ROOM_RECORD_ID IN (SELECT A.ROOM_RECORD_ID FROM ") + kBillTables +
           QStringLiteral(" WHERE A.PAY_RECORD_ID = B.PAY_RECORD_ID AND A.STATUS = '已付款' AND B.CHARGE_ITEM_NAME = ") +
           zq::QuoteLiteral(item) + QStringLiteral(" AND B.CHARGE_START_DATE <= ") + d +
           QStringLiteral(" AND B.CHARGE_END_DATE >= ") + d + QStringLiteral(")");
}

QDate dateOf(const QString& text)
{
    const QDate date = ParsePickedDate(text);
    if (!date.isValid())
        throw zq::ConvertError(zq::ConvertError::Kind::Date, text, QStringLiteral("费用日期"));
    return date;
}

QString captionOf(const QString& item, const QString& dateText)
{
    return item + QStringLiteral(" 费用日期: ") + dateText;
}

} // namespace

QString PaidItemCondition(const QString& item, const QDate& date)
{
    return QStringLiteral("(") + paidRooms(item, date) + QStringLiteral(")");
}

QString UnpaidItemCondition(const QString& item, const QDate& date)
{
    // Its own alias for the fixed items: the register's B is the join it adds, which a
    // search with other conditions must not be tied to.
    return QStringLiteral("(A.ROOM_RECORD_ID IN (SELECT C.ROOM_RECORD_ID FROM ZQ_ROOM_CHARGE_ITEM_TABLE C WHERE "
                          "C.CHARGE_ITEM_NAME = ") +
           zq::QuoteLiteral(item) + QStringLiteral(") AND NOT (") + paidRooms(item, date) + QStringLiteral("))");
}

QString UnpaidFixedItemCondition(const QDate& date)
{
    // The pair of room and item is compared column by column: joined texts of two pairs
    // can be equal (room "E1" with item "2水费" and room "E12" with item "水费").
    const QString d = zq::DateLiteral(date);
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM ZQ_CLIENT_PAY_MASTER_TABLE M,ZQ_CLIENT_PAY_DETAIL_TABLE D WHERE "
                          "M.PAY_RECORD_ID = D.PAY_RECORD_ID AND M.ROOM_RECORD_ID = A.ROOM_RECORD_ID AND "
                          "D.CHARGE_ITEM_NAME = A.CHARGE_ITEM_NAME AND D.CHARGE_START_DATE <= ") +
           d + QStringLiteral(" AND D.CHARGE_END_DATE >= ") + d + QStringLiteral(")");
}

bool BuildPaidItemFilter(QString& caption, QString& condition, TSelectClientOweMoneyForm& dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted) return true;
    const QString item = dialog.Item();
    const QDate date = dateOf(dialog.DateText());
    caption = captionOf(item, dialog.DateText());
    condition = PaidItemCondition(item, date);
    return false;
}

bool BuildUnpaidItemFilter(QString& caption, QString& condition, TSelectClientOweMoneyForm& dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted) return true;
    const QString item = dialog.Item();
    const QDate date = dateOf(dialog.DateText());
    caption = captionOf(item, dialog.DateText());
    condition = UnpaidItemCondition(item, date);
    return false;
}

bool BuildUnpaidFixedItemFilter(QString& caption, QString& condition, TSelectChargeOweMoneyForm& dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted) return true;
    const QDate date = dateOf(dialog.DateText());
    caption = QStringLiteral("费用日期: ") + dialog.DateText();
    condition = UnpaidFixedItemCondition(date);
    return false;
}
