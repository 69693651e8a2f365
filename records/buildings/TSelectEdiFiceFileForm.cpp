/*
 * Adapts the engine's attachment list to buildings by fixing the header label's size, turning off
 * the double click and renaming two inputs of the card; the document and picture classes add
 * nothing beyond their own type.
 */
#include "records/buildings/TSelectEdiFiceFileForm.h"

#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/TEditAttachmentForm.h"

TSelectEdificeAttachmentForm::TSelectEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
    Label24->setFixedSize(775, 22);
}

void TSelectEdificeAttachmentForm::DBGridDblClick(QObject*) {}

std::unique_ptr<TEditAttachmentForm> TSelectEdificeAttachmentForm::CreateCard()
{
    // From here on member and object names differ: the member ZQDBEdit1 is found as "ZQDBEdit2",
    // while "ZQDBEdit1" is the order input, on cards that have one.
    std::unique_ptr<TEditAttachmentForm> card = TSelectAttachmentForm::CreateCard();
    card->ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit2"));
    if (card->OrderEditor) card->OrderEditor->setObjectName(QStringLiteral("ZQDBEdit1"));
    return card;
}

TSelectEdiFiceFileForm::TSelectEdiFiceFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectEdificeAttachmentForm(store, parent)
{
}

TSelectEdificePictureForm::TSelectEdificePictureForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectEdificeAttachmentForm(store, parent)
{
}
