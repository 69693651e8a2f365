#pragma once

#include <QString>

// Named text settings in SYS_ID_TABLE (NAME_ID, AUTO_ID) of "ZQRoomDataBase". Switches
// hold "是" or "否"; a missing row reads as empty text and as off.

// The stored value; empty text for a missing row or null. Database errors throw.
QString GetParameter(const QString& name);
// True exactly when the stored value is "是" (no trimming, no other spelling).
bool IsParameterOn(const QString& name);
// Stores the value (updating the row or creating it). On failure shows
// "参数保存过程发生错误" and returns false.
bool SetParameter(const QString& name, const QString& value);

// The rounding of a fee name, from ZQ_DECIMAL_TABLE: with no row 1 decimal and
// "四舍五入"; an empty stored rule stays empty (and rounds as "四舍五入").
struct DecimalRule {
    int decimals = 1;
    QString rule = QStringLiteral("四舍五入");
};
DecimalRule GetDecimalRule(const QString& feeName);
// The fee name whose rule the charges, the bills and the amounts of the records follow.
inline const QString ChargesFeeName = QStringLiteral("物业收费管理");

// The room table's date column named by the reminder setting ("物业日期提醒字段"), upper
// case, or empty text when the name is not a date column of ZQ_ROOM_TABLE: the name comes
// from a stored setting and goes into SQL only after this check.
QString CheckedReminderDateField(const QString& column);
// The same check for any table: the column, upper case, when it is a date column of it.
QString CheckedDateColumn(const QString& table, const QString& column);
