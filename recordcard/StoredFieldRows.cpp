/*
 * Loads a card's field rows from its field table, falls back to the defaults, and drops rows the
 * card has no column for.
 */
#include "recordcard/StoredFieldRows.h"

#include "platform/db/Database.h"

#include <algorithm>

std::vector<TRecordCardFieldRow> StoredOrDefaultFieldRows(zq::Database& db, const TRecordCardDescriptor& card,
                                                          const std::vector<TRecordCardFieldRow>& defaults)
{
    std::vector<TRecordCardFieldRow> rows;
    if (db.HasTable(card.FieldTable))
        for (const auto& r : db.Select(QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE FROM %1 ORDER BY FIELD_ORDER")
                                           .arg(card.FieldTable))
                                 .rows) {
            TRecordCardFieldRow row;
            row.FieldName = r[0].toString().trimmed().toUpper();
            row.DisplayName = r[1].toString();
            row.FieldType = r[2].toString().trimmed();
            rows.push_back(row);
        }
    // A missing table and an empty one both lead here. Stored rows arrive sorted by the query; the
    // defaults are sorted here, and those with equal Order keep their given sequence.
    if (rows.empty()) {
        rows = defaults;
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Order < b.Order; });
    }
    // Filtering comes after the fallback, so a table holding only unknown names gives an empty
    // result, not the defaults.
    std::erase_if(rows, [&](const TRecordCardFieldRow& r) { return !card.KindOfColumn(r.FieldName.toUpper()); });
    return rows;
}
