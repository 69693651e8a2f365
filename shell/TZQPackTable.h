#pragma once

#include <QObject>

namespace zq {
class Database;
}
class TExclusiveTable;

// Packs the tables of a database: the space of deleted rows is given back and the table
// files are compacted. The packer holds nothing between calls.
class TZQPackTable : public QObject {
    Q_OBJECT
public:
    explicit TZQPackTable(QObject* parent = nullptr);

    // The database whose tables are packed (not owned).
    zq::Database* DataBase = nullptr;

    // Takes every table of DataBase but SYS_BACK_TABLE exclusively in turn and packs it.
    // A table another user holds stops the run with DbError(Locked); tables packed before
    // it stay packed. Throws DbError when DataBase is not set.
    void PackAll();

    // Packs one table, which must be open exclusively, and leaves it open so again. Throws
    // DbError "维护数据库时表必须被打开" when it is not open, "表必须以独占方式打开" when it is
    // not held exclusively, and "必须是Paradox 或 dBASE 数据库才能维护" when its name is no
    // table of the database (a view, a vanished table).
    void PackTable(TExclusiveTable& table);

private:
    bool filePacked_ = false;
};
