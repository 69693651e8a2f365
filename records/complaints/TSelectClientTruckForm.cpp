/*
 * Passes the list kind through, so the caller decides which list it is.
 */
#include "records/complaints/TSelectClientTruckForm.h"

TSelectClientTruckForm::TSelectClientTruckForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
}
