#include "records/buildings/TSelectEdiFiceFileForm.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TEditAttachmentForm.h"

namespace {

QString text(const zq::Dataset& ds, const QString& column)
{
    const zq::Field* f = ds.FindField(column);
    return f ? f->AsString() : QString();
}

} // namespace

TSelectEdificeAttachmentForm::TSelectEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
    Label24->setFixedSize(775, 22);
}

void TSelectEdificeAttachmentForm::ReadOwner()
{
    TSelectAttachmentForm::ReadOwner();
    const bool any = OwnerDataSet && OwnerDataSet->Active() && !OwnerDataSet->IsEmpty();
    // The header is the record's name; a blank keeps AttachmentHeader from composing one.
    HeaderText = any ? text(*OwnerDataSet, HeaderColumn) : QString();
    if (HeaderText.isEmpty()) HeaderText = QStringLiteral(" ");
}

void TSelectEdificeAttachmentForm::DBGridDblClick(QObject*) {}

std::unique_ptr<TEditAttachmentForm> TSelectEdificeAttachmentForm::CreateCard()
{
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

void OpenWalkingAttachments(const TRecordCardDescriptor& d, TZQQuery& query, bool pictures, const TUserRights& rights,
                            QWidget* owner)
{
    const TAttachmentDescriptor store = pictures ? d.PictureStore() : d.FileStore();
    if (!store.Present()) return;
    if (!query.Active() || query.IsEmpty()) {
        ShowHintBox(store.NoRecordText());
        return;
    }
    const std::unique_ptr<TSelectAttachmentForm> made = MakeAttachmentList(d, store, owner);
    auto* list = dynamic_cast<TSelectEdificeAttachmentForm*>(made.get());
    if (!list) return;
    list->OwnerDataSet = &query;
    list->Rights = rights;
    ExecModal(*list);
}
