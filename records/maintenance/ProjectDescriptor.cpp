#include "records/maintenance/ProjectDescriptor.h"

#include "core/Globals.h"
#include "recordcard/DescriptorBuilders.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/TSelectEdificeProjectFileForm.h"
#include "records/maintenance/TSelectEdificeProjectForm.h"

namespace {

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("EdificeProject");
    d.ColumnPrefix = QStringLiteral("PROJECT_");
    d.MainTable = QStringLiteral("ZQ_EDIFICE_PROJECT_TABLE");
    d.RecordIdColumn = QStringLiteral("PROJECT_RECORD_ID");
    d.RecordIdPrefix = QStringLiteral("N");
    d.NumberedPrefix = d.RecordIdPrefix;
    // The list numbers its rows "M"; the card hands the query its "N" when it shows.
    d.OwnerListRecordIdPrefix = QStringLiteral("M");
    d.OwnerListNumberedPrefix = d.OwnerListRecordIdPrefix;
    d.CardSetsInsertRules = true;
    d.KeyColumn = QStringLiteral("PROJECT_NAME");
    d.KeyIsNumber = false;
    d.NoteColumn = QStringLiteral("PROJECT_TEXT_NOTE");
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Building;
    d.DateTimePairs = {
        {QStringLiteral("PROJECT_START_DATE_TIME"), QStringLiteral("PROJECT_START_DATE"), QStringLiteral("PROJECT_START_TIME")},
        {QStringLiteral("PROJECT_END_DATE_TIME"), QStringLiteral("PROJECT_END_DATE"), QStringLiteral("PROJECT_END_TIME")},
    };
    // One blank between a date and its time, in the manager window as in the list.
    d.RegisterDateTimeGap = d.ListDateTimeGap = QStringLiteral(" ");

    d.Catalogue = NameKeyCatalogue(d, QStringLiteral("ZQ_PROJECT_TEXT_FIELD%1_TABLE"), 2, 6);

    d.HasStatus = true;
    d.StatusReRead = false;
    d.OwnerChosenOnCard = true;
    d.Widening = true;
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;
    d.NumberInSlot1 = true;
    // The number slots are the costs of a project (工程费用).
    d.NumbersAreAmounts = true;
    d.KeyDesignCaption = QStringLiteral("工程项目");
    d.EditorNamesKeepPrefix = true;
    d.KeyUniqueness = TKeyUniqueness::None;

    d.FieldTable = QStringLiteral("SYS_EDIFICE_PROJECT_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_PROJECT_MASTER_FILE_TABLE");
    d.FilePrefix = QStringLiteral("J");
    d.Title = TTitleSelector::Maintenance;
    d.ProgramName = [] { return MaintenanceTitle + QStringLiteral("管理"); };
    d.DefaultSort = QStringLiteral(" ORDER BY A.PROJECT_START_DATE,A.PROJECT_RECORD_ID");
    d.OwnerListSort = QStringLiteral(" ORDER BY A.PROJECT_START_DATE DESC");
    d.OwnerPickerName = QStringLiteral("SelectEdifictForm");
    d.OwnerRequiredText = [] { return QStringLiteral("必须选择一个") + EdificeTitle; };
    d.BuildingNameCaption = [] {
        const QString caption = EdificeColumnCaptions().value(QStringLiteral("EDIFICE_NAME"));
        return caption.isEmpty() ? QStringLiteral("楼号名称") : caption;
    };

    d.Register = CardWindow("RoomProjectForm", "SYS_EDIFICE_PROJECT_TABLE", "RoomProjectForm2");
    // The manager's project grid prints as the detail band of its templates.
    d.RegisterPrintAlias = QStringLiteral("D");
    d.OwnerList = CardWindow("SelectEdificeProjectForm", "SYS_SELECT_EDIFICE_PROJECT_TABLE", "SelectEdificeProjectForm");
    d.FileList = CardWindow("SelectEdificeProjectFileForm", "SYS_SELECT_EMPLOYEE_FILE_TABLE", "");
    d.FileOptions.ListName = QStringLiteral("SelectEdificeProjectFileForm");
    // The documents walk the opener's projects (the manager's, the list's), headed by the
    // project's name.
    d.FileOptions.WalkHeaderColumn = QStringLiteral("PROJECT_NAME");
    d.FileOptions.OrderInputWidth = 158;
    d.FileOptions.OrderInputLength = 5;
    d.FileOptions.ColumnOrder = {QStringLiteral("FILE_ORDER"),  QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("NOTE"),
                                 QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),     QStringLiteral("EDIT_NAME"),
                                 QStringLiteral("EDIT_DATE")};
    // The manager window is a window of its own; the list of one building's projects is
    // registered for the building grid's button.
    d.HasRegisterWindow = false;
    d.HasStatisticsWindow = false;
    d.HasOwnerList = true;

    d.DefaultRows = {
        CardFieldRow("PROJECT_NAME", "工程项目", "String", "T", 20, 13, 1, "否"),
        CardFieldRow("PROJECT_START_DATE_TIME", "开工时间", "String", "D", 17, 17, 2, "是"),
        CardFieldRow("PROJECT_TEXT_FIELD11", "施工内容", "String", "DT", 50, 20, 5, "是"),
        CardFieldRow("PROJECT_END_DATE_TIME", "完工时间", "String", "D", 17, 17, 9),
        CardFieldRow("PROJECT_TEXT_FIELD1", "施工单位", "String", "DT", 50, 10, 10, "是"),
        CardFieldRow("PROJECT_TEXT_FIELD2", "保修期限", "String", "DT", 50, 10, 11, "否"),
        CardFieldRow("PROJECT_NUMBER_FIELD1", "工程费用", "Float", "T", 50, 10, 12, "是"),
        CardFieldRow("PROJECT_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // The set-up window proposes the name and the note for their slots whenever their rows
    // are missing, the start in slot 2 only over a table that has rows.
    d.DesignerDefaults = {
        {1, CardFieldRow("PROJECT_NAME", "工程名称", "String", "T", 20, 13, 1), true, true},
        {2, CardFieldRow("PROJECT_START_DATE_TIME", "开工时间", "String", "D", 17, 17, 2), true, false},
        {33, CardFieldRow("PROJECT_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    d.SetupHint = QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");

    d.Factories.Card = RecordCardFactory<TEditEdificeProjectForm>();
    d.Factories.OwnerList = RecordCardFactory<TSelectEdificeProjectForm>();
    d.Factories.Attachments = RecordCardFactory<TSelectEdificeProjectFileForm>();
    return d;
}

} // namespace

const TRecordCardDescriptor& ProjectDescriptor()
{
    static const TRecordCardDescriptor d = build();
    return d;
}

QString ProjectFieldTableSelect() { return ProjectDescriptor().FieldTableSelect(); }

bool SeedProjectFieldTable() { return TRecordCardFieldTable(ProjectDescriptor()).Seed(true); }
