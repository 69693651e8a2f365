#include "records/buildings/TSelectEdiFiceFileForm.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFactories.h"
#include "rooms/RoomRows.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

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
    button1_first = AddButton(Panel1000, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel1000, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel1000, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel1000, "button1_last", QStringLiteral("末条"));
    BindClick(button1_first, [this](QObject*) { button1_firstClick(); });
    BindClick(button1_prior, [this](QObject*) { button1_priorClick(); });
    BindClick(button1_next, [this](QObject*) { button1_nextClick(); });
    BindClick(button1_last, [this](QObject*) { button1_lastClick(); });
}

void TSelectEdificeAttachmentForm::readOwner()
{
    const bool any = OwnerQuery && OwnerQuery->Active() && !OwnerQuery->IsEmpty();
    OwnerRecordId = any ? text(*OwnerQuery, Store().OwnerIdColumn) : QString();
    // The header is the record's name; a blank keeps AttachmentHeader from composing one.
    HeaderText = any ? text(*OwnerQuery, HeaderColumn) : QString();
    if (HeaderText.isEmpty()) HeaderText = QStringLiteral(" ");
}

void TSelectEdificeAttachmentForm::FormShow()
{
    readOwner();
    TSelectAttachmentForm::FormShow();
}

void TSelectEdificeAttachmentForm::DBGridDblClick(QObject*) {}

std::unique_ptr<TEditAttachmentForm> TSelectEdificeAttachmentForm::CreateCard()
{
    return std::make_unique<TEditEdificeAttachmentForm>(Store());
}

TEditEdificeAttachmentForm::TEditEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TEditAttachmentForm(store, parent)
{
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit2"));
    auto* label = new QLabel(QStringLiteral("序号"), Panel1);
    label->setObjectName(QStringLiteral("Label3"));
    label->setGeometry(8, 100, 60, 20);
    OrderEditor = new TZQDBEdit(Panel1);
    OrderEditor->setObjectName(QStringLiteral("ZQDBEdit1"));
    OrderEditor->SetEditType(etInteger);
    OrderEditor->SetMaxLength(store.Pictures ? 4 : 5);
    OrderEditor->setGeometry(70, 98, store.Pictures ? 102 : 158, 21);
    Panel1->setMinimumSize(807, 128);
}

void TEditEdificeAttachmentForm::FormShow()
{
    OrderEditor->SetDataSet(CardQuery);
    OrderEditor->SetDataField(Store().OrderColumn());
    TEditAttachmentForm::FormShow();
}

void TSelectEdificeAttachmentForm::ownerMoved()
{
    readOwner();
    OwnerChanged();
}

void TSelectEdificeAttachmentForm::button1_firstClick() { StepRooms(OwnerQuery, TRoomStep::First, [this] { ownerMoved(); }); }

void TSelectEdificeAttachmentForm::button1_priorClick() { StepRooms(OwnerQuery, TRoomStep::Prior, [this] { ownerMoved(); }); }

void TSelectEdificeAttachmentForm::button1_nextClick() { StepRooms(OwnerQuery, TRoomStep::Next, [this] { ownerMoved(); }); }

void TSelectEdificeAttachmentForm::button1_lastClick() { StepRooms(OwnerQuery, TRoomStep::Last, [this] { ownerMoved(); }); }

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
    list->OwnerQuery = &query;
    list->Rights = rights;
    ExecModal(*list);
}
