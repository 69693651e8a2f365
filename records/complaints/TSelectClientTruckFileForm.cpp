/*
 * Takes an attachment store, not a card descriptor, and passes it on.
 */
#include "records/complaints/TSelectClientTruckFileForm.h"

TSelectClientTruckFileForm::TSelectClientTruckFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
}
