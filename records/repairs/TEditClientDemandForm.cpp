#include "records/repairs/TEditClientDemandForm.h"

TEditClientDemandForm::TEditClientDemandForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
    // Unlike the other record cards it keeps no top of its own: centred on the main window
    // both ways at every show.
    ZQChild->ShowTop = -1;
}
