#pragma once

#include <QString>
#include <QStringList>

namespace zq {

enum class UpdateKind { Modify, Insert, Delete };

// A modify text of the plain form "update T set C1 = :C1, C2 = :C2 ... where COND": each
// column set from the parameter of its own name. Such a text can be narrowed to the
// columns a change touches; any other text runs as it stands.
struct ModifyShape {
    bool plain = false;
    QString table;
    QStringList columns; // upper case, in the order they are set
    QString where;       // the condition as written, its :OLD_ parameters included
};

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
    ModifyShape Shape() const;

    // The standard texts for a table: every column set or inserted, rows keyed by `keys`.
    static UpdateSql ForTable(const QString& table, const QStringList& columns, const QStringList& keys);
};

} // namespace zq
