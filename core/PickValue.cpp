/*
 * Maps a field name to the table and column that hold its pick-list values, and builds the query
 * that lists those containing a given text. The map is built on first use and never changes
 * afterwards; lookups and the full listing both read it. A caller finds a search here, then passes
 * it with the text typed to get a query, either prepared only or already opened.
 */
#include "core/PickValue.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <QHash>

namespace {

QHash<QString, PickValueSearch> BuildSearches()
{
    struct Module {
        const char* field;  // value column prefix, "EMPLOYEE" gives EMPLOYEE_TEXT_FIELDn
        // Kept apart from field because the two can differ: PARKING with n = 3 pairs column
        // PARKING_TEXT_FIELD3 with table ZQ_PARKING_SPACE_TEXT_FIELD3_TABLE.
        const char* table;  // table prefix, ZQ_<table>_TEXT_FIELDn_TABLE
        PickFocus focus;
    };
    const Module modules[] = {
        {"EMPLOYEE", "EMPLOYEE", PickFocus::ForceFocus},
        {"ROOM", "ROOM", PickFocus::ForceFocus},
        {"DEMAND", "DEMAND", PickFocus::Foreground},
        {"TRUCK", "TRUCK", PickFocus::Foreground},
        {"FAMILY", "FAMILY", PickFocus::ApplicationOwner},
        {"SECURITY", "SECURITY", PickFocus::Foreground},
        {"PARKING", "PARKING_SPACE", PickFocus::Foreground},
        {"EDIFICE", "EDIFICE", PickFocus::ForceFocus},
        {"PROJECT", "PROJECT", PickFocus::ForceFocus},
    };
    QHash<QString, PickValueSearch> searches;
    for (const Module& m : modules) {
        // Nine modules with twelve fields each, and the pay model added below, make 109 searches.
        // A new module needs all twelve tables, or some of its searches name a table that does not
        // exist.
        for (int n = 1; n <= 12; ++n) {
            const QString column = QStringLiteral("%1_TEXT_FIELD%2").arg(QLatin1String(m.field)).arg(n);
            const QString table = QStringLiteral("ZQ_%1_TEXT_FIELD%2_TABLE").arg(QLatin1String(m.table)).arg(n);
            searches.insert(column, {table, column, m.focus});
        }
    }
    searches.insert(QStringLiteral("CLIENT_PAY_MODEL"),
                    {QStringLiteral("ZQ_CLIENT_PAY_MODEL_TABLE"), QStringLiteral("CLIENT_PAY_MODEL"), PickFocus::ForceFocus});
    return searches;
}

const QHash<QString, PickValueSearch>& Searches()
{
    static const QHash<QString, PickValueSearch> searches = BuildSearches();
    return searches;
}

} // namespace

const PickValueSearch* FindPickValueSearch(const QString& fieldName)
{
    // The keys are stored in upper case, so the name matches in any case. The pointer returned
    // stays valid while the program runs, since the map is constant.
    auto it = Searches().constFind(fieldName.toUpper());
    return it == Searches().constEnd() ? nullptr : &it.value();
}

QList<PickValueSearch> AllPickValueSearches()
{
    QList<PickValueSearch> out;
    QStringList fields = Searches().keys();
    // A QHash has no order of its own. This sort is by text, so FIELD10 comes before FIELD2.
    fields.sort();
    for (const QString& f : fields) out << Searches().value(f);
    return out;
}

void PreparePickValues(zq::Dataset& query, const PickValueSearch& search, const QString& text)
{
    // Table and column come from the fixed list above, never from the user.
    query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    query.ParamCheck = true;
    // '!' needs no escaping in a literal under any setting of the server's
    // standard_conforming_strings, where a backslash would.
    query.SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE :PATTERN ESCAPE '!' ORDER BY %1")
                     .arg(search.column, search.table));
    // The outer "%" signs match anywhere in the value, while those in the text are escaped: "50%"
    // is bound as "%50!%%".
    query.ParamByName(QStringLiteral("PATTERN"))
        .SetAsString(QLatin1Char('%') + zq::EscapeLike(text, QLatin1Char('!')) + QLatin1Char('%'));
}

std::unique_ptr<zq::Dataset> OpenPickValues(const PickValueSearch& search, const QString& text)
{
    auto query = std::make_unique<zq::Dataset>();
    PreparePickValues(*query, search, text);
    query->Open();
    return query;
}
