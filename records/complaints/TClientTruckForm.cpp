/*
 * Hands descriptor and parent to the engine's register, adding no behaviour.
 */
#include "records/complaints/TClientTruckForm.h"

TClientTruckForm::TClientTruckForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
}
