/*
 * Binds the general attachment list and card to the rooms. ShowRoom copies the current row of
 * RoomDataSet into the owner fields and the title, and has to run before the base class lists
 * anything for that owner. The step buttons move the caller's own dataset through StepRooms, whose
 * callback roomMoved takes over the new room and then tells the base class. CreateCard supplies
 * the card that matches the list's store, and that card adds an order field to the general one.
 */
#include "rooms/TSelectRoomAttachmentForm.h"

#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomRows.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QString text(const zq::Dataset& ds, const char* column)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

// A free function, because the base class needs its store in the initializer list, before this
// object's own members exist.
TAttachmentDescriptor storeOf(bool pictures)
{
    return pictures ? RoomFieldDescriptor().PictureStore() : RoomFieldDescriptor().FileStore();
}

} // namespace

TSelectRoomAttachmentForm::TSelectRoomAttachmentForm(bool pictures, QWidget* parent)
    : TSelectAttachmentForm(storeOf(pictures), parent)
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

// Chosen by the store and not by the list's class, so the card and the list always work on the
// same kind of attachment.
std::unique_ptr<TEditAttachmentForm> TSelectRoomAttachmentForm::CreateCard()
{
    if (Store().Pictures) return std::make_unique<TEditRoomPictureForm>(Store());
    return std::make_unique<TEditRoomFileForm>(Store());
}

// A dataset that is not set, closed or empty counts as no room, so ShowRoom never reads fields
// without a row.
bool TSelectRoomAttachmentForm::roomsHaveRows() const
{
    return RoomDataSet && RoomDataSet->Active() && !RoomDataSet->IsEmpty();
}

void TSelectRoomAttachmentForm::ShowRoom()
{
    if (!roomsHaveRows()) {
        OwnerRecordId.clear();
        OwnerNumber.clear();
        OwnerHeading.clear();
        // Without a room the owner fields are emptied too, so nothing of the room shown before
        // remains; the title becomes a single blank.
        HeaderText = QStringLiteral(" ");
        return;
    }
    OwnerRecordId = text(*RoomDataSet, "ROOM_RECORD_ID");
    OwnerNumber = text(*RoomDataSet, "ROOM_ID");
    OwnerHeading = text(*RoomDataSet, "ROOM_ADD");
    KeyCaption = RoomFieldCaption(QStringLiteral("ROOM_ID"));
    HeaderText = OwnerHeading + OwnerNumber + QStringLiteral(" ") + text(*RoomDataSet, "CLIENT_NAME");
}

// The owner fields have to be those of the current room before the base class's FormShow runs.
void TSelectRoomAttachmentForm::FormShow()
{
    ShowRoom();
    TSelectAttachmentForm::FormShow();
}

// The order matters: OwnerChanged must find the new room's fields, not those of the room just
// left.
void TSelectRoomAttachmentForm::roomMoved()
{
    ShowRoom();
    OwnerChanged();
}

// These four differ just in the direction. They move RoomDataSet itself, so the caller's list
// moves along with this window.
void TSelectRoomAttachmentForm::button1_firstClick() { StepRooms(RoomDataSet, TRoomStep::First, [this] { roomMoved(); }); }

void TSelectRoomAttachmentForm::button1_priorClick() { StepRooms(RoomDataSet, TRoomStep::Prior, [this] { roomMoved(); }); }

void TSelectRoomAttachmentForm::button1_nextClick() { StepRooms(RoomDataSet, TRoomStep::Next, [this] { roomMoved(); }); }

void TSelectRoomAttachmentForm::button1_lastClick() { StepRooms(RoomDataSet, TRoomStep::Last, [this] { roomMoved(); }); }

// Adds the order field to the general card. For pictures it takes an integer of at most four
// characters, so 9999 is the highest; for documents it gets the same tag as the note field.
TEditRoomAttachmentForm::TEditRoomAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TEditAttachmentForm(store, parent)
{
    ZQDBComboEdit1->SetButtonHint(QStringLiteral("电子文件选择"));
    SetTag(ZQDBEdit1, 2);
    auto* label = new QLabel(QStringLiteral("序号"), Panel1);
    label->setObjectName(QStringLiteral("Label3"));
    label->setGeometry(8, 100, 60, 20);
    ZQDBEdit2 = new TZQDBEdit(Panel1);
    ZQDBEdit2->setObjectName(QStringLiteral("ZQDBEdit2"));
    ZQDBEdit2->setGeometry(70, 98, 135, 21);
    Panel1->setMinimumSize(807, 120);
    if (store.Pictures) {
        ZQDBEdit2->SetEditType(etInteger);
        ZQDBEdit2->SetMaxLength(4);
    } else {
        SetTag(ZQDBEdit2, 2);
    }
}

void TEditRoomAttachmentForm::FormShow()
{
    // The field is bound before the base class's FormShow, to the same query as the card. The
    // column name comes from the store, so one class serves both documents and pictures.
    ZQDBEdit2->SetDataSet(CardQuery);
    ZQDBEdit2->SetDataField(Store().OrderColumn());
    TEditAttachmentForm::FormShow();
}
