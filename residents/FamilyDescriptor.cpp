#include "residents/FamilyDescriptor.h"

#include "core/Globals.h"
#include "recordcard/RecordCardLists.h"
#include "residents/TEditClientDetailForm.h"
#include "residents/TSelectClientDetailFileForm.h"
#include "residents/TSelectClientDetailForm.h"
#include "residents/TSelectFamilyPictureForm.h"
#include "residents/TSetClientDetailFieldForm.h"

namespace {

TRecordCardFieldRow row(const char* column, const char* caption, const char* type, const char* findType, int width,
                        int displayWidth, int slot)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), QString::fromLatin1(type), QString::fromLatin1(findType),
            width, displayWidth, slot, QString()};
}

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

    TStandardCatalogue c;
    c.Prefix = d.ColumnPrefix;
    c.PickTablePattern = QStringLiteral("ZQ_FAMILY_TEXT_FIELD%1_TABLE");
    c.DateColumns = 4;
    c.NumberColumns = 6;
    c.KeyColumn = d.KeyColumn;
    c.KeyIsNumber = false;
    c.NoteColumn = d.NoteColumn;
    c.SlotCount = d.SlotCount;
    d.Catalogue = BuildCatalogue(c);

    d.FieldTable = QStringLiteral("SYS_CLIENT_FAMILY_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_FAMILY_MASTER_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_FAMILY_MASTER_PICTURE_TABLE");
    d.FilePrefix = QStringLiteral("N");
    d.PicturePrefix = QStringLiteral("M");
    d.Title = TTitleSelector::Family;
    d.DefaultSort = QStringLiteral(" ORDER BY FAMILY_NAME");
    // The members list reads the member table alone; it prints its room as the master.
    d.OwnerListJoinsOwner = false;

    // The query window is the module's one tree window; the members list its one list.
    d.Register = {residents::QueryName, QStringLiteral("SYS_QUERY_FAMILY_TABLE"), residents::QueryName};
    d.OwnerList = {residents::MemberListName, QStringLiteral("SYS_CLIENT_FAMILY_TABLE"), residents::MemberListName};
    d.FileList = {QStringLiteral("SelectFamilyFileForm"), QStringLiteral("SYS_SELECT_FAMILY_PICTURE_TABLE"), {}};
    d.PictureList = {QStringLiteral("SelectFamilyPictureForm"), QStringLiteral("SYS_SELECT_FAMILY_PICTURE_TABLE"), {}};
    d.PrintTemplateTable = QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE");
    d.HasRegisterWindow = false;
    d.HasStatisticsWindow = false;
    d.ComposeName = QStringLiteral("物业日常管理");
    d.ProgramName = [] { return FamilyTitle + QStringLiteral("查询"); };

    d.DefaultRows = {
        row("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1),
        row("FAMILY_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 2),
        row("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3),
        row("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4),
        row("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5),
        row("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6),
        row("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7),
        row("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21),
    };
    // What a slot's dialog is offered without a row: the name and the note always, the
    // first seven slots only while the table was empty when the set-up window opened.
    d.DesignerDefaults = {
        {1, row("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1), true, true},
        {2, row("FAMILY_TEXT_FIELD1", "性别", "String", "T", 50, 20, 2), false, true},
        {3, row("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3), false, true},
        {4, row("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4), false, true},
        {5, row("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5), false, true},
        {6, row("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6), false, true},
        {7, row("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7), false, true},
        {21, row("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21), true, true},
    };

    d.NoteRow = TNoteRowRule::FixedRowTests;
    d.KeyTabOrder = 1;
    d.KeyDesignCaption = QStringLiteral("档案编号");
    // The name's and the note's slots are cleared by a blank caption like any other.
    d.KeyAndNoteClearable = true;
    d.EmptyCard.KeyCaption = QStringLiteral("姓名");
    d.EmptyCard.NoteCaption = QStringLiteral("备注");
    d.EmptyCard.SpareTexts = false;

    const QStringList audit{QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                            QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")};
    d.FileOptions.ListName = QStringLiteral("SelectClientDetailFileForm");
    d.FileOptions.ColumnOrder = QStringList{QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("FILE_ORDER")} + audit;
    d.FileOptions.NoRecordText = [] { return noRecordText("电子文档"); };
    d.FileOptions.OrderInputWidth = 158;
    d.FileOptions.OrderInputLength = 5;
    d.PictureOptions.ListName = QStringLiteral("SelectFamilyPictureForm");
    d.PictureOptions.ColumnOrder = QStringList{QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("PICTURE_ORDER")} + audit;
    d.PictureOptions.NoRecordText = [] { return noRecordText("图片"); };
    d.PictureOptions.OrderInputWidth = 102;
    d.PictureOptions.OrderInputLength = 4;
    d.PictureOptions.DeleteFailureText = [] {
        return QStringLiteral("该") + FamilyTitle + QStringLiteral("的图片记录删除过程发生错误");
    };

    d.Factories.Card = RecordCardFactory<TEditClientDetailForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientDetailFieldForm>();
    d.Factories.OwnerList = RecordCardFactory<TSelectClientDetailForm>();
    d.Factories.Attachments = [](const TAttachmentDescriptor& store, QWidget* parent) -> TSelectAttachmentForm* {
        TSelectAttachmentForm* list = store.Pictures ? static_cast<TSelectAttachmentForm*>(new TSelectFamilyPictureForm(store, parent))
                                                     : new TSelectClientDetailFileForm(store, parent);
        list->Create();
        return list;
    };
    return d;
}

} // namespace

const TRecordCardDescriptor& FamilyDescriptor()
{
    static const TRecordCardDescriptor d = build();
    return d;
}

namespace residents {

QString FamilyColumnCaption(const QString& column)
{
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
