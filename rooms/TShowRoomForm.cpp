#include "rooms/TShowRoomForm.h"

#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQWindow.h"
#include "recordcard/RecordCardLists.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomRows.h"
#include "rooms/RoomStatuses.h"

#include <QLayout>
#include <QPushButton>

#include <memory>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");

} // namespace

TShowRoomForm::TShowRoomForm(QWidget* parent) : TRoomCardForm(parent), QyRoom(this), QyFieldName(this), QyStatusColor(this)
{
    setObjectName(QStringLiteral("ShowRoomForm"));
    DesignSize = QSize(807, 300);
    QyRoom.Name = QStringLiteral("QyRoom");
    QyRoom.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
    QyRoom.CachedUpdates = true;
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    QyStatusColor.Name = QStringLiteral("QyStatusColor");
    QyStatusColor.SetSQL(RoomStatusSelect);
    CardQuery = &QyRoom;
    FieldQuery = &QyFieldName;
    StatusQuery = &QyStatusColor;

    // Only the moves and the close button: the others, hidden, leave their keys unanswered.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok})
        b->setVisible(false);
    // No owner or status button stands over the row: the bar is 70 high, the card 807 x 300.
    if (QLayout* row = Panel2->layout()) {
        const QMargins m = row->contentsMargins();
        row->setContentsMargins(m.left(), m.top() - 2, m.right(), m.bottom());
    }
    // Plain read-only inputs: no pick list and no calendar can be opened from here.
    for (TZQDBComboEdit* e : findChildren<TZQDBComboEdit*>()) {
        e->OnButtonClick = {};
        e->SetButtonWidth(0);
    }
    for (TZQDBEdit* e : findChildren<TZQDBEdit*>()) SetTag(e, 2);
    for (TZQDBComboEdit* e : findChildren<TZQDBComboEdit*>()) SetTag(e, 2);
    Label22->move(Label22->x(), 155);
    ZQDBEdit1->move(63, 151);
    Label23->move(Label23->x(), 155);
    ZQDBEdit2->move(666, 151);
}

TShowRoomForm::~TShowRoomForm()
{
    // The card's own queries go before the base windows' parts do: nothing may still be
    // bound to them then.
    ZQChild->RunDestroy();
    DS.OnStateChange = {};
    DeleteControls(this);
    DS.SetDataSet(nullptr);
    CardQuery = nullptr;
    FieldQuery = nullptr;
    StatusQuery = nullptr;
}

void TShowRoomForm::FormCreate()
{
    TRoomCardForm::FormCreate();
    setWindowTitle(QStringLiteral("物业资料显示窗口"));
    ZQChild->RestoreTop = 160;
    QyStatusColor.SetDatabaseName(kDb);
    QyStatusColor.OpenWithHooks();
    QyRoom.SetDatabaseName(kDb);
    // An empty field table gets the rental list, with the areas the charge windows' way.
    SeedRoomFieldTable(TRoomFieldSeed::RentalReversedAreas, kDb);
    QyFieldName.SetDatabaseName(kDb);
    QyFieldName.OpenWithHooks();
}

QColor TShowRoomForm::StatusBarDefault() const { return palette().color(QPalette::Button); }

void TShowRoomForm::FormShow()
{
    TRoomCardForm::FormShow();
    // The room pick lists and find dialogs of every module title themselves with these.
    SetRoomFieldCaptions(FieldRowsOf(QyFieldName));
    ShowStatusBar();
    OpenRoom();
}

bool TShowRoomForm::sourceHasRows() const
{
    return SourceDataSet && SourceDataSet->Active() && !SourceDataSet->IsEmpty();
}

void TShowRoomForm::OpenRoom()
{
    QString id;
    if (sourceHasRows())
        if (const zq::Field* f = SourceDataSet->FindField(QStringLiteral("ROOM_RECORD_ID"))) id = f->AsString();
    QyRoom.CloseQuery();
    QyRoom.SetSQL(QStringLiteral("SELECT *, COALESCE(ROOM_ADD,'') || COALESCE(ROOM_ID,'') || ' ' || COALESCE(CLIENT_NAME,'')"
                                 " AS CLIENT_ROOM_ADD FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID ORDER BY ROOM_ORDER,ROOM_ID"));
    QyRoom.GetParams().ParamByName(QStringLiteral("ID")).SetAsString(id);
    QyRoom.OpenWithHooks();
    ShowHeader();
    ShowStatusBar();
}

void TShowRoomForm::button1_firstClick(QObject*) { StepRooms(SourceDataSet, TRoomStep::First, [this] { OpenRoom(); }); }

void TShowRoomForm::button1_priorClick(QObject*) { StepRooms(SourceDataSet, TRoomStep::Prior, [this] { OpenRoom(); }); }

void TShowRoomForm::button1_nextClick(QObject*) { StepRooms(SourceDataSet, TRoomStep::Next, [this] { OpenRoom(); }); }

void TShowRoomForm::button1_lastClick(QObject*) { StepRooms(SourceDataSet, TRoomStep::Last, [this] { OpenRoom(); }); }

void ShowRoomCardOf(zq::Dataset& source, QWidget* owner)
{
    std::unique_ptr<TShowRoomForm> card(CreateForm<TShowRoomForm>(owner));
    card->SourceDataSet = &source;
    ExecModal(*card);
}
