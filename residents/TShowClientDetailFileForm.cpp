/*
 * Turns the attachments list into a read-only viewer of one member. ViewerStore derives the store
 * from the family descriptor, the constructor hides the editing buttons, and FormShow takes the
 * owner from the current row of MemberQuery.
 */
#include "residents/TShowClientDetailFileForm.h"

#include "core/TZQQuery.h"
#include "platform/db/Dataset.h"
#include "framework/grids/TZQNDBGrid.h"
#include "residents/FamilyDescriptor.h"

#include <QPushButton>

TShowClientDetailFileForm::TShowClientDetailFileForm(QWidget* parent)
    : TShowClientDetailFileForm(ViewerStore(false), parent)
{
}

TShowClientDetailFileForm::TShowClientDetailFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectClientDetailFileForm(store, parent)
{
    setFixedSize(790, 450);
    DBGrid->SetFooterVisible(false);
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok})
        b->setVisible(false);
}

TAttachmentDescriptor TShowClientDetailFileForm::ViewerStore(bool pictures)
{
    // A local copy, so the changes below apply to this viewer and not to the descriptor's store.
    TAttachmentDescriptor store = pictures ? FamilyDescriptor().PictureStore() : FamilyDescriptor().FileStore();
    // Windows of their own, each with its own layout in the members' layout table.
    store.ListName = pictures ? QStringLiteral("ShowFamilyPictureForm") : QStringLiteral("ShowClientDetailFileForm");
    store.LayoutFormName = pictures ? QStringLiteral("ShowFamilyPictureForm") : QStringLiteral("SelectClientFileForm");
    // By title; the documents without their serial number.
    store.Options.OrderText = QStringLiteral(" ORDER BY ") + store.TitleColumn();
    if (!pictures) store.Options.LeftOutColumns = QStringList{QStringLiteral("FILE_ORDER")};
    return store;
}

void TShowClientDetailFileForm::FormShow()
{
    // Without an open query that has rows, the owner fields keep the values they had.
    if (MemberQuery && MemberQuery->Active() && !MemberQuery->IsEmpty()) {
        OwnerRecordId = MemberQuery->FieldByName(QStringLiteral("FAMILY_RECORD_ID")).AsString();
        OwnerNumber = MemberQuery->FieldByName(QStringLiteral("FAMILY_NAME")).AsString();
    }
    // Comes last, so that the owner's id and name are in place when the base form shows its rows
    // and its member line.
    TSelectClientDetailFileForm::FormShow();
}
