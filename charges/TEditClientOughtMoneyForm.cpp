/*
 * Shows and edits one row of charges due through CardQuery, which the caller supplies and keeps.
 * The constructor builds the inputs and buttons, and FormShow binds them to CardQuery, so the
 * query, rights, pickers and decimal rule have to be set before the window is shown. Entry,
 * created in FormShow, carries out the formula, save and verify steps; the handlers here check the
 * state of the query and redraw the heading around those calls. The heading is not bound to the
 * data, which is why code that moves to or alters a row calls ShowRoomTitle.
 */
#include "charges/TEditClientOughtMoneyForm.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeWindowSupport.h"
#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/Cp936Limit.h"
#include "rooms/RoomFields.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/TShowRoomForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEditClientOughtMoneyForm::TEditClientOughtMoneyForm(QWidget* parent) : TZQBasePopEditShowForm(parent)
{
    setObjectName(QStringLiteral("EditClientOughtMoneyForm"));
    setWindowTitle(QStringLiteral("应收费用录入编辑窗口"));
    resize(860, 420);
    auto* layout = new QVBoxLayout(Panel1);
    auto* head = new QHBoxLayout;
    Label_Title = new QLabel(Panel1);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setFixedWidth(780);
    Panel_Status = new QLabel(Panel1);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    Panel_Status->setAlignment(Qt::AlignCenter);
    Panel_Status->setAutoFillBackground(true);
    Panel_Status->setFixedWidth(70);
    head->addWidget(Label_Title, 1);
    head->addWidget(Panel_Status);
    layout->addLayout(head);
    auto* inputs = new QWidget(Panel1);
    clientCaption_ = RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"));
    // No dataset is passed because CardQuery is not known yet; FormShow binds the inputs to it one
    // by one.
    BuildChargeDueInputs(*this, inputs, nullptr, clientCaption_);
    // Every period the dialog offers fits ten bytes.
    LimitToCp936(ZQDBComboEdit3, 10);
    layout->addWidget(inputs, 1);

    Button_Room = new QPushButton(QStringLiteral("物业资料"), Panel2);
    Button_Room->setObjectName(QStringLiteral("Button_Room"));
    Button_Room->setAutoDefault(false);
    static_cast<QBoxLayout*>(Panel2->layout())->insertWidget(0, Button_Room);
    button_Check = AddButton(Panel2, "button_Check", QStringLiteral("审核"));
    button_Pay = AddButton(Panel2, "button_Pay", QStringLiteral("收费明细"));
    Button_Exp = AddButton(Panel2, "Button_Exp", QStringLiteral("计算公式显示"));
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    DS.Button_Print = nullptr;
    DS.Button_Check = button_Check;

    BindClick(Button_Room, [this](QObject* s) { Button_RoomClick(s); });
    BindClick(button_Check, [this](QObject* s) { button_CheckClick(s); });
    BindClick(button_Pay, [this](QObject* s) { button_PayClick(s); });
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

TEditClientOughtMoneyForm::~TEditClientOughtMoneyForm()
{
    // Cleared first because the handler captures this card and touches its buttons; a later state
    // change must not reach a card that is being destroyed.
    DS.OnStateChange = {};
    // The register's query goes on without this card.
    if (hooked_ && CardQuery) CardQuery->AfterEdit = std::move(keptAfterEdit_);
    // Entry was given references to this card and to CardQuery, so it is released while both still
    // exist.
    Entry.reset();
}

// Reads a column of the current row as text. No query, a closed or empty one and an unknown column
// all give an empty string, so callers need no checks of their own but cannot tell these cases
// from a blank value.
QString TEditClientOughtMoneyForm::rowField(const char* name) const
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) return {};
    const zq::Field* f = CardQuery->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

void TEditClientOughtMoneyForm::FormShow()
{
    TZQBasePopEditShowForm::FormShow();
    DS.RightCheck = Rights.Verify;
    button_Check->setEnabled(Rights.Verify);
    if (CardQuery) {
        for (TZQDBEdit* e : {ZQDBEdit4, ZQDBEdit79, ZQDBEdit80, ZQDBEdit81, ZQDBEdit82, ZQDBEdit5, ZQDBEdit13, ZQDBEdit101,
                             ZQDBEdit83, ZQDBEdit99, ZQDBEdit2, ZQDBEdit3, ZQDBEdit1, ZQDBEdit18})
            e->SetDataSet(CardQuery);
        for (TZQDBComboEdit* e :
             {ZQDBComboEdit3, ZQDBComboEdit13, ZQDBComboEdit9, ZQDBComboEdit6, ZQDBComboEdit14, ZQDBComboEdit2})
            e->SetDataSet(CardQuery);
        Entry = std::make_unique<TChargeDueEntry>(*this, *CardQuery, this);
        Entry->Rule = Money;
        LimitChargeDueAmounts(*this, Money);
        Entry->ChargeTypePicker = ChargeTypePicker;
        Entry->ChargeItemPicker = ChargeItemPicker;
        Entry->MinimumAfterReadings = true;
        // A row that already has a room passes at once. Otherwise the picker opens, and the answer
        // is false when the row is still without a room, for instance after a cancelled choice.
        Entry->EnsureRoom = [this] { return !rowField("ROOM_RECORD_ID").isEmpty() || pickRoom(); };
        keptAfterEdit_ = CardQuery->AfterEdit;
        // An empty keptAfterEdit_ could mean that the query had no handler or that nothing was
        // hooked. The flag tells the destructor which, so a card that never hooked the query
        // leaves its event alone.
        hooked_ = true;
        // The handler found on the query still runs, ahead of the card's own step. Edits flagged
        // SkipChecks or InternalAppend do not load the formula.
        CardQuery->AfterEdit = [this](zq::Dataset& ds) {
            if (keptAfterEdit_) keptAfterEdit_(ds);
            if (!CardQuery->SkipChecks && !CardQuery->InternalAppend && Entry) Entry->LoadFormula();
        };
    }
    Label_Client->setText(clientCaption_);
    Button_Room->setEnabled(true);
    Button_Room->setText(QStringLiteral("物业资料"));
    DS.ApplyStateColours();
    ShowRoomTitle();
    DSStateChange();
}

void TEditClientOughtMoneyForm::ShowRoomTitle()
{
    Label_Title->setText(rowField("ROOM_ADD") + rowField("ROOM_ID"));
    const QString status = rowField("STATUS");
    Panel_Status->setText(status);
    QPalette p = Panel_Status->palette();
    // The values are in blue, green, red order: 0x000000FF is pure red for an unverified row, and
    // 0x00FFC246 has blue FF, green C2 and red 46, a light blue. A blank status, as on an empty
    // query, also gets the blue.
    p.setColor(QPalette::Window, status == ChargeDueUnverified ? ColorFromBgr(0x000000FF) : ColorFromBgr(0x00FFC246));
    Panel_Status->setPalette(p);
}

// Keeps the room button's caption in step with what Button_RoomClick will do. FormShow also calls
// it directly, so the buttons are right before the first state change.
void TEditClientOughtMoneyForm::DSStateChange()
{
    const bool editing = CardQuery && CardQuery->Editing();
    Button_Room->setText(editing ? QStringLiteral("物业选择") : QStringLiteral("物业资料"));
    Button_Room->setEnabled(true);
    button_Pay->setEnabled(!editing && IsWindowRegistered(OughtBillLinesWindow));
}

// Writes to the row, so it refuses unless the query is editing. The result comes from the row and
// not from the dialog: cancelling on a row that already has a room still returns true.
bool TEditClientOughtMoneyForm::pickRoom()
{
    if (!CardQuery || !CardQuery->Editing()) return false;
    // Owns a picker only when one is created here; a RoomPicker set by the caller is used but not
    // freed.
    std::unique_ptr<TSelectRegionRoomForm> own;
    TSelectRegionRoomForm* picker = RoomPicker;
    if (!picker) {
        own.reset(CreateForm<TSelectRegionRoomForm>(this));
        picker = own.get();
    }
    const TDisabledWhileShown busy(Button_Room);
    picker->RoomOnly = true;
    if (ExecModal(*picker) == QDialog::Accepted && !picker->RoomRecordId.isEmpty()) {
        // The record id and the copied address, number and name are written together, so the row
        // never shows the texts of one room with the key of another.
        CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(picker->RoomRecordId);
        CardQuery->FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(picker->RoomAdd);
        CardQuery->FieldByName(QStringLiteral("ROOM_ID")).SetAsString(picker->RoomId);
        CardQuery->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(picker->ClientName.trimmed());
        ShowRoomTitle();
    }
    return !rowField("ROOM_RECORD_ID").isEmpty();
}

void TEditClientOughtMoneyForm::Button_RoomClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active()) return;
    if (CardQuery->Editing()) {
        pickRoom();
        return;
    }
    if (CardQuery->IsEmpty()) return;
    const TDisabledWhileShown busy(Button_Room);
    ShowRoomCardOf(*CardQuery, this);
}

void TEditClientOughtMoneyForm::Button_addClick(QObject* Sender)
{
    // The new row takes the room and period of the row that was current.
    const QString room = rowField("ROOM_RECORD_ID");
    const QString add = rowField("ROOM_ADD");
    const QString id = rowField("ROOM_ID");
    const QString client = rowField("CLIENT_NAME");
    const QString month = rowField("CHARGE_MONTH");
    // The base call makes the new row current, so the five values above have to be read before it.
    TZQBasePopEditShowForm::Button_addClick(Sender);
    // If the base call did not start an edit, the current row is still an existing one and must
    // not be overwritten.
    if (!CardQuery || !CardQuery->Editing()) return;
    auto set = [this](const char* field, const QString& value) {
        CardQuery->FieldByName(QString::fromLatin1(field)).SetAsString(value);
    };
    set("ROOM_RECORD_ID", room);
    set("ROOM_ADD", add);
    set("ROOM_ID", id);
    set("CLIENT_NAME", client);
    set("CHARGE_MONTH", month);
    // There was no room to carry over, as when the list was empty, so the user is asked for one
    // straight away.
    if (room.isEmpty()) pickRoom();
    ShowRoomTitle();
    ZQDBEdit4->setFocus();
}

void TEditClientOughtMoneyForm::button_editClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_editClick(Sender);
    // The base call may leave the query browsing; the formula is loaded only when editing has
    // really begun.
    if (Entry && CardQuery && CardQuery->Editing()) Entry->LoadFormula();
}

void TEditClientOughtMoneyForm::button_deleteClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) return;
    DeleteChargeDue(*CardQuery);
    // Another row, or none, is current after a deletion, so the heading has to be read again.
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button_saveClick(QObject* Sender)
{
    // Text still being typed must reach the row before the checks look at it; an input that
    // refuses to be left ends the save here.
    if (!LeaveInputs(*Panel2)) zq::Abort();
    if (!CardQuery || !CardQuery->Editing() || !Entry) return;
    // A false result ends the save before the base class is reached.
    if (!Entry->BeforeSave()) return;
    TZQBasePopEditShowForm::button_saveClick(Sender);
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button_cancelClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_cancelClick(Sender);
    // pickRoom may have put another room in the heading during the edit; this brings back the one
    // of the row as it stands after the cancel.
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button_CheckClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty() || !Entry) return;
    Entry->Verify(RoomText(rowField("ROOM_ADD"), rowField("ROOM_ID"), rowField("CLIENT_NAME")));
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button_PayClick(QObject*)
{
    // CardQuery fills both query arguments because the charge row itself carries the room fields.
    if (CardQuery) OpenOughtBillLines(this, button_Pay, *CardQuery, CardQuery, Rights);
}

void TEditClientOughtMoneyForm::Button_ExpClick(QObject*)
{
    if (!Entry || !CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) return;
    const TDisabledWhileShown busy(Button_Exp);
    Entry->ShowFormula();
}

// As in the three handlers below, the base class moves the query and the heading is then refreshed
// by hand.
void TEditClientOughtMoneyForm::button1_firstClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_firstClick(Sender);
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button1_priorClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_priorClick(Sender);
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button1_nextClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_nextClick(Sender);
    ShowRoomTitle();
}

void TEditClientOughtMoneyForm::button1_lastClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_lastClick(Sender);
    ShowRoomTitle();
}
