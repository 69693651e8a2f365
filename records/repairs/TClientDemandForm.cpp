/*
 * Passes descriptor and parent on; the base class supplies the register's behaviour.
 */
#include "records/repairs/TClientDemandForm.h"

TClientDemandForm::TClientDemandForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
}
