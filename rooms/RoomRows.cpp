#include "rooms/RoomRows.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"

TInsertDataArray NewRoomInsertRules()
{
    TInsertData record;
    record.FieldName = QStringLiteral("ROOM_RECORD_ID");
    record.Caption = QStringLiteral("纪录编号");
    record.Kind = QStringLiteral("T");
    record.Length = 12;
    record.Prefix = QStringLiteral("E");
    TInsertData creator;
    creator.FieldName = QStringLiteral("CREATE_NAME");
    creator.Kind = QStringLiteral("A");
    creator.Value = CurrentUserName;
    TInsertData created;
    created.FieldName = QStringLiteral("CREATE_DATE");
    created.Kind = QStringLiteral("A");
    created.Value = WorkDate;
    TInsertData order;
    order.FieldName = QStringLiteral("ROOM_ORDER");
    order.Caption = QStringLiteral("排列序号");
    order.Kind = QStringLiteral("C");
    order.Length = 3;
    return MakeRules<TInsertData>({record, creator, created, order});
}

void StepRooms(zq::Dataset* rooms, TRoomStep step, const std::function<void()>& show)
{
    if (!rooms || !rooms->Active() || rooms->IsEmpty()) return;
    switch (step) {
    case TRoomStep::First:
        rooms->First();
        break;
    case TRoomStep::Prior:
        rooms->Prior();
        break;
    case TRoomStep::Next:
        rooms->Next();
        break;
    case TRoomStep::Last:
        rooms->Last();
        break;
    }
    if (show) show();
    if (step == TRoomStep::Prior && rooms->Bof()) ShowHintBox(QStringLiteral("已到第一个纪录"));
    if (step == TRoomStep::Next && rooms->Eof()) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}
