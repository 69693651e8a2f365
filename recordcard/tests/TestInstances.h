#pragma once

#include "recordcard/RecordCardDescriptor.h"
#include "platform/db/Value.h"

#include <QList>
#include <QPair>

#include <vector>

namespace zq {
class Database;
}

namespace rctest {

// Two instances of the engine on tables of their own: 33 slots with a number key, status
// and two date-time pairs (as repair requests have them), and 21 slots with a name key and
// no status (as family members have them).
const TRecordCardDescriptor& Repairs();
const TRecordCardDescriptor& Families();
// 33 slots with status, one date-time pair and documents, owned by an estate (ROOM_TYPE_ID,
// added at the tree's root as well; the special column EVENT_EMPLOYEE_NAME "人员字段" from
// "SelectEmployeeForm", never widened), by a building (EDIFICE_RECORD_ID of ZQ_EDIFICE_TABLE,
// a name key, a per-owner list, the picker "SelectEdifictForm"; the special column
// WORK_ROOM_ADD "物业位置字段" from the room picker: ROOM_ADD + " " + CLIENT_NAME) and by nothing.
const TRecordCardDescriptor& Events();
const TRecordCardDescriptor& Works();
const TRecordCardDescriptor& Notes();
// The 33-slot instances of the four owner kinds: Repairs, Events, Works, Notes.
std::vector<const TRecordCardDescriptor*> OwnedInstances();

// Lays out both instances' tables: field tables, pick lists, records, attachments and the
// per-user grid layouts (rooms and estates come from the schema).
void ApplyTables(zq::Database& db);

// An estate node of the region tree (code, name, parent code, place among its siblings).
void AddEstate(zq::Database& db, const QString& code, const QString& name, const QString& parent, int order);
// A room filed under an estate node.
void AddRoom(zq::Database& db, const QString& recordId, const QString& typeId, const QString& roomId,
             const QString& client, const QString& order, const QString& address);
// A record of the 33-slot instance: record id, room, key, status and any further columns.
void AddDemand(zq::Database& db, const QString& recordId, const QString& room, const QString& key,
               const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});

// A building of an estate.
void AddBuilding(zq::Database& db, const QString& recordId, const QString& estate, const QString& name);
// A record of any instance: record id, owner (its link column's value; ignored without an
// owner), key and, with status, status.
void AddRecord(zq::Database& db, const TRecordCardDescriptor& d, const QString& recordId, const QString& owner,
               const QString& key, const QString& status = QStringLiteral("未审核"));

// Makes every insert into `table` of a row whose `column` holds `value` fail.
void RefuseInserts(zq::Database& db, const QString& table, const QString& column, const QString& value);

// Makes every delete from `table` fail.
void RefuseDeletes(zq::Database& db, const QString& table);

} // namespace rctest
