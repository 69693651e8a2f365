/*
 * Builds the descriptor that turns the shared record-card engine into the complaints module. It
 * copies the repair requests' descriptor, replaces names, tables, titles, default rows and window
 * classes, and hands out one shared constant object. A setting left out here silently keeps the
 * repair requests' value, so a new name or table in that descriptor usually needs its counterpart
 * here.
 */
#include "records/complaints/ClientTruckDescriptor.h"

#include "core/Globals.h"
#include "recordcard/DescriptorBuilders.h"
#include "records/complaints/TClientTruckForm.h"
#include "records/complaints/TClientTruckQueryForm.h"
#include "records/complaints/TEditClientTruckForm.h"
#include "records/complaints/TSelectClientTruckFileForm.h"
#include "records/complaints/TSelectClientTruckForm.h"
#include "records/complaints/TSelectShowClientTruckForm.h"
#include "records/complaints/TSetClientTruckFieldForm.h"
#include "records/repairs/ClientDemandDescriptor.h"

namespace {

// Every setting the complaints do not name here is the repair requests': the same card,
// note rule, status, room owner, numbering letters, set-up hint and list behaviour.
TRecordCardDescriptor build()
{
    // A copy by value: the changes below do not reach the repair requests' own descriptor.
    TRecordCardDescriptor d = ClientDemandDescriptor();
    d.Stem = QStringLiteral("ClientTruck");
    d.ColumnPrefix = QStringLiteral("TRUCK_");
    d.MainTable = QStringLiteral("ZQ_CLIENT_TRUCK_TABLE");
    d.RecordIdColumn = QStringLiteral("TRUCK_RECORD_ID");
    d.KeyColumn = QStringLiteral("TRUCK_ID");
    d.NoteColumn = QStringLiteral("TRUCK_TEXT_NOTE");
    // Each entry ties one date-time column of the card to the two columns that store it:
    // TRUCK_DATE_TIME is kept as TRUCK_DATE and TRUCK_TIME.
    d.DateTimePairs = {{QStringLiteral("TRUCK_DATE_TIME"), QStringLiteral("TRUCK_DATE"), QStringLiteral("TRUCK_TIME")},
                       {QStringLiteral("FINISH_DATE_TIME"), QStringLiteral("FINISH_DATE"), QStringLiteral("FINISH_TIME")}};
    // The layout is derived from d as it stands at this point, so the prefix, the key, the note
    // and the pairs have to be set above this line.
    d.Catalogue = BuildCatalogue(CatalogueLayout(d, QStringLiteral("ZQ_TRUCK_TEXT_FIELD%1_TABLE")));

    d.FieldTable = QStringLiteral("SYS_CLIENT_TRUCK_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_TRUCK_MASTER_FILE_TABLE");
    d.Title = TTitleSelector::Complaint;
    // The title is read at each call, not when the descriptor is built, so a renamed module shows
    // its new name at once: with the title 业主投诉 this gives 业主投诉管理.
    d.ProgramName = [] { return ComplaintTitle + QStringLiteral("管理"); };
    d.StatisticsProgramName = [] { return ComplaintTitle + QStringLiteral("统计"); };
    d.NumberingSetting = QStringLiteral("物业投诉编号");

    d.DefaultSort = QStringLiteral(" ORDER BY TRUCK_DATE,TRUCK_ID");
    d.OwnerListSort = QStringLiteral(" ORDER BY A.TRUCK_DATE,A.TRUCK_ID");

    // The register keeps its layouts under the repair register's form name, in its own table.
    d.Register = CardWindow("ClientDemandForm", "SYS_CLIENT_TRUCK_TABLE", "ClientTruckForm");
    d.OwnerList = CardWindow("SelectClientTruckForm", "SYS_SELECT_CLIENT_TRUCK_TABLE", "SelectClientTruckForm");
    // A copy taken now; a change made to OwnerList further down would not reach the statistics'
    // list.
    d.StatisticsList = d.OwnerList;
    d.Statistics = CardWindow("ClientTruckQueryForm", "SYS_CLIENT_TRUCK_QUERY_TABLE", "ClientTruckQueryForm");
    d.FileList = CardWindow("SelectClientFileForm", "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE", "");
    d.PrintTemplateTable = QStringLiteral("SYS_PRINT_CLIENT_TRUCK_TABLE");

    // Where the complaints depart from the repair requests.
    d.FileOptions.ColumnOrder = {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("NOTE"),        QStringLiteral("EDIT_NAME"),
                                 QStringLiteral("EDIT_DATE"),       QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                 QStringLiteral("FILE_ORDER")};
    // Emptied on purpose, since the copied descriptor may bring its own fallback captions.
    d.RoomIdCaptionFallback.clear();
    d.ClientNameCaptionFallback.clear();
    d.StatisticsListDateTimeGap = QStringLiteral(" ");
    d.VerifyCancelsEdit = true;
    d.RegisterCaptionAfterSetup = QStringLiteral("资料管理窗口");
    d.SetupHintTop = 218;
    // The complaint date is required only while the card shows its pair.
    d.RequiredDateTimeColumn = QStringLiteral("TRUCK_DATE_TIME");

    // The number after the two widths is the slot on the card: the number in 1, the date-time in
    // 2, the reason in 3, the result in 5 and the note in 33. Slot 4 has no default row.
    d.DefaultRows = {
        CardFieldRow("TRUCK_ID", "投诉编号", "String", "T", 20, 13, 1, "是"),
        CardFieldRow("TRUCK_DATE_TIME", "投诉时间", "String", "D", 17, 17, 2, "是"),
        CardFieldRow("TRUCK_TEXT_FIELD1", "投诉原因", "String", "T", 50, 40, 3),
        CardFieldRow("TRUCK_TEXT_FIELD2", "处理结果", "String", "T", 50, 40, 5),
        CardFieldRow("TRUCK_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // Slots 1 and 33 repeat the captions and widths of the default rows above; keep the two lists
    // in step.
    d.DesignerDefaults = {
        {1, CardFieldRow("TRUCK_ID", "投诉编号", "String", "T", 20, 13, 1), true, true},
        {33, CardFieldRow("TRUCK_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    // Each factory makes the complaints' own window class. One left out would keep whatever the
    // copied descriptor names.
    d.Factories.Register = RecordCardFactory<TClientTruckForm>();
    d.Factories.Statistics = RecordCardFactory<TClientTruckQueryForm>();
    d.Factories.OwnerList = RecordCardFactory<TSelectClientTruckForm>();
    d.Factories.StatisticsList = RecordCardFactory<TSelectShowClientTruckForm>();
    d.Factories.Card = RecordCardFactory<TEditClientTruckForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientTruckFieldForm>();
    d.Factories.Attachments = RecordCardFactory<TSelectClientTruckFileForm>();
    return d;
}

} // namespace

const TRecordCardDescriptor& ClientTruckDescriptor()
{
    // Built on the first call and kept for the life of the program, so references and pointers to
    // it stay valid. Callers that run during static initialisation also get a finished object,
    // whatever the order of the source files.
    static const TRecordCardDescriptor d = build();
    return d;
}
