/*
 * Adds no behaviour of its own to the engine's register window.
 */
#include "records/parking/TClientParkingSpaceForm.h"

TClientParkingSpaceForm::TClientParkingSpaceForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
}
