/*
 * Hands descriptor and parent to the engine's slot dialog unchanged.
 */
#include "records/complaints/TSelectClientTruckFieldForm.h"

TSelectClientTruckFieldForm::TSelectClientTruckFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
}
