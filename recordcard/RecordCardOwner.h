#pragma once

#include "recordcard/RecordCardDescriptor.h"

#include <QString>
#include <QStringList>

namespace zq {
class Dataset;
}

// What a record belongs to (TCardOwnerKind), as the statements, the tree, the card and the
// attachment windows of the engine see it. Texts only; nothing here reads the database.

// The main table's column that names the owner: the descriptor's OwnerLinkColumn, else
// ROOM_RECORD_ID (room), ROOM_TYPE_ID (estate), EDIFICE_RECORD_ID (building); empty for none.
QString OwnerLinkColumn(const TRecordCardDescriptor& d);

// The owner's columns a record is shown with, which a new record takes from its owner
// (a per-owner list's owner, a picked owner), in this order:
//   room      ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID
//   estate    ROOM_TYPE_ID, ROOM_TYPE_NAME
//   building  EDIFICE_RECORD_ID, EDIFICE_NAME, ROOM_TYPE_ID, ROOM_TYPE_NAME
QStringList OwnerColumns(TCardOwnerKind kind);
// What a record added in the register takes from the register's current row: the room of
// a room-owned record, the estate otherwise (a building is chosen on the card).
QStringList OwnerPresetColumns(TCardOwnerKind kind);
// The owner kinds whose tree node presets the estate of a new record (estate, building).
bool NodePresetsEstate(TCardOwnerKind kind);

// The select list and the FROM part of the engine's statements over the main table A:
//   room      "B.ROOM_TYPE_ID,B.ROOM_ID,B.CLIENT_NAME,B.ROOM_ORDER,B.ROOM_ADD" and
//             " FROM <main> A,ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID"
//   estate    "B.ROOM_TYPE_NAME,B.ORDER_ID" and
//             " FROM <main> A LEFT JOIN ZQ_ROOM_TYPE_TABLE B ON A.ROOM_TYPE_ID = B.ROOM_TYPE_ID"
//   building  "B.EDIFICE_NAME,B.ROOM_TYPE_ID,C.ROOM_TYPE_NAME" and " FROM <main> A INNER JOIN
//             ZQ_EDIFICE_TABLE B ON … LEFT JOIN ZQ_ROOM_TYPE_TABLE C ON B.ROOM_TYPE_ID = C.ROOM_TYPE_ID"
//   none      "" and " FROM <main> A"
QString OwnerSelectColumns(const TRecordCardDescriptor& d);
QString OwnerFrom(const TRecordCardDescriptor& d);
// Whether OwnerFrom ends in a WHERE of its own (further conditions follow with " AND ").
bool OwnerFromHasWhere(const TRecordCardDescriptor& d);

// The condition of a tree node (code, level ≥ 1) on the owner's estate: the room's
// B.ROOM_TYPE_ID, the record's own A.ROOM_TYPE_ID, the building's B.ROOM_TYPE_ID. Empty
// for none.
QString OwnerNodeCondition(const TRecordCardDescriptor& d, const QString& code, int level);
// The tree shows the estates alone under the root (no deeper regions).
bool OwnerTreeHasEstatesOnly(const TRecordCardDescriptor& d);
// The register shows a tree at all.
bool OwnerHasTree(const TRecordCardDescriptor& d);

// The heading of a record's card and attachment windows from its current row: the room's
// CLIENT_ROOM_ADD, the estate's ROOM_TYPE_NAME, ROOM_TYPE_NAME + " " + EDIFICE_NAME of a
// building; without an owner the record's own CLIENT_ROOM_ADD where it has one (the rooms'
// cards). Empty for an inactive dataset.
QString OwnerHeading(const TRecordCardDescriptor& d, const zq::Dataset& record);

// The heading of a per-owner list from its owner's row: ROOM_ADD + ROOM_ID of a room, as
// OwnerHeading otherwise.
QString OwnerListHeading(const TRecordCardDescriptor& d, const zq::Dataset& owner);

// The current record has no owner yet: an empty ROOM_ID or ROOM_RECORD_ID, ROOM_TYPE_ID,
// EDIFICE_RECORD_ID (a column the dataset lacks counts as empty); never for none. And the
// refusal of its save.
bool OwnerMissing(const TRecordCardDescriptor& d, const zq::Dataset& record);
QString OwnerRequiredText(const TRecordCardDescriptor& d);
// An estate-owned record whose estate is no node of the tree (deleted, or never set): the
// outer join found no estate row for it, so the register lists it at the root alone. False
// for the other owner kinds and for an empty dataset.
bool OwnerEstateGone(const TRecordCardDescriptor& d, const zq::Dataset& record);
// The window name of the owner picker the register keeps for its cards; empty for none.
QString OwnerPickerName(const TRecordCardDescriptor& d);
