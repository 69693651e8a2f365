// The room register's deletion, moves and batch operations, and the charge filters of its
// search.
#include "rooms/TRoomForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "core/SaveTexts.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "rooms/ChargeFilters.h"
#include "rooms/ProgressPace.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomBatchWriter.h"
#include "rooms/RoomNumbers.h"
#include "rooms/RoomStatusPicker.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSelectClientOweMoneyForm.h"
#include "rooms/TSelectRoomExcelIntoForm.h"
#include "rooms/TSetRoomTypeForm.h"
#include "shell/TErrorMsgForm.h"

#include <QHash>
#include <QTreeWidgetItem>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");
const QString kNodeRequired = QStringLiteral("必须选择一个物业项目节点");
const QString kNothingToMove = QStringLiteral("没有要移动的物业记录");
const QString kBackupFirst = QStringLiteral("建议批处理前做个数据备份，是否继续");

QString text(const zq::Dataset& ds, const char* field)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

// The room as the lists show it: its address, number and occupant.
QString roomTitle(const zq::Dataset& ds)
{
    return text(ds, "ROOM_ADD") + text(ds, "ROOM_ID") + QStringLiteral(" ") + text(ds, "CLIENT_NAME");
}

// Leaves a dataset in browse state with its controls enabled, however a batch ends.
struct BrowseAgain {
    TZQQuery& q;
    ~BrowseAgain()
    {
        if (q.Editing()) q.CancelRecord();
        q.EnableControls();
    }
};

// Every save writes its row at once; a change still cached is written now, and a failure
// to write it reaches the clerk.
void flush(TZQQuery& q)
{
    if (q.Active() && q.UpdatesPending()) q.ApplyUpdates();
}

// Shows the busy window of a batch with its first bar over `count` records; it goes
// again however the batch ends.
struct ProgressShown {
    TZQThread& progress;
    TProgressPace pace;
    ProgressShown(TZQThread& p, const QString& caption, TOptionKind kind, bool canStop, int count) : progress(p), pace(count)
    {
        progress.Caption = caption;
        progress.Kind = kind;
        progress.CanStop = canStop;
        progress.SetProgressBar1(true);
        progress.SetMax(count);
        progress.Start();
    }
    ~ProgressShown() { progress.Stop(); }

    void SetMax(int count)
    {
        progress.SetMax(count);
        pace.Restart(count);
    }
    // For a batch that cannot be stopped: the record being processed, with the window's
    // events let through, at the pace the clerk can see it move.
    void Step(int position)
    {
        if (!pace.Due(position)) return;
        progress.SetProgress(position);
        progress.Cancelled();
    }
};

// The register's insert rules but the one of `field`.
TInsertDataArray rulesWithout(const TInsertDataArray& rules, const QString& field)
{
    std::vector<TInsertData> kept;
    if (rules)
        for (const TInsertData& r : *rules)
            if (r.FieldName != field) kept.push_back(r);
    return MakeRules(std::move(kept));
}

// Writes the current room into node `target` under `order`: no status guard, and the edit
// stamps stay as they were.
void moveRoom(TZQQuery& q, const QString& order, const QString& target, const QString& address)
{
    q.SkipChecks = true;
    q.EditRecord();
    q.FieldByName(QStringLiteral("ROOM_ORDER")).SetAsString(order);
    q.FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(target);
    q.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(address);
    q.SaveRecord();
}

} // namespace

// --- set-up

void TRoomForm::SetUpBatchCommands()
{
    Query.BeforeDelete = [this](zq::Dataset& ds) { QueryBeforeDelete(ds); };
    // The room's files go once its deletion is committed: here for a delete of its own
    // (F7, the room card's), by the batch after its own transaction for the batch's rooms.
    Query.AfterDelete = [this](zq::Dataset& ds) {
        if (!static_cast<TZQQuery&>(ds).Db().InTransaction()) PendingFiles.Remove();
    };
    DS.ButtonDelete = button_delete;
    std::function<void(TZQDataSource*)> previous = DS.OnStateChange;
    DS.OnStateChange = [this, previous](TZQDataSource* sender) {
        if (previous) previous(sender);
        BatchButtonsState();
    };
}

void TRoomForm::EnableBatchCommands()
{
    DS.RightDelete = Rights.Add;
    button_delete->setEnabled(Rights.Add && !Query.Editing());
    BatchButtonsState();
}

void TRoomForm::BatchButtonsState()
{
    // Each batch refuses a user without its right itself; none runs over a room being edited.
    button_save->setEnabled(!Query.Editing());
    button_cancel->setEnabled(button_add->isEnabled());
}

void TRoomForm::FreeBatchWindows()
{
    OweMoneyForm.reset();
    ChargeItemPicker.reset();
    MovePicker.reset();
    ZQThread1.Stop();
}

TSelectRegionForm& TRoomForm::RegionMovePicker()
{
    if (!MovePicker) MovePicker.reset(CreateForm<TSelectRegionForm>(this));
    return *MovePicker;
}

TRowPicker* TRoomForm::ChargeItemEditPicker()
{
    // Not a child of the register either, for the same reason as the filters' dialog.
    if (!ChargeItemPicker) ChargeItemPicker = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), nullptr);
    return ChargeItemPicker.get();
}

TSelectClientOweMoneyForm& TRoomForm::ClientOweMoneyForm()
{
    // Not a child of the register: its data source would switch the inputs' buttons off.
    if (!OweMoneyForm) OweMoneyForm.reset(CreateForm<TSelectClientOweMoneyForm>());
    // The fee catalogue may register its picker after the dialog was made.
    if (!OweMoneyForm->ChargeItemPicker) OweMoneyForm->ChargeItemPicker = ChargeItemEditPicker();
    return *OweMoneyForm;
}

bool TRoomForm::ChargeFilterPopup(QString& value, QString& condition, const QString& field)
{
    const QString column = field.toUpper();
    if (column == QLatin1String("ROOM_OWE_ITEM")) {
        BuildUnpaidItemFilter(value, condition, ClientOweMoneyForm());
        return true;
    }
    if (column == QLatin1String("ROOM_PAY_ITEM")) {
        BuildPaidItemFilter(value, condition, ClientOweMoneyForm());
        return true;
    }
    return false;
}

// --- deleting one room

void TRoomForm::button_deleteClick(QObject* Sender)
{
    SilentDelete = false;
    try {
        TZQDForm::button_deleteClick(Sender);
    } catch (...) {
        PendingFiles.Clear();
        throw;
    }
}

void TRoomForm::QueryBeforeDelete(zq::Dataset& ds)
{
    const QString id = text(ds, "ROOM_RECORD_ID");
    zq::Database& db = Query.Db();
    // Runs inside the delete's transaction: the guards are counted there, the room's rows go
    // there, and the query then deletes the room row by its key as listed. A room another
    // workstation moved or deleted meanwhile is not deleted, and the rollback keeps its
    // rows; its files were only collected.
    PendingFiles.Clear();
    QString refusal;
    const TRoomHold hold = FindRoomHold(db, id);
    if (hold != TRoomHold::None) refusal = RoomHoldMessage(hold);
    if (refusal.isEmpty()) {
        PendingFiles.CollectRoom(db, id);
        if (const std::optional<TRoomRows> failed = DeleteRoomRows(db, id)) refusal = RoomRowsMessage(*failed);
    }
    if (!refusal.isEmpty()) {
        PendingFiles.Clear();
        // Told once the transaction is rolled back: no lock waits on the clerk's answer.
        if (!SilentDelete) ShowHintBox(refusal);
        zq::Abort();
    }
}

// --- moving rooms

void TRoomForm::button_cancelClick(QObject* Sender)
{
    if (Query.Active()) TZQDForm::button_cancelClick(Sender);
    if (!Query.Active() || Query.IsEmpty() || text(Query, "ROOM_TYPE_ID").isEmpty()) {
        ShowHintBox(kNothingToMove);
        return;
    }
    Query.SetInsertData(RoomInsertData);
    TSelectRegionForm& picker = RegionMovePicker();
    if (ExecModal(picker) != QDialog::Accepted) return;
    const QString target = picker.RoomTypeId;
    if (target == text(Query, "ROOM_TYPE_ID")) return;
    zq::Database& db = Query.Db();
    const QString order = NextRoomOrder(db, target, RoomTypeOrderPath(target));
    if (order.isEmpty()) {
        ShowHintBox(RoomOrderFullText());
        return;
    }
    const QString address = RoomTypeNamePath(target);
    const QString room = text(Query, "ROOM_RECORD_ID");
    {
        BrowseAgain browse{Query};
        Query.DisableControls();
        moveRoom(Query, order, target, address);
        if (Query.Saved) return;
    }
    // Refused (another workstation changed or deleted the room; the clerk was told): the
    // list is read again, so that it shows the room as it is stored now.
    LastCode.clear();
    QueryRooms();
    Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(room)});
}

void TRoomForm::BatchMove()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("有编辑权限才能批量移动物业记录"));
        return;
    }
    if (!Query.Active() || Query.IsEmpty() || text(Query, "ROOM_TYPE_ID").isEmpty()) {
        ShowHintBox(kNothingToMove);
        return;
    }
    if (!AskYesNo(kBackupFirst + QStringLiteral("批量移动"))) return;
    Query.SetInsertData(RoomInsertData);
    TSelectRegionForm& picker = RegionMovePicker();
    if (ExecModal(picker) != QDialog::Accepted) return;
    const QString target = picker.RoomTypeId;
    const QString orderPath = RoomTypeOrderPath(target);
    const QString address = RoomTypeNamePath(target);
    zq::Database& db = Query.Db();

    const int count = Query.RecordCount();
    bool stopped = false;
    {
        ProgressShown shown(ZQThread1, QStringLiteral("正在移动....."), crCopy, true, count);
        Query.First();
        Query.DisableControls();
        BrowseAgain browse{Query};
        for (int i = 0; i < count; ++i) {
            if (ZQThread1.Cancelled()) {
                stopped = true;
                break;
            }
            ZQThread1.SetProgress(i + 1);
            // Each room is written on its own: a stop keeps the rooms moved so far, and
            // other workstations go on working meanwhile.
            const QString order = NextRoomOrder(db, target, orderPath);
            if (order.isEmpty()) {
                // The target node has no order number left: the rooms not moved yet stay.
                ShowHintBox(RoomOrderFullText());
                stopped = true;
                break;
            }
            try {
                moveRoom(Query, order, target, address);
            } catch (const zq::EAbort&) {
            }
            // Refused (another workstation changed the room; the clerk was told): it stays
            // where it is. Its edit goes, or the step to the next room would post it into the
            // cache and the flush below would try it again.
            if (Query.Editing()) Query.CancelRecord();
            Query.Next();
        }
        flush(Query);
    }
    if (stopped) return;
    // Rooms moved out of the selected node leave the list.
    LastCode.clear();
    QueryRooms();
}

// --- the batch menu

void TRoomForm::button_saveClick(QObject*)
{
    const int choice = PickOneOfFive(QStringLiteral("操作选择"), {QStringLiteral("批量审核"), QStringLiteral("批量复制"),
                                                                   QStringLiteral("批量导入"), QStringLiteral("批量移动"),
                                                                   QStringLiteral("批量删除")});
    switch (choice) {
    case 1:
        BatchVerify();
        break;
    case 2:
        BatchCopy();
        break;
    case 3:
        BatchImport();
        break;
    case 4:
        BatchMove();
        break;
    case 5:
        BatchDelete();
        break;
    default:
        break;
    }
}

void TRoomForm::BatchVerify()
{
    if (!Rights.Verify) {
        ShowHintBox(QStringLiteral("有审核权限才能审核物业资料"));
        return;
    }
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有需要审核的物业记录"));
        return;
    }
    if (!AskYesNo(kBackupFirst + QStringLiteral("批审核"))) return;
    const std::optional<QString> picked = PickRoomStatus(this, Statuses.Names(), text(Query, "STATUS"));
    if (!picked) return;
    const QString chosen = *picked;

    TErrorMsgForm refused;
    {
        const int count = Query.RecordCount();
        ProgressShown shown(ZQThread1, QStringLiteral("正在审核....."), crCopy, true, count);
        Query.First();
        Query.DisableControls();
        BrowseAgain browse{Query};
        for (int i = 0; i < count; ++i) {
            if (ZQThread1.Cancelled()) break;
            ZQThread1.SetProgress(i + 1);
            if (text(Query, "STATUS") != chosen) {
                // Written only over the status this window read: a room another workstation
                // changed meanwhile keeps what it set there, and the run goes on.
                const TZQQuery::StatusResult result = Query.ChangeStatus({chosen, true, {}, true});
                if (!result.written) {
                    refused.AddLine(QStringLiteral("物业资料:") + roomTitle(Query));
                    refused.AddLine(result.stored.isEmpty()
                                        ? DeletedByOtherText
                                        : QStringLiteral("该物业的状态已经被其他用户审核成 ") + result.stored +
                                              QStringLiteral("，没有审核"));
                    refused.AddLine(QString(50, QLatin1Char('-')));
                }
            }
            Query.Next();
        }
        flush(Query);
    }
    if (!refused.Lines().isEmpty()) ExecModal(refused);
}

void TRoomForm::BatchImport()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("有编辑权限才能批量导入物业记录"));
        return;
    }
    if (SelectedLevel() < 1) {
        ShowHintBox(kNodeRequired);
        return;
    }
    if (!AskYesNo(kBackupFirst + QStringLiteral("批量导入"))) return;
    // Not a child of the register, whose data source would switch its inputs as the
    // import adds rooms; centred over it instead.
    TSelectRoomExcelIntoForm importer;
    importer.Create();
    importer.move(mapToGlobal(rect().center()) - importer.rect().center());
    importer.RoomTypeId = CurrentCode;
    importer.RoomTypeName = CurrentName;
    importer.RoomQuery = &Query;
    // The import files its rooms under the node itself, numbering them past any number
    // the node's order numbers have: the room query takes the identifier and the
    // creation stamps from the rules.
    Query.SetInsertData(rulesWithout(RoomInsertData, QStringLiteral("ROOM_ORDER")));
    struct Restore {
        TRoomForm* f;
        ~Restore() { f->Query.SetInsertData(f->RoomInsertData); }
    } restore{this};
    ExecModal(importer);
}

// --- copying a subtree

void TRoomForm::BatchCopy()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("有编辑权限才能批量复制物业记录"));
        return;
    }
    QTreeWidgetItem* parentNode = ZQTreeView->currentItem();
    const int level = SelectedLevel();
    if (level < 1) {
        ShowHintBox(kNodeRequired);
        return;
    }
    // The copy goes one level below the selected node, which a node of the last level
    // cannot have.
    if (level >= RegionMaxLevel) {
        ShowHintBox(QStringLiteral("房产项目只能有四级"));
        return;
    }
    if (!AskYesNo(kBackupFirst + QStringLiteral("批量复制"))) return;
    std::unique_ptr<TSelectCopyRegionForm> sourcePicker(CreateForm<TSelectCopyRegionForm>(this));
    sourcePicker->CopyMode = level;
    if (ExecModal(*sourcePicker) != QDialog::Accepted) return;
    const QString source = sourcePicker->RoomTypeId;
    const int sourceLevel = sourcePicker->TargetLevel;
    const QString parent = ZQTreeView->NodeId(parentNode);
    zq::Database& db = Query.Db();

    // The new node, as "增加物业项目" makes one under the selected node.
    RefreshRoomTypeQuery();
    SetRoomTypeRules();
    QyRoomType.SetInsertData(RegionNodeInsertRules(parent));
    TCancelPending tidyNodes{QyRoomType}, tidyRooms{QyInto};
    QyRoomType.AppendRecord();
    if (!QyRoomType.Editing()) return;
    TSetRoomTypeForm editor(this);
    editor.setWindowTitle(QStringLiteral("物业项目输入窗口"));
    editor.OrderId = QyRoomType.FieldByName(QStringLiteral("ORDER_ID")).AsString();
    if (ExecModal(editor) != QDialog::Accepted) {
        QyRoomType.CancelRecord();
        ShowHintBox(QStringLiteral("没有输入新的物业项目，不能复制物业"));
        return;
    }

    // One transaction: a copy that breaks off on an error keeps what it copied, as the
    // clerk is told once it is committed, but a copy cut short by a crash leaves nothing
    // half made.
    InOneTransaction(db, [&](zq::Transaction& t) {
        const QString newCode = SaveNewRoomType(editor, parent);
        if (newCode.isEmpty()) return;
        QyRoomType.SetInsertData(RegionNodeInsertRules(QString()));

        const int cut = 3 * sourceLevel;
        const QString subtree = RoomTypeChildCondition(source, sourceLevel, QString());
        const zq::ResultRows nodes = db.Select(
            QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,PRIOR_ID,ORDER_ID,NOTE FROM ZQ_ROOM_TYPE_TABLE WHERE ") + subtree +
            QStringLiteral(" ORDER BY ROOM_TYPE_ID"));

        ProgressShown shown(ZQThread1, QStringLiteral("正在复制....."), crCopy, false, int(nodes.rows.size()));
        // Whether it ran through or broke off: what was copied is kept and shown.
        auto finish = [&](const char* failure, const QString& reason = {}) {
            t.commit();
            ZQThread1.Stop();
            if (failure) ShowHintBox(QString::fromUtf8(failure) + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
            ClearPickerTree();
            if (QTreeWidgetItem* added = ZQTreeView->AddNode(parentNode, editor.RoomTypeName, newCode)) {
                if (nodes.rows.size() > 1) ZQTreeView->AddPlaceholder(added);
            } else {
                // Its children were never read: opening it reads the new node with them.
                parentNode->setExpanded(true);
            }
            LastCode.clear();
            QueryRooms();
        };

        int position = 0;
        for (const auto& row : nodes.rows) {
            shown.Step(++position);
            const QString code = row[0].toString();
            if (code == source) continue;
            try {
                QyRoomType.AppendRecord();
                QyRoomType.FieldByName(QStringLiteral("NOTE")).SetValue(row[4]);
                QyRoomType.FieldByName(QStringLiteral("ORDER_ID")).SetValue(row[3]);
                QyRoomType.FieldByName(QStringLiteral("ROOM_TYPE_NAME")).SetValue(row[1]);
                QyRoomType.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(newCode + row[2].toString().mid(cut).trimmed());
                QyRoomType.FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(newCode + code.mid(cut).trimmed());
                QyRoomType.SaveRecord();
                if (!QyRoomType.Saved) zq::Abort();
            } catch (...) {
                if (QyRoomType.Editing()) QyRoomType.CancelRecord();
                return finish("物业项目复制过程发生错误");
            }
        }

        std::unique_ptr<zq::Dataset> rooms = OpenSqlQuery(
            kDb, QStringLiteral("SELECT  * FROM ZQ_ROOM_TABLE WHERE ") + subtree + QStringLiteral(" ORDER BY ROOM_ORDER,ROOM_ID"));
        QyInto.CloseQuery();
        QyInto.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID IS NULL"));
        QyInto.OpenWithHooks();
        // The copies take the identifier and the creation stamps from the rules, every other
        // column but their own ones from their originals.
        QyInto.SetInsertData(rulesWithout(RoomInsertData, QStringLiteral("ROOM_ORDER")));
        struct RestoreRules {
            TRoomForm* f;
            ~RestoreRules() { f->QyInto.SetInsertData(f->RoomInsertData); }
        } restoreRules{this};
        static const QStringList kOwnColumns = {"STATUS",      "VERIFY_NAME", "VERIFY_DATE",    "EDIT_NAME", "EDIT_DATE",
                                                "CREATE_NAME", "CREATE_DATE", "ROOM_RECORD_ID", "ROOM_ADD",  "ROOM_TYPE_ID"};
        // Which column of an original goes into which of its copy, worked out once.
        std::vector<std::pair<int, zq::Field*>> copied;
        for (const zq::Field* f : rooms->Fields()) {
            if (kOwnColumns.contains(f->FieldName())) continue;
            if (zq::Field* target = QyInto.FindField(f->FieldName())) copied.emplace_back(f->FieldNo(), target);
        }
        zq::Field& node = QyInto.FieldByName(QStringLiteral("ROOM_TYPE_ID"));
        zq::Field& address = QyInto.FieldByName(QStringLiteral("ROOM_ADD"));
        zq::Field& status = QyInto.FieldByName(QStringLiteral("STATUS"));
        zq::Field* balance = QyInto.FindField(QStringLiteral("CLIENT_PAY_SURPLUS"));
        const zq::Field& originalNode = rooms->FieldByName(QStringLiteral("ROOM_TYPE_ID"));
        QHash<QString, QString> addresses;
        int counter = 1;
        shown.SetMax(rooms->RecordCount());
        position = 0;
        TRoomBatchWriter writer(QyInto);
        for (int r = 0; r < rooms->RecordCount(); ++r) {
            shown.Step(++position);
            try {
                writer.Append(counter);
                for (const auto& [from, target] : copied) target->SetValue(rooms->CellValue(r, from));
                // A balance belongs to the room it was paid for: a copy starts without one.
                if (balance) balance->SetAsString(QStringLiteral("0"));
                const QString code = newCode + rooms->CellValue(r, originalNode.FieldNo()).toString().mid(cut).trimmed();
                node.SetAsString(code);
                if (!addresses.contains(code)) addresses.insert(code, RoomTypeNamePath(code));
                address.SetAsString(addresses.value(code));
                status.SetAsString(InitialRoomStatus);
                counter = NextRoomCounter(counter);
                if (!writer.Save()) zq::Abort();
            } catch (...) {
                writer.Cancel();
            // Why the room was refused, told once the copy is over.
            return finish("物业资料复制过程发生错误", writer.Refusal().reason);
            }
        }
        QyInto.CloseQuery();
        finish(nullptr);
    });
}

// --- deleting the listed rooms

void TRoomForm::BatchDelete()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("有编辑权限才能批量删除物业记录"));
        return;
    }
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有要删除的物业记录"));
        return;
    }
    if (!AskYesNo(QStringLiteral("只有物业状态是 ") + InitialRoomStatus +
                  QStringLiteral(" 并且没有物业应收记录和物业付款记录及其它相关资料的物业资料才可以被删除，是否开始删除")))
        return;
    if (!AskYesNo(kBackupFirst + QStringLiteral("批量删除"))) return;

    // The rooms listed now, in grid order.
    std::vector<QString> listed;
    const zq::Field& recordField = Query.FieldByName(QStringLiteral("ROOM_RECORD_ID"));
    for (int r = 0; r < Query.RecordCount(); ++r) listed.push_back(Query.CellValue(r, recordField.FieldNo()).toString());
    zq::Database& db = Query.Db();

    // Rooms another workstation moved or deleted since the list was read stay as they are
    // stored; the clerk reads which once the batch is over.
    TErrorMsgForm refused;
    {
        ProgressShown shown(ZQThread1, QStringLiteral("正在删除....."), crDelete, false, int(listed.size()));
        Query.First();
        Query.DisableControls();
        BrowseAgain browse{Query};
        struct Loud {
            TZQQuery& q;
            bool& silent;
            ~Loud()
            {
                silent = false;
                q.QuietDelete = false;
            }
        } loud{Query, SilentDelete};
        SilentDelete = true;
        Query.QuietDelete = true;
        int position = 0;
        for (const QString& id : listed) {
            ZQThread1.SetProgress(++position);
            ZQThread1.Cancelled();
            if (!Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(id)})) continue;
            if (text(Query, "STATUS") != InitialRoomStatus) continue;
            const QString title = roomTitle(Query);
            TAttachmentFiles familyFiles;
            bool deleted = false;
            bool familyFailed = false;
            // The room, its family members and every attachment row go together or stay.
            InOneTransaction(db, [&](zq::Transaction& t) {
                try {
                    // What is stored decides: another workstation may have changed the room.
                    const zq::ResultRows stored =
                        db.Select(QStringLiteral("SELECT STATUS FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID"),
                                  {{QStringLiteral("ID"), id}});
                    if (stored.isEmpty()) Query.RefuseDelete(DeletedByOtherText);
                    if (stored.rows.front().front().toString() != InitialRoomStatus ||
                        FindRoomHold(db, id, false) != TRoomHold::None)
                        zq::Abort();
                    familyFiles.CollectFamily(db, id);
                    const std::optional<TFamilyRows> failed = DeleteFamilyRows(db, id);
                    familyFailed = failed == TFamilyRows::Files || failed == TFamilyRows::Pictures;
                    if (failed) zq::Abort();
                    Query.SkipChecks = true;
                    Query.NoConfirm = true;
                    Query.DeleteRecord();
                    t.commit();
                    deleted = true;
                } catch (const zq::EAbort&) {
                } catch (const std::exception&) {
                }
            });
            if (deleted) {
                familyFiles.Remove();
                PendingFiles.Remove();
                continue;
            }
            PendingFiles.Clear();
            if (!Query.LastDeleteRefusal.isEmpty()) {
                refused.AddLine(QStringLiteral("物业资料:") + title);
                refused.AddLine(Query.LastDeleteRefusal);
                refused.AddLine(QString(50, QLatin1Char('-')));
                Query.LastDeleteRefusal.clear();
            }
            if (familyFailed) {
                ShowHintBox(QStringLiteral("该") + FamilyTitle + QStringLiteral("的图片记录删除过程发生错误"));
                break;
            }
        }
        flush(Query);
    }
    if (refused.Lines().isEmpty()) return;
    // The rooms as stored now: a moved room leaves the list when its node is not listed.
    LastCode.clear();
    QueryRooms();
    ExecModal(refused);
}
