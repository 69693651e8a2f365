/*
 * Gives the engine's slot dialog a parking class, which the field set-up window creates on
 * request.
 */
#include "records/parking/TSelectClientParkingSpaceFieldForm.h"

TSelectClientParkingSpaceFieldForm::TSelectClientParkingSpaceFieldForm(const TRecordCardDescriptor& descriptor,
                                                                       QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
}
