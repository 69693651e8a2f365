/*
 * Shares its base with the room's list; the kind passed tells them apart.
 */
#include "records/complaints/TSelectShowClientTruckForm.h"

TSelectShowClientTruckForm::TSelectShowClientTruckForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
}
