#pragma once

#include "platform/db/DataLink.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/UpdateSql.h"

#include <QByteArray>
#include <QList>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zq {

class Database;
namespace detail {
class Statement;
class RowStore;
}

enum class DatasetState { Inactive, Opening, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };

using Bookmark = quint64; // 0 is no bookmark
using DatasetEvent = std::function<void(Dataset&)>;
using UpdateErrorEvent = std::function<void(Dataset&, const DbError&, UpdateKind, UpdateAction&)>;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// An SQL query dataset held in memory: the rows of its select, a current row, the
// states inactive, opening, browse, edit and insert, and (with cached updates) the
// changes made since the last apply. Rows are stored packed, one buffer per row.
//
// Events are plain callables: a component that takes one over keeps the previous one
// and calls it. A Before* event refuses its operation by throwing (EAbort for silence).
class Dataset {
public:
    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // --- connection and statement
    void SetDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& DatabaseName() const { return databaseName_; }
    Database& Db() const; // throws DbError(NotFound) when the database is not open
    void SetSQL(const QString& sql) { sql_ = sql; }
    const QString& SQL() const { return sql_; }
    Params& GetParams() { return params_; }
    Param& ParamByName(const QString& name) { return params_.ParamByName(name); }
    bool ParamCheck = true;   // off: the text is taken as it stands, colons are text
    bool RequestLive = false; // kept for callers that set it; writes go through UpdateObject
    bool CachedUpdates = false;
    UpdateSql* UpdateObject = nullptr; // not owned
    // A cached modify or delete that changes no stored row throws DbError(RowChanged): the
    // row was changed or deleted by another user after it was read.
    bool CheckRowsAffected = false;
    // A modify of the plain form ("update T set C = :C, ... where ...") sends only the
    // columns whose values differ from the row as read, and only over a stored row whose
    // sent columns still hold the values as read: null and empty text alike, numbers by
    // value, dates by day. When another user changed one of them, DbError(RowChanged) is
    // thrown and nothing of the row is written. Columns named here are sent when they
    // differ but never compared: who changed the row last, and when. A modify text of any
    // other form runs as it stands.
    QStringList StampColumns;
    int Tag = 0;
    QString Name; // component name, for lookups by name

    // --- open and close
    void Open();
    void Close();
    // Runs a statement that returns no rows; returns the rows it changed.
    qint64 ExecSQL();
    bool Active() const { return state_ != DatasetState::Inactive && state_ != DatasetState::Opening; }
    void SetActive(bool on) { on ? Open() : Close(); }
    DatasetState State() const { return state_; }
    bool Editing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    bool Modified() const { return modified_; }
    // Counts the opens: a view told of a reset learns whether it shows other rows or the
    // same ones again.
    quint64 OpenCount() const { return opens_; }

    // --- fields
    int FieldCount() const { return int(order_.size()); }
    Field& FieldAt(int index) const { return *order_[index]; } // in field order
    Field* FindField(const QString& name) const;
    Field& FieldByName(const QString& name) const; // throws DbError(NotFound)
    QList<Field*> Fields() const { return QList<Field*>(order_.begin(), order_.end()); }

    // --- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecordCount() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    int RecNo() const { return rows_.empty() ? 0 : cur_ + 1; } // 1-based
    void SetRecNo(int recNo);
    int CurrentRow() const { return rows_.empty() ? -1 : cur_; }
    bool Locate(const QString& keyFields, const QList<Value>& values, LocateOptions options = {});

    // --- changes
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit when the row was modified, else cancels it.
    void CheckBrowseMode();
    // Writes the pending edit of the current row at once through `update`'s modify text,
    // narrowed as for a cached modify (see StampColumns). `alsoCompared` are compared even
    // when unchanged (the status the edit was allowed under); `unchecked` are sent but never
    // compared; with `compareSent` off only `alsoCompared` are. Throws DbError(RowChanged)
    // when the stored row is gone or changed, with nothing written; other errors pass on.
    // The edit stays pending: the caller posts it. False, with nothing sent, when the edit
    // cannot be narrowed (not in edit state, or a modify text of another form).
    bool WriteEdit(const UpdateSql& update, const QStringList& alsoCompared = {}, const QStringList& unchecked = {},
                   bool compareSent = true);

    // --- cached updates
    // Applies every cached change through UpdateObject in one transaction, in the order
    // the changes were made. On failure OnUpdateError may retry, skip or accept; a failure
    // left standing rolls the transaction back, keeps the cache and rethrows.
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;
    UpdateStatus GetUpdateStatus() const;
    // The current row's change was written by other means: it is never sent again.
    void MarkApplied();
    // Same for the most recent cached deletion.
    void MarkLastDeletionApplied();
    // Puts the most recent cached deletion back where the row stood and makes it current
    // (a delete whose table write failed). False when there is none.
    bool RevertLastDeletion();

    // --- bookmarks
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark b) const;
    void GotoBookmark(Bookmark b); // throws DbError(NotFound) for a row that is gone
    void FreeBookmark(Bookmark) {}

    // --- controls
    // Disabled controls hear nothing until the last EnableControls, which sends one Reset.
    // Meanwhile a view may go on reading the rows it shows as long as RowsAsShown holds.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    // False once, while the controls are disabled, rows were added or removed or the
    // dataset was closed, opened or its fields reordered: the links' row numbers and fields
    // may then name rows and fields that are gone. Moving between rows and changing values
    // keep it true.
    bool RowsAsShown() const { return !changedUnseen_; }
    void AddLink(DataLink* link);
    void RemoveLink(DataLink* link);

    // Cell access for views: row in [0, RecordCount()), field by FieldNo. The current row
    // in edit or insert state shows its edit buffer.
    Value CellValue(int row, int fieldNo) const;
    QString CellText(int row, const Field& field) const;

    // The exact total of a field over the rows as views show them, in units of 10^-8: each
    // non-null value as its CellText reads ("[+|-]digits[.digits]", anything else 0),
    // rounded half away from zero to eight decimals. Number fields are totalled while the
    // rows are read and kept as rows change, so asking costs nothing; any other field is
    // totalled at its first call and kept from then on. False (and *units untouched) when
    // some value is not a number this total is sure of (separators, exponents, characters
    // beyond ASCII, 18 integer digits or more): the caller then reads the texts itself.
    bool ColumnTotal(int fieldNo, __int128* units) const;

    // --- events
    DatasetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DatasetEvent BeforeInsert, AfterInsert, OnNewRecord;
    DatasetEvent BeforeEdit, AfterEdit;
    DatasetEvent BeforePost, AfterPost;
    DatasetEvent BeforeCancel, AfterCancel;
    DatasetEvent BeforeDelete, AfterDelete;
    DatasetEvent BeforeScroll, AfterScroll;
    UpdateErrorEvent OnUpdateError;

    // Called by the database when it goes away.
    void DetachDatabase();

private:
    friend class Field;
    struct Row {
        quint64 id = 0;
        QByteArray data;
        QByteArray old; // the stored row, kept for a modified row
        UpdateStatus change = UpdateStatus::Unmodified;
        quint64 seq = 0;
    };
    struct Deleted {
        Row row;           // as stored: what the delete statement is keyed by
        int index;
        QByteArray edited; // the row's unapplied edit, kept for a revert
    };

    struct UpdatePlan;
    UpdatePlan& planFor(UpdateKind kind);
    std::unique_ptr<UpdatePlan> makePlan(const QString& text);
    void bindPlan(UpdatePlan& plan, const QByteArray& now, const QByteArray& old);
    // A modify narrowed to the columns that changed; false when the text is not plain.
    struct Narrowed;
    Narrowed* narrowedFor(const UpdateSql& u);
    bool writeNarrowed(const UpdateSql& u, const QByteArray& now, const QByteArray& old, const QStringList& alsoCompared,
                       const QStringList& unchecked, bool compareSent);
    // Column totals: what a packed row adds (sign 1) or takes away (sign -1).
    void countRow(const QByteArray& data, int sign) const;
    void recountTotals();
    void clearTotals();
    Value fieldValue(int fieldNo) const;
    Value oldFieldValue(int fieldNo) const;
    void setFieldValue(Field& f, const Value& v);
    void requireActive() const;
    void requireBrowse(const char* what);
    void notify(DataChange c, int row = -1);
    // Called before the rows or fields change: while the controls are disabled the links
    // are told once that they will not hear of it.
    void aboutToChangeUnseen();
    void scrollTo(int index);
    void beginInsert(int at);
    void applyChange(UpdateKind kind, const QByteArray& now, const QByteArray& old);
    void buildFields(detail::Statement& st);
    QString fieldText(const Field& f, const Value& v) const;
    void registerWithDb();

    QString databaseName_ = QStringLiteral("ZQRoomDataBase");
    Database* db_ = nullptr;
    QString sql_;
    Params params_;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_; // by FieldNo
    QHash<QString, Field*> byName_;              // by upper-case name, the first of a name
    std::vector<Field*> order_;                  // field order
    std::vector<Row> rows_;
    // Where the rows an open read keep their bytes (rows changed since own theirs); it is
    // cleared only with rows_ and deleted_.
    std::unique_ptr<detail::RowStore> store_;
    std::vector<Deleted> deleted_;
    int cur_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<Value> edit_; // the row being edited or inserted, unpacked until it is posted
    struct Total {
        bool kept = false;
        __int128 units = 0;
        int unsure = 0; // values the total could not read
    };
    mutable std::vector<Total> totals_; // by FieldNo
    std::unique_ptr<UpdatePlan> plans_[3]; // by UpdateKind
    std::vector<std::unique_ptr<Narrowed>> narrowed_; // by update object, a few
    bool applying_ = false; // within ApplyUpdates: the plans keep their statements
    bool modified_ = false;
    quint64 nextId_ = 1;
    quint64 nextSeq_ = 1;
    int disabled_ = 0;
    bool changedUnseen_ = false;
    quint64 opens_ = 0;
    QList<DataLink*> links_;
};

// Keeps a dataset's controls off for a scope, e.g. while a print window walks its rows.
class ControlsOff {
public:
    explicit ControlsOff(Dataset& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsOff() { ds_.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    Dataset& ds_;
};

} // namespace zq
