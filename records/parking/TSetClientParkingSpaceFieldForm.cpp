/*
 * Runs the engine's field set-up for parking, replacing only the slot dialog.
 */
#include "records/parking/TSetClientParkingSpaceFieldForm.h"

#include "records/parking/TSelectClientParkingSpaceFieldForm.h"

TSetClientParkingSpaceFieldForm::TSetClientParkingSpaceFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetClientParkingSpaceFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectClientParkingSpaceFieldForm>(Descriptor());
    // Create() runs on the fully constructed dialog, before ownership passes to the caller.
    dialog->Create();
    return dialog;
}
