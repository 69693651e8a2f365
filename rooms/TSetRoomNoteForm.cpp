/*
 * Edits the note of the room on the current row of a list that the caller lends through
 * RoomDataSet. ShowRoom is the centre: it composes the title from that row and reopens Query for
 * the room's identifier, and both the first show and the four move buttons go through it. Editing
 * either starts a new note row or changes the existing one. RoomDataSet must be set before the
 * window is shown, because FormShow already reads it.
 */
#include "rooms/TSetRoomNoteForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/windows/RowButtons.h"
#include "platform/db/Dataset.h"
#include "rooms/RoomRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoteTable = QStringLiteral("ZQ_ROOM_NOTE_TABLE");

// A column the dataset lacks yields an empty string instead of an error, so the title can be built
// from whatever columns the caller's list has.
QString text(const zq::Dataset& ds, const char* column)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

} // namespace

TSetRoomNoteForm::TSetRoomNoteForm(QWidget* parent) : TZQBasePopForm(parent)
{
    setObjectName(QStringLiteral("SetRoomNoteForm"));
    resize(759, 409);
    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(2, 4, 2, 2);
    Label24 = new TZQ3DLabel(Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignHCenter);
    Label24->setFixedSize(775, 22);
    body->addWidget(Label24, 0, Qt::AlignHCenter);
    ZQDBMemo1 = new TZQDBMemo(Panel1);
    ZQDBMemo1->setObjectName(QStringLiteral("ZQDBMemo1"));
    body->addWidget(ZQDBMemo1, 1);

    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_find),
                       static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok)})
        b->setVisible(false);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The cast relies on the base window's layout being a vertical box. Changing that layout means
    // changing this line too.
    static_cast<QVBoxLayout*>(layout())->addWidget(Panel3);
    button1_first = AddButton(Panel3, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel3, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel3, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel3, "button1_last", QStringLiteral("末条"));
    // Not while the description is being written.
    DS.Button_First = button1_first;
    // These assignments hand the move buttons to DS, which also governs them while a note is being
    // edited.
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;
    BindClick(button1_first, [this](QObject*) { button1_firstClick(); });
    BindClick(button1_prior, [this](QObject*) { button1_priorClick(); });
    BindClick(button1_next, [this](QObject*) { button1_nextClick(); });
    BindClick(button1_last, [this](QObject*) { button1_lastClick(); });

    Query.SetTableName(kNoteTable);
    // The second list names the key: changes are written back to the row with the same
    // ROOM_RECORD_ID, and the first list names the two columns written.
    UpdateSQL1 = zq::UpdateSql::ForTable(kNoteTable, {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_NOTE")},
                                         {QStringLiteral("ROOM_RECORD_ID")});
    // A new note row gets its key from the caller's current room. Without this hook the row would
    // not belong to a room.
    Query.OnNewRecord = [this](zq::Dataset& ds) {
        ds.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(roomRecordId());
    };
}

// The hook captures this form, and Query is inherited, so it outlives this class's part of the
// object. Clearing the hook here keeps it from being called on a half-destroyed form.
TSetRoomNoteForm::~TSetRoomNoteForm() { Query.OnNewRecord = {}; }

void TSetRoomNoteForm::FormCreate()
{
    TZQBasePopForm::FormCreate();
    setWindowTitle(RoomWord + QStringLiteral("说明录入编辑窗口"));
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
}

void TSetRoomNoteForm::FormShow()
{
    TZQBasePopForm::FormShow();
    ZQDBMemo1->SetDataSet(&Query);
    ZQDBMemo1->SetDataField(QStringLiteral("ROOM_NOTE"));
    ShowRoom();
}

bool TSetRoomNoteForm::roomsHaveRows() const
{
    // The order matters: the pointer is tested before it is used, and the dataset is asked for
    // rows only once it is known to be open.
    return RoomDataSet && RoomDataSet->Active() && !RoomDataSet->IsEmpty();
}

QString TSetRoomNoteForm::roomRecordId() const
{
    return roomsHaveRows() ? text(*RoomDataSet, "ROOM_RECORD_ID") : QString();
}

void TSetRoomNoteForm::ShowRoom()
{
    // With no current room the title is left as it was, while the query below still runs.
    if (roomsHaveRows())
        Label24->SetCaption(text(*RoomDataSet, "ROOM_ADD") + text(*RoomDataSet, "ROOM_ID") + QStringLiteral(" ") +
                            text(*RoomDataSet, "CLIENT_NAME"));
    Query.CloseQuery();
    Query.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_NOTE_TABLE WHERE ROOM_RECORD_ID = :ID"));
    // Without a current room the identifier is an empty string. The query is closed first, so the
    // new statement and parameter take effect on reopening.
    Query.GetParams().ParamByName(QStringLiteral("ID")).SetAsString(roomRecordId());
    Query.OpenWithHooks();
}

void TSetRoomNoteForm::button_editClick(QObject*)
{
    requireOpen();
    // The first edit of a room's description is the one way its row comes into being.
    if (Query.IsEmpty()) {
        // A row without a room identifier could not be found again by ShowRoom, so none is
        // started.
        if (roomRecordId().isEmpty()) return;
        AddRow(Query);
    } else {
        EditRow(Query);
    }
    // The memo takes the focus only when the dataset really entered an editing state.
    if (Query.Editing()) ZQDBMemo1->setFocus();
}

// Like the other three moves, this passes ShowRoom as the follow-up, so the title and the note are
// brought in line with the row the list has moved to.
void TSetRoomNoteForm::button1_firstClick() { StepRooms(RoomDataSet, TRoomStep::First, [this] { ShowRoom(); }); }

void TSetRoomNoteForm::button1_priorClick() { StepRooms(RoomDataSet, TRoomStep::Prior, [this] { ShowRoom(); }); }

void TSetRoomNoteForm::button1_nextClick() { StepRooms(RoomDataSet, TRoomStep::Next, [this] { ShowRoom(); }); }

void TSetRoomNoteForm::button1_lastClick() { StepRooms(RoomDataSet, TRoomStep::Last, [this] { ShowRoom(); }); }
