/*
 * Reads and stores settings kept in the database: text switches, the rounding of a fee name, and a
 * check of column names held in settings. IsParameterOn goes through GetParameter, which queries
 * at each call, so nothing is cached here. SetParameter turns its failures into a box and false,
 * while the readers let exceptions pass to the caller.
 */
#include "core/Settings.h"

#include "core/DbHelpers.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace {

const QString DatabaseName = QStringLiteral("ZQRoomDataBase");

zq::Params NameParam(const QString& name)
{
    zq::Params p;
    p.ParamByName(QStringLiteral("NAME")).SetAsString(name);
    return p;
}

} // namespace

QString GetParameter(const QString& name)
{
    return QueryStringFmt(DatabaseName, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :NAME"),
                          NameParam(name));
}

bool IsParameterOn(const QString& name)
{
    return GetParameter(name) == QStringLiteral("是");
}

bool SetParameter(const QString& name, const QString& value)
{
    bool stored = false;
    try {
        // One statement, never a look and then an insert: two workstations storing a setting
        // nobody stored before would both find no row, and the second insert would collide.
        static const QString upsert =
            zq::UpsertSql(QStringLiteral("SYS_ID_TABLE"), {QStringLiteral("NAME_ID")}, {QStringLiteral("AUTO_ID")});
        stored = ExecSqlFmt(DatabaseName, upsert, {{QStringLiteral("NAME_ID"), name}, {QStringLiteral("AUTO_ID"), value}});
    } catch (const std::exception&) {
        // An exception ends up as the same false that ExecSqlFmt can return, so both kinds of
        // failure reach the one box below.
        stored = false;
    }
    if (!stored)
        ShowHintBoxFor(nullptr, QStringLiteral("参数保存过程发生错误"));
    return stored;
}

DecimalRule GetDecimalRule(const QString& feeName)
{
    zq::Params p;
    p.ParamByName(QStringLiteral("NAME")).SetAsString(feeName);
    auto query = OpenSqlQueryFmt(
        DatabaseName, QStringLiteral("SELECT DECIMAL_NUMBER, SET_ABANDON FROM ZQ_DECIMAL_TABLE WHERE FORM_NAME = :NAME"), p);
    DecimalRule rule;
    if (query->IsEmpty())
        return rule;
    const Decimal decimals = MoneyTextToNumber(query->FieldByName(QStringLiteral("DECIMAL_NUMBER")).AsString()).rounded(0);
    // Clamped before the narrowing to int, so a huge stored number cannot wrap into a valid count:
    // 5000 becomes 1000, which RoundByRule, like anything outside 1 to 9, takes as 0 decimals.
    rule.decimals = decimals.units() > 1000 ? 1000 : (decimals.units() < -1000 ? -1000 : int(decimals.units()));
    rule.rule = query->FieldByName(QStringLiteral("SET_ABANDON")).AsString();
    return rule;
}

QString CheckedReminderDateField(const QString& column)
{
    return CheckedDateColumn(QStringLiteral("ZQ_ROOM_TABLE"), column);
}

QString CheckedDateColumn(const QString& table, const QString& column)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString room = table.toUpper();
    // Table and column names cannot be bound as parameters, so both must be plain identifiers
    // before they are put into the SELECT below; empty text or "A-B" stops here.
    if (!identifier.match(column).hasMatch() || !identifier.match(table).hasMatch())
        return {};
    zq::Database& db = zq::Database::ByName(DatabaseName);
    if (!db.HasTable(room) || !db.HasColumn(room, column))
        return {};
    const QString name = column.toUpper();
    // The condition is never true, so no row is read; the query serves only to learn the column's
    // type from its field. It runs after HasTable and HasColumn, so an unknown name gives empty
    // text instead of an SQL error.
    auto query = OpenSqlQuery(DatabaseName, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(name, room));
    if (query->FieldCount() != 1 || query->FieldAt(0).DataType() != zq::FieldType::Date)
        return {};
    return name;
}
