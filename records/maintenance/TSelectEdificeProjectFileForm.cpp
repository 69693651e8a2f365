/*
 * Passes the store and parent on unchanged; the base class does the work.
 */
#include "records/maintenance/TSelectEdificeProjectFileForm.h"

TSelectEdificeProjectFileForm::TSelectEdificeProjectFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectEdificeAttachmentForm(store, parent)
{
}
