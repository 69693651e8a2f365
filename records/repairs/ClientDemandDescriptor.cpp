#include "records/repairs/ClientDemandDescriptor.h"

#include "core/Globals.h"
#include "recordcard/DescriptorBuilders.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/TClientDemandQueryForm.h"
#include "records/repairs/TEditClientDemandForm.h"
#include "records/repairs/TSelectClientDemandFileForm.h"
#include "records/repairs/TSelectClientDemandForm.h"
#include "records/repairs/TSelectShowClientDemandForm.h"
#include "records/repairs/TSetClientDemandFieldForm.h"

namespace {

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("ClientDemand");
    d.ColumnPrefix = QStringLiteral("DEMAND_");
    d.MainTable = QStringLiteral("ZQ_CLIENT_DEMAND_TABLE");
    d.RecordIdColumn = QStringLiteral("DEMAND_RECORD_ID");
    d.KeyColumn = QStringLiteral("DEMAND_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("DEMAND_TEXT_NOTE");
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Room;
    d.OwnerLinkColumn = QStringLiteral("ROOM_RECORD_ID");
    d.DateTimePairs = {{QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("DEMAND_DATE"), QStringLiteral("DEMAND_TIME")},
                       {QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("TRANSACT_DATE"), QStringLiteral("TRANSACT_TIME")}};
    d.Catalogue = BuildCatalogue(CatalogueLayout(d, QStringLiteral("ZQ_DEMAND_TEXT_FIELD%1_TABLE")));

    d.HasStatus = true;
    d.StatusReRead = true;
    d.OwnerChosenOnCard = true;
    d.Widening = true;
    // The number slots are the costs of a repair (材料费用, 人工费用, 应收费用).
    d.NumbersAreAmounts = true;
    // The note takes the lowest free row that follows a used one, a gap between used rows too.
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;

    d.FieldTable = QStringLiteral("SYS_CLIENT_DEMAND_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_DEMAND_MASTER_FILE_TABLE");
    d.FilePrefix = QStringLiteral("B");
    d.Title = TTitleSelector::Repair;
    d.ComposeName = QStringLiteral("物业日常管理");
    d.ProgramName = [] { return RepairTitle + QStringLiteral("管理"); };
    d.StatisticsProgramName = [] { return RepairTitle + QStringLiteral("统计"); };

    d.NumberingSetting = QStringLiteral("物业报修编号");
    d.RecordIdPrefix = QStringLiteral("A");
    d.NumberedPrefix = QStringLiteral("N");
    d.OwnerListNumberedPrefix = QStringLiteral("M");
    d.KeyNumberWidth = 10;

    d.DefaultSort = QStringLiteral(" ORDER BY DEMAND_DATE,DEMAND_ID");
    d.OwnerListSort = QStringLiteral(" ORDER BY A.DEMAND_DATE,A.DEMAND_ID");
    d.StatisticsSort = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID");

    d.Register = CardWindow("ClientDemandForm", "SYS_CLIENT_DEMAND_TABLE", "ClientDemandForm");
    d.OwnerList = CardWindow("SelectClientDemandForm", "SYS_SELECT_CLIENT_DEMAND_TABLE", "SelectClientDemandForm");
    // The list behind a statistics row shares the per-room list's layouts and templates.
    d.StatisticsList = d.OwnerList;
    d.Statistics = CardWindow("ClientDemandQueryForm", "SYS_CLIENT_DEMAND_QUERY_TABLE", "ClientDemandQueryForm");
    d.FileList = CardWindow("SelectClientFileForm", "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE", "");
    d.PrintTemplateTable = QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE");
    // The documents list shows the file's name first.
    d.FileOptions.ColumnOrder = AttachmentColumnOrder(false);
    // The requests behind a statistics row are only looked at: documents, print, close.
    d.StatisticsListBrowsesOnly = true;
    // Without a row in the room field table the room number has no caption (and is not
    // offered to the find dialog); the resident is "客户名称".
    d.RoomIdCaptionFallback.clear();

    d.DefaultRows = {
        CardFieldRow("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1, "是"),
        CardFieldRow("DEMAND_DATE_TIME", "报修时间", "String", "D", 17, 17, 2, "是"),
        CardFieldRow("TRANSACT_DATE_TIME", "完工时间", "String", "D", 17, 17, 3),
        CardFieldRow("DEMAND_TEXT_FIELD1", "维修人员", "String", "DT", 50, 40, 4),
        CardFieldRow("DEMAND_TEXT_FIELD11", "保修内容", "String", "DT", 160, 60, 5),
        CardFieldRow("DEMAND_TEXT_FIELD12", "处理结果", "String", "DT", 160, 60, 9),
        CardFieldRow("DEMAND_NUMBER_FIELD1", "材料费用", "Float", "T", 10, 10, 13),
        CardFieldRow("DEMAND_NUMBER_FIELD2", "人工费用", "Float", "T", 10, 10, 14),
        CardFieldRow("DEMAND_NUMBER_FIELD3", "应收费用", "Float", "T", 10, 10, 15),
        CardFieldRow("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // Only the key's and the note's slots are proposed when their row is missing; a free
    // slot between them opens empty.
    d.DesignerDefaults = {
        {1, CardFieldRow("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1), true, true},
        {33, CardFieldRow("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    d.Factories.Register = RecordCardFactory<TClientDemandForm>();
    d.Factories.Statistics = RecordCardFactory<TClientDemandQueryForm>();
    d.Factories.OwnerList = RecordCardFactory<TSelectClientDemandForm>();
    d.Factories.StatisticsList = RecordCardFactory<TSelectShowClientDemandForm>();
    d.Factories.Card = RecordCardFactory<TEditClientDemandForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientDemandFieldForm>();
    d.Factories.Attachments = RecordCardFactory<TSelectClientDemandFileForm>();
    d.SetupHint = QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    return d;
}

} // namespace

const TRecordCardDescriptor& ClientDemandDescriptor()
{
    static const TRecordCardDescriptor d = build();
    return d;
}
