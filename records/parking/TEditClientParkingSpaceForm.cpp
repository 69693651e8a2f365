/*
 * Passes the descriptor to the engine's card without changing its behaviour.
 */
#include "records/parking/TEditClientParkingSpaceForm.h"

TEditClientParkingSpaceForm::TEditClientParkingSpaceForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
}
