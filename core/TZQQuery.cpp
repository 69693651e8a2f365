/*
 * A dataset for one window that surrounds insert, edit, save and delete with status guards,
 * automatic values and its own SQL writes. OpenWithHooks puts this class's handlers in front of
 * the window's, so the guards run from the dataset's own before-events as well as from the form
 * operations. A refusal shows its message and then calls zq::Abort, so callers must expect to be
 * unwound. The values remembered before a change identify the stored row when the change is
 * written. SkipChecks, NoApply and InternalAppend are set for one operation and cleared when a
 * save, cancel or delete ends.
 */
#include "core/TZQQuery.h"

#include "core/MessageBoxes.h"
#include "core/RefusedWrite.h"
#include "core/SaveTexts.h"
#include "core/OneTransaction.h"
#include "core/TZQDataSource.h"
#include "platform/db/Database.h"

#include <QScopedValueRollback>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {

const QString kStatusField = QStringLiteral("STATUS");

// Widgets of the owner window in creation order.
QList<QWidget*> ownerWidgets(QWidget* owner)
{
    if (!owner) return {};
    return owner->findChildren<QWidget*>();
}

} // namespace

TZQQuery::TZQQuery(QWidget* owner)
    : owner_(owner), shadowUpdate_(std::make_unique<zq::UpdateSql>()), shadowQuery_(std::make_unique<zq::Dataset>())
{
    // The shadow dataset only borrows its update object through a plain pointer; this class owns
    // both.
    shadowQuery_->CachedUpdates = true;
    shadowQuery_->RequestLive = true;
    shadowQuery_->ParamCheck = true;
    shadowQuery_->UpdateObject = shadowUpdate_.get();
    // The one row was just read: a write that changes nothing found it changed or gone.
    shadowQuery_->CheckRowsAffected = true;
}

TZQQuery::~TZQQuery() = default;

void TZQQuery::SetTableName(const QString& name)
{
    // While Loading is set, only the name is stored and the SQL stays as it is. Setting the same
    // name again also keeps a statement that was assigned separately.
    if (!Loading && name != tableName_) SetSQL(QStringLiteral("SELECT  *  FROM  ") + name);
    tableName_ = name;
}

void TZQQuery::SetEditData(TEditDataArray rules)
{
    editData_ = std::move(rules);
    // Rebuilt from scratch, so columns of earlier rules do not linger when the rules are replaced
    // or removed.
    StampColumns.clear();
    if (editData_)
        for (const TEditData& e : *editData_) StampColumns << e.FieldName;
}

void TZQQuery::SetStatusEditValue(const QString& status)
{
    // The list comes into being with its first value, because StatusBlocks treats a missing list
    // as no restriction but an existing one as the full set of editable statuses.
    if (!editList_) editList_.emplace();
    editList_->append(status);
}

void TZQQuery::SetStatusEditEndValue(const QString& status)
{
    if (!endList_) endList_.emplace();
    endList_->append(status);
}

// Demands the exact spelling: a field that FindField returns under a differently written name
// counts as missing.
bool TZQQuery::HasField(const QString& name) const
{
    const zq::Field* f = FindField(name);
    return f && f->FieldName() == name;
}

void TZQQuery::setActiveColor(bool on)
{
    if (ZQDS) ZQDS->ActiveColor = on;
}

// ---------------------------------------------------------------- status guard

bool TZQQuery::StatusBlocks(const QString& status, QString* endEntry) const
{
    // A blank status never blocks. If an end list exists it decides alone: with the end list {A},
    // A blocks and B does not, whatever the edit list says. Without one, the edit list names what
    // may be changed: with {A}, B blocks. Values are compared exactly, without trimming. Only a
    // match in the end list fills endEntry.
    if (status.trimmed().isEmpty()) return false;
    if (endList_) {
        for (const QString& e : *endList_) {
            if (e == status) {
                if (endEntry) *endEntry = e;
                return true;
            }
        }
        return false;
    }
    if (editList_) return !editList_->contains(status);
    return false;
}

// Refuses the operation when this row's own status blocks it. An empty dataset or a missing STATUS
// field passes. The abort unwinds out of the before-event, so the row never enters editing.
void TZQQuery::guardOwn(GuardOp op)
{
    if (IsEmpty()) return;
    const zq::Field* f = FindField(kStatusField);
    const QString s = f ? f->AsString() : QString();
    if (!StatusBlocks(s)) return;
    const QString open = QStringLiteral("状态为： “ ");
    if (op == GuardOp::Edit)
        ShowHintBox(open + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
    else if (endList_)
        ShowHintBox(QStringLiteral("状态为：  “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
    else
        ShowHintBox(open + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
    zq::Abort();
}

// Applies the master's status and status lists to an operation on this detail query; only the
// wording, StatusMsg, comes from the detail.
void TZQQuery::guardMaster(GuardOp op)
{
    TZQQuery* m = QyMaster;
    if (!m) return;
    // An insert needs a master row even when the master's status check is off, so this test comes
    // before the ActiveStatus one.
    if (op == GuardOp::Insert && m->IsEmpty()) {
        ShowHintBox(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
        zq::Abort();
    }
    if (!m->ActiveStatus || m->IsEmpty()) return;
    const zq::Field* f = m->FindField(kStatusField);
    const QString s = f ? f->AsString() : QString();
    QString e;
    if (!m->StatusBlocks(s, &e)) return;
    // StatusBlocks fills the matched entry only for an end list. Under an edit list it stays
    // empty, so those messages show the status itself.
    const bool byEnd = m->endList_.has_value();
    const bool withMsg = !StatusMsg.isEmpty();
    const QString& M = StatusMsg;
    QString text;
    switch (op) {
    case GuardOp::Insert:
        if (byEnd)
            text = withMsg ? M + QStringLiteral("的状态是 “") + e + QStringLiteral(" ” , 不能增加新的记录")
                           : QStringLiteral("主档纪录状态为：  “") + e + QStringLiteral(" ”  ") + QStringLiteral("的从档不能增加新记录");
        else
            text = withMsg ? M + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 不能增加新的记录")
                           : QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”") + QStringLiteral("的从档不能增加新记录");
        break;
    case GuardOp::Edit:
        if (byEnd)
            text = withMsg ? M + QStringLiteral("的状态是 “") + e + QStringLiteral(" ” , 不能修改记录")
                           : QStringLiteral("主档纪录状态为：  “") + e + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑");
        else
            text = withMsg ? M + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 不能修改记录")
                           : QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”") + QStringLiteral("的记录不能编辑");
        break;
    case GuardOp::Delete:
        text = withMsg ? M + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 该记录不能删除")
                       : QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除");
        break;
    }
    ShowHintBox(text);
    zq::Abort();
}

// ---------------------------------------------------------------- hooks

void TZQQuery::installHooks()
{
    // A second run would save this class's own handlers as the window's, and each event would then
    // call itself without end. The window must assign its handlers before the first opening, since
    // a later assignment replaces the one installed here.
    if (hooked_) return;
    hooked_ = true;
    windowBeforeInsert_ = BeforeInsert;
    BeforeInsert = [this](zq::Dataset& ds) { onBeforeInsert(ds); };
    windowBeforeEdit_ = BeforeEdit;
    BeforeEdit = [this](zq::Dataset& ds) { onBeforeEdit(ds); };
    windowAfterOpen_ = AfterOpen;
    AfterOpen = [this](zq::Dataset& ds) { if (windowAfterOpen_) windowAfterOpen_(ds); };
    windowAfterScroll_ = AfterScroll;
    AfterScroll = [this](zq::Dataset& ds) { onAfterScroll(ds); };
    windowBeforePost_ = BeforePost;
    BeforePost = [this](zq::Dataset& ds) { onBeforePost(ds); };
    windowUpdateError_ = OnUpdateError;
    OnUpdateError = [this](zq::Dataset& ds, const zq::DbError& e, zq::UpdateKind k, zq::UpdateAction& a) {
        onUpdateError(ds, e, k, a);
    };
}

void TZQQuery::onBeforeInsert(zq::Dataset& ds)
{
    // The master guard applies even with SkipChecks or InternalAppend; only the focus move is left
    // out for them. The window's handler runs last, once nothing has refused.
    guardMaster(GuardOp::Insert);
    if (!SkipChecks && !InternalAppend) FocusActiveControl();
    if (windowBeforeInsert_) windowBeforeInsert_(ds);
}

void TZQQuery::onBeforeEdit(zq::Dataset& ds)
{
    if (SkipChecks || InternalAppend) {
        setActiveColor(false);
    } else {
        if (ActiveStatus) guardOwn(GuardOp::Edit);
        guardMaster(GuardOp::Edit);
        FocusActiveControl();
    }
    if (checkData_) {
        // Remembers what the row held before the edit, for rules whose field exists and whose SQL
        // is not blank.
        for (TCheckData& c : *checkData_) {
            if (!HasField(c.FieldName) || c.Sql.trimmed().isEmpty()) continue;
            for (TCheckFieldsData& cf : c.Fields)
                if (!cf.DataField.isEmpty() && !cf.SqlField.isEmpty())
                    if (const zq::Field* f = FindField(cf.DataField)) cf.OldValue = f->AsString();
        }
    }
    // The save finds the stored row by these values. A bound input may put the row into
    // editing without EditRecord; the key must still be this row's, never the last one's.
    fillOldValues();
    if (windowBeforeEdit_) windowBeforeEdit_(ds);
}

void TZQQuery::onBeforePost(zq::Dataset& ds)
{
    // InPost marks the Post that follows a direct SQL write in SaveRecord; the window's handler is
    // not run for it.
    if (InPost) return;
    if (windowBeforePost_) windowBeforePost_(ds);
}

void TZQQuery::onAfterScroll(zq::Dataset& ds)
{
    // Cursor moves made while opening or while recalculating the footer are not the user's.
    // OpenWithHooks calls the window's handler itself once it is done.
    if (opening_) return;
    if (windowAfterScroll_) windowAfterScroll_(ds);
}

void TZQQuery::onUpdateError(zq::Dataset& ds, const zq::DbError& e, zq::UpdateKind kind, zq::UpdateAction& action)
{
    if (windowUpdateError_) windowUpdateError_(ds, e, kind, action);
    // Puts the row back into editing after a failed write so the user can correct it. NotEdit
    // keeps EditRecord from overwriting the entries with the automatic values.
    if (!IsEmpty() && !Editing()) {
        NotEdit = true;
        EditRecord();
    }
}

// ---------------------------------------------------------------- open and close

void TZQQuery::OpenWithHooks()
{
    if (CachedUpdates && UpdateObject && !RequestLive) RequestLive = true;
    installHooks();
    // The detail rows belong to the master row shown before, so they are closed even if this query
    // is already open.
    if (QyDetail) QyDetail->CloseQuery();
    bool failed = false;
    bool lost = false;
    if (!Active()) {
        opening_ = true;
        DisableControls();
        ApplyGridLayout();
        if (DBNGride) DBNGride->SetColWidthChange(false);
        // Failures are only noted here, so that the controls, the column width tracking and
        // opening_ are restored before the message is shown and the abort leaves the method.
        try {
            Open();
        } catch (const zq::EAbort&) {
            failed = true;
        } catch (const std::exception& e) {
            failed = true;
            lost = IsConnectionLost(e);
        }
        ApplyFieldsData();
        EnableControls();
        if (DBNGride) DBNGride->SetColWidthChange(true);
        if (!failed) {
            if (DBNGride) {
                DBNGride->ClearLayoutLoaded();
                DBNGride->LoadLayout();
            } else if (DBGride) {
                DBGride->ReapplyColumnRules();
            }
        }
        opening_ = false;
        if (failed) {
            ShowHintBox(lost ? LostConnectionText : QStringLiteral("数据库操作过程发生错误"));
            zq::Abort();
        }
    }
    // Runs once for the row the cursor is on, in place of the scroll events held back during
    // opening. It also runs when the query was already active.
    if (windowAfterScroll_) windowAfterScroll_(*this);
}

void TZQQuery::CloseQuery()
{
    Close();
    if (DBNGride) DBNGride->ClearLayoutLoaded();
}

// ---------------------------------------------------------------- focus and grids

void TZQQuery::FocusField(const QString& fieldName)
{
    for (QWidget* w : ownerWidgets(owner_)) {
        const int tag = TagOf(w);
        // Only ordinary and code 2 inputs qualify, in the master range (0, 2) or the detail range
        // (500, 502).
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502) continue;
        // Inputs bound to a field show the field's name and their dataset on themselves.
        if (w->property("DataField").toString().compare(fieldName, Qt::CaseInsensitive) != 0) continue;
        // The property holds an untyped pointer to the zq::Dataset base. The cast must go through
        // that base, because the address of a base part can differ from that of the whole object.
        if (w->property("DataSet").value<void*>() != static_cast<void*>(static_cast<zq::Dataset*>(this))) continue;
        w->setFocus();
        return;
    }
}

void TZQQuery::FocusActiveControl()
{
    if (SkipChecks || ActiveControl.isEmpty()) return;
    for (QWidget* w : ownerWidgets(owner_)) {
        if (w->objectName() == ActiveControl && TagOf(w) != 5) {
            w->setFocus();
            return;
        }
    }
}

void TZQQuery::HighlightActiveControl()
{
    if (SkipChecks || ActiveControl.isEmpty() || !owner_) return;
    QWidget* w = owner_->findChild<QWidget*>(ActiveControl);
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ColorOnFocus);
    w->setPalette(p);
}

void TZQQuery::SyncGridsEnabled()
{
    // Grids rest while a row is edited, so the user cannot scroll away from it; a grid with tag 1
    // is exempt.
    const bool enable = !Editing();
    if (DBGride && DBGride->GridTag() != 1) DBGride->SetGridEnabled(enable);
    if (DBNGride && DBNGride->GridTag() != 1) DBNGride->SetGridEnabled(enable);
}

void TZQQuery::refreshFooter()
{
    if (!DBNGride || Editing() || !DBNGride->SummaryActive()) return;
    // RecalcSummary may move the cursor, so the place is marked before and restored after. With
    // opening_ set and the controls disabled, neither the window's scroll handler nor the screen
    // follows these moves.
    const zq::Bookmark b = GetBookmark();
    DisableControls();
    opening_ = true;
    DBNGride->RecalcSummary();
    if (b && BookmarkValid(b)) GotoBookmark(b);
    FreeBookmark(b);
    opening_ = false;
    EnableControls();
}

// Common end of save and cancel, run from their local destructors and so also when they fail. If
// the row is still being edited, the grids stay off and the footer is left alone.
void TZQQuery::afterWrite()
{
    SyncGridsEnabled();
    setActiveColor(true);
    refreshFooter();
    SkipChecks = false;
    NoApply = false;
    InternalAppend = false;
}

// One text per field, in the order of Fields(), so the position in the list stands for the field.
void TZQQuery::fillOldValues()
{
    oldValues_.clear();
    for (const zq::Field* f : Fields()) oldValues_ << f->AsString();
}

// ---------------------------------------------------------------- form operations

void TZQQuery::AppendRecord()
{
    if (SkipChecks || InternalAppend) setActiveColor(false);
    try {
        Append();
        // A new row has no earlier values, so those left over from the last edited row are
        // dropped.
        if (checkData_)
            for (TCheckData& c : *checkData_)
                for (TCheckFieldsData& cf : c.Fields) cf.OldValue.clear();
        SyncGridsEnabled();
        // A failed rule has told the user; the half-filled row must not stay behind.
        if (AutoInsert && !ApplyInsertData()) zq::Abort();
    } catch (...) {
        // Whatever went wrong, the new row is withdrawn and callers see only zq::Abort.
        if (Editing()) CancelRecord();
        zq::Abort();
    }
}

void TZQQuery::EditRecord()
{
    if (SkipChecks || InternalAppend) setActiveColor(false);
    Edit();
    SyncGridsEnabled();
    // Must come before the automatic values are set below; otherwise the key would be built from
    // the new values and not match the stored row.
    fillOldValues();
    if (!SkipChecks && !InternalAppend) {
        // NotEdit holds for one edit: it suppresses the automatic values once and is used up.
        if (NotEdit) {
            NotEdit = false;
        } else if (editData_) {
            for (const TEditData& e : *editData_)
                if (zq::Field* f = FindField(e.FieldName)) f->SetAsString(e.Value);
        }
        HighlightActiveControl();
    }
}

// Checks the edited row, then writes it by one of three routes: direct SQL, the update object, or
// a plain Post. Saved tells whether a route was completed. Calling this when no row is being
// edited aborts.
void TZQQuery::SaveRecord()
{
    if (!Editing()) zq::Abort();
    Saved = false;
    InPost = false;
    if (SkipChecks || InternalAppend) setActiveColor(false);
    struct Finally {
        TZQQuery* q;
        ~Finally()
        {
            // Runs at every exit, also after an abort, so the one-time flags cannot reach the next
            // operation.
            q->afterWrite();
            q->confirmedCheck_.clear();
        }
    } finally{this};
    if (!SkipChecks && !ValidateRecord()) zq::Abort();
    // Read before Post, which ends the Edit or Insert state.
    const bool editing = State() == zq::DatasetState::Edit;
    // A stamp taken since the row was added (by another workstation, or by a row waiting in
    // the cache) moves on before the key is built.
    if (!editing) advanceTakenStamps();
    const KeyCondition key = BuildChangeSql();
    if (CachedUpdates && SqlType == urStandard && !NoApply) {
        if (!tableName_.isEmpty() && !key.isEmpty()) {
            // When the direct write reports false, nothing is posted: the row stays in editing and
            // Saved stays false.
            if (ApplyChangeSql(key, editing)) {
                InPost = true;
                Post();
                // The table already holds the row: a later ApplyUpdates must not send it again.
                MarkApplied();
                InPost = false;
                Saved = true;
            }
        } else {
            // Without a table name or a key there is no direct statement, so the cached row goes
            // out through ApplyUpdates.
            Post();
            ApplyUpdates();
            Saved = true;
        }
    } else {
        // Reached for datasets without cached updates, for other dialects and with NoApply. In a
        // cached dataset the row then waits until someone applies the updates.
        Post();
        Saved = true;
    }
}

void TZQQuery::CancelRecord()
{
    struct Finally {
        TZQQuery* q;
        ~Finally() { q->afterWrite(); }
    } finally{this};
    // Rows posted with NoApply are still waiting in the cache, and Cancel alone would drop only
    // the current edit. NoApply has to be read here, because afterWrite clears it on the way out.
    if (CachedUpdates && NoApply && (CachedApply || SqlType != urStandard)) CancelUpdates();
    Cancel();
}

void TZQQuery::deleteFromDataset()
{
    // The window's BeforeDelete has already run; the dataset's delete must not run it twice.
    zq::DatasetEvent keep = std::move(BeforeDelete);
    // A moved-from std::function may still hold something, so it is emptied explicitly to keep the
    // event from firing.
    BeforeDelete = nullptr;
    try {
        Delete();
    } catch (...) {
        BeforeDelete = std::move(keep);
        throw;
    }
    BeforeDelete = std::move(keep);
}

void TZQQuery::deleteDetailRows(const QString& detailKey)
{
    // Without a detail table there is nothing to remove, and KeyValue is not required either.
    if (DetailTable.isEmpty()) return;
    if (QyDetail) QyDetail->CloseQuery();
    if (KeyValue.isEmpty()) {
        ShowHintBox(QStringLiteral("没有KeyValue 属性"));
        zq::Abort();
    }
    zq::Database& db = Db();
    // Table and column names cannot be SQL parameters and are placed in the statement text, so
    // both are first looked up in the database. The key value itself travels as a parameter.
    if (!db.HasTable(DetailTable) || !db.HasColumn(DetailTable, KeyValue)) {
        ShowHintBox(DetailDError + QStringLiteral("删除过程发生错误"));
        zq::Abort();
    }
    try {
        zq::Params ps;
        ps.ParamByName(QStringLiteral("DETAILKEY")).SetAsString(detailKey);
        db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :DETAILKEY").arg(DetailTable, KeyValue), ps);
    } catch (const std::exception& e) {
        ShowHintBox(WriteFailureText(e, DetailDError + QStringLiteral("删除过程发生错误")));
        zq::Abort();
    }
}

// The guards come before the question, so the user is not asked about a delete that would be
// refused anyway. NoConfirm drops only the question, never the guards.
void TZQQuery::ConfirmDelete()
{
    if (!Active() || IsEmpty()) zq::Abort();
    if (ActiveStatus && !NoApply && !SkipChecks) guardOwn(GuardOp::Delete);
    if (QyMaster && QyMaster->ActiveStatus) guardMaster(GuardOp::Delete);
    if (!NoConfirm) {
        if (!AskYesNo(QStringLiteral("请确认是否删除"))) zq::Abort();
    }
}

bool TZQQuery::DeleteInOneTransaction()
{
    // Asks before the transaction opens, so none is held while the user decides. NoConfirm then
    // keeps DeleteRecord from asking a second time, though its guards run again.
    ConfirmDelete();
    try {
        return InOneTransaction(Db(), [this](zq::Transaction& t) {
            NoConfirm = true;
            DeleteRecord();
            // Committed only when DeleteRecord reached its end.
            if (Saved) t.commit();
        });
    } catch (const zq::EAbort&) {
        // Rolled back and told: the list shows what is stored now.
        readRowsAgain();
        throw;
    }
}

// Keeps the text for the caller, which is how a QuietDelete caller learns the reason, and marks
// the rows as stale so that readRowsAgain reloads them after the rollback.
void TZQQuery::RefuseDelete(const QString& text)
{
    LastDeleteRefusal = text;
    staleRows_ = true;
    if (!QuietDelete) ShowHintBox(text);
    zq::Abort();
}

void TZQQuery::readRowsAgain()
{
    if (!staleRows_) return;
    staleRows_ = false;
    // Reopening would discard an open edit or waiting updates, and inside a transaction it would
    // show a state that may still be rolled back.
    if (!Active() || Editing() || UpdatesPending() || Db().InTransaction()) return;
    // The clerk stays on the record, found by what names it, where it is still listed.
    QStringList keys;
    if (!RecordIdField.isEmpty()) keys << RecordIdField;
    else if (UpdateObject) keys = UpdateObject->Keys();
    QStringList names;
    QList<zq::Value> values;
    for (const QString& k : keys)
        if (const zq::Field* f = FindField(k)) {
            names << f->FieldName();
            values << zq::Value(f->AsString());
        }
    const int recNo = RecNo();
    CloseQuery();
    OpenWithHooks();
    if (IsEmpty()) return;
    if (!names.isEmpty() && Locate(names.join(QLatin1Char(';')), values)) return;
    // If the record is gone, the cursor goes to the same position or the last row: after losing
    // row 5 of 5 it lands on row 4.
    SetRecNo(std::min(recNo, RecordCount()));
}

// Deletes the current row together with its detail rows. The route depends on CachedUpdates,
// NoApply and the dialect; a failure leaves by exception, so Saved becomes true only at the very
// end.
void TZQQuery::DeleteRecord()
{
    // The flags were set for this one delete: a declined question or a refusal must not
    // leave them for the next edit or save.
    struct ClearFlags {
        TZQQuery* q;
        ~ClearFlags()
        {
            q->SkipChecks = false;
            q->NoApply = false;
            q->InternalAppend = false;
            q->NoConfirm = false;
            q->StoredRowDeleted = false;
        }
    } clearFlags{this};
    Saved = false;
    InPost = false;
    StoredRowDeleted = false;
    LastDeleteRefusal.clear();
    staleRows_ = false;
    ConfirmDelete();
    NoConfirm = false;
    // A delete does not pass through Edit, so the old values that the key is built from are taken
    // here.
    fillOldValues();
    const KeyCondition key = BuildChangeSql();
    QString detailKey;
    // Read now, because after the delete the cursor stands on another row.
    if (!KeyValue.isEmpty())
        if (const zq::Field* f = FindField(KeyValue)) detailKey = f->AsString();
    // A row not written yet has no stored row to look for.
    const bool stored = State() != zq::DatasetState::Insert && GetUpdateStatus() != zq::UpdateStatus::Inserted;
    // A delete sent through the update object removes exactly its row, or is refused.
    auto viaUpdateObject = [this, &key](const std::function<void()>& write) {
        const QScopedValueRollback<bool> keep(CheckRowsAffected, true);
        try {
            write();
        } catch (const zq::DbError& e) {
            // Only a row that was changed or removed meanwhile becomes a refusal; other database
            // errors pass on unchanged.
            if (e.kind() != zq::DbErrorKind::RowChanged) throw;
            refuseStale(key);
        }
    };

    // Inside the delete's transaction, before its own row: the record held, the window's
    // rows that go with it and the detail rows removed.
    auto withTheRecord = [&] {
        // The stored row is held before the window's handler and the detail delete run, so that
        // they work for a record that is still as it was read.
        if (stored) holdStoredRow(key);
        if (BeforeDelete) BeforeDelete(*this);
        deleteDetailRows(detailKey);
    };

    if (CachedUpdates && !NoApply && SqlType == urStandard) {
        zq::Database& db = Db();
        try {
            // The window's BeforeDelete (rows that go with the record, its guards read
            // again), the detail rows and the row go together or not at all; the dataset
            // gives up the row only once the table has. A refusal decided inside is told
            // after the rollback.
            InOneTransaction(db, [&](zq::Transaction& t) {
                withTheRecord();
                // A row that exists only in the dataset needs no statement of its own; the
                // transaction still covers what BeforeDelete and the detail delete wrote.
                if (!stored) {
                    deleteFromDataset();
                    t.commit();
                } else if (StoredRowDeleted || (!tableName_.isEmpty() && !key.isEmpty())) {
                    // StoredRowDeleted says the table row is already gone, so no second DELETE is
                    // sent and only the dataset is brought into line.
                    if (!StoredRowDeleted) ExecDeleteSql(key);
                    t.commit();
                    deleteFromDataset();
                    // As with a saved row, a later ApplyUpdates must not send this deletion again.
                    MarkLastDeletionApplied();
                } else {
                    deleteFromDataset();
                    try {
                        viaUpdateObject([this] { ApplyUpdates(); });
                    } catch (...) {
                        // The table kept the row: so does the dataset.
                        RevertLastDeletion();
                        throw;
                    }
                    t.commit();
                }
            });
        } catch (...) {
            CancelRecord();
            // Inside a caller's transaction the stale mark is left set, so that
            // DeleteInOneTransaction can read the rows again after its own rollback.
            if (!db.InTransaction()) readRowsAgain();
            throw;
        }
    } else if (!CachedUpdates) {
        zq::Database& db = Db();
        try {
            // The dataset's own delete removes the table row at once: the detail rows go
            // first, in the same transaction, so that a failure of either leaves both
            // stored and the row still shown.
            InOneTransaction(db, [&](zq::Transaction& t) {
                withTheRecord();
                if (stored && !StoredRowDeleted)
                    viaUpdateObject([this] { deleteFromDataset(); });
                else
                    deleteFromDataset();
                t.commit();
            });
        } catch (...) {
            if (!db.InTransaction()) readRowsAgain();
            throw;
        }
    } else {
        // Cached with NoApply or another dialect: the row's removal stays in the cache, and no
        // transaction is opened here.
        if (BeforeDelete) BeforeDelete(*this);
        deleteFromDataset();
        deleteDetailRows(detailKey);
    }
    Saved = true;
}

// Writes a new status through the normal edit and save path. SkipChecks lifts the status guards,
// the automatic values and the validation, which would otherwise refuse a row whose status is
// closed to editing. An abort is not caught here and reaches the caller.
TZQQuery::StatusResult TZQQuery::ChangeStatus(const StatusChange& change)
{
    StatusResult result;
    if (!Active() || IsEmpty()) return result;
    SkipChecks = true;
    statusWrite_ = true;
    statusQuiet_ = change.quiet;
    statusStored_.reset();
    DisableControls();
    struct Finally {
        TZQQuery* q;
        ~Finally()
        {
            q->statusWrite_ = false;
            q->statusQuiet_ = false;
            // A save that did not go through leaves the row in editing; it is cancelled before the
            // controks come back on, so the unsaved status is not shown.
            if (q->Editing()) q->CancelRecord();
            q->EnableControls();
        }
    } finally{this};
    EditRecord();
    FieldByName(kStatusField).SetAsString(change.status);
    if (change.verifier) {
        FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(UserName);
        FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(WorkDate);
    }
    for (const auto& [field, text] : change.fields) FieldByName(field).SetAsString(text);
    SaveRecord();
    result.written = Saved;
    SkipChecks = false;
    // Reports what the table holds now: the new status after a write, else the status noted while
    // writing, else one read by the row's key. Without a table name or key, stored keeps its
    // default.
    if (result.written) {
        result.stored = change.status;
    } else if (statusStored_) {
        result.stored = *statusStored_;
    } else if (!tableName_.isEmpty()) {
        // Refused for another reason (a failed write): the caller still learns what is stored.
        bool exists = false;
        const KeyCondition key = BuildChangeSql();
        if (!key.isEmpty()) result.stored = storedStatus(key, &exists);
    }
    return result;
}

bool TZQQuery::VerifyRecord(const QString& status)
{
    return ChangeStatus({status, true, {}, false}).written;
}
