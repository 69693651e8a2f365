/*
 * Hands the document store and the parent on to the engine's attachment list and adds nothing to
 * it.
 */
#include "records/security/TSelectClientSecurityFileForm.h"

TSelectClientSecurityFileForm::TSelectClientSecurityFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
}
