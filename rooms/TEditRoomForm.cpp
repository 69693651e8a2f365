#include "rooms/TEditRoomForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomRows.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

namespace {

const QString kRoot = QStringLiteral("G001");


} // namespace

TEditRoomForm::TEditRoomForm(QWidget* parent) : TRoomCardForm(parent), CheckData(CheckRules)
{
    setObjectName(QStringLiteral("EditRoomForm"));
    DesignSize = QSize(807, 302);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    // The room's status changes through this button, which the record cards hide.
    button_Ok->setVisible(true);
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
}

TEditRoomForm::~TEditRoomForm() = default;

void TEditRoomForm::FormCreate()
{
    TRoomCardForm::FormCreate();
    ZQChild->RestoreTop = 160;
}

QColor TEditRoomForm::StatusBarDefault() const { return ColorFromBgr(0x00F7F797); }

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

void TEditRoomForm::button_deleteClick(QObject* Sender)
{
    // The register's delete rules decide what goes with the room.
    TZQBasePopEditShowForm::button_deleteClick(Sender);
    ShowNodeHeader();
    ShowStatusBar();
}
