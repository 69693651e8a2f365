/*
 * Hands descriptor and parent to the engine's statistics window unchanged.
 */
#include "records/complaints/TClientTruckQueryForm.h"

TClientTruckQueryForm::TClientTruckQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardQueryForm(descriptor, parent)
{
}
