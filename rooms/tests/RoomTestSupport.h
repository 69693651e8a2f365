#pragma once

#include "tests/support/Responders.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class TZQNDBGrid;

namespace zq {
class Database;
class Dataset;
}

namespace roomtest {

// A node of the region tree: its parent is the code without its last three characters
// ("G001" for an estate).
void AddNode(zq::Database& db, const QString& code, const QString& name, int order);

struct Room {
    QString recordId;
    QString typeId;
    QString roomId;
    QString client;
    QString status;
    QString order; // ROOM_ORDER; the node's order path and a serial when empty
    QString add;   // ROOM_ADD; the node's name path when empty
};
void AddRoom(zq::Database& db, const Room& room);
// `count` rooms "101", "102", ... under the node, status as given.
void AddRooms(zq::Database& db, const QString& typeId, int count, const QString& status = {});

void AddStatus(zq::Database& db, const QString& id, const QString& name, const QString& type,
               const QString& colour = {});

// The current user's rights in one program of the installed program table, seven
// characters 'Y' or 'N' in the order add, edit, delete, browse, print, verify, currency.
void GrantRights(zq::Database& db, int group, int program, const char* rights);
// The room register's program.
inline void GrantRoomRights(zq::Database& db, const char* rights) { GrantRights(db, 1, 1, rights); }

// Answers of the register's find dialog.
std::function<void(QDialog&)> FindCancelled();
std::function<void(QDialog&)> FindAllData();
// One condition: the column's caption, a relation caption ("等于", "相似", ...) and the
// value typed (or picked, for a list column).
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value);

// The estate picker (TSelectRegionRootForm): the estate of that code chosen and confirmed.
std::function<void(QDialog&)> PickEstate(const QString& code);

// The texts of one column of a dataset, in row order.
QStringList Column(const zq::Dataset& ds, const QString& field);

// A screenshot of the widget in the build folder (screenshots/rooms-<name>.png).
void Shot(QWidget* widget, const QString& name);

} // namespace roomtest
