#include "records/security/TClientSecurityForm.h"

TClientSecurityForm::TClientSecurityForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
}
