#pragma once

#include "core/ColumnRules.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QString>

#include <vector>

class TFindFormDialog;

namespace zq {
class Dataset;
}

namespace roomboard {

// The column rules the board's windows build from the room field table.

// The rows of the open field-table query (SYS_ROOM_FIELD_TABLE in slot order) that name a
// room column (a column of the card's catalogue, or the balance CLIENT_PAY_SURPLUS), their
// names upper case; a row naming anything else is left out, as its name would enter the
// statements. Their captions become the run's room-field captions.
std::vector<TRecordCardFieldRow> RoomColumnRows(zq::Dataset& fieldQuery);

// One rule of a field-table row: its column, caption, display width, kind by its type and
// search kind; number columns summed in the footer.
TFieldsData RoomColumnRule(const TRecordCardFieldRow& row);

// A rule of a fixed column: caption, kind ("C", "N", "D") and search kind.
TFieldsData FixedColumnRule(const char* field, const char* caption, const char* kind, const char* findKind);

// The rules of audit columns ("CREATE_NAME" "建档人员", "CREATE_DATE" "建档日期",
// "EDIT_NAME", "EDIT_DATE", "VERIFY_NAME", "VERIFY_DATE"), in the order given, each with
// its search kind and the alias.
std::vector<TFieldsData> AuditColumnRules(const std::vector<const char*>& fields, const QString& alias = {});
// The audit columns in the order of the board and the room card.
inline const std::vector<const char*> AuditColumns = {"CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                                                      "EDIT_DATE",   "VERIFY_NAME", "VERIFY_DATE"};

// Prepares the search of a room window: its caption, colours, the all-data choice and the
// pick lists of the room text columns.
void SetUpRoomSearch(TFindFormDialog& dialog);

// The rules of the board's search and of the list of a status's rooms: "物业位置" (width
// 30, counted in the footer), "物业地址", one per row, "收费余额" and the six audit columns;
// no table alias, so that a search condition fits every room statement as it stands.
TFieldsDataArray BoardFindRules(const std::vector<TRecordCardFieldRow>& rows);

// The list of a status's rooms (its grid and its print, and the default template of its
// catalogue key): the board's search rules with "物业地址" not shown; it prints every rule's
// column, "备注" after the balance, alias "M"; and sums the columns named "_NUMBER".
TFieldsDataArray RoomDetailRules(const std::vector<TRecordCardFieldRow>& rows);
TPrintFieldsArray RoomDetailPrintFields(const TFieldsDataArray& rules);
QStringList RoomDetailFootedFields(const TPrintFieldsArray& fields);

} // namespace roomboard
