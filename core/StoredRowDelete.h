#pragma once

#include "platform/db/Params.h"

#include <QString>

namespace zq {
class Database;
}

// The one rule of every delete that takes a record's rows or files with it: the record's
// own row goes by one statement that must remove exactly that row, and the caller commits
// only then. A statement that removes none leaves the caller to roll back everything it
// deleted with the row, to remove no file, and to tell the clerk which of the two it was.

// What the delete of a record's own row came to.
enum class TRowDelete {
    Deleted, // exactly the one row
    Changed, // none: the row is still stored under its identifier, but no longer as read
    Gone,    // none: no row of that identifier is stored
    Several, // more than one: the statement's key was no key
};

// The record a delete is meant for, found by what no other workstation changes in it:
// "SELECT 1 FROM table WHERE condition" with `params`.
struct TStoredRow {
    QString table;
    QString condition;
    zq::Params params;
    // By its record identifier: `column` = `id`.
    static TStoredRow ById(const QString& table, const QString& column, const QString& id);
};

// Runs `sql`, a DELETE of `row` under the conditions the clerk's list read it with (its
// key as read, a status), with `params`, in the caller's transaction, and looks the row up
// by its identifier when it removed none. Database errors throw. Anything but Deleted
// means the caller's transaction must not commit.
TRowDelete DeleteStoredRow(zq::Database& db, const QString& sql, const zq::Params& params, const TStoredRow& row);

// The row's identifier still stored in its table; with `hold`, the row is held until the
// caller's transaction ends (PostgreSQL; SQLite's write transaction holds every row).
bool RowStored(zq::Database& db, const TStoredRow& row, bool hold = false);

// What the clerk is told of a delete that did not remove its row: ChangedByOtherText,
// DeletedByOtherText, or "数据删除过程发生错误" for Several; empty for Deleted.
QString RefusedDeleteText(TRowDelete outcome);
