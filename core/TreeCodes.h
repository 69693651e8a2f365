#pragma once

#include "core/ProgramTitles.h"

#include <QString>

// Tree codes of the region, department and charge-category trees: the root is "G001";
// a node at level n below it has a code of 3 × n characters beginning with its parent's.

// The subtree condition of a node, to append after "WHERE" or "AND":
// " SUBSTRING([alias.]ROOM_TYPE_ID FROM 1  FOR  3n) = 'code'", the code quoted with inner
// quotes doubled. Level 0 or less (the root) gives empty text: the whole tree.
QString RoomTypeChildCondition(const QString& code, int level, const QString& alias);
// The department form reads "COMPANY_ID FROM  1  FOR  " with an alias.
QString CompanyChildCondition(const QString& code, int level, const QString& alias);
QString ChargeTypeChildCondition(const QString& code, int level, const QString& alias);
// RoomTypeChildCondition at the level the code's length gives; the root "G001" gives
// empty text.
QString RoomTypeCodeCondition(const QString& code, const QString& alias);

// Names from the first level below the root down to the node: regions and departments
// joined directly, charge categories with "-". A missing node gives empty text; a missing
// parent ends the path there. Database errors throw.
QString RoomTypeNamePath(const QString& code);
QString CompanyNamePath(const QString& code);
QString ChargeTypeNamePath(const QString& code);
// The ORDER_ID of each level, zero-padded to 3 digits: 011002.
QString RoomTypeOrderPath(const QString& code);

// The PROGRAM_NAME of SYS_PROGRAM_TABLE for the group and program (number texts), cut
// before the first occurrence of the suffix; empty text for a missing row.
QString GetProgramName(const QString& group, const QString& program, const QString& suffix);
// SetProgramName, which writes such names and announces them: core/ProgramTitles.h.
// `name` cut before the first occurrence of `suffix` (an empty suffix cuts nothing).
QString CutProgramSuffix(const QString& name, const QString& suffix);

// The find kind of a field type name: "String" "C", "Integer" and "Float" "N", "Date"
// "D", anything else "C".
QString FieldTypeToFindType(const QString& typeName);
