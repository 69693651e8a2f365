// The room register as the launcher of the per-room windows of the whole program, its
// print button and its settings menu.

#include "rooms/TRoomForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"
#include "rooms/TSelectRoomAttachmentForm.h"
#include "rooms/TSetRoomAwokeDateForm.h"
#include "rooms/TSetRoomFieldForm.h"
#include "rooms/TSetRoomNoteForm.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");

// The windows of the other modules each launcher opens, by their registered names.
const QString kChargeItemWindow = QStringLiteral("SelectRoomChargeItemEditForm");
const QString kOughtWindow = QStringLiteral("SelectClientOughtChargeItemEditForm");
const QString kBillWindow = QStringLiteral("SelectClientPayMoneyBillForm");
const QString kBillDetailWindow = QStringLiteral("SelectClientPayMoneyForm");
const QString kFamilyWindow = QStringLiteral("SelectClientDetailForm");
const QString kDemandWindow = QStringLiteral("SelectClientDemandForm");
const QString kTruckWindow = QStringLiteral("SelectClientTruckForm");
const QString kPaymentNotesWindow = QStringLiteral("SetNoteForm");

const QString kChargeTypePicker = QStringLiteral("SelectChargeTypeForm");
const QString kChargeItemPicker = QStringLiteral("SelectChargeItemEditForm");
const QString kEmployeePicker = QStringLiteral("SelectEmployeeForm");

// Keeps a launcher disabled while its window is shown.
struct DisabledWhileShown {
    QWidget* button;
    explicit DisabledWhileShown(QWidget* b) : button(b) { button->setEnabled(false); }
    ~DisabledWhileShown() { button->setEnabled(true); }
};

} // namespace

void TRoomForm::BindLaunchers()
{
    const std::pair<QPushButton*, void (TRoomForm::*)()> launchers[] = {
        {Button_Picture, &TRoomForm::Button_PictureClick}, {Button_File, &TRoomForm::Button_FileClick},
        {Button_Note, &TRoomForm::Button_NoteClick},       {Button_ChargeItem, &TRoomForm::Button_ChargeItemClick},
        {Button_Ought, &TRoomForm::Button_OughtClick},     {Button_Bill, &TRoomForm::Button_BillClick},
        {Button_BillDetail, &TRoomForm::Button_BillDetailClick}, {Button_Demand, &TRoomForm::Button_DemandClick},
        {Button_Truck, &TRoomForm::Button_TruckClick},     {Button_Family, &TRoomForm::Button_FamilyClick},
    };
    for (const auto& [button, handler] : launchers) {
        auto h = handler;
        BindClick(button, [this, h](QObject*) { (this->*h)(); });
    }
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(button_set, [this](QObject* s) { button_setClick(s); });
}

void TRoomForm::ShowLaunchers()
{
    for (QPushButton* b : {Button_Picture, Button_File, Button_Note}) b->setEnabled(true);
    // The other modules' windows: a launcher stays disabled while its window is missing.
    const std::pair<QPushButton*, const QString*> others[] = {
        {Button_ChargeItem, &kChargeItemWindow}, {Button_Ought, &kOughtWindow},   {Button_Bill, &kBillWindow},
        {Button_BillDetail, &kBillDetailWindow}, {Button_Family, &kFamilyWindow}, {Button_Demand, &kDemandWindow},
        {Button_Truck, &kTruckWindow},
    };
    for (const auto& [button, name] : others) button->setEnabled(IsWindowRegistered(*name));
    button_print->setEnabled(Rights.Print);
    button_set->setEnabled(CurrentUserIsAdmin);
}

// ---------------------------------------------------------------- the rooms' own windows

namespace {

// The pictures or documents of the register's current room.
template <class List>
void OpenRoomAttachments(TRoomForm& f, QPushButton* button, const QString& kind)
{
    if (!f.Query.Active() || f.Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + RoomWord + kind);
        return;
    }
    DisabledWhileShown busy(button);
    List list(&f);
    list.Create();
    list.RoomDataSet = &f.Query;
    list.Rights.Add = f.Rights.Add;
    ExecModal(list);
}

} // namespace

void TRoomForm::Button_PictureClick() { OpenRoomAttachments<TSelectRoomPictureForm>(*this, Button_Picture, QStringLiteral("图片资料")); }

void TRoomForm::Button_FileClick() { OpenRoomAttachments<TSelectRoomFileForm>(*this, Button_File, QStringLiteral("电子文档")); }

void TRoomForm::Button_NoteClick()
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + RoomWord + QStringLiteral("说明资料"));
        return;
    }
    DisabledWhileShown busy(Button_Note);
    TSetRoomNoteForm note(this);
    note.Create();
    note.RoomDataSet = &Query;
    note.Rights = Rights;
    note.raise();
    ExecModal(note);
}

// ---------------------------------------------------------------- the other modules' windows

namespace {

// The rights of another program for the current user; false, after the message, when its
// browse right is missing. `ownerless`: the message belongs to the application window.
bool BrowseRightOf(TZQChild& child, const QString& group, const QString& program, TUserRights& rights, bool ownerless)
{
    rights = child.LoadUserRights(group, program, CurrentUserId);
    if (rights.Browse) return true;
    const QString text = QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限");
    if (ownerless)
        ShowHintBoxFor(nullptr, text);
    else
        ShowHintBox(text);
    return false;
}

// What the register hands a per-room window of another module: its room list as the room
// and the list, the print fields, the decimals of the fees, the given rights, and the kept
// pickers of these names (made on first use where their module registered them).
TWindowContext RoomWindowContext(TRoomForm& f, const TUserRights& rights, std::initializer_list<const QString*> pickers)
{
    TWindowContext c;
    c.DataSet = c.RoomDataSet = &f.Query;
    c.Rights = rights;
    c.PrintFields = f.PrintFields;
    c.Decimals = f.Decimals;
    for (const QString* name : pickers) {
        TModulePicker* picker = nullptr;
        if (*name == kChargeTypePicker) {
            if (!f.ChargeTypePicker) f.ChargeTypePicker = CreateTreePicker(*name, &f);
            picker = f.ChargeTypePicker.get();
        } else if (*name == kChargeItemPicker) {
            picker = f.ChargeItemEditPicker();
        } else {
            if (!f.EmployeePicker) f.EmployeePicker = CreateRowPicker(*name, &f);
            picker = f.EmployeePicker.get();
        }
        if (picker) c.Pickers.insert(*name, picker);
    }
    return c;
}

void Launch(QPushButton* button, const QString& window, const TWindowContext& c)
{
    DisabledWhileShown busy(button);
    ShowModalWindow(window, c);
}

bool HasRooms(const TRoomForm& f) { return f.Query.Active() && !f.Query.IsEmpty(); }

} // namespace

void TRoomForm::Button_ChargeItemClick()
{
    if (!HasRooms(*this) || !IsWindowRegistered(kChargeItemWindow)) return;
    Launch(Button_ChargeItem, kChargeItemWindow, RoomWindowContext(*this, Rights, {&kChargeTypePicker, &kChargeItemPicker}));
}

void TRoomForm::Button_OughtClick()
{
    if (!HasRooms(*this) || !IsWindowRegistered(kOughtWindow)) return;
    TUserRights rights;
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业应收费用管理"), QStringLiteral("物业应收费用录入编辑"), rights, true)) return;
    Launch(Button_Ought, kOughtWindow, RoomWindowContext(*this, rights, {&kChargeTypePicker, &kChargeItemPicker}));
}

void TRoomForm::Button_BillClick()
{
    if (!HasRooms(*this) || !IsWindowRegistered(kBillWindow)) return;
    TUserRights rights;
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业收费管理"), QStringLiteral("物业收费单据录入编辑"), rights, true)) return;
    Launch(Button_Bill, kBillWindow, RoomWindowContext(*this, rights, {&kEmployeePicker, &kChargeItemPicker}));
}

void TRoomForm::Button_BillDetailClick()
{
    if (!HasRooms(*this) || !IsWindowRegistered(kBillDetailWindow)) return;
    TWindowContext c = RoomWindowContext(*this, Rights, {&kChargeTypePicker, &kChargeItemPicker});
    // Opened from the room register.
    c.Mode = 1;
    Launch(Button_BillDetail, kBillDetailWindow, c);
}

void TRoomForm::Button_DemandClick()
{
    if (!IsWindowRegistered(kDemandWindow)) return;
    if (!HasRooms(*this)) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + RepairTitle);
        return;
    }
    TUserRights rights;
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业日常管理"), RepairTitle + QStringLiteral("管理"), rights, false)) return;
    TWindowContext c = RoomWindowContext(*this, rights, {});
    c.Owner = this;
    Launch(Button_Demand, kDemandWindow, c);
    // The module may have been renamed meanwhile.
    Button_Demand->setText(RepairTitle + QStringLiteral("录入编辑"));
}

void TRoomForm::Button_TruckClick()
{
    if (!IsWindowRegistered(kTruckWindow)) return;
    if (!HasRooms(*this)) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + ComplaintTitle);
        return;
    }
    TUserRights rights;
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业日常管理"), ComplaintTitle + QStringLiteral("管理"), rights, false)) return;
    TWindowContext c = RoomWindowContext(*this, rights, {});
    c.Owner = this;
    Launch(Button_Truck, kTruckWindow, c);
    Button_Truck->setText(ComplaintTitle + QStringLiteral("录入编辑"));
}

void TRoomForm::Button_FamilyClick()
{
    if (!IsWindowRegistered(kFamilyWindow)) return;
    if (!HasRooms(*this)) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("或住户记录,不能有") + FamilyTitle);
        return;
    }
    Launch(Button_Family, kFamilyWindow, RoomWindowContext(*this, Rights, {}));
    Button_Family->setText(FamilyTitle + QStringLiteral("录入编辑"));
}

// ---------------------------------------------------------------- printing

void TRoomForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>(this));
    select->PrintIndex = QStringLiteral("RoomForm");
    select->NewTemplateKind = 1;
    select->MasterCaption = QStringLiteral("设置") + RoomWord + QStringLiteral("资料报表(报表模版)");
    if (PrintFields) select->MasterFields = *PrintFields;
    select->DataSetStatement2 = QStringLiteral("M,RoomForm.Query");
    // The templates lie as files in the folder that also holds DataFile.
    select->TemplateFolder = DataRootFolder;
    for (const TPrintFields& f : select->MasterFields) select->ExcelColumns.push_back({f.FieldName, QString(), f.Caption});
    select->ExcelSerial = true;
    select->ZQExcel.DataSet = &Query;
    select->ZQExcel.ReportName = RoomWord + QStringLiteral("资料报表");
    select->Button_Excel->setEnabled(true);
    select->SourceDataSet = &Query;
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*select);
}

// ---------------------------------------------------------------- settings

void TRoomForm::button_setClick(QObject*)
{
    switch (PickOneOfThree(QStringLiteral("操作选择"), QStringLiteral("设置物业资料字段"), QStringLiteral("设置物业提醒日期字段"),
                           QStringLiteral("设置付款结转和滞纳率"))) {
    case 1:
        SetRoomFields();
        break;
    case 2:
        SetAwokeDateField();
        break;
    case 3:
        SetPaymentNotes();
        break;
    default:
        break;
    }
}

void TRoomForm::SetRoomFields()
{
    TSetRoomFieldForm setup(this);
    setup.Create();
    setup.FieldQuery = &QyFieldName;
    setup.setFocus();
    ExecModal(setup);
    if (!setup.Changed) return;
    // Everything built from the field table is built again; every user's saved widths and
    // order of the grid go with the old columns.
    Panel_Wait->raise();
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
    Query.CloseQuery();
    DBGrid1->ClearAllLayouts();
    ExecSql(kDb, QStringLiteral("DELETE FROM SYS_ROOM_DBGRID_TABLE"));
    BuildFieldsData();
    LastCode.clear();
    QueryRooms();
    DBGrid1->raise();
}

void TRoomForm::SetAwokeDateField()
{
    ReminderDateField.clear();
    TSetRoomAwokeDateForm dialog(this);
    dialog.Create();
    QStringList captions, columns;
    const TRecordCardDescriptor& rooms = RoomFieldDescriptor();
    if (QyFieldName.Active()) {
        QyFieldName.First();
        for (int r = 0; r < QyFieldName.RecordCount(); ++r, QyFieldName.Next()) {
            if (QyFieldName.FieldByName(QStringLiteral("FIELD_TYPE")).AsString() != QLatin1String("Date")) continue;
            const QString column = QyFieldName.FieldByName(QStringLiteral("FIELD_NAME")).AsString().toUpper();
            // Only a date column of the room table may drive the reminder.
            const TRecordCardKind* kind = rooms.KindOfColumn(column);
            if (!kind || kind->Kind != TCardColumnKind::Date) continue;
            captions << QyFieldName.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
            columns << column;
        }
    }
    if (captions.isEmpty()) {
        ShowHintBox(QStringLiteral("物业资料没有日期字段,不能设置物业日期提醒"));
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("否"));
        return;
    }
    dialog.ZQComboBox1->addItems(captions);
    dialog.ZQComboBox1->addItem(QString());
    ExecModal(dialog);
    const QString chosen = dialog.Chosen();
    const int at = chosen.isEmpty() ? -1 : int(captions.indexOf(chosen));
    if (at >= 0) {
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("是"));
        SetParameter(QStringLiteral("物业日期提醒字段"), columns[at]);
        ReminderDateField = CheckedReminderDateField(columns[at]);
    } else {
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("否"));
    }
}

void TRoomForm::SetPaymentNotes()
{
    if (!IsWindowRegistered(kPaymentNotesWindow)) return;
    TWindowContext c;
    c.Owner = this;
    ShowModalWindow(kPaymentNotesWindow, c);
}
