/*
 * Describes the room card to the record-card engine and keeps the process-wide captions of the
 * room columns. A descriptor is assembled from the column catalogue, the default rows of the
 * requested seed and the room card settings, then kept for the life of the program. Seeding hands
 * the matching descriptor to the engine's field table. The captions are separate shared state: one
 * function fills them from field rows and another looks them up by column name, and both read the
 * column number in the same way.
 */
#include "rooms/RoomFields.h"

#include "recordcard/RecordCardFieldTable.h"
#include "rooms/RoomCardSettings.h"
#include "shell/Enrolment.h"

TRoomFieldCaptions RoomFieldCaptions;

namespace {

const QString kString = QStringLiteral("String");

// The free columns stand in slots 3 to 20: slot 1 is the room number, 2 the occupant and
// 21 the note.
constexpr int kFirstFreeSlot = 3;

// Makes the kind for one area column. It counts as a Number, so it follows the free-slot rule of
// the numeric columns; the last slot and the stored width stay at the type's defaults.
TRecordCardKind area(const char* label, const char* column)
{
    TRecordCardKind k;
    k.Label = QString::fromUtf8(label);
    k.Column = QString::fromLatin1(column);
    k.Kind = TCardColumnKind::Number;
    k.FieldType = QStringLiteral("Float");
    k.DisplayWidth = 10;
    k.FindType = QStringLiteral("T");
    k.FirstSlot = kFirstFreeSlot;
    // Shown with the mode as stored; chosen, typed like the other numbers.
    k.WhenChosen = TInputModeRule::Typed;
    return k;
}

TRecordCardKind occupant()
{
    TRecordCardKind k;
    k.Label = QStringLiteral("名称字段");
    k.Column = QStringLiteral("CLIENT_NAME");
    k.Kind = TCardColumnKind::Name;
    k.FieldType = kString;
    k.Width = 20;
    k.DisplayWidth = 20;
    k.FindType = QStringLiteral("T");
    // Equal first and last slots pin the occupant to slot 2.
    k.FirstSlot = k.LastSlot = 2;
    k.WhenChosen = k.WhenShown = TInputModeRule::Typed;
    k.LocksKind = true;
    return k;
}

std::vector<TRecordCardKind> catalogue()
{
    TStandardCatalogue c;
    c.Prefix = QStringLiteral("ROOM_");
    c.PickTablePattern = QStringLiteral("ZQ_ROOM_TEXT_FIELD%1_TABLE");
    c.DateColumns = 4;
    c.NumberColumns = 6;
    c.KeyColumn = QStringLiteral("ROOM_ID");
    c.KeyIsNumber = true;
    c.Extra = {area("建筑面积", "ROOM_BUILD_AREA"), area("套内面积", "ROOM_INSIDE_AREA"),
               area("公摊面积", "ROOM_PUBLIC_AREA"), occupant()};
    c.NoteColumn = QStringLiteral("ROOM_TEXT_NOTE");
    c.SlotCount = 21;
    std::vector<TRecordCardKind> kinds = BuildCatalogue(c);
    // Moves the text, date and number kinds past the two fixed slots. The key, name and note kinds
    // are passed over, because slot 3 as their first slot would contradict their fixed places 1, 2
    // and 21.
    for (TRecordCardKind& k : kinds)
        if (k.Kind == TCardColumnKind::Text || k.Kind == TCardColumnKind::Date || k.Kind == TCardColumnKind::Number)
            k.FirstSlot = kFirstFreeSlot;
    return kinds;
}

// The values are matched to the members by position, so this order must follow the declaration of
// TRecordCardFieldRow. The last one, the order type, is left empty.
TRecordCardFieldRow toRow(const TRoomFieldRow& r)
{
    return {r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.Width, r.DisplayWidth, r.Order, QString()};
}

// The seed affects only DefaultRows; everything else is the same for both descriptors.
TRecordCardDescriptor build(TRoomFieldSeed seed)
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("Room");
    d.ColumnPrefix = QStringLiteral("ROOM_");
    d.MainTable = QStringLiteral("ZQ_ROOM_TABLE");
    d.RecordIdColumn = QStringLiteral("ROOM_RECORD_ID");
    d.RecordIdPrefix = QStringLiteral("E");
    d.KeyColumn = QStringLiteral("ROOM_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("ROOM_TEXT_NOTE");
    d.SlotCount = 21;
    d.FixedSlot2Column = QStringLiteral("CLIENT_NAME");
    // A room belongs to a node of the region tree, not to another record.
    d.Owner = TCardOwnerKind::None;
    d.Catalogue = catalogue();
    d.HasStatus = true;
    d.StatusReRead = true;
    d.Widening = true;
    d.FieldTable = QStringLiteral("SYS_ROOM_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_ROOM_MASTER_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_ROOM_MASTER_PICTURE_TABLE");
    d.FileOptions.CardHeight = 177;
    d.PictureOptions.CardHeight = 185;
    d.DefaultSort = QStringLiteral(" ORDER BY A.ROOM_ORDER,A.ROOM_ID");
    d.Register = {QStringLiteral("RoomForm"), QStringLiteral("SYS_ROOM_DBGRID_TABLE"), QStringLiteral("RoomForm")};
    d.FileList = {QStringLiteral("SelectRoomFileForm"), QStringLiteral("SYS_SELECT_ROOM_FILE_TABLE"), QString()};
    d.PictureList = {QStringLiteral("SelectRoomPictureForm"), QStringLiteral("SYS_SELECT_ROOM_PICTURE_TABLE"), QString()};
    d.DefaultRows = RoomFieldDefaultRows(seed);
    // Runs last because it overrides fields of the descriptor and looks up column kinds in it,
    // which needs the catalogue assigned above.
    ApplyRoomCardSettings(d);
    return d;
}

// Both descriptors are built on the first call, whichever seed is asked for, and the returned
// reference stays valid until the program ends. Nothing called from build may come back here,
// since re-entering the initialisation of a local static is undefined.
const TRecordCardDescriptor& descriptorFor(TRoomFieldSeed seed)
{
    static const TRecordCardDescriptor rental = build(TRoomFieldSeed::Rental);
    static const TRecordCardDescriptor reversed = build(TRoomFieldSeed::RentalReversedAreas);
    return seed == TRoomFieldSeed::Rental ? rental : reversed;
}

} // namespace

const TRecordCardDescriptor& RoomFieldDescriptor() { return descriptorFor(TRoomFieldSeed::Rental); }

std::vector<TRecordCardFieldRow> RoomFieldDefaultRows(TRoomFieldSeed seed)
{
    // One list for the enrolment and the windows: the leased estates' rows.
    std::vector<TRecordCardFieldRow> rows;
    for (const TRoomFieldRow& r : EnrolRoomFieldRows(TRoomFieldVariant::Lease)) rows.push_back(toRow(r));
    // Only the building and shared areas get a new order, 7 and 5; the inside area keeps its own.
    // The names are compared case-sensitively, as the enrolment spells them.
    if (seed == TRoomFieldSeed::RentalReversedAreas) {
        for (TRecordCardFieldRow& r : rows) {
            if (r.FieldName == QLatin1String("ROOM_BUILD_AREA")) r.Order = 7;
            else if (r.FieldName == QLatin1String("ROOM_PUBLIC_AREA")) r.Order = 5;
        }
        // The rows are written in list order, so changing Order alone would not be enough. The
        // stable sort keeps rows of equal order in their earlier sequence.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TRecordCardFieldRow& a, const TRecordCardFieldRow& b) { return a.Order < b.Order; });
    }
    return rows;
}

bool SeedRoomFieldTable(TRoomFieldSeed seed, const QString& databaseName, std::function<void()> beforeRows)
{
    TRecordCardFieldTable table(descriptorFor(seed), databaseName);
    // The hook has to be in place before Seed, which is what runs it.
    table.BeforeSeedRows = std::move(beforeRows);
    return table.Seed(false);
}

// If a column occurs twice, the later row's caption wins. Columns other than the room number, the
// occupant and the twelve text fields are ignored.
void SetRoomFieldCaptions(const std::vector<TRecordCardFieldRow>& rows)
{
    for (const TRecordCardFieldRow& r : rows) {
        const QString column = r.FieldName.toUpper();
        if (column == QLatin1String("ROOM_ID")) {
            RoomFieldCaptions.RoomId = r.DisplayName;
        } else if (column == QLatin1String("CLIENT_NAME")) {
            RoomFieldCaptions.ClientName = r.DisplayName;
        } else if (column.startsWith(QLatin1String("ROOM_TEXT_FIELD"))) {
            bool ok = false;
            // The prefix is 15 characters long, so "ROOM_TEXT_FIELD12" leaves "12" and fills index
            // 11. "ROOM_TEXT_FIELD13" fails the range check, and a bare prefix fails the
            // conversion, so neither writes outside the array.
            const int n = column.mid(15).toInt(&ok);
            if (ok && n >= 1 && n <= 12) RoomFieldCaptions.TextField[size_t(n - 1)] = r.DisplayName;
        }
    }
}

QString RoomFieldCaption(const QString& column)
{
    const QString c = column.toUpper();
    if (c == QLatin1String("ROOM_ID")) return RoomFieldCaptions.RoomId;
    if (c == QLatin1String("CLIENT_NAME")) return RoomFieldCaptions.ClientName;
    if (c.startsWith(QLatin1String("ROOM_TEXT_FIELD"))) {
        bool ok = false;
        const int n = c.mid(15).toInt(&ok);
        // Must accept the same numbers as SetRoomFieldCaptions; "room_text_field1" reads index 0,
        // while field 0 or 13 falls through to the empty text.
        if (ok && n >= 1 && n <= 12) return RoomFieldCaptions.TextField[size_t(n - 1)];
    }
    return {};
}
