/*
 * Gives the engine's field set-up window the complaints' own slot dialog by overriding the method
 * that makes it.
 */
#include "records/complaints/TSetClientTruckFieldForm.h"

#include "records/complaints/TSelectClientTruckFieldForm.h"

TSetClientTruckFieldForm::TSetClientTruckFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetClientTruckFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectClientTruckFieldForm>(Descriptor());
    // A separate step after construction; the caller receives and owns the created dialog.
    dialog->Create();
    return dialog;
}
