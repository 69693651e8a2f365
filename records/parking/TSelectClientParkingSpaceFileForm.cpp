/*
 * Takes an attachment store, not the card's descriptor, for the engine's window.
 */
#include "records/parking/TSelectClientParkingSpaceFileForm.h"

TSelectClientParkingSpaceFileForm::TSelectClientParkingSpaceFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
}
