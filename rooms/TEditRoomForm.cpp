#include "rooms/TEditRoomForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "recordcard/TSelectEditForm.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomRows.h"
#include "rooms/RoomStatuses.h"
#include "rooms/RoomStatusPicker.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

namespace {

const QString kRoot = QStringLiteral("G001");

QString textColumn(int n) { return QStringLiteral("ROOM_TEXT_FIELD%1").arg(n); }
QString dateColumn(int n) { return QStringLiteral("ROOM_DATE_FIELD%1").arg(n); }

} // namespace

TEditRoomForm::TEditRoomForm(QWidget* parent) : TRoomCardForm(parent), CheckData(CheckRules)
{
    setObjectName(QStringLiteral("EditRoomForm"));
    resize(807, 302);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    // Two rows of buttons under the card: the record operations, then the moves, the status
    // and close.
    delete Panel2->layout();
    auto* rows = new QGridLayout(Panel2);
    rows->setContentsMargins(4, 4, 4, 4);
    const QList<QPushButton*> first = {Button_add, button_edit, button_delete, button_save, button_cancel};
    const QList<QPushButton*> second = {button1_first, button1_prior, button1_next, button1_last, button_Ok, button_close};
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(7, 1);
    for (int i = 0; i < first.size(); ++i) rows->addWidget(first[i], 0, i + 2);
    for (int i = 0; i < second.size(); ++i) rows->addWidget(second[i], 1, i + 1);
        // The status button is the data source's check button: the verify right governs it.
    DS.Button_Check = button_Ok;
    StatusBar->setAutoFillBackground(true);
    QPalette yellow = StatusBar->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    StatusBar->setPalette(yellow);

    // The pick lists and calendars of the room columns; Enter in them asks them too.
    for (int n = 1; n <= 12; ++n) {
        if (TZQDBComboEdit* e = ComboEditor(QStringLiteral("ZQDBComboEdit_") + textColumn(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickTextField(n); };
            e->OnSelect = [this, n](bool& stay) { stay = !PickTextField(n); };
        }
    }
    for (int n = 1; n <= 4; ++n) {
        if (TZQDBComboEdit* e = ComboEditor(QStringLiteral("ZQDBComboEdit_") + dateColumn(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickDateColumn(n, false); };
            e->OnSelect = [this, n](bool& stay) { stay = !PickDateColumn(n, true); };
        }
    }
}

TEditRoomForm::~TEditRoomForm() = default;

void TEditRoomForm::FormCreate()
{
    TRoomCardForm::FormCreate();
    ZQChild->RestoreTop = 160;
}

QColor TEditRoomForm::StatusBarDefault() const { return ColorFromBgr(0x00F7F797); }

QString TEditRoomForm::KeyRequiredText() const { return RoomFieldCaption(QStringLiteral("ROOM_ID")); }

QString TEditRoomForm::recordId() const
{
    const zq::Field* f = CardQuery ? CardQuery->FindField(QStringLiteral("ROOM_RECORD_ID")) : nullptr;
    return f ? f->AsString() : QString();
}

void TEditRoomForm::FormShow()
{
    InsertData = NewRoomInsertRules();
    if (CardQuery) CardQuery->SetInsertData(InsertData);
    StartAdd = AddOnShow;
    TRoomCardForm::FormShow();
    // No room, or one without a node yet: the node the register stands on.
    QString code;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty())
        code = CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString();
    SetHeader(RoomTypeNamePath(code.isEmpty() ? RoomTypeId : code));
    ShowStatusBar();
}

void TEditRoomForm::ShowNodeHeader()
{
    QString code;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty())
        code = CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString();
    SetHeader(code.isEmpty() ? QString() : RoomTypeNamePath(code));
}

void TEditRoomForm::Button_addClick(QObject* Sender)
{
    TZQQuery& q = card();
    QString node = RoomTypeId;
    if (node.isEmpty() || node == kRoot) {
        bool picked = false;
        if (RegionPicker) {
            QDialog& picker = RegionPicker->Window();
            picker.setFocus();
            picked = ExecModal(picker) == QDialog::Accepted && !RegionPicker->SelectedCode().isEmpty() &&
                     RegionPicker->SelectedCode() != kRoot;
        }
        if (!picked) {
            ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
            return;
        }
        node = RoomTypeId = RegionPicker->SelectedCode();
    }
    // The next serial after the node's order path among the rooms of that node.
    for (TInsertData& rule : *InsertData) {
        if (rule.FieldName != QLatin1String("ROOM_ORDER")) continue;
        rule.Prefix = RoomTypeOrderPath(node);
        rule.Condition = QStringLiteral("ROOM_TYPE_ID = :ROOM_TYPE_ID");
        rule.ConditionParams = zq::Params();
        rule.ConditionParams.ParamByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(node);
    }
    TZQBasePopEditShowForm::Button_addClick(Sender);
    if (q.State() != zq::DatasetState::Insert) return;
    const QString path = RoomTypeNamePath(node);
    SetHeader(path);
    q.FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(node);
    q.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(path);
    if (CheckData && !CheckData->empty()) CheckData->front().Control = KeyEditor;
    KeyEditor->setFocus();
    ShowStatusBar();
}

void TEditRoomForm::button_saveClick(QObject* Sender)
{
    TZQQuery& q = card();
    if (!q.Editing()) return;
    // The text being typed reaches the record before it is read.
    Panel2->setFocus();
    // The number must be in the record, not only in its editor.
    if (KeyEditor->text().trimmed().isEmpty() || q.FieldByName(QStringLiteral("ROOM_ID")).AsString().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入") + KeyRequiredText());
        KeyEditor->setFocus();
        return;
    }
    if (q.State() == zq::DatasetState::Edit) {
        // What another workstation did to the room since this one read it: a final status
        // type, or any other status, refuses the save; the write itself is made only over
        // the status as loaded.
        const zq::Field& statusField = q.FieldByName(QStringLiteral("STATUS"));
        const QString loaded = statusField.Index() < q.OldValues().size() ? q.OldValues()[statusField.Index()]
                                                                          : statusField.AsString();
        const zq::ResultRows rows =
            q.Db().Select(QStringLiteral("SELECT A.STATUS, B.STATUS_TYPE FROM ZQ_ROOM_TABLE A LEFT JOIN "
                                         "ZQ_ROOM_STATUS_TABLE B ON A.STATUS = B.ROOM_STATUS WHERE A.ROOM_RECORD_ID = :ID"),
                          {{QStringLiteral("ID"), recordId()}});
        if (!rows.isEmpty()) {
            const QString stored = rows.rows.front().at(0).toString();
            if (rows.rows.front().at(1).toString() == FinalStatusType) {
                ShowHintBox(QStringLiteral("该物业的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
                return;
            }
            if (stored != loaded) {
                ShowHintBox(QStringLiteral("该房产的状态已经被其他用户审核成 ") + stored +
                            QStringLiteral("，请重新打开窗口刷新数据后再审核"));
                return;
            }
        }
    }
    // The occupant's name is stored without the blanks around it, whichever editor (if
    // any) shows it; the address follows the node's names as they stand now.
    zq::Field& client = q.FieldByName(QStringLiteral("CLIENT_NAME"));
    const QString trimmed = client.AsString().trimmed();
    if (trimmed != client.AsString()) client.SetAsString(trimmed);
    q.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(HeaderText());
    TZQBasePopEditShowForm::button_saveClick(Sender);
    ShowStatusBar();
}

void TEditRoomForm::button_deleteClick(QObject* Sender)
{
    // The register's delete rules decide what goes with the room.
    TZQBasePopEditShowForm::button_deleteClick(Sender);
    ShowNodeHeader();
    ShowStatusBar();
}

void TEditRoomForm::button_OkClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty() || CardQuery->Editing()) return;
    TZQQuery& q = *CardQuery;
    const QString current = q.FieldByName(QStringLiteral("STATUS")).AsString();
    const QStringList names =
        StatusQuery && StatusQuery->Active() ? ReadRoomStatusValues(*StatusQuery).Names() : QStringList();
    const std::optional<QString> picked = PickRoomStatus(this, names, current);
    if (!picked) {
        ShowStatusBar();
        return;
    }
    const QString chosen = *picked;
    if (chosen == current) return;
    auto refuse = [](const QString& stored) {
        ShowHintBox(QStringLiteral("该房产的状态已经被其他用户审核成 ") + stored +
                    QStringLiteral("，请重新打开窗口刷新数据后再审核"));
    };
    const QString stored = QueryStringFmt(
        QStringLiteral("ZQRoomDataBase"),
        QStringLiteral("SELECT B.ROOM_STATUS FROM ZQ_ROOM_TABLE A,ZQ_ROOM_STATUS_TABLE B WHERE A.STATUS = B.ROOM_STATUS "
                       "AND A.ROOM_RECORD_ID = :ID"),
        {{QStringLiteral("ID"), recordId()}});
    if (!stored.isEmpty() && stored != current) {
        refuse(stored);
        return;
    }
    // One conditional write: a change by another user between the read above and the write
    // is refused as well.
    const TZQQuery::StatusResult result = q.ChangeStatus({chosen, true, {}, true});
    if (!result.written) {
        const bool exists = !q.Db()
                                 .Select(QStringLiteral("SELECT ROOM_RECORD_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID"),
                                         {{QStringLiteral("ID"), recordId()}})
                                 .isEmpty();
        if (exists)
            refuse(result.stored);
        else
            ShowHintBox(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
        return;
    }
    ShowStatusBar();
}

bool TEditRoomForm::PickTextField(int n)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    const QString column = textColumn(n);
    TSelectEditForm editor(this);
    editor.Create();
    editor.SetupPickList(column, RoomFieldCaption(column), QStringLiteral("ZQ_ROOM_TEXT_FIELD%1_TABLE ").arg(n));
    editor.setFocus();
    if (ExecModal(editor) != QDialog::Accepted) return false;
    if (CardQuery->Editing()) CardQuery->FieldByName(column).SetAsString(editor.Value());
    return true;
}

bool TEditRoomForm::PickDateColumn(int n, bool onlyWhenEmpty)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    const QString column = dateColumn(n);
    TZQDBComboEdit* editor = ComboEditor(QStringLiteral("ZQDBComboEdit_") + column);
    const QString text = editor ? editor->text().trimmed() : QString();
    if (onlyWhenEmpty && !text.isEmpty()) return true;
    const QString picked = PickDate(text, WorkDate);
    if (picked.isEmpty()) return false;
    if (CardQuery->Editing()) CardQuery->FieldByName(column).SetAsString(picked);
    return true;
}
