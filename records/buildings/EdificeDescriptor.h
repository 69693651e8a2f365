#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The buildings of the estates on the record-card engine: ZQ_EDIFICE_TABLE, one row per
// building of an estate (ROOM_TYPE_ID), named by EDIFICE_NAME (slot 1, unique within its
// estate), with the note in slot 33, four date, twelve text and eight number columns, the
// status, the off-slot order number EDIFICE_ORDER, and its documents ("U" rows of
// ZQ_EDIFICE_MASTER_FILE_TABLE) and pictures ("I" rows of ZQ_EDIFICE_MASTER_PICTURE_TABLE).
// The title is the setting "维修工程" (EdificeTitle). The module has no register of its own:
// the maintenance-works window hosts its windows (records/buildings/EdificeHost.h).
const TRecordCardDescriptor& EdificeDescriptor();

// What the building and the project descriptors share: the catalogue of a 33-slot card
// named by a short name: the standard one on the descriptor's prefix, key, note and
// date-time pairs, with the name's type-table widths 20 / 13 (those of a short name, not of
// the wider column).
std::vector<TRecordCardKind> NameKeyCatalogue(const TRecordCardDescriptor& d, const QString& pickTablePattern, int dateColumns,
                                              int numberColumns);
