#pragma once

#include "core/ColumnRules.h"

#include <QStringList>

#include <utility>
#include <vector>

// What the room register offers a template, in its order: the status and addresses, the
// room columns of the field table (name and caption, in the table's order), the balance,
// the note (master only) and the audit columns; alias "M", the register's query.
std::vector<TPrintFields> RoomRegisterPrintFields(const std::vector<std::pair<QString, QString>>& roomColumns);

// The room a master-and-lines template shows above its lines ("M,RoomForm.Query"): its
// place, number and occupant, under the captions the field table gives them.
std::vector<TPrintFields> RoomHeadPrintFields();
