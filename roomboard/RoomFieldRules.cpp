/*
 * Turns rows of the room field table into the column rules that searches, grids and prints are
 * built from. RoomColumnRows filters the rows first, and the rule builders then take that filtered
 * list. BoardFindRules assembles fixed, table and audit columns in one sequence; RoomDetailRules
 * starts from the same sequence and alters one column, and the print fields and footed names are
 * derived in turn from those results.
 */
#include "roomboard/RoomFieldRules.h"

#include "core/Globals.h"
#include "core/PickValue.h"
#include "core/TreeCodes.h"
#include "framework/find/PickValueWindow.h"
#include "framework/find/TFindFormDialog.h"
#include "recordcard/RecordCardLists.h"
#include "rooms/RoomFields.h"

namespace roomboard {

std::vector<TRecordCardFieldRow> RoomColumnRows(zq::Dataset& fieldQuery)
{
    std::vector<TRecordCardFieldRow> rows;
    const TRecordCardDescriptor& rooms = RoomFieldDescriptor();
    for (const TRecordCardFieldRow& r : FieldRowsOf(fieldQuery))
        if (rooms.KindOfColumn(r.FieldName) || r.FieldName == QLatin1String("CLIENT_PAY_SURPLUS")) rows.push_back(r);
    // Captions are set after the filter, so a row that was left out does not take part.
    SetRoomFieldCaptions(rows);
    return rows;
}

TFieldsData RoomColumnRule(const TRecordCardFieldRow& row)
{
    TFieldsData f;
    f.FieldName = row.FieldName;
    f.Caption = row.DisplayName;
    f.Width = row.DisplayWidth;
    f.Kind = FieldTypeToFindType(row.FieldType);
    f.FindKind = row.FindType;
    // Depends on the kind set just above: a column that maps to "N" gets a footer sum, other kinds
    // keep the footer empty.
    if (f.Kind == QLatin1String("N")) f.Footer = QStringLiteral("@Sum");
    return f;
}

TFieldsData FixedColumnRule(const char* field, const char* caption, const char* kind, const char* findKind)
{
    TFieldsData f;
    f.FieldName = QString::fromLatin1(field);
    // Captions hold Chinese text and need UTF-8 decoding; the other arguments are plain ASCII
    // codes.
    f.Caption = QString::fromUtf8(caption);
    f.Kind = QString::fromLatin1(kind);
    f.FindKind = QString::fromLatin1(findKind);
    return f;
}

std::vector<TFieldsData> AuditColumnRules(const std::vector<const char*>& fields, const QString& alias)
{
    static const struct {
        const char* field;
        const char* caption;
        const char* kind;
        const char* find;
    } audit[] = {{"CREATE_NAME", "建档人员", "C", "T"}, {"CREATE_DATE", "建档日期", "D", "D"},
                 {"EDIT_NAME", "修改人员", "C", "T"},   {"EDIT_DATE", "修改日期", "D", "D"},
                 {"VERIFY_NAME", "审核人员", "C", "T"}, {"VERIFY_DATE", "审核日期", "D", "D"}};
    std::vector<TFieldsData> rules;
    // The requested fields drive the outer loop, so the result follows the caller's order and not
    // the table's; a name missing from the table adds nothing.
    for (const char* field : fields)
        for (const auto& a : audit)
            if (qstrcmp(a.field, field) == 0) {
                rules.push_back(FixedColumnRule(a.field, a.caption, a.kind, a.find));
                rules.back().Alias = alias;
            }
    return rules;
}

void SetUpRoomSearch(TFindFormDialog& dialog)
{
    dialog.Caption = RoomWord + QStringLiteral("资料");
    dialog.ColorOnFocus = DefaultFocusColor;
    dialog.ColorNotOnFocus = DefaultEditColor;
    dialog.Color = DefaultEditColor;
    dialog.AllDataText = QStringLiteral("SELECT  B.* FROM ZQ_ROOM_TABLE B");
    dialog.PopupWindow = [](QString& value, QString& id, QString& field) {
        const QString column = field.toUpper();
        // Columns outside the room text fields leave value and id untouched, as does a text column
        // for which no pick search is found.
        if (!column.startsWith(QLatin1String("ROOM_TEXT_FIELD"))) return;
        if (const PickValueSearch* search = FindPickValueSearch(column)) PickValue(*search, RoomFieldCaption(column), value, id);
    };
}

TFieldsDataArray BoardFindRules(const std::vector<TRecordCardFieldRow>& rows)
{
    std::vector<TFieldsData> rules;
    TFieldsData address = FixedColumnRule("ROOM_ADD", "物业位置", "C", "");
    address.Width = 30;
    address.Footer = QStringLiteral("@Count");
    rules.push_back(address);
    rules.push_back(FixedColumnRule("CLIENT_ROOM_ADD", "物业地址", "C", ""));
    for (const TRecordCardFieldRow& r : rows) rules.push_back(RoomColumnRule(r));
    rules.push_back(FixedColumnRule("CLIENT_PAY_SURPLUS", "收费余额", "N", "T"));
    // The rules come from a temporary vector that lives until the loop ends, so its elements can
    // be moved out.
    for (TFieldsData& f : AuditColumnRules(AuditColumns)) rules.push_back(std::move(f));
    return MakeRules(std::move(rules));
}

TFieldsDataArray RoomDetailRules(const std::vector<TRecordCardFieldRow>& rows)
{
    TFieldsDataArray rules = BoardFindRules(rows);
    // Finds the column by name, not position, so the sequence in BoardFindRules can change without
    // touching this.
    for (TFieldsData& r : *rules)
        if (r.FieldName == QLatin1String("CLIENT_ROOM_ADD")) {
            r.Visible = false;
            r.Width = -2;
        }
    return rules;
}

TPrintFieldsArray RoomDetailPrintFields(const TFieldsDataArray& rules)
{
    auto field = [](const QString& name, const QString& caption) { return TPrintFields{name, caption, QStringLiteral("M"), true, true}; };
    std::vector<TPrintFields> prints;
    for (const TFieldsData& r : *rules) {
        prints.push_back(field(r.FieldName, r.Caption));
        // The note has no rule of its own in the fixed columns, so it is slipped in while the
        // balance is being passed.
        if (r.FieldName == QLatin1String("CLIENT_PAY_SURPLUS")) prints.push_back(field(QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("备注")));
    }
    return MakeRules(std::move(prints));
}

QStringList RoomDetailFootedFields(const TPrintFieldsArray& fields)
{
    QStringList footed;
    // ROOM_NUMBER_FIELD1 matches and is summed; CLIENT_PAY_SURPLUS does not match, unlike in
    // RoomSumFootedFields.
    for (const TPrintFields& f : *fields)
        if (f.FieldName.contains(QLatin1String("_NUMBER"))) footed << f.FieldName;
    return footed;
}

} // namespace roomboard
