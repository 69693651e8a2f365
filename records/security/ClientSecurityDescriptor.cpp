/*
 * Describes the security event register to the shared record card windows: its tables and columns,
 * the kinds of fields, the numbering, the default field rows and the window classes to create.
 * build() fills the descriptor from top to bottom, and some steps are handed the half-filled
 * descriptor, so their order matters. ClientSecurityDescriptor() runs it once and hands out that
 * one object from then on.
 */
#include "records/security/ClientSecurityDescriptor.h"
#include "recordcard/DescriptorBuilders.h"

#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/TSelectClientSecurityFileForm.h"
#include "records/security/TSetClientSecurityFieldForm.h"

namespace {

// "人员字段": the staff member who handled the event, picked from the departments' employees
// (the picker's EMPLOYEE_NAME), never typed and never widened.
TRecordCardKind employeeColumn()
{
    // The lambda runs on the picker that was opened and returns the text to be put into the
    // column.
    TRecordCardKind k = PickedColumn(QStringLiteral("人员字段"), QStringLiteral("SECURITY_EMPLOYEE_NAME"),
                                     QStringLiteral("SelectEmployeeForm"),
                                     [](TRowPicker& employees) { return employees.ChosenText(QStringLiteral("EMPLOYEE_NAME")); });
    // The module as a whole allows widening, so this kind has to opt out by itself.
    k.NeverWidens = true;
    return k;
}

TRecordCardDescriptor build()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("ClientSecurity");
    d.ColumnPrefix = QStringLiteral("SECURITY_");
    d.MainTable = QStringLiteral("ZQ_CLIENT_SECURITY_TABLE");
    d.RecordIdColumn = QStringLiteral("SECURITY_RECORD_ID");
    d.KeyColumn = QStringLiteral("SECURITY_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("SECURITY_TEXT_NOTE");
    // The last slot, 33, is the one the default rows give to the note.
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Estate;
    d.OwnerLinkColumn = QStringLiteral("ROOM_TYPE_ID");
    // Each entry names the combined column first, then the date and the time column it is made of.
    // The start comes first, so code that takes the front pair gets the start of the event.
    d.DateTimePairs = {
        {QStringLiteral("SECURITY_START_DATE_TIME"), QStringLiteral("SECURITY_START_DATE"), QStringLiteral("SECURITY_START_TIME")},
        {QStringLiteral("SECURITY_END_DATE_TIME"), QStringLiteral("SECURITY_END_DATE"), QStringLiteral("SECURITY_END_TIME")}};
    // CatalogueLayout is handed `d` as filled so far, so whatever it reads from it has to be set
    // above this line. The %1 stands for the number in the name of a text field's table.
    TStandardCatalogue c = CatalogueLayout(d, QStringLiteral("ZQ_SECURITY_TEXT_FIELD%1_TABLE"));
    // Has to be set before BuildCatalogue runs, or the employee column would be missing from the
    // catalogue.
    c.Extra = {employeeColumn()};
    d.Catalogue = BuildCatalogue(c);
    // The slot dialog opens with the input mode the slot's row has, free to change; only
    // choosing a kind locks it.
    for (TRecordCardKind& kind : d.Catalogue) kind.WhenShown = TInputModeRule::Free;

    d.HasStatus = true;
    d.StatusReRead = false;
    d.OwnerChosenOnCard = true;
    d.AddAtRoot = true;
    d.Widening = true;
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;
    // Fits the default rows, where SECURITY_ID takes slot 1.
    d.NumberInSlot1 = true;
    d.KeyDesignCaption = QStringLiteral("档案编号");
    d.EditorNamesKeepPrefix = true;

    d.FieldTable = QStringLiteral("SYS_CLIENT_SECURITY_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_SECURITY_MASTER_FILE_TABLE");
    d.FilePrefix = QStringLiteral("B");
    d.Title = TTitleSelector::Security;
    d.ComposeName = QStringLiteral("物业日常管理");
    // A function and not a fixed text: SecurityTitle is read at each call, so a changed title
    // shows without building the descriptor again.
    d.ProgramName = [] { return SecurityTitle + QStringLiteral("管理"); };

    d.NumberingSetting = QStringLiteral("保安事件编号");
    d.RecordIdPrefix = QStringLiteral("A");
    d.NumberedPrefix = QStringLiteral("N");
    d.KeyNumberWidth = 10;
    // The leading space lets the clause be put straight after a statement. Events with the same
    // start date follow by their number.
    d.DefaultSort = QStringLiteral(" ORDER BY SECURITY_START_DATE,SECURITY_ID");

    d.Register = CardWindow("ClientSecurityForm", "SYS_CLIENT_SECURITY_TABLE", "ClientSecurityForm");
    // The documents list keeps its users' layouts beside the employees' picture lists,
    // under a form key of its own.
    d.FileList = CardWindow("SelectClientSecurityFileForm", "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "");
    d.FileOptions.ListName = QStringLiteral("SelectClientSecurityFileForm");
    d.FileOptions.ColumnOrder = AttachmentColumnOrder(false);
    d.FileOptions.CardMinimise = false;
    // With these two switched off, the factories below name no statistics window and no owner's
    // list.
    d.HasStatisticsWindow = false;
    d.HasOwnerList = false;

    // The number after the two widths is the slot. The rows take slots 1 to 5, 9 and 33 and leave
    // the others without a row; only the event number and the start time carry 是.
    d.DefaultRows = {
        CardFieldRow("SECURITY_ID", "事件编号", "String", "T", 20, 13, 1, "是"),
        CardFieldRow("SECURITY_START_DATE_TIME", "事件时间", "String", "D", 17, 17, 2, "是"),
        CardFieldRow("SECURITY_END_DATE_TIME", "结束时间", "String", "D", 17, 17, 3),
        CardFieldRow("SECURITY_EMPLOYEE_NAME", "处理人员", "String", "DT", 160, 60, 4),
        CardFieldRow("SECURITY_TEXT_FIELD9", "事件说明", "String", "DT", 50, 40, 5),
        CardFieldRow("SECURITY_TEXT_FIELD10", "处理结果", "String", "DT", 160, 60, 9),
        CardFieldRow("SECURITY_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // What the set-up window proposes for a slot without a row: the times while the table
    // has rows, an end time typed and two texts while it had none; the key and the note always.
    d.DesignerDefaults = {
        {1, CardFieldRow("SECURITY_ID", "事件编号", "String", "T", 20, 13, 1), true, true},
        {2, CardFieldRow("SECURITY_START_DATE_TIME", "事件时间", "String", "D", 17, 17, 2), true, false},
        {3, CardFieldRow("SECURITY_END_DATE_TIME", "结束时间", "String", "D", 17, 17, 3), true, false},
        {6, CardFieldRow("SECURITY_END_DATE_TIME", "结束时间", "String", "T", 17, 17, 6), false, true},
        {7, CardFieldRow("SECURITY_TEXT_FIELD1", "客户反馈", "String", "T", 50, 40, 7), false, true},
        {9, CardFieldRow("SECURITY_TEXT_FIELD2", "处理结果", "String", "T", 50, 40, 9), false, true},
        {33, CardFieldRow("SECURITY_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    d.SetupHint = QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");

    // Each factory creates this module's own class for a shared role: register, card, field set-up
    // and documents list.
    d.Factories.Register = RecordCardFactory<TClientSecurityForm>();
    d.Factories.Card = RecordCardFactory<TEditClientSecurityForm>();
    d.Factories.FieldSetup = RecordCardFactory<TSetClientSecurityFieldForm>();
    d.Factories.Attachments = RecordCardFactory<TSelectClientSecurityFileForm>();
    return d;
}

} // namespace

const TRecordCardDescriptor& ClientSecurityDescriptor()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ runs the initialisation of a local static once, even when several threads
    // call at the same time.
    static const TRecordCardDescriptor d = build();
    return d;
}
