#pragma once

#include <QString>
#include <QStringList>

namespace zq {
class Database;
}

// The groups of data tables the deletion window empties whole, by option (0 to 4, the
// order of the window's options), in the order they are emptied. Empty for any other
// option.
QStringList OutdatedDataTables(int option);

// Empties every table of the option with "DELETE FROM " + table, all in one transaction.
// A table the database does not hold is skipped; a statement that fails (a table another
// user holds) is undone on its own and skipped, and the others still go. Returns the
// tables emptied. A failing commit throws and leaves every table as it was.
QStringList DeleteOutdatedData(zq::Database& db, int option);
