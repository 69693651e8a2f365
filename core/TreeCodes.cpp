/*
 * Builds SQL conditions that select a subtree by code prefix, and reads label paths by climbing
 * from a node through PRIOR_ID. The two sides work differently: the conditions are pure text made
 * from the code and a level, while the paths run one query per level and rely on the stored parent
 * links, not on the code's digits. Thin wrappers supply the table and columns of each tree to a
 * shared helper. The remaining functions look up and shorten program names and map field types to
 * find kinds.
 */
#include "core/TreeCodes.h"

#include "core/DbHelpers.h"
#include "core/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <QSet>

namespace {

const QString DatabaseName = QStringLiteral("ZQRoomDataBase");
const QString RootCode = QStringLiteral("G001");

// The caller's `fromWithAlias` is used only when there is an alias; without one the spacing is
// fixed. The result starts with a blank but brings no WHERE or AND.
QString ChildCondition(const QString& column, const QString& fromWithAlias, const QString& code, int level,
                       const QString& alias)
{
    if (level <= 0)
        return {};
    const QString head = alias.isEmpty() ? QStringLiteral(" SUBSTRING(") + column + QStringLiteral(" FROM 1  FOR  ")
                                         : QStringLiteral(" SUBSTRING(") + alias + QLatin1Char('.') + column + fromWithAlias;
    // Code "001002" at level 2 compares the first 6 characters, so the node itself matches along
    // with its descendants. The code must be 3 × level characters long for the prefix to equal it.
    return head + QString::number(3 * level) + QStringLiteral(") = ") + zq::QuoteLiteral(code);
}

// These names are pasted into the SQL as they stand, so they must be fixed identifiers; only the
// code is bound as a parameter.
struct Tree {
    QString table;
    QString key;
    QString name;
};

const Tree RoomTypes{QStringLiteral("ZQ_ROOM_TYPE_TABLE"), QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("ROOM_TYPE_NAME")};
const Tree Companies{QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME")};
const Tree ChargeTypes{QStringLiteral("ZQ_CHARGE_TYPE_TABLE"), QStringLiteral("CHARGE_TYPE_ID"),
                       QStringLiteral("CHARGE_TYPE_NAME")};

// Walks from the node up to the first level, taking `part` of each row. A code seen twice
// (a row that is its own ancestor) ends the walk instead of looping.
QString Path(const Tree& tree, const QString& column, const QString& code, const QString& separator,
             QString (*part)(const QString&))
{
    QStringList parts;
    QSet<QString> seen;
    QString current = code;
    const QString sql = QStringLiteral("SELECT PRIOR_ID, %1 FROM %2 WHERE %3 = :CODE").arg(column, tree.table, tree.key);
    while (!seen.contains(current)) {
        seen.insert(current);
        zq::Params p;
        p.ParamByName(QStringLiteral("CODE")).SetAsString(current);
        auto query = OpenSqlQueryFmt(DatabaseName, sql, p);
        // Parts gathered so far are kept, so a missing parent shortens the path instead of
        // emptying it.
        if (query->IsEmpty())
            break;
        // The walk goes upwards, so each part goes in front: ORDER_ID "2" below a parent with "11"
        // gives "002", then "011002".
        parts.prepend(part(query->FieldAt(1).AsString()));
        const QString prior = query->FieldAt(0).AsString();
        // Stops before the root's row is read, which keeps the root's own label out of its
        // descendants' paths.
        if (prior == RootCode)
            break;
        current = prior;
    }
    return parts.join(separator);
}

QString AsIs(const QString& text)
{
    return text;
}

// Fixed width keeps paths comparable as text; a number over three digits loses its leading ones,
// "1234" giving "234".
QString Order(const QString& text)
{
    return PadZeros(text, 3);
}

// `out` is overwritten even on failure, so the result must be checked before it is used.
bool ToNumber(const QString& text, qint64* out)
{
    bool ok = false;
    *out = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

QString RoomTypeChildCondition(const QString& code, int level, const QString& alias)
{
    return ChildCondition(QStringLiteral("ROOM_TYPE_ID"), QStringLiteral(" FROM 1  FOR  "), code, level, alias);
}

QString CompanyChildCondition(const QString& code, int level, const QString& alias)
{
    return ChildCondition(QStringLiteral("COMPANY_ID"), QStringLiteral(" FROM  1  FOR  "), code, level, alias);
}

QString ChargeTypeChildCondition(const QString& code, int level, const QString& alias)
{
    return ChildCondition(QStringLiteral("CHARGE_TYPE_ID"), QStringLiteral(" FROM 1  FOR  "), code, level, alias);
}

QString RoomTypeCodeCondition(const QString& code, const QString& alias)
{
    // The root's code is not the prefix of its children's: its subtree is the whole tree.
    if (code == RootCode)
        return {};
    // Integer division: 3 characters give 4 / 3 = 1 and 6 give 7 / 3 = 2. An empty code gives
    // level 0 and so no condition.
    return RoomTypeChildCondition(code, int((code.size() + 1) / 3), alias);
}

QString RoomTypeNamePath(const QString& code)
{
    return Path(RoomTypes, RoomTypes.name, code, QString(), AsIs);
}

QString CompanyNamePath(const QString& code)
{
    return Path(Companies, Companies.name, code, QString(), AsIs);
}

QString ChargeTypeNamePath(const QString& code)
{
    return Path(ChargeTypes, ChargeTypes.name, code, QStringLiteral("-"), AsIs);
}

QString RoomTypeOrderPath(const QString& code)
{
    return Path(RoomTypes, QStringLiteral("ORDER_ID"), code, QString(), Order);
}

QString CutProgramSuffix(const QString& name, const QString& suffix)
{
    if (suffix.isEmpty())
        return name;
    const qsizetype at = name.indexOf(suffix);
    // The suffix is cut wherever it first stands, with all that follows it; a name beginning with
    // it becomes empty.
    return at < 0 ? name : name.left(at);
}

QString GetProgramName(const QString& group, const QString& program, const QString& suffix)
{
    qint64 g = 0, p = 0;
    // Text that is no number returns before any query is sent.
    if (!ToNumber(group, &g) || !ToNumber(program, &p))
        return {};
    zq::Params params;
    params.ParamByName(QStringLiteral("GROUP")).SetAsInteger(g);
    params.ParamByName(QStringLiteral("PROGRAM")).SetAsInteger(p);
    const QString name = QueryStringFmt(
        DatabaseName,
        QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = :GROUP AND PROGRAM_ID = :PROGRAM"),
        params);
    return CutProgramSuffix(name, suffix);
}

// The comparison is exact, case included, so "date" falls through to "C".
QString FieldTypeToFindType(const QString& typeName)
{
    if (typeName == QLatin1String("Integer") || typeName == QLatin1String("Float"))
        return QStringLiteral("N");
    if (typeName == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}
