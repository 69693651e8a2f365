#include "records/repairs/TEditClientDemandForm.h"

TEditClientDemandForm::TEditClientDemandForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
}
