/*
 * The caller's list kind goes through unchanged to the base class, which does the work.
 */
#include "records/repairs/TSelectClientDemandForm.h"

TSelectClientDemandForm::TSelectClientDemandForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                                 QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
}
