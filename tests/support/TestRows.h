#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QPair>

namespace zqtest {

// Lays the table out with the given column list unless the database already has it, so
// that a test can stand in for a module's table on a schema that does not hold it yet.
void EnsureTable(zq::Database& db, const QString& table, const QString& columns);

// Inserts a row with these values. Every other column that must have a value gets one of
// its type and width, distinct from call to call, so the row also fits the module's own
// layout of the table.
void InsertRow(zq::Database& db, const QString& table, const QList<QPair<QString, zq::Value>>& values = {});

} // namespace zqtest
