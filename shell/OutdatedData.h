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

// What a deletion did with the tables of its option.
struct TOutdatedDataResult {
    QStringList emptied;
    QStringList missing; // not in the database: their data, if any, are elsewhere
    QStringList failed;  // the statement failed (a table another user holds): rows kept
};

// Empties every table of the option with "DELETE FROM " + table, all in one transaction.
// A table the database does not hold is passed over; a statement that fails is undone on
// its own and passed over, and the others still go. A failing commit throws and leaves
// every table as it was.
TOutdatedDataResult DeleteOutdatedData(zq::Database& db, int option);

// The message the user is given after the deletion: "数据成功删除" when every table of
// the option was emptied, else the tables that were not.
QString OutdatedDataMessage(const TOutdatedDataResult& result);
