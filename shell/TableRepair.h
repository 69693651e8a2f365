#pragma once

#include <QString>
#include <QStringList>

namespace zq {
class Database;
}

// The check and rebuild of one table of the database, as the repair window runs it for
// every table: the table is verified, its description read and its indexes rebuilt, then
// verified again. Returns the report lines for the message window: none when the table
// came through sound; the table name + " 数据文件数据结构错误，不能修复！" when its
// description cannot be read; the table name + " 数据文件修复失败！" when the rebuild fails
// or leaves the table unsound; each followed by the separator line. An error of the
// verification itself (the file cannot be read at all) is thrown.
QStringList RepairTable(zq::Database& db, const QString& table);

// The line of 51 "-" that follows each reported table.
QString RepairSeparator();
