/*
 * Sets up the repair fields through the base window, supplying only the slot dialog.
 */
#include "records/repairs/TSetClientDemandFieldForm.h"

#include "records/repairs/TSelectClientDemandFieldForm.h"

TSetClientDemandFieldForm::TSetClientDemandFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetClientDemandFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectClientDemandFieldForm>(Descriptor());
    // Create() runs once the dialog is fully constructed; the caller then owns it.
    dialog->Create();
    return dialog;
}
