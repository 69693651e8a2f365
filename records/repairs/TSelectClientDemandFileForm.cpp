/*
 * Takes an attachment descriptor, unlike its siblings, which take the record card's.
 */
#include "records/repairs/TSelectClientDemandFileForm.h"

TSelectClientDemandFileForm::TSelectClientDemandFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
}
