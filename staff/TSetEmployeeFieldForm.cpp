/*
 * Adapts the record card's field layout window to the employee card, whose name always sits in
 * slot 2. The constructor resizes the inherited panels and gives slot 2 its own click handler;
 * FormShow fills the slot captions and previews from the field table, or from built-in captions
 * when it has no rows. HasRows, set there, tells NameSlotClick where to look for the name's
 * settings.
 */
#include "staff/TSetEmployeeFieldForm.h"

#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "staff/EmployeeCard.h"
#include "staff/TSelectEmployeeFieldForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int NoteEditorTop = 109;

} // namespace

TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* parent) : TSetRecordCardFieldForm(EmployeeCard(), parent)
{
    setFixedSize(809, 230);
    Panel2->setGeometry(0, 0, 809, 230);
    Panel3->setGeometry(0, 0, 809, 160);
    Panel1->setGeometry(0, 160, 809, 70);
    BitBtn1->setVisible(false);
    Button_Close->setGeometry(367, 22, 75, 25);
    // At least 432 wide, and wider if the text needs it: a hint of 500 gives 500, one of 300 gives
    // 432.
    Label10->setGeometry(188, 138, std::max(432, Label10->sizeHint().width()), 16);
    NoteEditor->move(63, NoteEditorTop);
    NameEditor = qobject_cast<TZQDBEdit*>(PreviewEditor(QStringLiteral("ZQDBEdit_EMPLOYEE_NAME")));
    // The cast gives null when there is no preview editor of that type, hence the test.
    if (NameEditor) NameEditor->setGeometry(SlotGeometry(2));
    BindClick(SpeedButton(2), [this](QObject*) { NameSlotClick(); });
}

void TSetEmployeeFieldForm::NameSlotClick()
{
    const TRecordCardDescriptor& d = Descriptor();
    std::optional<TRecordCardFieldRow> row;
    // A row that cannot be read goes to the error handler: no dialog opens.
    if (HasRows) row = TRecordCardFieldTable(d).RowOfColumn(d.FixedSlot2Column);
    // Reached with an empty table and also when the table has rows but none for the name column.
    // If there is no default either, the dialog is opened with no row.
    if (!row)
        if (const TDesignerDefault* def = d.DesignerDefault(2)) row = def->Row;
    std::unique_ptr<TSelectRecordCardFieldForm> dialog = SlotDialog(row, 2);
    if (ExecModal(*dialog) != QDialog::Accepted) return;
    SpeedButton(2)->setText(dialog->FieldDisplayName);
    // Set only after the dialog is accepted; cancelling leaves both the caption and the flag
    // alone.
    Changed = true;
}

QString TSetEmployeeFieldForm::CaptionText() const { return QStringLiteral("员工资料字段设置窗口"); }

std::unique_ptr<TSelectRecordCardFieldForm> TSetEmployeeFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectEmployeeFieldForm>();
    dialog->Create();
    return dialog;
}

void TSetEmployeeFieldForm::FormShow()
{
    const TRecordCardDescriptor& d = Descriptor();
    // A missing or closed query counts as having no rows.
    HasRows = FieldQuery && FieldQuery->Active() && FieldQuery->RecordCount() > 0;
    if (!HasRows) {
        const QStringList& captions = EmployeeEmptyTableCaptions();
        // Slots count from 1 and the list from 0, so slot 1 takes captions[0]; the list needs at
        // least LastSlot() entries.
        for (int slot = 1; slot <= d.LastSlot(); ++slot) SpeedButton(slot)->setText(captions[slot - 1]);
        return;
    }
    const int rows = FieldQuery->RecordCount();
    FieldQuery->First();
    for (int i = 0; i < rows; ++i) {
        const QString column = FieldQuery->FieldByName(QStringLiteral("FIELD_NAME")).AsString();
        const QString caption = FieldQuery->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
        // The number, name and note captions go to their fixed buttons by column name, whatever
        // order is stored for them. A name row stored at 2 therefore still gets its caption,
        // although its slot becomes 0 below.
        if (column.compare(d.KeyColumn, Qt::CaseInsensitive) == 0) SpeedButton(1)->setText(caption);
        if (column.compare(d.FixedSlot2Column, Qt::CaseInsensitive) == 0) SpeedButton(2)->setText(caption);
        if (column.compare(d.NoteColumn, Qt::CaseInsensitive) == 0) SpeedButton(d.LastSlot())->setText(caption);
        double slot = MoneyTextToNumber(FieldQuery->FieldByName(QStringLiteral("FIELD_ORDER")).AsString()).toDouble();
        // Slot 2 is the name's: another column stored there is placed nowhere, as one of
        // slot 0 would be.
        if (slot == 2) slot = 0;
        PreviewField(column, FieldQuery->FieldByName(QStringLiteral("FIELD_FIND_TYPE")).AsString(), slot, caption);
        FieldQuery->Next();
    }
    // Repeated after the loop so the note editor ends at this height whatever the previews did.
    NoteEditor->move(63, NoteEditorTop);
}
