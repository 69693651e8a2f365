/*
 * Describes the picture and document stores of a charge item and runs the attachment list over
 * either. MakeStore builds the descriptor for both store functions and for the window, so all
 * agree on table and row ids. At each showing the window takes its owner from ItemQuery's current
 * row; a step button moves that same query, then shows the window again.
 */
#include "fees/ChargeItemAttachments.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "fees/ChargeItems.h"
#include "platform/db/Dataset.h"

#include <QFrame>

namespace {

TAttachmentDescriptor MakeStore(bool pictures)
{
    TAttachmentDescriptor d;
    d.Pictures = pictures;
    d.Table = pictures ? QStringLiteral("ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE") : QStringLiteral("ZQ_CHARGE_ITEM_MASTER_FILE_TABLE");
    d.OwnerIdColumn = QStringLiteral("CHARGE_ITEM_RECORD_ID");
    d.OwnerTable = ChargeItemTable;
    d.RowIdPrefix = pictures ? QStringLiteral("H") : QStringLiteral("I");
    d.ListName = pictures ? QStringLiteral("SelectChargeItemPictureForm") : QStringLiteral("SelectChargeItemFileForm");
    d.CardName = pictures ? QStringLiteral("EditChargeItemPictureForm") : QStringLiteral("EditChargeItemFileForm");
    d.LayoutFormName = pictures ? QStringLiteral("SelectMoneyItemPictureForm") : QStringLiteral("SelectMoneyItemFileForm");
    d.LayoutTable = pictures ? QStringLiteral("SYS_SELECT_CHARGE_ITEM_PICTURE_TABLE")
                             : QStringLiteral("SYS_SELECT_CHARGE_ITEM_FILE_TABLE");
    // A function, so the caption is read when asked for, not copied when the descriptor is built.
    d.Title = [] { return ChargeItemCaption; };
    return d;
}

} // namespace

TAttachmentDescriptor ChargeItemPictureStore() { return MakeStore(true); }

TAttachmentDescriptor ChargeItemFileStore() { return MakeStore(false); }

TSelectChargeItemAttachmentForm::TSelectChargeItemAttachmentForm(bool pictures, QWidget* parent)
    : TSelectAttachmentForm(MakeStore(pictures), parent)
{
    StepButtons = AddMasterStepButtons(Panel2, [this](MasterStep s) { Step(s); });
    DS.Button_First = StepButtons[0];
    DS.Button_Prior = StepButtons[1];
    DS.Button_Next = StepButtons[2];
    DS.Button_Last = StepButtons[3];
}

void TSelectChargeItemAttachmentForm::followItem()
{
    // Without a current item the owner id is cleared, so no earlier item's id stays behind, and
    // the header ends after the colon.
    const bool item = ItemQuery && ItemQuery->Active() && !ItemQuery->IsEmpty();
    OwnerRecordId = item ? ItemQuery->FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).AsString() : QString();
    HeaderText = ChargeItemCaption + QStringLiteral(": ") +
                 (item ? ItemQuery->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString() : QString());
}

void TSelectChargeItemAttachmentForm::FormShow()
{
    // Before the base showing, which works from the owner and header set here.
    followItem();
    TSelectAttachmentForm::FormShow();
}

void TSelectChargeItemAttachmentForm::Step(MasterStep step)
{
    // No step while an attachment row is being edited: the showing below would change the owner
    // under it.
    if (!ItemQuery || Query.Editing()) return;
    const QString hint = StepMaster(*ItemQuery, step);
    // The list's showing again: the new item's rows, header and insert values (the order
    // counted among its rows).
    FormShow();
    if (!hint.isEmpty()) ShowHintBox(hint);
}
