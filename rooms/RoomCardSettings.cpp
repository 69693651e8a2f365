/*
 * Adapts a record-card descriptor to the room card by overwriting its settings in place and
 * rebuilding its list of designer defaults from a fixed proposal table. Each table entry supplies
 * slot, column, caption and find type, while field type and widths come from the descriptor's own
 * column kinds. The descriptor must therefore know its kinds before it is passed in.
 */
#include "rooms/RoomCardSettings.h"

#include "recordcard/RecordCardDescriptor.h"

namespace {

struct Proposal {
    int slot;
    const char* column;
    const char* caption;
    const char* findType;
};

// What the set-up window proposes to a slot's dialog: slots 1, 2 and 21 whenever their row
// is missing, the slots up to 12 only over an empty field table.
constexpr Proposal kProposals[] = {
    {1, "ROOM_ID", "房号", "T"},
    {2, "CLIENT_NAME", "租户名称", "T"},
    {3, "ROOM_TEXT_FIELD1", "性别", "T"},
    {4, "ROOM_DATE_FIELD1", "出生日期", "D"},
    {5, "ROOM_TEXT_FIELD2", "工作职业", "DT"},
    {6, "ROOM_TEXT_FIELD3", "身份证号", "T"},
    {7, "ROOM_TEXT_FIELD4", "联系电话", "T"},
    {8, "ROOM_TEXT_FIELD5", "房产类别", "DT"},
    {9, "ROOM_TEXT_FIELD6", "房型", "DT"},
    {10, "ROOM_NUMBER_FIELD1", "建筑面积", "T"},
    {11, "ROOM_NUMBER_FIELD2", "套内面积", "T"},
    {12, "ROOM_DATE_FIELD2", "入住日期", "D"},
    {21, "ROOM_TEXT_NOTE", "备注", "T"},
};

} // namespace

void ApplyRoomCardSettings(TRecordCardDescriptor& d)
{
    d.FirstFreeSlot = 3;
    d.NoteRow = TNoteRowRule::FreeRowAfterUsedRow;
    d.WidensFixedSlot2 = true;
    d.KeyTabOrder = 0;
    d.EmptyCard = {QStringLiteral("资料编号"), QStringLiteral("资料名称"), QStringLiteral("备注"), false};
    d.EditorNamesKeepPrefix = true;
    d.FixedTitle = QStringLiteral("物业");
    d.FilePrefix = QStringLiteral("Y");
    d.PicturePrefix = QStringLiteral("X");
    d.SetupHint =
        QStringLiteral("字符字段11、字符字段12和备注字段可以输入160英文字符,其他字符字段可以输入50个英文字符");
    // Emptying the list first keeps a second application from doubling the proposals.
    d.DesignerDefaults.clear();
    for (const Proposal& p : kProposals) {
        TDesignerDefault def;
        def.Slot = p.slot;
        def.Row.FieldName = QString::fromLatin1(p.column);
        // Captions hold Chinese text and need UTF-8 decoding; the column names and find types are
        // plain ASCII, so Latin-1 is enough for them.
        def.Row.DisplayName = QString::fromUtf8(p.caption);
        def.Row.FindType = QString::fromLatin1(p.findType);
        def.Row.Order = p.slot;
        // A column without a matching kind is still proposed, with type and widths left as the
        // row's defaults.
        if (const TRecordCardKind* kind = d.KindOfColumn(def.Row.FieldName)) {
            def.Row.FieldType = kind->FieldType;
            def.Row.Width = kind->Width;
            def.Row.DisplayWidth = kind->DisplayWidth;
        }
        // Slot 21 gets both conditions, while slot 3 gets only the empty-table one.
        const bool fixed = p.slot == 1 || p.slot == 2 || p.slot == 21;
        def.WhenRowMissing = fixed;
        def.WhenTableEmpty = true;
        d.DesignerDefaults.push_back(def);
    }
}
