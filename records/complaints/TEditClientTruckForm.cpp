/*
 * Hands descriptor and parent to the engine's card unchanged.
 */
#include "records/complaints/TEditClientTruckForm.h"

TEditClientTruckForm::TEditClientTruckForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
}
