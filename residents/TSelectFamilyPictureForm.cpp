/*
 * Runs the documents list on the store it is given, with a card of its own bound to that store.
 */
#include "residents/TSelectFamilyPictureForm.h"

#include "residents/TEditFamilyPictureForm.h"

TSelectFamilyPictureForm::TSelectFamilyPictureForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectClientDetailFileForm(store, parent)
{
}

std::unique_ptr<TEditAttachmentForm> TSelectFamilyPictureForm::CreateCard()
{
    return std::make_unique<TEditFamilyPictureForm>(Store());
}
