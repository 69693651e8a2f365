/*
 * Builds the set-up window and, on demand, a new slot dialog for the same descriptor; the dialog
 * has gone through Create() before the caller receives it and becomes its owner.
 */
#include "records/buildings/TSetEdificeFieldForm.h"

TSelectEdiFiceFieldForm::TSelectEdiFiceFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
    setObjectName(QStringLiteral("SelectEdiFiceFieldForm"));
}

TSetEdificeFieldForm::TSetEdificeFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetEdificeFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectEdiFiceFieldForm>(Descriptor());
    dialog->Create();
    return dialog;
}
