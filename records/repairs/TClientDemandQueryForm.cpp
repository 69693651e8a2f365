/*
 * Adds nothing to the base statistics window beyond its own type.
 */
#include "records/repairs/TClientDemandQueryForm.h"

TClientDemandQueryForm::TClientDemandQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardQueryForm(descriptor, parent)
{
}
