/*
 * Fills one descriptor with the tables, columns, captions, sort order, window names and form
 * factories of the building records, and hands it out by const reference. build() sets the prefix,
 * key and note columns before it asks for the catalogue, because the catalogue is laid out from
 * the half-filled descriptor; attachment options, default rows and factories follow. The finished
 * object is made at the first EdificeDescriptor() call and shared by its callers from then on, so
 * it has to be treated as fixed. NameKeyCatalogue has external linkage because its declaration in
 * the header offers it to other name-keyed cards.
 */
#include "records/buildings/EdificeDescriptor.h"

#include "core/Globals.h"
#include "recordcard/DescriptorBuilders.h"
#include "records/buildings/TEditEdificeForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "records/buildings/TSetEdificeFieldForm.h"

namespace {

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("Edifice");
    d.ColumnPrefix = QStringLiteral("EDIFICE_");
    d.MainTable = QStringLiteral("ZQ_EDIFICE_TABLE");
    d.RecordIdColumn = QStringLiteral("EDIFICE_RECORD_ID");
    d.RecordIdPrefix = QStringLiteral("N");
    // A copy, not a link: it has to follow the assignment of RecordIdPrefix, or it would miss the
    // "N".
    d.NumberedPrefix = d.RecordIdPrefix;
    d.KeyColumn = QStringLiteral("EDIFICE_NAME");
    d.KeyIsNumber = false;
    d.NoteColumn = QStringLiteral("EDIFICE_TEXT_NOTE");
    // The note carries slot number 33 in both DefaultRows and DesignerDefaults below, so these
    // three places have to change together.
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Estate;
    d.OwnerLinkColumn = QStringLiteral("ROOM_TYPE_ID");

    // d is passed while still incomplete, so whatever the catalogue layout takes from it must be
    // assigned above this line. The %1 is left unfilled here; 4 and 8 are the counts of date and
    // number columns.
    d.Catalogue = NameKeyCatalogue(d, QStringLiteral("ZQ_EDIFICE_TEXT_FIELD%1_TABLE"), 4, 8);

    d.HasStatus = true;
    d.StatusReRead = false;
    d.OwnerChosenOnCard = true;
    d.Widening = true;
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;

    d.FieldTable = QStringLiteral("SYS_EDIFICE_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_EDIFICE_MASTER_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_EDIFICE_MASTER_PICTURE_TABLE");
    d.FilePrefix = QStringLiteral("U");
    d.PicturePrefix = QStringLiteral("I");
    d.Title = TTitleSelector::Edifice;
    // Unique among the buildings of one estate: caption + "重复".
    d.KeyUniqueness = TKeyUniqueness::UniqueInOwner;
    // The name's label while the field table has no name row; the name stays bound.
    d.KeyDesignCaption = QStringLiteral("物业名称");
    // Order number first, with the name breaking ties. The leading space and the alias A belong to
    // the text, which EdificeSelect and the picker hand to RecordSelect as it stands.
    d.DefaultSort = QStringLiteral(" ORDER BY A.EDIFICE_ORDER,A.EDIFICE_NAME");

    // The host's building grid keeps its users' layouts here; a change of the field table
    // empties it.
    d.Register = CardWindow("RoomProjectForm", "SYS_EDIFICE_TABLE", "");
    d.FileList = CardWindow("SelectRoomFileForm", "SYS_SELECT_EDIFICE_FILE_TABLE", "");
    d.PictureList = CardWindow("SelectRoomPictureForm", "SYS_SELECT_EDIFICE_PICTURE_TABLE", "");
    // Builds the options of one attachment list, the flag choosing pictures or documents. It is
    // called once for each kind below, so a setting meant for both lists belongs here, outside the
    // conditions.
    auto attachments = [](bool pictures) {
        TAttachmentOptions o;
        o.ListName = pictures ? QStringLiteral("SelectEdificePictureForm") : QStringLiteral("SelectEdiFiceFileForm");
        o.ColumnOrder = AttachmentColumnOrder(pictures);
        // The flag is captured by value because the callback is called after this lambda has
        // returned; a reference to the parameter would dangle by then.
        o.EmptyListText = [pictures] {
            return pictures ? QStringLiteral("没有物业及设备图片资料") : QStringLiteral("没有物业及设备电子文档资料");
        };
        AddSerialInput(o, pictures);
        // A building's attachments walk the manager's buildings, headed by the name.
        o.WalkHeaderColumn = QStringLiteral("EDIFICE_NAME");
        o.ListHeight = 0;
        // EdificeTitle is read when the message is needed, not when the descriptor is built, so a
        // title loaded later still shows. For documents the text stays as TAttachmentOptions sets
        // it.
        if (pictures)
            o.DeleteFailureText = [] { return QStringLiteral("该") + EdificeTitle + QStringLiteral("的电子图片记录删除过程发生错误"); };
        return o;
    };
    d.FileOptions = attachments(false);
    d.PictureOptions = attachments(true);
    d.HasRegisterWindow = false;
    d.HasOwnerList = false;
    d.HasStatisticsWindow = false;

    // Slots 1 to 7 are filled in order and the note sits in 33, which leaves 8 to 32 free for the
    // set-up window.
    d.DefaultRows = {
        CardFieldRow("EDIFICE_NAME", "楼号名称", "String", "T", 20, 13, 1, "否"),
        CardFieldRow("EDIFICE_TEXT_FIELD1", "楼体结构", "String", "DT", 50, 20, 2, "是"),
        CardFieldRow("EDIFICE_TEXT_FIELD2", "建设年代", "String", "DT", 50, 20, 3, "是"),
        CardFieldRow("EDIFICE_NUMBER_FIELD1", "楼层数", "Float", "T", 50, 20, 4, "是"),
        CardFieldRow("EDIFICE_NUMBER_FIELD2", "单元数", "Float", "T", 50, 10, 5, "是"),
        CardFieldRow("EDIFICE_NUMBER_FIELD3", "建筑面积", "Float", "T", 50, 10, 6, "是"),
        CardFieldRow("EDIFICE_NUMBER_FIELD4", "户数", "Float", "T", 50, 10, 7, "是"),
        CardFieldRow("EDIFICE_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // A free slot 2 offers the construction date; the key and the note are proposed should
    // their rows ever be missing.
    d.DesignerDefaults = {
        {1, CardFieldRow("EDIFICE_NAME", "楼号名称", "String", "T", 20, 13, 1), true, true},
        {2, CardFieldRow("EDIFICE_DATE_FIELD1", "建设日期", "Date", "D", 0, 10, 2), true, true},
        {33, CardFieldRow("EDIFICE_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };

    d.Factories.Card = RecordCardFactory<TEditEdificeForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetEdificeFieldForm>();
    d.Factories.Attachments = [](const TAttachmentDescriptor& store, QWidget* parent) -> TSelectAttachmentForm* {
        // The cast gives both branches of the conditional a common type; two different derived
        // pointers would not compile without it.
        TSelectAttachmentForm* list = store.Pictures ? static_cast<TSelectAttachmentForm*>(new TSelectEdificePictureForm(store, parent))
                                                     : new TSelectEdiFiceFileForm(store, parent);
        // Called after the constructor has finished, so virtual calls made on the way reach the
        // derived list's overrides.
        list->Create();
        return list;
    };
    return d;
}

} // namespace

// Starts from the standard layout, overrides the key type and the column counts, builds the
// entries and then corrects the key's widths. The counts have to be set before BuildCatalogue
// runs, since the returned entries no longer depend on c.
std::vector<TRecordCardKind> NameKeyCatalogue(const TRecordCardDescriptor& d, const QString& pickTablePattern, int dateColumns,
                                              int numberColumns)
{
    TStandardCatalogue c = CatalogueLayout(d, pickTablePattern);
    c.KeyIsNumber = false;
    c.DateColumns = dateColumns;
    c.NumberColumns = numberColumns;
    std::vector<TRecordCardKind> catalogue = BuildCatalogue(c);
    // Iterates by reference so that the widths land in the catalogue itself and not in a copy.
    // They match the 20 and 13 of the EDIFICE_NAME rows in build().
    for (TRecordCardKind& kind : catalogue)
        if (kind.Kind == TCardColumnKind::Key) {
            kind.Width = 20;
            kind.DisplayWidth = 13;
        }
    return catalogue;
}

const TRecordCardDescriptor& EdificeDescriptor()
{
    // Initialised once, at the first call, and alive until the program ends, so callers may keep
    // the reference.
    static const TRecordCardDescriptor d = build();
    return d;
}
