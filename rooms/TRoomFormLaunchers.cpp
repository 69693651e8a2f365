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
#include "rooms/RoomLaunchers.h"
#include "rooms/TSetRoomAwokeDateForm.h"
#include "rooms/TSetRoomFieldForm.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The database name that ExecSql gets when SetRoomFields clears the saved grid layouts.
const QString kDb = QStringLiteral("ZQRoomDataBase");

// The windows of the other modules only the register opens, by their registered names.
const QString kFamilyWindow = QStringLiteral("SelectClientDetailForm");
const QString kDemandWindow = QStringLiteral("SelectClientDemandForm");
const QString kTruckWindow = QStringLiteral("SelectClientTruckForm");
const QString kPaymentNotesWindow = QStringLiteral("SetNoteForm");

} // namespace

// Ties the launcher buttons to their handlers through one table, so a new per-room window needs a
// row here, a handler, and an enabling rule in ShowLaunchers. The print and settings buttons stay
// out of the table because their handlers take the sender, which the member pointer type in the
// table does not allow.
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
        // A lambda cannot capture a structured binding in C++17, hence the plain copy. It is
        // captured by value because the table is a local that is gone by the time a button is
        // clicked.
        auto h = handler;
        BindClick(button, [this, h](QObject*) { (this->*h)(); });
    }
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(button_set, [this](QObject* s) { button_setClick(s); });
}

// Sets which launchers can be clicked. It reads Rights and CurrentUserIsAdmin as they stand, so
// both must be filled before the call, and a later change of rights shows after another call.
void TRoomForm::ShowLaunchers()
{
    for (QPushButton* b : {Button_Picture, Button_File, Button_Note}) b->setEnabled(true);
    // The other modules' windows: a launcher stays disabled while its window is missing.
    const std::pair<QPushButton*, const QString*> others[] = {
        {Button_ChargeItem, &RoomChargeItemWindow}, {Button_Ought, &RoomOughtWindow},  {Button_Bill, &RoomBillWindow},
        {Button_BillDetail, &RoomBillDetailWindow}, {Button_Family, &kFamilyWindow}, {Button_Demand, &kDemandWindow},
        {Button_Truck, &kTruckWindow},
    };
    // The table holds pointers to the window names, so no strings are copied; each name is looked
    // up in the registry at the moment of this call.
    for (const auto& [button, name] : others) button->setEnabled(IsWindowRegistered(*name));
    button_print->setEnabled(Rights.Print);
    button_set->setEnabled(CurrentUserIsAdmin);
}

// ---------------------------------------------------------------- the rooms' own windows

void TRoomForm::Button_PictureClick() { OpenRoomPictures(this, Query, Rights.Add, Button_Picture); }

void TRoomForm::Button_FileClick() { OpenRoomFiles(this, Query, Rights.Add, Button_File); }

// The note window gets the whole set of rights, while the picture and file windows get the add
// right alone.
void TRoomForm::Button_NoteClick() { OpenRoomNote(this, Query, Rights, Button_Note); }

// ---------------------------------------------------------------- the other modules' windows

namespace {

// What the register hands a per-room window of another module: its room list, its print
// fields and decimals.
TWindowContext RoomWindowContext(TRoomForm& f, const TUserRights& rights)
{
    // Forwards to the overload with six arguments, leaving the last two empty. The rights are a
    // parameter because the repair and complaint windows run under their own module's rights, the
    // family window under those of the register.
    return RoomWindowContext(f.Query, rights, f.PrintFields, f.Decimals, {}, {});
}

// The charge and bill windows borrow the register's pickers, made on first use where their
// modules registered them.
void LaunchChargeWindow(TRoomForm& f, TRoomChargeWindow window, QWidget* button)
{
    // The charge window asks for its pickers by name through this callback. The form keeps
    // ownership and hands out bare pointers, and the callback holds the form by reference, so
    // neither may be used after the form is gone.
    LaunchRoomChargeWindow(window, *f.ZQChild, button, f.Query, f.Rights, f.PrintFields, f.Decimals,
                           [&f](const QString& name) -> TModulePicker* {
                               if (name == ChargeTypePickerWindow) {
                                   // Tested on each request: a picker made once is reused, and if
                                   // creation gave nothing the next request tries again.
                                   if (!f.ChargeTypePicker) f.ChargeTypePicker = CreateTreePicker(name, &f);
                                   return f.ChargeTypePicker.get();
                               }
                               if (name == ChargeItemPickerWindow) return f.ChargeItemEditPicker();
                               // Each name other than the two above ends here and shares one slot,
                               // filled under the first such name. A further kind of picker
                               // therefore needs its own branch above.
                               if (!f.EmployeePicker) f.EmployeePicker = CreateRowPicker(name, &f);
                               return f.EmployeePicker.get();
                           });
}

// A closed query counts as having no rooms; Active is tested first so that IsEmpty is asked of an
// open query.
bool HasRooms(const TRoomForm& f) { return f.Query.Active() && !f.Query.IsEmpty(); }

} // namespace

void TRoomForm::Button_ChargeItemClick() { LaunchChargeWindow(*this, TRoomChargeWindow::ChargeItems, Button_ChargeItem); }

void TRoomForm::Button_OughtClick() { LaunchChargeWindow(*this, TRoomChargeWindow::Ought, Button_Ought); }

void TRoomForm::Button_BillClick() { LaunchChargeWindow(*this, TRoomChargeWindow::Bills, Button_Bill); }

void TRoomForm::Button_BillDetailClick() { LaunchChargeWindow(*this, TRoomChargeWindow::BillLines, Button_BillDetail); }

// Passes three gates in order: the window must be registered, the register must hold a room, and
// the user must have the browse right of the repair module. A missing window ends the click
// silently, an empty register with a hint.
void TRoomForm::Button_DemandClick()
{
    if (!IsWindowRegistered(kDemandWindow)) return;
    if (!HasRooms(*this)) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录,不能有") + RepairTitle);
        return;
    }
    TUserRights rights;
    // The module is looked up under its current title, so RepairTitle has to match the name the
    // rights are kept under. The rights found here, not those of the register, go into the
    // window's context.
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业日常管理"), RepairTitle + QStringLiteral("管理"), rights, false)) return;
    TWindowContext c = RoomWindowContext(*this, rights);
    c.Owner = this;
    LaunchRoomWindow(Button_Demand, kDemandWindow, c);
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
    // The same gates as for repairs, with the rights looked up under ComplaintTitle.
    if (!BrowseRightOf(*ZQChild, QStringLiteral("物业日常管理"), ComplaintTitle + QStringLiteral("管理"), rights, false)) return;
    TWindowContext c = RoomWindowContext(*this, rights);
    c.Owner = this;
    LaunchRoomWindow(Button_Truck, kTruckWindow, c);
    Button_Truck->setText(ComplaintTitle + QStringLiteral("录入编辑"));
}

void TRoomForm::Button_FamilyClick()
{
    if (!IsWindowRegistered(kFamilyWindow)) return;
    if (!HasRooms(*this)) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("或住户记录,不能有") + FamilyTitle);
        return;
    }
    // Family records follow the register's own Rights, so no browse right of another module is
    // asked for here.
    LaunchRoomWindow(Button_Family, kFamilyWindow, RoomWindowContext(*this, Rights));
    Button_Family->setText(FamilyTitle + QStringLiteral("录入编辑"));
}

// ---------------------------------------------------------------- printing

void TRoomForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    // Held by a unique_ptr, the print form is freed on leaving this method, also when an exception
    // ends it early.
    std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>(this));
    select->PrintIndex = QStringLiteral("RoomForm");
    select->NewTemplateKind = 1;
    select->MasterCaption = QStringLiteral("设置") + RoomWord + QStringLiteral("资料报表(报表模版)");
    // PrintFields may be unset; the form then keeps its own MasterFields, and the Excel columns
    // below are built from whatever it holds.
    if (PrintFields) select->MasterFields = *PrintFields;
    select->DataSetStatement2 = QStringLiteral("M,RoomForm.Query");
    // The templates lie as files in the folder that also holds DataFile.
    select->TemplateFolder = DataRootFolder;
    // Must follow the filling of MasterFields: each print field yields one Excel column with its
    // field name, an empty middle value and its caption.
    for (const TPrintFields& f : select->MasterFields) select->ExcelColumns.push_back({f.FieldName, QString(), f.Caption});
    select->ExcelSerial = true;
    // The form borrows the register's query by address instead of opening a copy, so it prints the
    // rows the register currently holds.
    select->ZQExcel.DataSet = &Query;
    select->ZQExcel.ReportName = RoomWord + QStringLiteral("资料报表");
    select->Button_Excel->setEnabled(true);
    select->SourceDataSet = &Query;
    // The guard lasts until the method ends and so covers the whole modal run. Being declared
    // after the form, it is released before the form is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*select);
}

// ---------------------------------------------------------------- settings

void TRoomForm::button_setClick(QObject*)
{
    // The answer is the position of the chosen caption, 1 to 3, so the order of the captions and
    // the cases must change together. Any other answer does nothing.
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
    // The dialog works on the register's own field query, which is why that query is reopened
    // below after a change.
    setup.FieldQuery = &QyFieldName;
    setup.setFocus();
    ExecModal(setup);
    // The dialog's Changed flag decides, not the way it was closed, so changes are picked up even
    // if the user leaves by the close button.
    if (!setup.Changed) return;
    // Everything built from the field table is built again; every user's saved widths and
    // order of the grid go with the old columns.
    Panel_Wait->raise();
    // The field list is reread and the room query closed before the columns are rebuilt;
    // QueryRooms then opens the rooms against the new fields.
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
    Query.CloseQuery();
    DBGrid1->ClearAllLayouts();
    ExecSql(kDb, QStringLiteral("DELETE FROM SYS_ROOM_DBGRID_TABLE"));
    BuildFieldsData();
    LastCode.clear();
    QueryRooms();
    // Brings the grid back in front of the wait panel raised at the start, once the rows are
    // there.
    DBGrid1->raise();
}

// Offers the date columns of the rooms and stores the chosen one as the reminder field.
// ReminderDateField is emptied first, so every way out without a choice leaves no reminder field
// in this form.
void TRoomForm::SetAwokeDateField()
{
    ReminderDateField.clear();
    TSetRoomAwokeDateForm dialog(this);
    dialog.Create();
    QStringList captions, columns;
    const TRecordCardDescriptor& rooms = RoomFieldDescriptor();
    if (QyFieldName.Active()) {
        QyFieldName.First();
        // Next sits in the loop header so that the continue statements below still move on to the
        // next record.
        for (int r = 0; r < QyFieldName.RecordCount(); ++r, QyFieldName.Next()) {
            if (QyFieldName.FieldByName(QStringLiteral("FIELD_TYPE")).AsString() != QLatin1String("Date")) continue;
            const QString column = QyFieldName.FieldByName(QStringLiteral("FIELD_NAME")).AsString().toUpper();
            // Only a date column of the room table may drive the reminder.
            const TRecordCardKind* kind = rooms.KindOfColumn(column);
            // FIELD_TYPE alone is not enough: a column unknown to the descriptor gives null and is
            // skipped, as is one the descriptor holds under another kind.
            if (!kind || kind->Kind != TCardColumnKind::Date) continue;
            captions << QyFieldName.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
            // Captions and columns grow in step, so an index in one is valid in the other.
            columns << column;
        }
    }
    // Also reached when the field query is closed, since both lists are then still empty.
    if (captions.isEmpty()) {
        ShowHintBox(QStringLiteral("物业资料没有日期字段,不能设置物业日期提醒"));
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("否"));
        return;
    }
    dialog.ZQComboBox1->addItems(captions);
    // A blank last entry lets the user choose no field, which switches the reminder off.
    dialog.ZQComboBox1->addItem(QString());
    ExecModal(dialog);
    const QString chosen = dialog.Chosen();
    // The caption is turned back into its column by position: with two captions, choosing the
    // second gives 1 and so columns[1], while a blank choice gives -1. If two fields share a
    // caption, the first one is taken.
    const int at = chosen.isEmpty() ? -1 : int(captions.indexOf(chosen));
    if (at >= 0) {
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("是"));
        // The column name is stored, not the caption, so renaming the field's caption does not
        // break the setting.
        SetParameter(QStringLiteral("物业日期提醒字段"), columns[at]);
        ReminderDateField = CheckedReminderDateField(columns[at]);
    } else {
        // Clears the switch alone; the stored field name stays as it was.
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
