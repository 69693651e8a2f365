/*
 * Builds the pieces that record card windows are described with, so that similar windows needn't
 * spell them out. The functions keep no state: three return a new value, and AddSerialInput
 * changes the options it is given.
 */
#include "recordcard/DescriptorBuilders.h"

#include "core/MessageHooks.h"
#include "framework/windows/WindowRegistry.h"

#include <QDialog>

// The pick table pattern is a parameter because it isn't taken from the descriptor; the remaining
// fields are copied from there unchanged.
TStandardCatalogue CatalogueLayout(const TRecordCardDescriptor& d, const QString& pickTablePattern)
{
    TStandardCatalogue c;
    c.Prefix = d.ColumnPrefix;
    c.PickTablePattern = pickTablePattern;
    c.DateTimePairs = d.DateTimePairs;
    c.KeyColumn = d.KeyColumn;
    c.KeyIsNumber = d.KeyIsNumber;
    c.NoteColumn = d.NoteColumn;
    c.SlotCount = d.SlotCount;
    return c;
}

// Only prepare may be empty. chosen is called without a check once the dialog is accepted, so it
// must hold a function.
TRecordCardKind PickedColumn(const QString& label, const QString& column, const QString& pickerName,
                             std::function<QString(TRowPicker&)> chosen, std::function<void(TModulePicker&)> prepare)
{
    TRecordCardKind k;
    k.Label = label;
    k.Column = column;
    k.Kind = TCardColumnKind::Special;
    k.FieldType = QStringLiteral("String");
    k.Width = 50;
    k.DisplayWidth = 20;
    k.FindType = QStringLiteral("DT");
    k.WhenChosen = TInputModeRule::Pick;
    k.InputModes = {QStringLiteral("DT")};
    k.PickerName = pickerName;
    // value is written only after acceptance; a picker of another type or a cancelled dialog
    // returns false and leaves it alone.
    k.PickValue = [chosen = std::move(chosen), prepare = std::move(prepare)](TModulePicker& picker, QString& value) {
        auto* rows = dynamic_cast<TRowPicker*>(&picker);
        if (!rows) return false;
        if (prepare) prepare(picker);
        if (ExecModal(picker.Window()) != QDialog::Accepted) return false;
        value = chosen(*rows);
        return true;
    };
    return k;
}

// Only the first two names depend on pictures; the rest are shared.
QStringList AttachmentColumnOrder(bool pictures)
{
    return {pictures ? QStringLiteral("PICTURE_TITLE_NAME") : QStringLiteral("FILE_TITLE_NAME"),
            pictures ? QStringLiteral("PICTURE_ORDER") : QStringLiteral("FILE_ORDER"),
            QStringLiteral("NOTE"),
            QStringLiteral("EDIT_NAME"),
            QStringLiteral("EDIT_DATE"),
            QStringLiteral("CREATE_NAME"),
            QStringLiteral("CREATE_DATE")};
}

void AddSerialInput(TAttachmentOptions& options, bool pictures)
{
    options.OrderInputWidth = pictures ? 102 : 158;
    options.OrderInputLength = pictures ? 4 : 5;
}
