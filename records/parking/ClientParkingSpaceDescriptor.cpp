/*
 * Builds the description from which the shared record-card engine stores, shows and edits parking
 * spaces. The first call of ClientParkingSpaceDescriptor() runs build(), and later calls return
 * the same object. build() names the tables and columns first, derives the column catalogue from
 * them, then adds the options, the default rows and the window factories. roomColumn() contributes
 * the one column of its own kind, whose picked room becomes a single text through
 * ParkingRoomText().
 */
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "recordcard/DescriptorBuilders.h"

#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/TEditClientParkingSpaceForm.h"
#include "records/parking/TSelectClientParkingSpaceFileForm.h"
#include "records/parking/TSetClientParkingSpaceFieldForm.h"
#include "rooms/TSelectRegionRoomForm.h"

namespace {

// "物业位置字段": the room that uses the space, picked (never typed) through the room picker,
// rooms only; its editor widens like a text column's.
TRecordCardKind roomColumn()
{
    // The first callback turns the picker's chosen row into the text for the column, the second
    // sets the picker up. The room is stored as composed text, not as a link to the room's record.
    TRecordCardKind k = PickedColumn(
        QStringLiteral("物业位置字段"), QStringLiteral("PARKING_ROOM_ADD"), QStringLiteral("SelectRegionRoomForm"),
        [](TRowPicker& rooms) {
            return ParkingRoomText(rooms.ChosenText(QStringLiteral("ROOM_ADD")), rooms.ChosenText(QStringLiteral("CLIENT_NAME")));
        },
        [](TModulePicker& picker) {
            // The pointer cast gives null for any other kind of picker, which is then left as it
            // is.
            if (auto* form = dynamic_cast<TSelectRegionRoomForm*>(&picker)) form->RoomOnly = true;
        });
    k.WhenShown = TInputModeRule::Pick;
    return k;
}

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("ClientParkingSpace");
    d.ColumnPrefix = QStringLiteral("PARKING_");
    d.MainTable = QStringLiteral("ZQ_CLIENT_PARKING_SPACE_TABLE");
    d.RecordIdColumn = QStringLiteral("PARKING_RECORD_ID");
    d.RecordIdPrefix = QStringLiteral("A");
    // Copies the value as it stands, so RecordIdPrefix must be set first.
    d.NumberedPrefix = d.RecordIdPrefix;
    d.KeyColumn = QStringLiteral("PARKING_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("PARKING_TEXT_NOTE");
    // The note's rows below name slot 33 as well, so a change of this count has to be made there
    // too.
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Estate;
    d.OwnerLinkColumn = QStringLiteral("ROOM_TYPE_ID");
    // Each entry names the combined column, then its date and its time. The designer defaults
    // offer the combined name, while the default sort uses the date column.
    d.DateTimePairs = {
        {QStringLiteral("PARKING_START_DATE_TIME"), QStringLiteral("PARKING_START_DATE"), QStringLiteral("PARKING_START_TIME")},
        {QStringLiteral("PARKING_END_DATE_TIME"), QStringLiteral("PARKING_END_DATE"), QStringLiteral("PARKING_END_TIME")}};

    // The columns carry PARKING_, their pick-list tables PARKING_SPACE.
    TStandardCatalogue c = CatalogueLayout(d, QStringLiteral("ZQ_PARKING_SPACE_TEXT_FIELD%1_TABLE"));
    // The room column must be added before BuildCatalogue reads the layout, and the layout itself
    // was derived from the fields of `d` set above.
    c.Extra = {roomColumn()};
    d.Catalogue = BuildCatalogue(c);
    // A number column's dialog opens on "直接输入", locked, as it is when chosen.
    for (TRecordCardKind& kind : d.Catalogue)
        if (kind.Kind == TCardColumnKind::Number) kind.WhenShown = TInputModeRule::Typed;

    d.HasStatus = true;
    d.StatusReRead = false;
    d.OwnerChosenOnCard = true;
    d.Widening = true;
    // With the default rows, slots 1 to 7 fill two rows of four, the room widening over slot 8, so
    // the note moves up to the third row.
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;
    d.KeyDesignCaption = QStringLiteral("档案编号");
    d.NumberInSlot1 = true;
    // Editors are named with the full column name, as in ZQDBEdit_PARKING_ID; code that finds an
    // editor by name depends on it.
    d.EditorNamesKeepPrefix = true;

    d.FieldTable = QStringLiteral("SYS_CLIENT_PARKING_SPACE_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_PARKING_SPACE_MASTER_FILE_TABLE");
    d.FilePrefix = QStringLiteral("B");
    d.Title = TTitleSelector::Parking;
    d.ComposeName = QStringLiteral("物业日常管理");
    // A function rather than a text: the title is read at each call, so a renamed module shows its
    // new name although the descriptor is built once.
    d.ProgramName = [] { return ParkingTitle + QStringLiteral("管理"); };

    d.DefaultSort = QStringLiteral(" ORDER BY PARKING_START_DATE,PARKING_ID");
    d.Register = CardWindow("ClientParkingSpaceForm", "SYS_CLIENT_PARKING_SPACE_TABLE", "ClientParkingSpaceForm");
    // The documents' layouts share the employees' documents table, under their own key.
    d.FileList = CardWindow("SelectClientParkingSpaceFileForm", "SYS_SELECT_EMPLOYEE_FILE_TABLE", "");
    d.FileOptions.ColumnOrder = AttachmentColumnOrder(false);
    d.FileOptions.CardMinimise = false;
    d.HasStatisticsWindow = false;
    d.HasOwnerList = false;

    // The number after the two sizes is the slot, so 8 to 32 start free. "DT" gives a combo editor
    // and "T" a plain one; the room must stay "DT", since as "T" it gets no editor on the card.
    d.DefaultRows = {
        CardFieldRow("PARKING_ID", "车位号", "String", "T", 20, 13, 1, "是"),
        CardFieldRow("PARKING_TEXT_FIELD1", "车位位置", "String", "DT", 50, 20, 2, "是"),
        CardFieldRow("PARKING_TEXT_FIELD2", "车牌号", "String", "T", 50, 10, 3, "是"),
        CardFieldRow("PARKING_TEXT_FIELD3", "车身颜色", "String", "DT", 50, 10, 4, "是"),
        CardFieldRow("PARKING_TEXT_FIELD4", "车主姓名", "String", "T", 50, 10, 5, "是"),
        CardFieldRow("PARKING_TEXT_FIELD5", "联系电话", "String", "T", 50, 10, 6, "是"),
        CardFieldRow("PARKING_ROOM_ADD", "物业位置", "String", "DT", 160, 60, 7),
        CardFieldRow("PARKING_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // A free slot 2 offers the start, a free slot 3 the end; the key and the note are
    // proposed should their rows ever be missing.
    d.DesignerDefaults = {
        {1, CardFieldRow("PARKING_ID", "车位号", "String", "T", 20, 13, 1), true, true},
        {2, CardFieldRow("PARKING_START_DATE_TIME", "事件时间", "String", "D", 17, 17, 2), true, true},
        {3, CardFieldRow("PARKING_END_DATE_TIME", "结束时间", "String", "D", 17, 17, 3), true, true},
        {33, CardFieldRow("PARKING_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };

    // The slot dialog has no factory here; the field set-up window creates it in
    // CreateSlotDialog().
    d.Factories.Register = RecordCardFactory<TClientParkingSpaceForm>();
    d.Factories.Card = RecordCardFactory<TEditClientParkingSpaceForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientParkingSpaceFieldForm>();
    d.Factories.Attachments = RecordCardFactory<TSelectClientParkingSpaceFileForm>();
    return d;
}

} // namespace

const TRecordCardDescriptor& ClientParkingSpaceDescriptor()
{
    // A function-local static is initialised on the first call, even with several threads, and the
    // returned reference stays valid until the program ends.
    static const TRecordCardDescriptor d = build();
    return d;
}

QString ParkingRoomText(const QString& roomAdd, const QString& clientName)
{
    // Trimming drops the joining blank when either part is empty: "西区车库" with no resident stays
    // "西区车库". Blanks inside the parts are kept.
    return (roomAdd + QStringLiteral(" ") + clientName).trimmed();
}
