#pragma once

#include <QString>
#include <QStringList>

namespace zq {

enum class UpdateKind { Modify, Insert, Delete };

// The update object of a cached-update dataset: insert, modify and delete texts whose
// parameters are named after fields (":NAME" the new value, ":OLD_NAME" the value as
// loaded), and the key fields that identify a stored row.
class UpdateSql {
public:
    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;
    // Explicit key list; when empty the keys are the OLD_ parameters of ModifySQL's WHERE.
    QStringList KeyFields;

    QString Text(UpdateKind kind) const;
    QStringList Keys() const;

    // The standard texts for a table: every column set or inserted, rows keyed by `keys`.
    static UpdateSql ForTable(const QString& table, const QStringList& columns, const QStringList& keys);
};

} // namespace zq
