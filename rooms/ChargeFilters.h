#pragma once

#include <QDate>
#include <QString>

class TSelectChargeOweMoneyForm;
class TSelectClientOweMoneyForm;

// The search filters on the bills of the payments: rooms that have, or have not, paid a
// charge item on a date, and the fixed charge items no bill line covers on a date. Bill
// lines cover their period with both ends (CHARGE_START_DATE and CHARGE_END_DATE). Values
// enter the texts as literals: the item with its quotes doubled, the date as ISO.

// The rooms (A.ROOM_RECORD_ID, A the register's room table) with a line of a "已付款" bill
// for the item that covers the date. Names the two bill tables as
// "ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_CLIENT_PAY_DETAIL_TABLE B", by which the register knows
// to join the rooms with their fixed charge items.
QString PaidItemCondition(const QString& item, const QDate& date);
// The rooms that hold the item as a fixed charge item and have no line of a "已付款" bill
// for it that covers the date: a bill still to be collected counts as unpaid. Names the
// bill tables as the paid filter does.
QString UnpaidItemCondition(const QString& item, const QDate& date);
// The fixed charge items (A.ROOM_RECORD_ID and A.CHARGE_ITEM_NAME, A the caller's
// ZQ_ROOM_CHARGE_ITEM_TABLE) that no line of any bill of the same room and item covers on
// the date.
QString UnpaidFixedItemCondition(const QDate& date);

// Each builder shows its dialog modally (the caller keeps it) and, after OK, gives the
// caption the search shows (item + " 费用日期: " + the date as typed; the fixed-item filter
// without the item) and the condition. They return true when the dialog was NOT
// confirmed, leaving both texts as they were. A date text that is no date throws
// zq::ConvertError.
bool BuildPaidItemFilter(QString& caption, QString& condition, TSelectClientOweMoneyForm& dialog);
bool BuildUnpaidItemFilter(QString& caption, QString& condition, TSelectClientOweMoneyForm& dialog);
bool BuildUnpaidFixedItemFilter(QString& caption, QString& condition, TSelectChargeOweMoneyForm& dialog);
