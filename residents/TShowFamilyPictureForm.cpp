/*
 * Hands the picture variant of ViewerStore to the read-only documents viewer.
 */
#include "residents/TShowFamilyPictureForm.h"

TShowFamilyPictureForm::TShowFamilyPictureForm(QWidget* parent) : TShowClientDetailFileForm(ViewerStore(true), parent) {}
