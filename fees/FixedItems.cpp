/*
 * Describes the table of a room's fixed charge items to the rest of the program: its columns, its
 * SELECT and update statements, the grid rules, the duplicate check and the marking of rows, along
 * with the room's heading and the display of an item's formula. One column list feeds the update
 * and both SELECTs, while the field rules decide the order in which the selected columns come out.
 * The picker's rules are copied from the room list's, so a changed caption or width reaches both.
 * A new column therefore belongs in the column list and, if it is to be shown, in the rules.
 */
#include "fees/FixedItems.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "fees/ChargeCalculation.h"
#include "fees/FeeRules.h"
#include "fees/TSelectChargeItemCalculateExpForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Dataset.h"

#include <QDate>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <memory>

namespace {

// Only columns of the item table itself belong here, since each is selected under that table's
// alias and passed to the update. CHARGE_TYPE_NAME is missing because it comes from the joined
// category table.
const char* const kColumns[] = {
    "ROOM_RECORD_ID", "CHARGE_ITEM_NAME", "CHARGE_CYCLE", "CHARGE_TYPE_ID", "CHARGE_START_DATE", "CHARGE_START_DATA",
    "CHARGE_END_DATE", "CHARGE_END_DATA", "CHARGE_MOVE_DATA", "CHARGE_WEAR", "CHARGE_MONTH_NUMBER", "CHARGE_SUM_DATA",
    "CHARGE_PRICE", "CHARGE_MODULUS", "CHARGE_MIN_NUMBER", "CHARGE_MONEY", "CHARGE_EXPLAIN", "PRIOR_START_DATE",
    "PRIOR_END_DATE", "CHARGE_AWAKE_DATE", "CHARGE_ITEM_ORDER", "NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME",
    "CREATE_DATE",
};

// The reminder colour of the rows due.
const quint32 kReminderColour = 0x00CBD3FE;

} // namespace

QStringList FixedItemColumns()
{
    QStringList out;
    for (const char* c : kColumns) out << QString::fromLatin1(c);
    return out;
}

zq::UpdateSql FixedItemUpdate()
{
    // A row is identified by room and item name together, the same pair that FixedItemUniqueCheck
    // tests.
    return zq::UpdateSql::ForTable(FixedItemTable, FixedItemColumns(), {"ROOM_RECORD_ID", "CHARGE_ITEM_NAME"});
}

// Lists the fields the rules name first, in their order, then the remaining table columns, then
// the remaining joined ones. Rules for CHARGE_ITEM_NAME and CHARGE_TYPE_NAME with alias A start
// the list as A.CHARGE_ITEM_NAME,B.CHARGE_TYPE_NAME. Without rules the table columns simply come
// in their own order.
QString SelectListInRuleOrder(const TFieldsDataArray& rules, const QStringList& tableColumns, const QString& alias,
                              const QList<QPair<QString, QString>>& others)
{
    QStringList list;
    QStringList taken;
    auto expression = [&](const QString& field) -> QString {
        // A table column wins over a joined one of the same name. A field found in neither gives
        // an empty text and is left out, so a rule without a column does not break the statement.
        if (tableColumns.contains(field)) return alias + QLatin1Char('.') + field;
        for (const auto& [name, expr] : others)
            if (name == field) return expr;
        return {};
    };
    auto add = [&](const QString& field) {
        // The three passes below overlap; this keeps a field that an earlier pass listed from
        // being selected twice.
        if (taken.contains(field)) return;
        const QString e = expression(field);
        if (e.isEmpty()) return;
        list << e;
        taken << field;
    };
    if (rules)
        for (const TFieldsData& r : *rules) add(r.FieldName);
    // Columns without a rule are still fetched this way, CHARGE_ITEM_ORDER for one, so they are
    // there to be edited and stored.
    for (const QString& c : tableColumns) add(c);
    for (const auto& other : others) add(other.first);
    return list.join(QLatin1Char(','));
}

QString FixedItemsOfRoomStatement()
{
    // The left join keeps an item whose category is missing, with an empty category name. The
    // aliases A and B in the text must match those handed to SelectListInRuleOrder.
    return QStringLiteral("SELECT ") +
           SelectListInRuleOrder(FixedItemFieldsData(), FixedItemColumns(), QStringLiteral("A"),
                                 {{QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("B.CHARGE_TYPE_NAME")}}) +
           QStringLiteral(" FROM ZQ_ROOM_CHARGE_ITEM_TABLE A LEFT JOIN ZQ_CHARGE_TYPE_TABLE B "
                          "ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID WHERE A.ROOM_RECORD_ID = :ROOM "
                          "ORDER BY A.CHARGE_ITEM_ORDER, A.CHARGE_ITEM_NAME");
}

// Unlike the room list's statement, this join drops an item whose category does not exist.
QString FixedItemPickerStatement()
{
    // The picker's join, its columns listed in the picker's order.
    return QStringLiteral("SELECT ") +
           SelectListInRuleOrder(FixedItemPickerFieldsData(), FixedItemColumns(), QStringLiteral("A"),
                                 {{QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("B.CHARGE_TYPE_NAME")}}) +
           QStringLiteral(" FROM ZQ_ROOM_CHARGE_ITEM_TABLE A,ZQ_CHARGE_TYPE_TABLE B WHERE A.CHARGE_TYPE_ID = "
                          "B.CHARGE_TYPE_ID AND A.ROOM_RECORD_ID = :ROOM ORDER BY A.CHARGE_ITEM_ORDER,A.CHARGE_ITEM_NAME ");
}

void ApplyLedgerDigits(TFieldsData& money)
{
    // Without the finance format the rule keeps the width and look it came with.
    if (!FinanceFormat) return;
    money.Width = 15;
    money.DigitCells = true;
    money.DigitCount = 8;
}

TFieldsDataArray FixedItemFieldsData()
{
    auto column = [](const char* field, const char* caption, const char* kind, const char* footer = "") {
        TFieldsData r = FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind));
        r.Footer = QString::fromUtf8(footer);
        return r;
    };
    // The order counts twice: it sets the column order of the room's SELECT, and the lines after
    // the table address rules by position.
    std::vector<TFieldsData> rules = {
        column("CHARGE_ITEM_NAME", "收费项目", "C", "合计:"),
        column("CHARGE_TYPE_NAME", "收费类别", "C"),
        column("CHARGE_CYCLE", "收费周期", "C"),
        column("CHARGE_START_DATE", "起始日期", "D", "@Count"),
        column("CHARGE_START_DATA", "起始表数", "N"),
        column("CHARGE_END_DATE", "终止日期", "D"),
        column("CHARGE_END_DATA", "终止表数", "N"),
        column("CHARGE_MOVE_DATA", "用量", "N"),
        column("CHARGE_WEAR", "分摊耗损", "N"),
        column("CHARGE_MONTH_NUMBER", "计费次数", "N"),
        column("CHARGE_SUM_DATA", "合计用量", "N"),
        column("CHARGE_PRICE", "收费价格", "N"),
        column("CHARGE_MONEY", "收费金额", "N", "@Sum"),
        column("CHARGE_EXPLAIN", "收费说明", "C"),
        column("CHARGE_MODULUS", "分摊系数", "N"),
        column("CHARGE_MIN_NUMBER", "最小用量", "N"),
        column("PRIOR_START_DATE", "前次收费起日", "D"),
        column("PRIOR_END_DATE", "前次收费止日", "D"),
        column("CHARGE_AWAKE_DATE", "收费提醒日", "D"),
        column("NOTE", "备注", "C"),
        column("CREATE_NAME", "建档人员", "C"),
        column("CREATE_DATE", "建档日期", "D"),
        column("EDIT_NAME", "修改人员", "C"),
        column("EDIT_DATE", "修改日期", "D"),
        FeeColumn(QStringLiteral("CHARGE_TYPE_ID"), QString(), QStringLiteral("C"), false),
        FeeColumn(QStringLiteral("ROOM_RECORD_ID"), QString(), QStringLiteral("C"), false),
    };
    // Positions 0 to 2 are the item, the category and the cycle. A rule inserted before them would
    // shift the mark to other columns.
    for (int i = 0; i < 3; ++i) rules[i].Required = true;
    // Position 12 is CHARGE_MONEY, counted from 0; it must move along when a rule is added or
    // removed above it.
    ApplyLedgerDigits(rules[12]);
    return MakeRules<TFieldsData>(std::move(rules));
}

TFieldsDataArray FixedItemPickerFieldsData()
{
    // The room list's rules in the picker's order: the times last, the coefficient, the
    // minimum and the order number not shown.
    const TFieldsDataArray list = FixedItemFieldsData();
    // This returns a copy, so the changes below do not touch the room list's rules. A name the
    // room list lacks gives a blank rule instead of an error, so the names below must match
    // exactly.
    auto rule = [&](const char* field) {
        for (const TFieldsData& r : *list)
            if (r.FieldName == QLatin1String(field)) return r;
        return TFieldsData{};
    };
    std::vector<TFieldsData> rules;
    // FixedItemPickerStatement selects its columns in this order too, so moving a name here also
    // changes that statement.
    for (const char* field : {"CHARGE_ITEM_NAME", "CHARGE_TYPE_NAME", "CHARGE_CYCLE", "CHARGE_START_DATE",
                              "CHARGE_START_DATA", "CHARGE_END_DATE", "CHARGE_END_DATA", "CHARGE_MOVE_DATA", "CHARGE_WEAR",
                              "CHARGE_SUM_DATA", "CHARGE_PRICE", "CHARGE_MONEY", "CHARGE_EXPLAIN", "PRIOR_START_DATE",
                              "PRIOR_END_DATE", "CHARGE_AWAKE_DATE", "NOTE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                              "EDIT_DATE", "CHARGE_MONTH_NUMBER", "CHARGE_TYPE_ID", "ROOM_RECORD_ID"}) {
        TFieldsData r = rule(field);
        // The copies bring along the marks that item, category and cycle must be filled in; the
        // picker's rules drop them.
        r.Required = false;
        rules.push_back(r);
    }
    return MakeRules<TFieldsData>(std::move(rules));
}

TCheckData FixedItemUniqueCheck(QWidget* itemInput)
{
    TCheckData c = FeeUniqueCheck(FixedItemTable, {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("CHARGE_ITEM_NAME")},
                                  ChargeItemCaption + QStringLiteral("重复,该物业已有该") + ChargeItemCaption +
                                      QStringLiteral("记录"));
    // The check spans room and item, but the field and the control it is tied to are the item's
    // alone.
    c.FieldName = QStringLiteral("CHARGE_ITEM_NAME");
    c.Control = itemInput;
    return c;
}

bool ReminderDue(const zq::Dataset& ds, int row)
{
    const zq::Field* awake = ds.FindField(QStringLiteral("CHARGE_AWAKE_DATE"));
    if (!awake || row < 0 || row >= ds.RecordCount()) return false;
    // The first ten characters are the date, so a cell of "2024-03-31 00:00:00" is read as
    // 2024-03-31. An empty or unreadable cell gives an invalid date and the row is not due.
    const QDate date = QDate::fromString(ds.CellText(row, *awake).left(10), QStringLiteral("yyyy-MM-dd"));
    // A reminder dated today already counts as due. The comparison uses the computer's date, not
    // WorkDate.
    return date.isValid() && date <= QDate::currentDate();
}

void PaintMarkedRows(TZQNDBGrid& grid, std::function<bool(const zq::Dataset&, int row)> marked, quint32 bgr)
{
    // The grid has one such handler, so calling this again replaces the earlier marking instead of
    // adding to it. The test is moved into the handler and lives as long as the handler does.
    grid.OnApplyCellAttr = [&grid, marked = std::move(marked), bgr](QObject*, zq::Field&, QPainter& canvas,
                                                                     QStyleOptionViewItem& state) {
        const zq::Dataset* ds = grid.DataSet();
        const int row = state.index.row();
        // The row is checked against the dataset before the test runs, so marked is never asked
        // about a row that is not there.
        if (!ds || row < 0 || row >= ds->RecordCount() || !marked(*ds, row)) return;
        const QColor colour = ColorFromBgr(bgr);
        // A selected row keeps its selection background and shows the mark in its text colour;
        // elsewhere the mark fills the cell and the text gets the grid's normal colour.
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(colour);
        } else {
            state.backgroundBrush = colour;
            canvas.setPen(grid.palette().color(QPalette::WindowText));
        }
    };
}

void PaintReminderRows(TZQNDBGrid& grid) { PaintMarkedRows(grid, ReminderDue, kReminderColour); }

QString RoomHeading(const zq::Dataset* ds)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    auto text = [ds](const char* name) {
        const zq::Field* f = ds->FindField(QString::fromLatin1(name));
        return f ? f->AsString() : QString();
    };
    // A column the dataset lacks adds nothing, so different room lists can be passed. The blank
    // stays even without a client: "3-" and "201" give "3-201 ".
    return text("ROOM_ADD") + text("ROOM_ID") + QStringLiteral(" ") + text("CLIENT_NAME");
}

void ShowItemFormula(QWidget* owner, const QString& itemName)
{
    const std::unique_ptr<zq::Dataset> item = OpenSqlQueryFmt(
        zq::kMainDatabase,
        QStringLiteral("SELECT CALCULATE_EXP, CHARGE_ITEM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_MIN_NUMBER, CHARGE_PRICE, "
                       "CHARGE_EXPLAIN FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :NAME"),
        {{QStringLiteral("NAME"), itemName}});
    // These two only take the minimum and coefficient that the formula call hands back; they are
    // not used further.
    Decimal none, alsoNone;
    // The code as the calculation reads it: its decimal text, "0" and a missing row alike empty.
    const QString formula = item->IsEmpty() ? QString() : GetChargeItemFormula(none, alsoNone, itemName, QString());
    if (formula.isEmpty() || formula == QLatin1String("0")) {
        ShowHintBox(QStringLiteral("该物业收费项目没有计算公式"));
        return;
    }
    // Formula 106 is priced by bands and goes on to the bands window; any other code is shown in
    // the formula window, and the method ends there.
    if (ChargeFormulaOf(formula) != QLatin1String("106")) {
        // The pointer deletes the window when the method returns, so it does not pile up under its
        // owner with each call.
        std::unique_ptr<TSelectChargeItemCalculateExpForm> shown(CreateForm<TSelectChargeItemCalculateExpForm>(owner));
        shown->FormulaCode = formula;
        ExecModal(*shown);
        return;
    }
    // Owned by the application: the bands window stands on its own above the caller.
    std::unique_ptr<TSelectChargeItemPriceEditForm> tiers(CreateForm<TSelectChargeItemPriceEditForm>(nullptr));
    tiers->ItemRecordId = item->FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).AsString();
    tiers->ItemName = item->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    tiers->MinNumber = item->FieldByName(QStringLiteral("CHARGE_MIN_NUMBER")).AsString();
    tiers->ItemPrice = item->FieldByName(QStringLiteral("CHARGE_PRICE")).AsString();
    tiers->ItemExplain = item->FieldByName(QStringLiteral("CHARGE_EXPLAIN")).AsString();
    // The formula text can carry a wear code beside the charge code, and the bands window gets
    // that part separately.
    tiers->WearCode = WearFormulaOf(formula);
    // This has to be set before the window opens; only the right to add is taken away here.
    tiers->Rights.Add = false;
    ExecModal(*tiers);
}
