/*
 * Lists one member's documents, ignoring double clicks and setting the header, such as "成员名称:"
 * plus OwnerNumber, before the base's FormShow runs.
 */
#include "residents/TSelectClientDetailFileForm.h"

#include "residents/FamilyDescriptor.h"

TSelectClientDetailFileForm::TSelectClientDetailFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
}

void TSelectClientDetailFileForm::DBGridDblClick(QObject*) {}

void TSelectClientDetailFileForm::FormShow()
{
    HeaderText = residents::FamilyColumnCaption(QStringLiteral("FAMILY_NAME")) + QStringLiteral(":") + OwnerNumber;
    TSelectAttachmentForm::FormShow();
}
