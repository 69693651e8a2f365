/*
 * Configures the record-card engine for the members of a room's household. build() fills one
 * descriptor with tables, key, slots, default rows, attachment options and window factories;
 * FamilyDescriptor() runs it on first use and returns that same constant object from then on.
 * Texts here that contain the module's title are kept as functions, so they read FamilyTitle when
 * called and follow a rename, while the plain strings stay as first built. The caption functions
 * reach the engine's captions through the same descriptor.
 */
#include "residents/FamilyDescriptor.h"

#include "core/Globals.h"
#include "recordcard/DescriptorBuilders.h"
#include "recordcard/RecordCardLists.h"
#include "residents/TEditClientDetailForm.h"
#include "residents/TSelectClientDetailFileForm.h"
#include "residents/TSelectClientDetailForm.h"
#include "residents/TSelectFamilyPictureForm.h"
#include "residents/TSetClientDetailFieldForm.h"

namespace {

// `what` has to be UTF-8. With the title "成员" and `what` "图片" the result is "没有成员,不能有成员图片".
QString noRecordText(const char* what)
{
    return QStringLiteral("没有") + FamilyTitle + QStringLiteral(",不能有") + FamilyTitle + QString::fromUtf8(what);
}

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("ClientDetail");
    d.ColumnPrefix = QStringLiteral("FAMILY_");
    d.MainTable = QStringLiteral("ZQ_CLIENT_FAMILY_TABLE");
    d.RecordIdColumn = QStringLiteral("FAMILY_RECORD_ID");
    // The bare time stamp: a member's id carries no letter.
    d.RecordIdPrefix.clear();
    d.KeyColumn = QStringLiteral("FAMILY_NAME");
    d.KeyIsNumber = false;
    d.KeyUniqueness = TKeyUniqueness::None; // two members of a room may share a name
    d.NoteColumn = QStringLiteral("FAMILY_TEXT_FIELD13");
    d.SlotCount = 21;
    d.Owner = TCardOwnerKind::Room;
    d.OwnerLinkColumn = QStringLiteral("ROOM_RECORD_ID");

    // CatalogueLayout is handed the half-filled descriptor, so whatever it reads from `d` must be
    // set above this line. The date count is changed on the returned layout, and therefore before
    // BuildCatalogue consumes it.
    TStandardCatalogue c = CatalogueLayout(d, QStringLiteral("ZQ_FAMILY_TEXT_FIELD%1_TABLE"));
    c.DateColumns = 4;
    d.Catalogue = BuildCatalogue(c);

    d.FieldTable = QStringLiteral("SYS_CLIENT_FAMILY_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_FAMILY_MASTER_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_FAMILY_MASTER_PICTURE_TABLE");
    d.FilePrefix = QStringLiteral("N");
    d.PicturePrefix = QStringLiteral("M");
    d.Title = TTitleSelector::Family;
    // The leading blank lets the clause be appended directly to a statement.
    d.DefaultSort = QStringLiteral(" ORDER BY FAMILY_NAME");
    // The members list reads the member table alone; it prints its room as the master.
    d.OwnerListJoinsOwner = false;

    // The query window is the module's one tree window; the members list its one list.
    d.Register = {residents::QueryName, QStringLiteral("SYS_QUERY_FAMILY_TABLE"), residents::QueryName};
    d.OwnerList = {residents::MemberListName, QStringLiteral("SYS_CLIENT_FAMILY_TABLE"), residents::MemberListName};
    d.FileList = CardWindow("SelectFamilyFileForm", "SYS_SELECT_FAMILY_PICTURE_TABLE", "");
    d.PictureList = CardWindow("SelectFamilyPictureForm", "SYS_SELECT_FAMILY_PICTURE_TABLE", "");
    d.PrintTemplateTable = QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE");
    d.HasRegisterWindow = false;
    d.HasStatisticsWindow = false;
    d.ComposeName = QStringLiteral("物业日常管理");
    d.ProgramName = [] { return FamilyTitle + QStringLiteral("查询"); };

    // The last number of each row is its slot: 1 to 7 are taken and the note has 21, so slots 8 to
    // 20 have no default row. The default print templates also pass these rows as their fallback,
    // so a change here can reach them too.
    d.DefaultRows = {
        CardFieldRow("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1),
        CardFieldRow("FAMILY_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 2),
        CardFieldRow("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3),
        CardFieldRow("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4),
        CardFieldRow("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5),
        CardFieldRow("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6),
        CardFieldRow("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7),
        CardFieldRow("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21),
    };
    // What a slot's dialog is offered without a row: the name and the note always, the
    // first seven slots only while the table was empty when the set-up window opened.
    d.DesignerDefaults = {
        {1, CardFieldRow("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1), true, true},
        {2, CardFieldRow("FAMILY_TEXT_FIELD1", "性别", "String", "T", 50, 20, 2), false, true},
        {3, CardFieldRow("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3), false, true},
        {4, CardFieldRow("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4), false, true},
        {5, CardFieldRow("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5), false, true},
        {6, CardFieldRow("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6), false, true},
        {7, CardFieldRow("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7), false, true},
        {21, CardFieldRow("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21), true, true},
    };

    d.NoteRow = TNoteRowRule::FixedRowTests;
    d.KeyTabOrder = 1;
    d.KeyDesignCaption = QStringLiteral("档案编号");
    // The name's and the note's slots are cleared by a blank caption like any other.
    d.KeyAndNoteClearable = true;
    d.EmptyCard.KeyCaption = QStringLiteral("姓名");
    d.EmptyCard.NoteCaption = QStringLiteral("备注");
    d.EmptyCard.SpareTexts = false;

    d.FileOptions.ListName = QStringLiteral("SelectClientDetailFileForm");
    // The flag is false for documents and true for pictures, here and in AddSerialInput.
    d.FileOptions.ColumnOrder = AttachmentColumnOrder(false);
    d.FileOptions.NoRecordText = [] { return noRecordText("电子文档"); };
    AddSerialInput(d.FileOptions, false);
    d.PictureOptions.ListName = QStringLiteral("SelectFamilyPictureForm");
    d.PictureOptions.ColumnOrder = AttachmentColumnOrder(true);
    d.PictureOptions.NoRecordText = [] { return noRecordText("图片"); };
    AddSerialInput(d.PictureOptions, true);
    // A member's pictures go by their order number alone.
    d.PictureOptions.OrderText = QStringLiteral(" ORDER BY PICTURE_ORDER");
    // Set for pictures only; the document options keep the text they were created with.
    d.PictureOptions.DeleteFailureText = [] {
        return QStringLiteral("该") + FamilyTitle + QStringLiteral("的图片记录删除过程发生错误");
    };

    d.Factories.Card = RecordCardFactory<TEditClientDetailForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientDetailFieldForm>();
    d.Factories.OwnerList = RecordCardFactory<TSelectClientDetailForm>();
    // One factory serves both stores and picks the window by store.Pictures. The cast gives both
    // branches of the conditional a common pointer type, without which it would not compile.
    d.Factories.Attachments = [](const TAttachmentDescriptor& store, QWidget* parent) -> TSelectAttachmentForm* {
        TSelectAttachmentForm* list = store.Pictures ? static_cast<TSelectAttachmentForm*>(new TSelectFamilyPictureForm(store, parent))
                                                     : new TSelectClientDetailFileForm(store, parent);
        // Called on the finished object, not from a constructor, so virtual steps inside it reach
        // the derived window's overrides.
        list->Create();
        return list;
    };
    return d;
}

} // namespace

const TRecordCardDescriptor& FamilyDescriptor()
{
    // Built once, at the first call. build() must not call FamilyDescriptor() itself, because
    // re-entering the initialisation of a local static is undefined behaviour; the lambdas and
    // factories it stores run later and may.
    static const TRecordCardDescriptor d = build();
    return d;
}

namespace residents {

QString FamilyColumnCaption(const QString& column)
{
    // The lookup key is upper-cased, so "family_name" finds the entry of "FAMILY_NAME". Only the
    // name column has a fallback; another column without a caption yields an empty string, which
    // callers must expect.
    const QString caption = RecordCardCaptions(FamilyDescriptor()).value(column.toUpper());
    if (caption.isEmpty() && column.compare(QLatin1String("FAMILY_NAME"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("成员名称");
    return caption;
}

void StoreFamilyColumnCaption(const QString& column, const QString& caption)
{
    StoreDisplayNames(FamilyDescriptor(), column, caption);
}

} // namespace residents
