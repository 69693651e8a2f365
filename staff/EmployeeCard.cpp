#include "staff/EmployeeCard.h"
#include "recordcard/DescriptorBuilders.h"

#include "recordcard/RecordCardLists.h"
#include "shell/ShellState.h"

#include <QHash>

namespace {

TRecordCardKind nameKind()
{
    TRecordCardKind k;
    k.Label = QStringLiteral("名称字段");
    k.Column = QStringLiteral("EMPLOYEE_NAME");
    k.Kind = TCardColumnKind::Name;
    k.FieldType = QStringLiteral("String");
    k.Width = 20;
    k.DisplayWidth = 20;
    k.FindType = QStringLiteral("T");
    k.FirstSlot = k.LastSlot = 2;
    k.WhenChosen = k.WhenShown = TInputModeRule::Typed;
    k.LocksKind = true;
    return k;
}

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("Employee");
    // The employee windows name their editors after the whole column
    // ("ZQDBEdit_EMPLOYEE_TEXT_FIELD1"), the set-up window's mock-up included.
    d.ColumnPrefix = QString();
    d.MainTable = QStringLiteral("ZQ_EMPLOYEE_TABLE");
    d.RecordIdColumn = QStringLiteral("EMPLOYEE_RECORD_ID");
    d.KeyColumn = QStringLiteral("EMPLOYEE_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("EMPLOYEE_TEXT_NOTE");
    d.SlotCount = 21;
    d.FixedSlot2Column = QStringLiteral("EMPLOYEE_NAME");
    // The owner is a department of SYS_COMPANY_TABLE, which the register hands the card.
    d.Owner = TCardOwnerKind::None;
    d.OwnerLinkColumn = QStringLiteral("COMPANY_ID");

    TStandardCatalogue c;
    c.Prefix = QStringLiteral("EMPLOYEE_");
    c.PickTablePattern = QStringLiteral("ZQ_EMPLOYEE_TEXT_FIELD%1_TABLE");
    c.DateColumns = 4;
    c.NumberColumns = 6;
    c.KeyColumn = d.KeyColumn;
    c.KeyIsNumber = true;
    c.Extra = {nameKind()};
    c.NoteColumn = d.NoteColumn;
    c.SlotCount = d.SlotCount;
    d.Catalogue = BuildCatalogue(c);

    d.HasStatus = false;
    d.StatusReRead = false;
    d.OwnerChosenOnCard = false;
    d.Widening = true;
    // The number slots are contributions (养老保险, 医疗保险).
    d.NumbersAreAmounts = true;
    d.FieldTable = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_EMPLOYEE_MASTER_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_EMPLOYEE_MASTER_PICTURE_TABLE");
    d.FileOptions.CardHeight = 177;
    d.PictureOptions.CardHeight = 185;
    d.Title = TTitleSelector::None;
    d.NumberingSetting = QStringLiteral("员工编号");
    d.DefaultSort = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    d.Register = {QStringLiteral("EmployeeForm"), QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"),
                  QStringLiteral("EmployeeFormMaster")};
    d.FixedTitle = QStringLiteral("员工");
    d.HasStatisticsWindow = false;
    // Documents and pictures: "F" and "G" before the stamps of their rows.
    d.FilePrefix = QStringLiteral("F");
    d.PicturePrefix = QStringLiteral("G");
    d.FileList = {QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"), QString()};
    d.PictureList = {QStringLiteral("SelectEmployeePictureForm"), QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
                     QString()};

    // The department column places the department in the register's grid; it has no
    // card slot and no find type.
    d.DefaultRows = {
        CardFieldRow("EMPLOYEE_ID", "员工编号", "String", "T", 13, 10, 1, "是"),
        CardFieldRow("EMPLOYEE_NAME", "员工姓名", "String", "T", 20, 10, 2, "是"),
        CardFieldRow("COMPANY_DEPT_NAME", "任职部门", "String", "", 120, 20, 2),
        CardFieldRow("EMPLOYEE_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 3),
        CardFieldRow("EMPLOYEE_DATE_FIELD1", "出生日期", "String", "D", 0, 10, 4, "是"),
        CardFieldRow("EMPLOYEE_TEXT_FIELD2", "身份证号", "String", "T", 50, 20, 5),
        CardFieldRow("EMPLOYEE_TEXT_FIELD3", "文化水平", "String", "DT", 50, 20, 6),
        CardFieldRow("EMPLOYEE_TEXT_FIELD4", "技术职称", "String", "DT", 50, 20, 7),
        CardFieldRow("EMPLOYEE_TEXT_FIELD5", "工作职务", "String", "DT", 50, 20, 8),
        CardFieldRow("EMPLOYEE_DATE_FIELD2", "任职日期", "Date", "D", 0, 10, 9, "是"),
        CardFieldRow("EMPLOYEE_TEXT_FIELD6", "联系电话", "String", "T", 50, 20, 10),
        CardFieldRow("EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 0, 10, 11, "是"),
        CardFieldRow("EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", 0, 10, 12, "是"),
        CardFieldRow("EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 160, 80, 22),
    };

    // What a slot's dialog offers when the field table does not say: slots 1, 2 and 21
    // whenever their row is missing, slots 3 to 12 only while the table was empty when the
    // set-up window opened. The captions of slots 8 to 12 differ from one another and from
    // the others, as the dialog refuses a caption twice.
    d.DesignerDefaults = {
        {1, CardFieldRow("EMPLOYEE_ID", "员工编号", "String", "T", 20, 10, 1), true, true},
        {2, CardFieldRow("EMPLOYEE_NAME", "员工姓名", "String", "T", 50, 20, 2), true, true},
        {3, CardFieldRow("EMPLOYEE_TEXT_FIELD1", "性别", "String", "T", 50, 3, 3), false, true},
        {4, CardFieldRow("EMPLOYEE_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 4), false, true},
        {5, CardFieldRow("EMPLOYEE_TEXT_FIELD2", "工作职业", "String", "DT", 50, 20, 5), false, true},
        {6, CardFieldRow("EMPLOYEE_TEXT_FIELD3", "身份证号", "String", "T", 50, 20, 6), false, true},
        {7, CardFieldRow("EMPLOYEE_TEXT_FIELD4", "联系电话", "String", "T", 50, 20, 7), false, true},
        {8, CardFieldRow("EMPLOYEE_TEXT_FIELD5", "文化水平", "String", "DT", 50, 20, 8), false, true},
        {9, CardFieldRow("EMPLOYEE_TEXT_FIELD6", "技术职称", "String", "DT", 50, 20, 9), false, true},
        {10, CardFieldRow("EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 0, 10, 10), false, true},
        {11, CardFieldRow("EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", 0, 10, 11), false, true},
        {12, CardFieldRow("EMPLOYEE_DATE_FIELD2", "任职日期", "Date", "D", 0, 10, 12), false, true},
        {21, CardFieldRow("EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 160, 80, 21), true, true},
    };
    // The set-up window only names its buttons on an empty table; it moves no editor.
    d.PreviewDefaultsWhenEmpty = false;
    d.SetupHint = QStringLiteral("备注字段和字符字段12可以输入160英文字符,其他字符字段可以输入50个英文字符");
    return d;
}

} // namespace

const TRecordCardDescriptor& EmployeeCard()
{
    static const TRecordCardDescriptor d = build();
    return d;
}

TAttachmentDescriptor EmployeeFileStore() { return EmployeeCard().FileStore(); }

TAttachmentDescriptor EmployeePictureStore()
{
    TAttachmentDescriptor store = EmployeeCard().PictureStore();
    store.ListCaption = QStringLiteral("员工图片资料保存浏览窗口");
    return store;
}

const QStringList& EmployeeEmptyTableCaptions()
{
    static const QStringList captions = [] {
        QStringList c;
        for (int slot = 1; slot <= EmployeeCard().LastSlot(); ++slot) {
            const TDesignerDefault* def = EmployeeCard().DesignerDefault(slot);
            c << (def ? def->Row.DisplayName : QStringLiteral("未定义"));
        }
        return c;
    }();
    return captions;
}

namespace {

QHash<QString, QString>& captions()
{
    static QHash<QString, QString> c;
    return c;
}

bool keptColumn(const QString& column)
{
    if (column == QLatin1String("EMPLOYEE_ID") || column == QLatin1String("EMPLOYEE_NAME")) return true;
    for (int n = 1; n <= 12; ++n)
        if (column == QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n)) return true;
    return false;
}

} // namespace

QString EmployeeFieldCaption(const QString& column)
{
    const QString name = column.toUpper();
    if (name == QLatin1String("EMPLOYEE_ID")) return EmployeeIdCaption;
    if (name == QLatin1String("EMPLOYEE_NAME")) return EmployeeNameCaption;
    return captions().value(name);
}

void SetEmployeeFieldCaption(const QString& column, const QString& caption)
{
    const QString name = column.toUpper();
    if (!keptColumn(name)) return;
    captions().insert(name, caption);
    if (name == QLatin1String("EMPLOYEE_ID")) EmployeeIdCaption = caption;
    if (name == QLatin1String("EMPLOYEE_NAME")) EmployeeNameCaption = caption;
    // The engine's own table of captions: the card's pick lists read it.
    StoreDisplayNames(EmployeeCard(), name, caption);
}
