#pragma once

#include "core/ColumnRules.h"
#include "core/GridHooks.h"
#include "core/StoredRowDelete.h"
#include "core/TSqlType.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class TZQDataSource;

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// A key condition of the current row: "COL = :K1 AND ..." with its bound values.
struct KeyCondition {
    QString text;
    zq::Params params;
    bool isEmpty() const { return text.isEmpty(); }
};

// The dataset behind every table window. Windows drive it through the form operations
// (OpenWithHooks, AppendRecord, EditRecord, SaveRecord, CancelRecord, DeleteRecord,
// VerifyRecord), never through Append/Edit/Post/Delete directly. A refusal shows one
// hint box and ends the operation with zq::EAbort.
class TZQQuery : public zq::Dataset {
public:
    explicit TZQQuery(QWidget* owner = nullptr);
    ~TZQQuery() override;

    // --- published
    void SetTableName(const QString& name); // also sets "SELECT  *  FROM  name" on a change
    const QString& TableName() const { return tableName_; }
    bool Loading = false; // while set, SetTableName only stores the name
    TTableType TableType = ttDefault;
    QString ActiveControl;
    TSqlType SqlType = urStandard;
    QColor ColorOnFocus;
    bool ActiveStatus = false;
    void SetStatusEditValue(const QString& status);    // adds to the edit list
    void SetStatusEditEndValue(const QString& status); // adds to the end list
    TZQQuery* QyMaster = nullptr;
    TZQQuery* QyDetail = nullptr;
    QString KeyValue;
    QString DetailTable;
    TZQDBGridHooks* DBGride = nullptr;
    TZQNDBGridHooks* DBNGride = nullptr;
    QString DetailDError;
    TZQDataSource* ZQDS = nullptr;
    QString StatusMsg;
    bool UpDateTable = false;
    bool NotEdit = false;

    // --- public settings
    QString UserName;
    QString WorkDate;
    QString WorkMonth; // "YYYYMM"
    QString DayStamp;  // "YYYYMMDD"
    bool SkipChecks = false;
    bool InternalAppend = false;
    bool NoConfirm = false;
    bool NoApply = false;
    bool CachedApply = false;
    bool AutoInsert = true;
    bool AppendIfMissing = false;
    bool Saved = false;
    bool InPost = false;
    // The field that names the stored row whatever else another workstation changes in it
    // (a room's ROOM_RECORD_ID, whose region node is part of the key as read). A refused
    // write or delete that finds no row under the key as read looks the row up by it alone,
    // so that a row another workstation moved is told from one it deleted; empty: by the key.
    QString RecordIdField;
    // Set by a BeforeDelete that removed the stored row itself, by a statement of its own
    // conditions that removed exactly that row (DeleteStoredRow): the delete then sends no
    // statement of its own for it. One-shot, cleared by DeleteRecord.
    bool StoredRowDeleted = false;
    // A batch that tells the clerk of its refused rows itself: a delete refused because its
    // row changed or went shows nothing (LastDeleteRefusal holds the text).
    bool QuietDelete = false;
    // What the last DeleteRecord told of its stored row (changed, deleted, status changed
    // meanwhile); empty when it was not refused for it.
    QString LastDeleteRefusal;
    // The local time of time-stamp identifiers; tests replace it.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Set by a batch that knows which stamps are taken: the time-stamp insert rules take
    // the free stamp from `at` on from it instead of looking in the table.
    std::function<QString(const TInsertData& rule, const QDateTime& at)> FreeStamp;

    QWidget* Owner() const { return owner_; }
    zq::UpdateSql& ShadowUpdate() { return *shadowUpdate_; }
    zq::Dataset& ShadowQuery() { return *shadowQuery_; }
    const QStringList& OldValues() const { return oldValues_; }

    // --- column rules
    void SetFieldsData(TFieldsDataArray rules) { fieldsData_ = std::move(rules); }
    void SetCheckData(TCheckDataArray rules) { checkData_ = std::move(rules); }
    void SetInsertData(TInsertDataArray rules) { insertData_ = std::move(rules); }
    // The columns the edit rules stamp (who edited, when) are written with an edit but never
    // compared with what another workstation stored.
    void SetEditData(TEditDataArray rules);
    const TFieldsDataArray& FieldsData() const { return fieldsData_; }
    const TCheckDataArray& CheckData() const { return checkData_; }
    const TInsertDataArray& InsertData() const { return insertData_; }

    // --- form operations
    void OpenWithHooks();
    void CloseQuery();
    void AppendRecord();
    void EditRecord();
    void SaveRecord();
    void CancelRecord();
    // Every way out clears SkipChecks, NoApply, InternalAppend and NoConfirm, a refused
    // or declined delete included. Unless NoApply: BeforeDelete, the detail rows and the
    // row go in one transaction, which commits only when the row's own statement removed
    // exactly the stored row; otherwise everything rolls back, the clerk reads that another
    // user changed or deleted it, and, once no transaction of the caller's is open, the
    // rows are read again (a caller's transaction leaves that to the caller).
    void DeleteRecord();
    // A delete refused for what is stored now, decided inside the delete's transaction (a
    // BeforeDelete that finds the row's status changed, or gone): tells `text` unless
    // QuietDelete, marks the rows to be read again once the transaction is over, aborts.
    [[noreturn]] void RefuseDelete(const QString& text);
    // What DeleteRecord asks before it writes: the status guards and, unless NoConfirm,
    // "请确认是否删除"; aborts when refused or declined. A caller that deletes inside a
    // transaction of its own runs it before that transaction opens, then DeleteRecord with
    // NoConfirm set inside it, so that no question waits while the transaction is open.
    void ConfirmDelete();
    // A delete whose BeforeDelete writes rows of its own: asked first, then DeleteRecord with
    // NoConfirm in one transaction of the query's database, its refusals told after it.
    // True when it committed.
    bool DeleteInOneTransaction();

    // A status change of the current row, written only when the stored STATUS still equals
    // the status as loaded (one conditional UPDATE): no module writes a status over another
    // workstation's. It bypasses the status guard and validation.
    struct StatusChange {
        QString status;
        bool verifier = true;                  // also VERIFY_NAME = UserName, VERIFY_DATE = WorkDate
        QList<QPair<QString, QString>> fields; // further columns written with it, as text
        bool quiet = false;                    // the caller shows its own refusal text
    };
    struct StatusResult {
        bool written = false;
        QString stored; // the status stored now, re-read after a refusal; empty when the row is gone
    };
    // Refused (the row was changed or deleted meanwhile): nothing is written, the row keeps
    // its loaded values and, unless `quiet`, the user reads that another user changed it
    // (or deleted it) and is asked to refresh.
    StatusResult ChangeStatus(const StatusChange& change);
    // ChangeStatus with the verifier; true when the row was saved.
    bool VerifyRecord(const QString& status);

    void FocusField(const QString& fieldName);
    void FocusActiveControl();
    void HighlightActiveControl();
    void SyncGridsEnabled();

    // --- column rules on the fields
    void ApplyGridLayout();
    void ApplyFieldsData();

    // --- insert defaults and document numbers
    // Applies every insert rule; false at the first that fails (after one message).
    bool ApplyInsertData();
    // Applies, regenerating, the rules of that field until one succeeds.
    bool ApplyInsertRuleFor(const QString& fieldName);
    bool ApplyInsertRule(int index, bool regenerating);
    bool HasField(const QString& name) const;

    // --- validation and generated change statements
    bool ValidateRecord();
    // What the last ValidateRecord refused: the field of the rule and its message (both
    // empty after one that passed).
    struct Refusal {
        QString field;
        QString message;
    };
    Refusal LastRefusal;
    // The check statement of entry `index` (empty: skip the check) and whether any of its
    // values changed.
    struct CheckStatement {
        QString sql;
        zq::Params params;
        bool changed = false;
    };
    CheckStatement BuildCheckCondition(int index);
    KeyCondition BuildChangeSql();
    // Writes the current row. An edit sends only the columns the clerk changed, and is
    // refused ("数据已被其它用户修改…", nothing written) when another workstation changed
    // one of them since the row was read, or, under the status guard, its status.
    bool ApplyChangeSql(const KeyCondition& key, bool editing);
    // Deletes the stored row by the key as read; exactly that one row, or refused
    // (RefuseDelete) as changed or deleted by another user. A database error shows
    // "数据删除过程发生错误" and aborts.
    bool ExecDeleteSql(const KeyCondition& key);

    // The status guard of a row: true when a row of that status may not be changed.
    bool StatusBlocks(const QString& status, QString* endEntry = nullptr) const;

private:
    enum class GuardOp { Edit, Delete, Insert };
    void installHooks();
    void guardOwn(GuardOp op);
    void guardMaster(GuardOp op);
    void onBeforeInsert(zq::Dataset& ds);
    void onBeforeEdit(zq::Dataset& ds);
    void onBeforePost(zq::Dataset& ds);
    void onAfterScroll(zq::Dataset& ds);
    void onUpdateError(zq::Dataset& ds, const zq::DbError& e, zq::UpdateKind kind, zq::UpdateAction& action);
    void refreshFooter();
    void afterWrite();
    // The clerk's text for a write of the record the database refused, naming the field
    // and its width, the NUL or the read-only file; empty when none of those.
    QString refusedWriteText(const std::exception& e);
    void fillOldValues();
    void deleteDetailRows(const QString& detailKey);
    void deleteFromDataset();
    // After a refused delete: the rows as stored now, the clerk kept on the same record
    // where it is still listed. Nothing while a transaction of the caller's is open, a row
    // is being edited or changes wait in the cache.
    void readRowsAgain();
    // The stored row the delete is meant for: by RecordIdField as loaded, else by the key.
    TStoredRow storedRow(const KeyCondition& key) const;
    // Holds the stored row of the delete until the transaction ends (PostgreSQL; SQLite's
    // write transaction holds every row already).
    void holdStoredRow(const KeyCondition& key);
    // A delete through the update object that removed no row: changed or deleted.
    [[noreturn]] void refuseStale(const KeyCondition& key);
    QString nextNumber(int index, bool* failed);
    QString freeTimeStamp(const TInsertData& rule);
    bool stampTaken(const TInsertData& rule, const QString& stamp);
    QString nextFreeStamp(const TInsertData& rule, QDateTime from);
    // Moves each time stamp ("T") another row holds past it to the next free one (only the
    // rule of `onlyField` when one is named); true when one moved.
    bool advanceTakenStamps(const QString& onlyField = {});
    bool numberTaken(const TInsertData& rule);
    bool redrawTakenNumbers(bool* reported);
    bool regenerates(const QString& fieldName) const;
    bool statusConditional() const;
    QString loadedStatus() const;
    // The row as stored now, found by RecordIdField's value as read when it is set, else by
    // `key`.
    KeyCondition storedRowKey(const KeyCondition& key) const;
    QString storedStatus(const KeyCondition& key, bool* exists);
    bool refuseChanged(const KeyCondition& key);
    // The edit written by its changed columns; nullopt when its update text is not of the
    // plain form (it is then written as it stands).
    std::optional<bool> writeEdit(const KeyCondition& key);
    void setActiveColor(bool on);
    bool runCheck(const CheckStatement& st, int* rows, zq::ResultRows* found);
    void focusCheck(const TCheckData& c);
    // After a unique index refused a write: the message of the unique check that now finds
    // its value taken; false when none does.
    bool takenUniqueReported();

    QPointer<QWidget> owner_;
    QString tableName_;
    std::optional<QStringList> editList_;
    std::optional<QStringList> endList_;
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
    std::unique_ptr<zq::UpdateSql> shadowUpdate_;
    std::unique_ptr<zq::Dataset> shadowQuery_;
    QStringList oldValues_;
    QStringList savedOrder_; // the user's saved column order, applied after each open
    QString confirmedCheck_;
    bool ruleReported_ = false; // the failing insert rule has shown its own message
    bool statusWrite_ = false;  // a ChangeStatus is saving
    bool statusQuiet_ = false;
    std::optional<QString> statusStored_; // what a refused status write found stored
    bool hooked_ = false;
    bool staleRows_ = false; // a delete was refused for what is stored now
    bool opening_ = false;
    zq::DatasetEvent windowBeforeInsert_, windowBeforeEdit_, windowAfterOpen_, windowAfterScroll_, windowBeforePost_;
    zq::UpdateErrorEvent windowUpdateError_;
};
