#pragma once

#include "core/ColumnRules.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QWidget;
class TModulePicker;
class TZQTreeView;
class TZQQuery;
struct TUserRights;

namespace zq {
class Database;
class Dataset;
}

// What the register, the lists, the statistics and the card of a record-card module share:
// the column rules built from the field table, the statements, and the actions that write
// (verify, delete with attachments). Main thread only; database errors throw unless a
// function says otherwise.

// The rules a list window hands to its query, grid and find dialog, the print columns and
// the sort options, as built from the field table.
struct TRecordCardColumns {
    TFieldsDataArray Rules;     // query and grid
    TFieldsDataArray FindRules; // the find dialog: the record columns, also on the statistics
    TPrintFieldsArray PrintFields;
    QStringList SortCaptions;
    QStringList SortExpressions; // parallel to SortCaptions, written after " ORDER BY "
    QString KeyCaption;          // the key's caption ("报修编号"); empty without a key row
};

// The column rules of one kind of list from the field-table rows (in slot order). The room
// columns take the captions of the room field table (DisplayNameOf). Fills the module's
// caption table on the way.
TRecordCardColumns BuildRecordCardColumns(const TRecordCardDescriptor& d, const std::vector<TRecordCardFieldRow>& rows,
                                          TRecordListKind kind);
// The same on any database (the installer's), the room captions read there; leaves the
// module's caption table alone.
TRecordCardColumns BuildRecordCardColumns(zq::Database& db, const TRecordCardDescriptor& d,
                                          const std::vector<TRecordCardFieldRow>& rows, TRecordListKind kind);
// Puts the fields of an open dataset in the order of the rules that show them.
void OrderFieldsByRules(zq::Dataset& ds, const TFieldsDataArray& rules);
// The rows of an open field-table query, from its first row, leaving it on its last.
std::vector<TRecordCardFieldRow> FieldRowsOf(zq::Dataset& fieldQuery);

// The caption of a room column from SYS_ROOM_FIELD_TABLE ("SELECT  *  FROM
// SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"); `fallback` when the room field table has no
// row for it.
QString DisplayNameOf(const QString& roomColumn, const QString& fallback);
QString DisplayNameOf(zq::Database& db, const QString& roomColumn, const QString& fallback);

// The module's caption table: each column's caption as the field table last gave it, for
// the card's pick lists and the print forms. Lives for the process.
QHash<QString, QString>& RecordCardCaptions(const TRecordCardDescriptor& d);
void StoreDisplayNames(const TRecordCardDescriptor& d, const QString& column, const QString& caption);

// The process-wide flags that tell a module's open windows that every saved grid layout
// was thrown away ("设置" changed the field table): a window closing while its flag is up
// lowers it and deletes its grid's layouts instead of saving them.
struct TLayoutResetFlags {
    bool Lists = false;    // read by the lists and the statistics window
    bool Register = false; // read by the register
};
TLayoutResetFlags& LayoutResetFlags(const TRecordCardDescriptor& d);

// --- statements. The conditions are the find dialog's and the tree's (their values
// quoted there); record ids are quoted here. Each statement adds the calculated text
// columns: CLIENT_ROOM_ADD (ROOM_ADD + ROOM_ID + " " + CLIENT_NAME) and one per
// date-time pair (date text, `dateTimeGap`, time text).
QString RecordSelect(const TRecordCardDescriptor& d, TRecordListKind kind, const QString& findCondition,
                     const QString& nodeCondition, const QString& roomRecordId, const QString& orderText);
// The condition of the list opened from a statistics row: the window's find and node
// conditions joined by " AND ", then the room.
QString StatisticsListCondition(const QString& findCondition, const QString& nodeCondition, const QString& roomRecordId);

// Sets the query up on the module's main table: table name and update object (every
// column, keyed by the record id), the status guard (rows other than "未审核" are
// refused; edits are written only over the status as loaded), the calculated text
// columns kept up to date while a row is edited. Call before the first open.
void PrepareRecordQuery(TZQQuery& query, const TRecordCardDescriptor& d, TRecordListKind kind);
// The uniqueness rules of a window: the key's (as the descriptor's KeyUniqueness says, with
// the key's caption, the refusal worded by the kind of window, and the numbering flag:
// regenerate a taken generated number) and the record id's ("纪录编号重复").
TCheckDataArray RecordCheckRules(const TRecordCardDescriptor& d, const QString& keyCaption, bool numbering,
                                 TRecordListKind kind = TRecordListKind::Register);
// The insert and edit rules of a new record: record id (prefix by list and numbering),
// CREATE_NAME, CREATE_DATE, STATUS "未审核", and with numbering the key ("Y").
TInsertDataArray RecordInsertRules(const TRecordCardDescriptor& d, TRecordListKind kind, bool numbering);
TEditDataArray RecordEditRules();
// An insert rule of kind "A": the field takes the value.
TInsertData FixedValueRule(const QString& field, const QString& value);

// Writes the module's default rows into an empty field table (the first window of the
// module to open does), their sort marks only with `markSortable` (the register's; the
// lists and the statistics leave them empty); false when the table had rows.
bool SeedRecordFieldTable(const TRecordCardDescriptor& d, bool markSortable = true);

// An order text (" ORDER BY …") with its date columns (the module's date columns and the
// date-time pairs' dates, with or without an alias, ascending or descending) told to put
// empty dates last, as both backends then do; with `sums` (the statistics' order) its number
// columns, which name the rooms' sums there, likewise. Any other text comes back as it was.
QString EmptyDatesLast(const TRecordCardDescriptor& d, const QString& orderText, bool sums = false);
// The order of a new search or window: an empty `orderText` asks "排序方式选择" where the
// columns offer more than one sort, and is `defaultOrder` when still empty (the choice
// declined). True when the question was asked.
bool AskRecordOrder(const TRecordCardColumns& columns, QString& orderText, const QString& defaultOrder);
// Readies a tree of the region table for the module's records (not built): the root "G001"
// under `rootCaption`, every region for room owners, the estates alone (no expand marks
// below them) for estate and building owners, hidden without an owner; its own expansion
// handling hooked.
void PrepareRecordTree(TZQTreeView& tree, const TRecordCardDescriptor& d, const QString& rootCaption);
// The root condition of a tree over rooms (B) that shows every region's records only to
// an administrator or a holder of CURRENCY_RIGHT: empty for them, a code no region has for
// anyone else.
QString WholeTreeCondition(const TUserRights& rights);

// --- actions on the current row of a record query

// The stored status of the current record; `found` false when the row is gone or cannot
// be read.
QString StoredStatus(const TRecordCardDescriptor& d, TZQQuery& query, bool* found = nullptr);

// "审核" on a stored record the query browses (while it adds or edits a record nothing is
// asked or written): the status picker with "未审核" and "已审核", then, for a different choice (and,
// with `reReadFirst`, a stored status still the loaded one), one conditional write of the
// status with the verifier. Another user's change since the row
// was read is refused with "该记录的状态已经被其他用户审核成 " + stored status +
// "，请重新打开窗口刷新数据后再审核" and nothing is written. True when a status was written.
bool VerifyRecord(const TRecordCardDescriptor& d, TZQQuery& query, bool reReadFirst);

// Deletes the current record after the query's confirmation, with its document and
// picture rows in the same transaction; the stored files go after the commit. A failed
// attachment delete shows "该" + title + "的电子文档记录删除过程发生错误" and keeps
// everything. True when the record was deleted.
bool DeleteRecordWithAttachments(const TRecordCardDescriptor& d, TZQQuery& query);

// The owner of a master-detail print: its statement ("M,RoomForm.Query"), its print fields
// and the heading line of the spreadsheet export.
struct TRecordPrintMaster {
    QString Statement;
    TPrintFieldsArray Fields;
    QString HeadingLine;
};
// The print template window over the query: caption "设置" + title + "报表(报表模版)", the
// print columns, key `printKey`; the lists name the module's template table, the registers
// the database folder. With `master`: the master-detail kind, "设置" + title +
// "报表(主从报表模版)", the owner's fields as the master and the columns as the detail. The
// query's controls are disabled while it is open.
// Where a template's rows come from without a master: the band alias of the print columns
// and the window's dataset that fills it ("M" and its "Query" by default).
struct TRecordPrintSource {
    QString Alias = QStringLiteral("M");
    QString Component = QStringLiteral("Query");
};
void OpenRecordPrint(const TRecordCardDescriptor& d, TZQQuery& query, const TPrintFieldsArray& columns,
                     const QString& printKey, bool templatesInTable, QWidget* owner,
                     const TRecordPrintMaster* master = nullptr, const TRecordPrintSource& source = {});

// The document or picture list of the current record: "没有" + title + "记录,不能有" + title +
// "电子文档" (pictures "图片资料") on an empty query; else the list with the record id, the key,
// CLIENT_ROOM_ADD and the rights, height fixed to 360, modal.
// A store whose options name a walking header column walks the query (its list's OwnerDataSet).
void OpenRecordAttachments(const TRecordCardDescriptor& d, TZQQuery& query, bool pictures, const TUserRights& rights,
                           const QString& keyCaption, QWidget* owner);

// A picker of the window registry by its name, whether a tree or a row picker; null when
// none is registered under it.
std::unique_ptr<TModulePicker> CreateRecordPicker(const QString& name, QWidget* owner);

// The read-only room card of the current row ("ShowRoomForm"), modal; nothing on an empty
// query or when no room card is registered.
void ShowRoomCard(zq::Dataset& query, QWidget* owner);
bool RoomCardAvailable();

// "设置": refused for non-administrators with "只有系统管理员才能设置"; else the field set-up
// window on `fieldQuery`. True when it reported a change; the caller then rebuilds.
bool RunFieldSetup(const TRecordCardDescriptor& d, zq::Dataset& fieldQuery, QWidget* owner);
// After a change through "设置": every user's saved layout of the module's windows goes
// (each per-user layout table emptied of the module's windows) and the reset flags are
// raised (`fromOwnerList` also the register's).
void DropModuleLayouts(const TRecordCardDescriptor& d, bool fromOwnerList);

// The panel "正在处理数据......" laid over a grid while it is rebuilt (its columns after a
// field set-up): shown and painted at once, gone with the object. Its object name is
// "PanelShow".
class TBusyPanel {
public:
    explicit TBusyPanel(QWidget* grid);
    ~TBusyPanel();
    TBusyPanel(const TBusyPanel&) = delete;
    TBusyPanel& operator=(const TBusyPanel&) = delete;

private:
    QLabel* panel_ = nullptr;
};
