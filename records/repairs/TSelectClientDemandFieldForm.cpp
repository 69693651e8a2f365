/*
 * Hands the descriptor to the base slot dialog, which does the work.
 */
#include "records/repairs/TSelectClientDemandFieldForm.h"

TSelectClientDemandFieldForm::TSelectClientDemandFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
}
