/*
 * Builds the column rules and matching SELECT statements for the lists of bills and bill lines,
 * colours rows by status, and carries out deletion, status changes, stepping and the opening of
 * the editor. Rules and statements belong together: each select list is sorted by its rule array,
 * so a new column usually has to be added to both. Deleting a bill and reversing a reconciled one
 * each run in one transaction with a statement conditional on room and stored status, so a bill
 * changed elsewhere is refused. Several functions borrow the caller's dataset, swap its events or
 * update object, and put them back afterwards.
 */
#include "payments/BillLists.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "core/SaveTexts.h"
#include "core/StoredRowDelete.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "payments/BillRecord.h"
#include "payments/BillStatus.h"
#include "payments/TPayMoneyDetailForm.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

TFieldsData Rule(const char* field, const QString& caption, const char* kind, const char* footer = "",
                 const char* findKind = "", const char* alias = "A")
{
    TFieldsData r;
    r.FieldName = QString::fromLatin1(field);
    r.Caption = caption;
    r.Kind = QString::fromLatin1(kind);
    // Read as UTF-8 because footers may hold Chinese text such as "合计"; the field names and kind
    // codes are plain Latin.
    r.Footer = QString::fromUtf8(footer);
    r.FindKind = QString::fromLatin1(findKind);
    // The alias is kept only with a find kind. A column without one gets an empty alias, even if
    // the caller passed another letter.
    r.Alias = *findKind ? QString::fromLatin1(alias) : QString();
    return r;
}

TFieldsData Hidden(const char* field, const char* kind)
{
    TFieldsData r = Rule(field, QString::fromLatin1(field), kind);
    r.Visible = false;
    return r;
}

// A subselect instead of a join: a line whose charge type is not in the type table still appears,
// with an empty name. The statement using it must call the lines table A.
QString ChargeTypeNameColumn()
{
    return QStringLiteral("(SELECT C.CHARGE_TYPE_NAME FROM ZQ_CHARGE_TYPE_TABLE C WHERE C.CHARGE_TYPE_ID = A.CHARGE_TYPE_ID) "
                          "AS CHARGE_TYPE_NAME");
}

// The select list in the order of the rules, the columns without a rule after them: the
// grids show the columns as the statement lists them.
QString ColumnsInRuleOrder(const TFieldsDataArray& rules, const QList<QPair<QString, QString>>& columns)
{
    QStringList out;
    // Keeps a column from being listed twice when two rules name it. A rule without a matching
    // column adds nothing: rules B, X, A over columns A, B, C give B, A, C.
    QStringList used;
    for (const TFieldsData& r : *rules)
        for (const auto& [name, expression] : columns)
            if (name == r.FieldName && !used.contains(name)) {
                out << expression;
                used << name;
            }
    for (const auto& [name, expression] : columns)
        if (!used.contains(name)) out << expression;
    return out.join(QStringLiteral(", "));
}

QString ClientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

} // namespace

// Built on the first call and kept for the rest of the program, so callers may hold the reference.
const QStringList& BillAmountColumns()
{
    static const QStringList columns = {QStringLiteral("CLIENT_PAY_MONEY"), QStringLiteral("CLIENT_PRIOR_SURPLUS"),
                                        QStringLiteral("CLIENT_SUM_PAY_MONEY"), QStringLiteral("CLIENT_REAL_PAY_MONEY"),
                                        QStringLiteral("CLIENT_CURRENTLY_SURPLUS")};
    return columns;
}

// One rule set for two lists. The register list splits the address into two searchable columns
// taken from the room table and marks status, number and date as required; the other list shows
// the joined address instead.
TFieldsDataArray BillFieldsData(bool registerList)
{
    std::vector<TFieldsData> rules;
    TFieldsData status = Rule("STATUS", QStringLiteral("状态"), "C", "合计", "B");
    status.Width = 8;
    status.AltText = BillStatusChoices;
    status.Required = registerList;
    rules.push_back(status);
    TFieldsData number = Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", registerList ? "@Count" : "@Count", "T");
    number.Required = registerList;
    rules.push_back(number);
    TFieldsData date = Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D", "", "D");
    date.Required = registerList;
    rules.push_back(date);
    // This value is put together by the statement and is no stored column, so it has no find kind
    // and cannot be searched.
    TFieldsData address = Rule("CLIENT_ROOM_ADD", QStringLiteral("物业地址"), "C");
    address.Visible = !registerList;
    rules.push_back(address);
    // Alias B is the room table in BillListSelect(); search conditions on these two columns depend
    // on that letter.
    if (registerList) {
        rules.push_back(Rule("ROOM_ADD", QStringLiteral("物业位置"), "C", "", "T", "B"));
        rules.push_back(Rule("ROOM_ID", RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("房号")), "C", "", "T", "B"));
    }
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C", "", "T"));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C", "", "DT"));
    rules.push_back(Rule("CLIENT_PAY_MONEY", QStringLiteral("交费金额"), "N", "@Sum", "T"));
    rules.push_back(Rule("CLIENT_PRIOR_SURPLUS", QStringLiteral("前次结转"), "N", "@Sum", "T"));
    rules.push_back(Rule("CLIENT_SUM_PAY_MONEY", QStringLiteral("应交金额"), "N", "@Sum", "T"));
    TFieldsData real = Rule("CLIENT_REAL_PAY_MONEY", QStringLiteral("实交金额"), "N", "@Sum", "T");
    if (FinanceFormat) {
        real.DigitCells = true;
        real.DigitCount = 8;
        real.Width = 15;
    }
    rules.push_back(real);
    rules.push_back(Rule("CLIENT_CURRENTLY_SURPLUS", QStringLiteral("本次结存"), "N", "@Sum", "T"));
    rules.push_back(Rule("EMPLOYEE_NAME_PAY", QStringLiteral("收费人员"), "C", "", registerList ? "T" : "DT"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C", "", "T"));
    rules.push_back(Rule("CREATE_NAME", QStringLiteral("建档人员"), "C", "", "T"));
    rules.push_back(Rule("CREATE_DATE", QStringLiteral("建档日期"), "D", "", "D"));
    rules.push_back(Rule("EDIT_NAME", QStringLiteral("修改人员"), "C", "", "T"));
    rules.push_back(Rule("EDIT_DATE", QStringLiteral("修改日期"), "D", "", "D"));
    rules.push_back(Rule("VERIFY_NAME", QStringLiteral("审核人员"), "C", "", "T"));
    rules.push_back(Rule("VERIFY_DATE", QStringLiteral("审核日期"), "D", "", "D"));
    // Both lists carry the two keys, because deletion and status changes read them from the
    // current row. The register only hides them.
    if (registerList) {
        rules.push_back(Hidden("PAY_RECORD_ID", "C"));
        rules.push_back(Hidden("ROOM_RECORD_ID", "C"));
    } else {
        rules.push_back(Rule("PAY_RECORD_ID", QStringLiteral("PAY_RECORD_ID"), "C"));
        rules.push_back(Rule("ROOM_RECORD_ID", QStringLiteral("ROOM_RECORD_ID"), "C"));
    }
    return MakeRules(std::move(rules));
}

QString BillListSelect()
{
    QList<QPair<QString, QString>> columns;
    for (const QString& c : BillColumns()) columns.append({c, QStringLiteral("A.") + c});
    // ROOM_ORDER has no rule, so ColumnsInRuleOrder() places it after the ruled columns.
    for (const char* c : {"ROOM_ADD", "ROOM_ID", "ROOM_ORDER"})
        columns.append({QString::fromLatin1(c), QStringLiteral("B.") + QString::fromLatin1(c)});
    // Joining text with a NULL gives NULL in standard SQL, so without COALESCE one missing part
    // would blank the whole address.
    columns.append({QStringLiteral("CLIENT_ROOM_ADD"),
                    QStringLiteral("COALESCE(B.ROOM_ADD, '') || COALESCE(B.ROOM_ID, '') || ' ' || COALESCE(A.CLIENT_NAME, '') "
                                   "AS CLIENT_ROOM_ADD")});
    // The text ends inside the WHERE clause with a blank, so a further condition can be appended
    // starting with AND. Bills without a matching room row do not appear.
    return QStringLiteral("SELECT ") + ColumnsInRuleOrder(BillFieldsData(true), columns) +
           QStringLiteral(" FROM ZQ_CLIENT_PAY_MASTER_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
}

TFieldsDataArray BillLineFieldsData(bool ought, bool wholeRoom)
{
    std::vector<TFieldsData> rules;
    // In this list A is the line and B its bill. Status, number, date, client and payment method
    // belong to the bill, so their searches need alias B.
    TFieldsData status = Rule("STATUS", QStringLiteral("状态"), "C", "", "B", "B");
    status.Width = 8;
    status.AltText = BillStatusChoices;
    rules.push_back(status);
    rules.push_back(Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", "合计", "T", "B"));
    rules.push_back(Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D", "@Count", "D", "B"));
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C", "", "T", "B"));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C", "", "DT", "B"));
    rules.push_back(Rule("CHARGE_ITEM_NAME", QStringLiteral("收费项目"), "C", "", "DT"));
    // A room-wide list can be searched by charge type; otherwise the column is only shown.
    rules.push_back(wholeRoom ? Rule("CHARGE_TYPE_NAME", QStringLiteral("收费类别"), "C", "", "BS")
                              : Rule("CHARGE_TYPE_NAME", QStringLiteral("收费类别"), "C"));
    rules.push_back(Rule("CHARGE_START_DATE", QStringLiteral("起始日期"), "D", "", "D"));
    rules.push_back(Rule("CHARGE_START_DATA", QStringLiteral("起始表数"), "N", "", "T"));
    rules.push_back(Rule("CHARGE_END_DATE", QStringLiteral("终止日期"), "D", "", "D"));
    rules.push_back(Rule("CHARGE_END_DATA", QStringLiteral("终止表数"), "N", "", "T"));
    rules.push_back(Rule("CHARGE_MOVE_DATA", QStringLiteral("用量"), "N", "@Sum", "T"));
    rules.push_back(Rule("CHARGE_WEAR", QStringLiteral("分摊耗损"), "N", "@Sum", "T"));
    // BillLineListSelect() leaves out the same column for the same flag. Both must agree, or the
    // grid gets a column without a rule.
    if (!ought) rules.push_back(Rule("CHARGE_MIN_NUMBER", QStringLiteral("最小用量"), "N", "@Sum", "T"));
    rules.push_back(Rule("CHARGE_MONTH_NUMBER", QStringLiteral("计费次数"), "N", "@Sum", "T"));
    rules.push_back(Rule("CHARGE_SUM_DATA", QStringLiteral("合计用量"), "N", "@Sum", "T"));
    rules.push_back(Rule("CHARGE_PRICE", QStringLiteral("收费价格"), "N", "", "T"));
    // The five amounts share one format, so a further amount only needs a pair here; the pairs'
    // order is the columns' order.
    for (const auto& [field, caption] :
         {std::pair{"CHARGE_MONEY", "收费金额"}, std::pair{"CHARGE_AMERCEF_MONEY", "滞纳金额"},
          std::pair{"CHARGE_SUM_MONEY", "本次合计"}, std::pair{"CHARGE_REDUCTION_MONEY", "减免金额"},
          std::pair{"CHARGE_REAL_MONEY", "实际应交"}}) {
        TFieldsData money = Rule(field, QString::fromUtf8(caption), "N", "@Sum", "T");
        money.Width = 21;
        money.DigitCells = true;
        money.DigitCount = 11;
        rules.push_back(money);
    }
    // The collector is the bill's.
    rules.push_back(Rule("EMPLOYEE_NAME_PAY", QStringLiteral("收费人员"), "C", "", "T", "B"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C", "", "T"));
    rules.push_back(Rule("CREATE_NAME", QStringLiteral("建档人员"), "C", "", "T"));
    rules.push_back(Rule("CREATE_DATE", QStringLiteral("建档日期"), "D", "", "D"));
    rules.push_back(Rule("EDIT_NAME", QStringLiteral("修改人员"), "C", "", "T"));
    rules.push_back(Rule("EDIT_DATE", QStringLiteral("修改日期"), "D", "", "D"));
    return MakeRules(std::move(rules));
}

QString BillLineListSelect(bool ought)
{
    QList<QPair<QString, QString>> columns;
    for (const QString& c : BillLineColumns())
        if (!(ought && c == QLatin1String("CHARGE_MIN_NUMBER"))) columns.append({c, QStringLiteral("A.") + c});
    for (const char* c : {"STATUS", "CLIENT_PAY_ID", "CLIENT_PAY_DATE", "CLIENT_NAME", "CLIENT_PAY_MODEL", "EMPLOYEE_NAME_PAY"})
        columns.append({QString::fromLatin1(c), QStringLiteral("B.") + QString::fromLatin1(c)});
    columns.append({QStringLiteral("CHARGE_TYPE_NAME"), ChargeTypeNameColumn()});
    // The wholeRoom flag changes only how a column is searched, not which columns exist or their
    // order, so false serves both uses. No blank ends this text, so an appended condition must
    // bring its own.
    return QStringLiteral("SELECT ") + ColumnsInRuleOrder(BillLineFieldsData(ought, false), columns) +
           QStringLiteral(" FROM ZQ_CLIENT_PAY_DETAIL_TABLE A, ZQ_CLIENT_PAY_MASTER_TABLE B WHERE A.PAY_RECORD_ID = B.PAY_RECORD_ID");
}

QString ShownBillLinesSelect()
{
    QList<QPair<QString, QString>> columns;
    for (const QString& c : BillLineColumns()) columns.append({c, QStringLiteral("A.") + c});
    columns.append({QStringLiteral("CHARGE_TYPE_NAME"), ChargeTypeNameColumn()});
    // Ordered by the line's own record number, so that the lines of a bill keep a fixed order
    // however often they are read.
    return QStringLiteral("SELECT ") + ColumnsInRuleOrder(ShownBillLineFieldsData(), columns) +
           QStringLiteral(" FROM ZQ_CLIENT_PAY_DETAIL_TABLE A WHERE A.PAY_RECORD_ID = :PAY ORDER BY A.DETAIL_RECORD_ID");
}

TFieldsDataArray ShownBillLineFieldsData()
{
    // The positions matter: the lines below change entries 14 and 24 by index, counted from 0.
    // Entry 14 is CHARGE_SUM_MONEY and entry 24 DETAIL_RECORD_ID; inserting a rule before them
    // means moving those indexes.
    std::vector<TFieldsData> rules = {
        Rule("CHARGE_ITEM_NAME", QStringLiteral("收费项目"), "C", "合计"),
        Rule("CHARGE_TYPE_NAME", QStringLiteral("收费类别"), "C", "@Count"),
        Rule("CHARGE_START_DATE", QStringLiteral("起始日期"), "D"),
        Rule("CHARGE_START_DATA", QStringLiteral("起始表数"), "N"),
        Rule("CHARGE_END_DATE", QStringLiteral("终止日期"), "D"),
        Rule("CHARGE_END_DATA", QStringLiteral("终止表数"), "N"),
        Rule("CHARGE_MOVE_DATA", QStringLiteral("用量"), "N", "@Sum"),
        Rule("CHARGE_WEAR", QStringLiteral("分摊耗损"), "N", "@Sum"),
        Rule("CHARGE_SUM_DATA", QStringLiteral("合计用量"), "N", "@Sum"),
        Rule("CHARGE_PRICE", QStringLiteral("收费价格"), "N"),
        Rule("CHARGE_MONEY", QStringLiteral("收费金额"), "N", "@Sum"),
        Rule("CHARGE_OWE_MONEY", QStringLiteral("未交金额"), "N", "@Sum"),
        Rule("CURRENTLY_PAY_MONEY", QStringLiteral("本次交费"), "N", "@Sum"),
        Rule("CHARGE_AMERCEF_MONEY", QStringLiteral("滞纳金额"), "N", "@Sum"),
        Rule("CHARGE_SUM_MONEY", QStringLiteral("本次合计"), "N", "@Sum"),
        Rule("CHARGE_EXPLAIN", QStringLiteral("收费说明"), "C"),
        Rule("CHARGE_LIMIT_DATE", QStringLiteral("交费期限"), "D"),
        Rule("NOTE", QStringLiteral("备注"), "C"),
        Rule("CREATE_NAME", QStringLiteral("建档人员"), "C"),
        Rule("CREATE_DATE", QStringLiteral("建档日期"), "D"),
        Rule("EDIT_NAME", QStringLiteral("修改人员"), "C"),
        Rule("EDIT_DATE", QStringLiteral("修改日期"), "D"),
        Hidden("CHARGE_TYPE_ID", "C"),
        Hidden("CHARGE_OUGHT_ID", "C"),
        Hidden("DETAIL_RECORD_ID", "N"),
        Hidden("PAY_RECORD_ID", "C"),
    };
    rules[24].Caption = QStringLiteral("序号");
    if (FinanceFormat) {
        rules[14].DigitCells = true;
        rules[14].DigitCount = 8;
        rules[14].Width = 15;
    }
    return MakeRules(std::move(rules));
}

// Any other status gives a default QColor, which is invalid; PaintBillRows() takes that as a sign
// to leave the cell alone.
QColor BillRowColour(const QString& status)
{
    if (status == BillUnverified) return ColorFromBgr(0x00DAFCDE);
    if (status == BillAwaiting) return ColorFromBgr(0x00FFF7FF);
    return {};
}

QColor BillSelectedTextColour(const QString& status)
{
    if (status == BillUnverified) return ColorFromBgr(0x00DAFCDE);
    if (status == BillAwaiting) return ColorFromBgr(0x00EEF3FF);
    return {};
}

void PaintBillRows(TZQNDBGrid& grid)
{
    // The handler is stored in the grid it refers to, so the captured reference does not outlive
    // the grid as long as the handler is not copied elsewhere.
    grid.OnApplyCellAttr = [&grid](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Dataset* ds = grid.DataSet();
        const zq::Field* status = ds ? ds->FindField(QStringLiteral("STATUS")) : nullptr;
        const int row = state.index.row();
        if (!status || row < 0 || row >= ds->RecordCount()) return;
        // Reads the status of the row being painted, not of the current record; FieldByName()
        // would give the whole grid the colour of the selected bill.
        const QString s = ds->CellText(row, *status);
        // A selected row keeps the selection's background and changes only its text colour, so the
        // highlight remains visible.
        if (state.state & QStyle::State_Selected) {
            const QColor text = BillSelectedTextColour(s);
            if (text.isValid()) canvas.setPen(text);
            return;
        }
        const QColor back = BillRowColour(s);
        if (!back.isValid()) return;
        state.backgroundBrush = back;
        canvas.setPen(grid.palette().color(QPalette::WindowText));
    };
}

// Deletes the current bill and its lines by replacing the query's BeforeDelete for one call. The
// statement removes the row only if it is still unverified in the database, whatever this list
// shows. It returns true or leaves through zq::Abort().
bool DeleteUnverifiedBill(TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) zq::Abort();
    zq::Database& db = query.Db();
    // The keys are read now, so the statements inside the event refer to the bill that was current
    // at the call.
    const QString pay = query.FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString();
    const QString room = query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    zq::DatasetEvent window = query.BeforeDelete;
    // Puts the window's own event back on success, refusal and exception alike; the replacement
    // refers to locals of this call and must not stay behind.
    struct Restore {
        TZQQuery& q;
        zq::DatasetEvent saved;
        ~Restore() { q.BeforeDelete = std::move(saved); }
    } restore{query, window};
    // After the guard and the question (asked before the transaction opens), inside the
    // delete's transaction, whose refusals are told after the rollback: the bill goes by
    // one statement conditional on its room and stored status, exactly that row or none,
    // and its lines with it; the query then sends no delete of its own.
    query.BeforeDelete = [&](zq::Dataset& ds) {
        // The window's own check still comes first, so it can refuse before any row is touched.
        if (window) window(ds);
        const TRowDelete outcome = DeleteStoredRow(
            db,
            QStringLiteral("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :PAY "
                           "AND ROOM_RECORD_ID = :ROOM AND STATUS = :FREE"),
            {{QStringLiteral("PAY"), pay}, {QStringLiteral("ROOM"), room}, {QStringLiteral("FREE"), BillUnverified}},
            TStoredRow::ById(BillTable, QStringLiteral("PAY_RECORD_ID"), pay));
        if (outcome == TRowDelete::Changed) {
            // Still stored under its number: verified meanwhile, or moved to another room.
            const QString stored = db.SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE "
                                                                 "WHERE PAY_RECORD_ID = :PAY"),
                                                  {{QStringLiteral("PAY"), pay}})
                                       .toString()
                                       .trimmed();
            // The statement demanded the room and the unverified status. If the stored status is
            // still unverified, the room must differ and the general text fits; otherwise the
            // message names the status found.
            query.RefuseDelete(stored == BillUnverified ? ChangedByOtherText
                                                        : BillChangedText(stored, true, QStringLiteral("不能删除该单据")));
        }
        if (outcome != TRowDelete::Deleted) query.RefuseDelete(RefusedDeleteText(outcome));
        // The bill's row is already gone within the transaction. A database error here aborts the
        // whole delete, so the bill does not vanish while its lines remain.
        try {
            db.Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :PAY"),
                    {{QStringLiteral("PAY"), pay}});
        } catch (const zq::DbError&) {
            ShowHintBox(QStringLiteral("该单据明细删除过程发生错误，不能删除该单据"));
            zq::Abort();
        }
        query.StoredRowDeleted = true;
    };
    if (!query.DeleteInOneTransaction()) zq::Abort();
    return true;
}

namespace {

// Shows the row's status as stored without writing it.
void ShowStatus(zq::Dataset& ds, const QString& status)
{
    // A row being edited is left alone, because the Post() below would also close the user's
    // unfinished changes.
    if (!ds.Active() || ds.IsEmpty() || ds.Editing()) return;
    // The events come off for the duration, so that showing a status does not run the window's
    // checks or reactions to an edit.
    const zq::DatasetEvent beforeEdit = std::exchange(ds.BeforeEdit, nullptr);
    const zq::DatasetEvent afterEdit = std::exchange(ds.AfterEdit, nullptr);
    const zq::DatasetEvent beforePost = std::exchange(ds.BeforePost, nullptr);
    const zq::DatasetEvent afterPost = std::exchange(ds.AfterPost, nullptr);
    // With cached updates on, Post() keeps the change in memory. MarkApplied() must follow before
    // the old setting returns, or the status would still wait as an unsent change.
    const bool cached = std::exchange(ds.CachedUpdates, true);
    ds.Edit();
    ds.FieldByName(QStringLiteral("STATUS")).SetAsString(status);
    ds.Post();
    ds.MarkApplied();
    ds.BeforeEdit = beforeEdit;
    ds.AfterEdit = afterEdit;
    ds.BeforePost = beforePost;
    ds.AfterPost = afterPost;
    ds.CachedUpdates = cached;
}

} // namespace

// Handles a reconciled bill itself and passes other statuses to ChangeBillStatus(). A reconciled
// bill is first set back to paid in the database and on screen, then reversed to the chosen
// status, all in one transaction.
bool ChangeListedBillStatus(TBillStatusWindow& w)
{
    if (!w.Bill || !w.Bill->Active() || w.Bill->IsEmpty() || w.Bill->Editing()) return false;
    TZQQuery& q = *w.Bill;
    if (CurrentText(&q, QStringLiteral("STATUS")) != BillReconciled) return ChangeBillStatus(w);
    QString target;
    {
        TSetStatusForm picker(w.Owner);
        picker.ComboBox1->addItems({BillUnverified, BillAwaiting, BillPaid});
        picker.CurrentStatus = BillReconciled;
        if (ExecModal(picker) != QDialog::Accepted) return false;
        target = picker.Chosen();
    }
    // Collected already: never at the counter again.
    if (target == BillPaid || target == BillReconciled) return false;
    if (!w.VerifyRight) {
        ShowHintBox(QStringLiteral("您没审核权限,不能改变已付款的物业收费单据"));
        return false;
    }
    // The reversal takes only a paid bill: inside one transaction with it, the stored
    // reconciled status is read as paid, over the status this window loaded only.
    zq::Database& db = q.Db();
    // Both keys are used, so a bill moved to another room since it was loaded no longer matches.
    const zq::Params key{{QStringLiteral("PAY"), CurrentText(&q, QStringLiteral("PAY_RECORD_ID"))},
                         {QStringLiteral("ROOM"), CurrentText(&q, QStringLiteral("ROOM_RECORD_ID"))}};
    // What the reversal tells the clerk is told once its transaction is over.
    return InOneTransaction(db, [&](zq::Transaction& t) {
        // Anything but exactly one changed row means that the bill is no longer reconciled or not
        // in this room. The stored status is then read for the message, and the function leaves
        // without committing.
        if (db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '已付款' WHERE PAY_RECORD_ID = :PAY "
                                   "AND ROOM_RECORD_ID = :ROOM AND STATUS = '已对账'"),
                    key) != 1) {
            const QString stored = db.SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE "
                                                                 "WHERE PAY_RECORD_ID = :PAY AND ROOM_RECORD_ID = :ROOM"),
                                                  key)
                                       .toString();
            ShowHintBox(w.ChangedByOtherText + stored + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
            return;
        }
        // ReverseBill() receives the window's dataset, so the row must show paid there too and not
        // only in the database.
        ShowStatus(q, BillPaid);
        // The lists hand their lines dataset closed: the bill's lines, as the change reads them.
        struct Lines {
            zq::Dataset* ds;
            explicit Lines(zq::Dataset* d, const QString& pay) : ds(d)
            {
                if (!ds) return;
                ds->Close();
                ds->SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :PAY "
                                          "ORDER BY DETAIL_RECORD_ID"));
                ds->ParamByName(QStringLiteral("PAY")).SetAsString(pay);
                ds->Open();
            }
            // The lines were opened only for this change and are closed again on both outcomes, as
            // the list handed them over.
            ~Lines()
            {
                if (ds) ds->Close();
            }
        } lines(w.LoadLines ? w.Lines : nullptr, CurrentText(&q, QStringLiteral("PAY_RECORD_ID")));
        // A refused reversal puts the reconciled status back on screen; in the database the change
        // to paid is not committed.
        if (!ReverseBill(w, target)) {
            ShowStatus(q, BillReconciled);
            return;
        }
        t.commit();
    });
}

void RunListStatusButton(QWidget* owner, const TBillEditorSetup& s, zq::Dataset& lines,
                         const QString& changedByOtherText)
{
    if (!s.Bills || !s.Bills->Active() || s.Bills->IsEmpty()) return;
    TBillStatusWindow w;
    w.Owner = owner;
    w.Bill = s.Bills;
    w.Lines = &lines;
    w.LoadLines = true;
    // A list that serves as its own room record is passed as null, so the status change does not
    // take the bills query for a separate room dataset.
    w.RoomRecord = s.RoomRecord == s.Bills ? nullptr : s.RoomRecord;
    w.Decimals = s.Money;
    w.PrintFields = s.PrintFields;
    w.MasterDataName = s.MasterBinding;
    w.EmployeePicker = s.EmployeePicker;
    w.VerifyRight = s.Rights.Verify;
    // An empty text keeps the default that TBillStatusWindow already holds.
    if (!changedByOtherText.isEmpty()) w.ChangedByOtherText = changedByOtherText;
    s.Bills->UpdateObject = s.Status;
    // The status statements serve this one action. Without the switch back, the next ordinary save
    // of a bill would go through them.
    struct Back {
        TZQQuery& q;
        zq::UpdateSql* ordinary;
        ~Back() { q.UpdateObject = ordinary; }
    } back{*s.Bills, s.Ordinary};
    ChangeListedBillStatus(w);
}

void StepList(zq::Dataset* list, ListStep step, const std::function<void()>& reload)
{
    if (!list || !list->Active() || list->IsEmpty()) return;
    // Noted before the move, since afterwards it would mislead: stepping back from record 2 lands
    // on 1 without a message, and only the next press says that the first was reached already.
    const bool atFirst = list->RecNo() <= 1;
    const bool atLast = list->RecNo() >= list->RecordCount();
    switch (step) {
    case ListStep::First: list->First(); break;
    case ListStep::Prior: list->Prior(); break;
    case ListStep::Next: list->Next(); break;
    case ListStep::Last: list->Last(); break;
    }
    // Runs even when the cursor could not move, and before the message, so the window behind the
    // box already shows the current record.
    reload();
    if (step == ListStep::Prior && atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
    if (step == ListStep::Next && atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void RunBillEditor(TPayMoneyDetailForm* editor, const TBillEditorSetup& s)
{
    TZQQuery& bills = *s.Bills;
    bills.UpdateObject = s.Ordinary;
    QString last;
    {
        std::unique_ptr<TPayMoneyDetailForm> owned(editor);
        owned->MasterQuery = &bills;
        owned->RoomRecord = s.RoomRecord;
        owned->BillUpdate = s.Ordinary;
        owned->StatusUpdate = s.Status;
        owned->Rights = s.Rights;
        owned->Numbering = s.Numbering;
        owned->Money = s.Money;
        owned->MasterBinding = s.MasterBinding;
        owned->BillPrintFields = s.PrintFields;
        owned->EmployeePicker = s.EmployeePicker;
        owned->ChargeItemPicker = s.ChargeItemPicker;
        // Mode 1 opens a new bill and 2 edits the current one; any other number only shows it.
        owned->Mode = s.Mode == 1   ? TPayMoneyDetailForm::OpenMode::New
                      : s.Mode == 2 ? TPayMoneyDetailForm::OpenMode::Edit
                                    : TPayMoneyDetailForm::OpenMode::Show;
        ExecModal(*owned);
        // Changes left unsaved are dropped before the key is read, so that last names a bill the
        // list really holds and not an abandoned new one.
        if (bills.Editing()) bills.CancelRecord();
        last = CurrentText(&bills, QStringLiteral("PAY_RECORD_ID"));
    }
    // A list still open keeps its position and is not read again. A closed one is reopened and put
    // back on the bill last shown, if there was one.
    if (bills.Active()) return;
    bills.OpenWithHooks();
    if (!last.isEmpty()) bills.Locate(QStringLiteral("PAY_RECORD_ID"), {last});
}

QString CurrentText(const zq::Dataset* ds, const QString& column)
{
    // A null, closed or empty dataset and an unknown column all give empty text, which lets the
    // callers here read keys without testing first.
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const zq::Field* f = ds->FindField(column);
    return f ? f->AsString() : QString();
}

QString RoomTitle(const zq::Dataset* room)
{
    // Position and room number are joined without a blank: "东区" and "101" give "东区101". With no
    // room the title is empty.
    return CurrentText(room, QStringLiteral("ROOM_ADD")) + CurrentText(room, QStringLiteral("ROOM_ID"));
}

QStringList AmountAndCountColumns(const std::vector<TPrintFields>& fields)
{
    // Chosen by name alone, wherever the part stands: CHARGE_MONEY and CHARGE_MONTH_NUMBER are
    // taken, CHARGE_PRICE is not. A new amount column must follow this naming to be included.
    QStringList columns;
    for (const TPrintFields& f : fields)
        if (f.FieldName.contains(QLatin1String("_MONEY")) || f.FieldName.contains(QLatin1String("_NUMBER"))) columns << f.FieldName;
    return columns;
}
