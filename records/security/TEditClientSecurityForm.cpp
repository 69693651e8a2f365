/*
 * Hands the descriptor and the parent on to the engine's record card and adds nothing to it.
 */
#include "records/security/TEditClientSecurityForm.h"

TEditClientSecurityForm::TEditClientSecurityForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
}
