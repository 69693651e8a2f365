/*
 * Cross-tabulates the lines of bills into a ledger: one row per room and resident, one column per
 * charge type or item name, and a total after them. PrepareReceiptDataset must open the dataset
 * first, because BuildReceiptLedger looks up its fields and appends to it. The title list ties the
 * parts together: entry c - 1 names LedgerField(c), and the grid rules and the print slots both
 * read it by that position. The find rules carry the table aliases of the two statements, so a
 * condition made from them fits both.
 */
#include "payments/ReceiptLedger.h"

#include "charges/ChargeLedger.h"
#include "charges/ChargeWindowSupport.h"
#include "framework/windows/WindowRegistry.h"
#include "core/Globals.h"
#include "core/Decimal.h"
#include "core/MoneyText.h"
#include "core/TreeCodes.h"
#include "payments/BillStatistics.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <QHash>

namespace {

// Five spaces, not an empty string: an empty title hides a grid column and takes no print slot,
// while this one keeps the column in place before anything is built.
const QString kBlank = QStringLiteral("     ");
const QString kPriorUsage = QStringLiteral("前期用量");
const QString kCurrentUsage = QStringLiteral("本期用量");
const QString kUsage = QStringLiteral("用量");
const QString kAmount = QStringLiteral("金额");

// Both statements share these joins, and the region and find conditions rely on the aliases: A the
// line, B its bill, D the room. The inner joins leave out a line whose bill or room row is gone.
const QString kJoin = QStringLiteral(" FROM ZQ_CLIENT_PAY_DETAIL_TABLE A INNER JOIN ZQ_CLIENT_PAY_MASTER_TABLE B ON "
                                     "A.PAY_RECORD_ID = B.PAY_RECORD_ID INNER JOIN ZQ_ROOM_TABLE D ON "
                                     "B.ROOM_RECORD_ID = D.ROOM_RECORD_ID ");

// A null key and an empty one are different lines.
QString keyOf(const zq::Value& v) { return v.isNull() ? QStringLiteral("\x1f") : v.toString(); }

// Needs a non-empty RegionCondition, or the SQL would have a bare WHERE; BuildReceiptLedger
// returns before calling it when there is none.
QString conditions(const ReceiptLedgerQuery& q)
{
    QString sql = QStringLiteral(" WHERE ") + q.RegionCondition;
    if (!q.FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + q.FindCondition;
    return sql;
}

} // namespace

QString ReceiptLedgerTitle(ReceiptLedgerMode mode)
{
    return mode == ReceiptLedgerMode::ByType ? QStringLiteral("住户物业收费分类台帐") : QStringLiteral("住户物业收费明细台帐");
}

// A chosen tree node (level above 0) limits the ledger to that node's rooms. Without one, a user
// is held to the regions granted to them, matched on the first three characters of the room's type
// code, while an administrator gets an empty condition, which BuildReceiptLedger answers with
// Empty before any query.
QString ReceiptRegionCondition(const QString& code, int level, bool administrator, const QString& userId)
{
    if (level > 0) return RoomTypeChildCondition(code, level, QStringLiteral("D"));
    if (administrator) return {};
    return QStringLiteral(" SUBSTRING(D.ROOM_TYPE_ID FROM 1 FOR 3) IN (SELECT ROOM_TYPE_ID FROM "
                          "SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = ") +
           zq::QuoteLiteral(userId) + QLatin1Char(')');
}

// The month table merely lends its column types here. ROOM_ADD is selected twice so that the
// composed address has a field of its own, CLIENT_ROOM_ADD. Cached updates without an update
// object let the built rows be posted into the dataset without being written to that table.
void PrepareReceiptDataset(zq::Dataset& ledger)
{
    QString sql = QStringLiteral("SELECT CHARGE_MONTH,ROOM_ADD AS CLIENT_ROOM_ADD,ROOM_RECORD_ID,CLIENT_NAME,ROOM_ID,ROOM_ADD");
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) sql += QLatin1Char(',') + LedgerField(c);
    ledger.CachedUpdates = true;
    ledger.UpdateObject = nullptr;
    ledger.SetSQL(sql + QStringLiteral(" FROM ZQ_CLIENT_CHARGE_MONTH_TABLE WHERE ROOM_RECORD_ID = '0'"));
}

QStringList ResetReceiptTitles()
{
    QStringList titles;
    for (int c = 1; c <= LedgerItemColumns; ++c) titles << kBlank;
    titles << LedgerTotalTitle;
    return titles;
}

// Reads everything into memory first and appends afterwards, so Empty and TooManyColumns leave the
// ledger's rows alone, with the titles in their reset state. It does not clear rows the ledger
// already holds. An exception while appending leaves the rows posted before it.
ReceiptOutcome BuildReceiptLedger(zq::Database& db, zq::Dataset& ledger, const ReceiptLedgerQuery& query,
                                  QStringList& titles, std::vector<ReceiptColumn>* columnsOut,
                                  const std::function<void()>& columnsReady,
                                  const std::function<void(int done, int rows)>& step)
{
    titles = ResetReceiptTitles();
    if (query.RegionCondition.isEmpty()) return ReceiptOutcome::Empty;
    const bool byType = query.Mode == ReceiptLedgerMode::ByType;
    // By item the key is the name alone, so one item name used under two charge types is summed in
    // one column.
    const QString key = byType ? QStringLiteral("A.CHARGE_TYPE_ID") : QStringLiteral("A.CHARGE_ITEM_NAME");

    // The columns in the types' order, a type missing from the type table after the others
    // (the same on both backends, which place nulls differently).
    const QString columnSql =
        QStringLiteral("SELECT A.CHARGE_TYPE_ID,") +
        (byType ? QStringLiteral("C.CHARGE_TYPE_NAME") : QStringLiteral("A.CHARGE_ITEM_NAME")) +
        QStringLiteral(",C.ORDER_ID") + kJoin +
        QStringLiteral("LEFT JOIN ZQ_CHARGE_TYPE_TABLE C ON A.CHARGE_TYPE_ID = C.CHARGE_TYPE_ID") + conditions(query) +
        QStringLiteral(" GROUP BY A.CHARGE_TYPE_ID,") +
        (byType ? QStringLiteral("C.CHARGE_TYPE_NAME") : QStringLiteral("A.CHARGE_ITEM_NAME")) +
        QStringLiteral(",C.ORDER_ID ORDER BY CASE WHEN C.ORDER_ID IS NULL THEN 1 ELSE 0 END,C.ORDER_ID,") +
        (byType ? QStringLiteral("A.CHARGE_TYPE_ID") : QStringLiteral("A.CHARGE_ITEM_NAME,A.CHARGE_TYPE_ID"));
    const zq::ResultRows columnRows = db.Select(columnSql);
    if (columnRows.rows.empty()) return ReceiptOutcome::Empty;
    std::vector<ReceiptColumn> columns;
    QHash<QString, int> columnOfName;
    QHash<QString, int> columnOfKey;
    for (const auto& row : columnRows.rows) {
        // A type without a row of its own is named by its code.
        const QString name = byType ? (row[1].isNull() ? row[0].toString() : row[1].toString()) : row[1].toString();
        const QString k = keyOf(byType ? row[0] : row[1]);
        // Columns are merged by the name shown: if types 01 and 02 carry the same name, the first
        // row creates the column and the second adds its key to it, giving Keys {01, 02}.
        auto at = columnOfName.constFind(name);
        int n = at == columnOfName.constEnd() ? -1 : at.value();
        if (n < 0) {
            n = int(columns.size());
            columnOfName.insert(name, n);
            columns.push_back({name, {}});
        }
        // An item name found under several types comes back once per type; its key is recorded the
        // first time and skipped after that.
        if (!columnOfKey.contains(k)) {
            columnOfKey.insert(k, n);
            columns[size_t(n)].Keys << k;
        }
    }
    // Handed out before the limit is checked, so the caller has the full column list even on
    // TooManyColumns.
    if (columnsOut) *columnsOut = columns;
    if (int(columns.size()) > LedgerItemColumns) return ReceiptOutcome::TooManyColumns;
    // With three columns found, entries 0 to 2 become the name followed by "金额" and the other item
    // entries become empty, which hides them. The total's title, one place further on, is not
    // touched.
    for (int c = 0; c < LedgerItemColumns; ++c)
        titles[c] = c < int(columns.size()) ? columns[size_t(c)].Name + kAmount : QString();

    // One statement for every cell, gathered by room and resident in memory.
    const QString cellSql = QStringLiteral("SELECT D.ROOM_ADD,D.ROOM_ID,D.ROOM_ORDER,B.CLIENT_NAME,B.ROOM_RECORD_ID,") + key +
                            QStringLiteral(",SUM(A.CHARGE_REAL_MONEY) AS CHARGE_REAL_MONEY") + kJoin + conditions(query) +
                            QStringLiteral(" GROUP BY D.ROOM_ADD,D.ROOM_ID,D.ROOM_ORDER,B.CLIENT_NAME,B.ROOM_RECORD_ID,") +
                            key + QStringLiteral(" ORDER BY D.ROOM_ORDER,D.ROOM_ID,B.CLIENT_NAME,B.ROOM_RECORD_ID");
    const zq::ResultRows cells = db.Select(cellSql);
    // The titles were already filled from the first statement, so they are put back when the
    // second finds no rows.
    if (cells.rows.empty()) {
        titles = ResetReceiptTitles();
        return ReceiptOutcome::Empty;
    }
    // First points into `cells`, which must stay alive and unchanged until the rows are written.
    // Set tells a cell with no line from one whose lines sum to zero.
    struct Row {
        const std::vector<zq::Value>* First;
        std::vector<Decimal> Sums;
        std::vector<bool> Set;
    };
    std::vector<Row> rows;
    QHash<QString, int> rowOf;
    for (const auto& cell : cells.rows) {
        // The resident is part of the key, so a room billed to two residents gives two rows. New
        // rows are added as they are first met, which keeps the statement's room order.
        const QString rowKey = cell[4].toString() + QChar(0x1e) + keyOf(cell[3]);
        auto at = rowOf.constFind(rowKey);
        int r = at == rowOf.constEnd() ? -1 : at.value();
        if (r < 0) {
            r = int(rows.size());
            rowOf.insert(rowKey, r);
            rows.push_back({&cell, std::vector<Decimal>(columns.size()), std::vector<bool>(columns.size(), false)});
        }
        const int c = columnOfKey.value(keyOf(cell[5]), -1);
        if (c < 0) continue; // a line the column statement did not see: cannot happen under one condition
        Row& row = rows[size_t(r)];
        // Adds rather than assigns, since keys merged into one column arrive as separate cells:
        // 30.5 under 01 and 4.5 under 02 give 35. A null sum adds nothing, but the cell still
        // counts as set and shows 0.
        if (!cell[6].isNull()) row.Sums[size_t(c)] += MoneyTextToNumber(cell[6].toString(), nullptr, 8);
        row.Set[size_t(c)] = true;
    }

    // Called before the field references below are taken, so a callback that rebuilds the
    // dataset's fields cannot leave them dangling.
    if (columnsReady) columnsReady();
    std::vector<zq::Field*> sums(size_t(LedgerItemColumns + 1));
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) sums[size_t(c - 1)] = &ledger.FieldByName(LedgerField(c));
    zq::Field& room = ledger.FieldByName(QStringLiteral("ROOM_RECORD_ID"));
    zq::Field& client = ledger.FieldByName(QStringLiteral("CLIENT_NAME"));
    zq::Field& roomAdd = ledger.FieldByName(QStringLiteral("ROOM_ADD"));
    zq::Field& roomId = ledger.FieldByName(QStringLiteral("ROOM_ID"));
    zq::Field& address = ledger.FieldByName(QStringLiteral("CLIENT_ROOM_ADD"));
    const int total = int(rows.size());
    const zq::ControlsOff controlsOff(ledger);
    for (int r = 0; r < total; ++r) {
        // Runs before the row is begun and outside the try, so an exception thrown by the callback
        // stops the build with no half-filled row.
        if (step) step(r + 1, total);
        const Row& row = rows[size_t(r)];
        const auto& first = *row.First;
        ledger.Append();
        try {
            roomAdd.SetAsString(first[0].toString());
            roomId.SetAsString(first[1].toString());
            client.SetAsString(first[3].toString());
            room.SetAsString(first[4].toString());
            // Address and number are joined directly and the resident follows a space: "A1", "302"
            // and "X" give "A1302 X".
            address.SetAsString(first[0].toString() + first[1].toString() + QLatin1Char(' ') + first[3].toString());
            Decimal rowTotal;
            for (size_t c = 0; c < columns.size(); ++c) {
                // A cell without lines is left unset instead of being written as 0.
                if (!row.Set[c]) continue;
                sums[c]->SetAsString(row.Sums[c].normalized().toString());
                rowTotal += row.Sums[c];
            }
            sums[size_t(LedgerItemColumns)]->SetAsString(rowTotal.normalized().toString());
            ledger.Post();
        } catch (...) {
            // Drops the half-filled row before passing the error on, so that the dataset is not
            // left in insert state.
            if (ledger.Editing()) ledger.Cancel();
            throw;
        }
    }
    return ReceiptOutcome::Built;
}

// Chooses which item columns are printed and in what order, from words found in their titles. The
// loop ends at LedgerItemColumns, so the total gets no slot here. Both outputs are cleared first,
// so the function can be called again after a switch changes.
void SetupReceiptSlots(const QStringList& titles, const LedgerSwitches& s, LedgerSlots& slotList,
                       std::vector<LedgerAmountColumn>& otherColumns)
{
    slotList.Clear();
    otherColumns.clear();
    const bool showing = s.ShowReadings || s.ShowUsage;
    for (int c = 1; c <= LedgerItemColumns && c <= titles.size(); ++c) {
        const QString& title = titles[c - 1];
        if (title.isEmpty()) continue;
        const QString field = LedgerField(c);
        const bool prior = title.contains(kPriorUsage);
        const bool current = title.contains(kCurrentUsage);
        // Also true for both readings, since "前期用量" and "本期用量" contain "用量"; readings therefore
        // stay out of otherColumns as well.
        const bool usage = title.contains(kUsage);
        if (!usage) otherColumns.push_back({c, field});
        // With neither readings nor usage shown, the print switches do not matter and each titled
        // column takes the next slot.
        if (!showing) {
            slotList.PlaceNext(c, field, title);
            continue;
        }
        bool placed = false;
        if (s.PrintReadings && s.ShowReadings) {
            // A head naming both readings is printed twice, once for each.
            if (prior) {
                slotList.PlaceNext(c, field, title);
                placed = true;
            }
            if (current) {
                slotList.PlaceNext(c, field, title);
                placed = true;
            }
        }
        if (s.PrintUsage && s.ShowUsage && usage) {
            slotList.PlaceNext(c, field, title);
            placed = true;
        }
        if (placed) continue;
        const bool metering = prior || current || usage;
        // Reached by columns not placed above. With PrintAmounts on, a title such as "水费金额"
        // passes; with it off, titles containing "金额" are dropped too, which covers each one
        // BuildReceiptLedger makes.
        if (s.PrintAmounts ? !metering : !metering && !title.contains(kAmount)) slotList.PlaceNext(c, field, title);
    }
}

// Meter readings are positions of a meter, so adding them up over rooms means nothing; usage and
// amounts do get a total.
bool ReceiptSlotHasTotal(const QString& caption)
{
    return !caption.isEmpty() && !caption.contains(kPriorUsage) && !caption.contains(kCurrentUsage);
}

namespace {

TFieldsData Column(const QString& field, const QString& caption, const char* kind, const char* footer = "",
                   const char* findKind = "", const char* alias = "")
{
    return StatisticsColumn(field, caption, kind, footer, findKind, alias);
}

QString ClientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }
QString RoomIdCaption() { return RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("房号")); }

} // namespace

// Columns without a title stay in the rules but are hidden, so the rules keep the same number and
// order whatever was built. A title list that is too short counts as empty titles.
TFieldsDataArray ReceiptGridFieldsData(const QStringList& titles)
{
    std::vector<TFieldsData> rules;
    TFieldsData room = Column(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), "C");
    room.Visible = false;
    rules.push_back(room);
    rules.push_back(Column(QStringLiteral("CLIENT_NAME"), ClientCaption(), "C", "@Count"));
    rules.push_back(Column(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), "C", "合计"));
    TFieldsData number = Column(QStringLiteral("ROOM_ID"), RoomIdCaption(), "C");
    number.Visible = false;
    rules.push_back(number);
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) {
        const QString title = c <= LedgerItemColumns ? (c <= titles.size() ? titles[c - 1] : QString()) : LedgerTotalTitle;
        TFieldsData amount = Column(LedgerField(c), title, "N", "@Sum");
        amount.Visible = !title.isEmpty();
        rules.push_back(amount);
    }
    return MakeRules(std::move(rules));
}

TFieldsDataArray ReceiptFindFieldsData()
{
    std::vector<TFieldsData> rules;
    TFieldsData status = Column(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "", "B", "B");
    status.AltText = QStringLiteral("未审核;待收款;已付款;已对账");
    rules.push_back(status);
    rules.push_back(Column(QStringLiteral("CLIENT_PAY_ID"), QStringLiteral("单据编号"), "C", "", "T", "B"));
    rules.push_back(Column(QStringLiteral("CLIENT_PAY_DATE"), QStringLiteral("交费日期"), "D", "", "D", "B"));
    rules.push_back(Column(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), "C"));
    rules.push_back(Column(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), "C", "", "T", "D"));
    rules.push_back(Column(QStringLiteral("ROOM_ID"), RoomIdCaption(), "C", "", "T", "D"));
    rules.push_back(Column(QStringLiteral("CLIENT_NAME"), ClientCaption(), "C", "", "T", "B"));
    rules.push_back(Column(QStringLiteral("CLIENT_PAY_MODEL"), QStringLiteral("付款方式"), "C", "", "DT", "B"));
    rules.push_back(Column(QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("收费项目"), "C", "", "DT", "A"));
    // Has no alias: the cell statement does not join the type table C, so a condition on C would
    // fail there.
    rules.push_back(Column(QStringLiteral("CHARGE_TYPE_NAME"), ChargeTypeCaption, "C", "", "BS"));
    const std::pair<const char*, const char*> lineColumns[] = {
        {"CHARGE_START_DATE", "起始日期"},   {"CHARGE_START_DATA", "起始表数"},   {"CHARGE_END_DATE", "终止日期"},
        {"CHARGE_END_DATA", "终止表数"},     {"CHARGE_MOVE_DATA", "用量"},        {"CHARGE_WEAR", "分摊耗损"},
        {"CHARGE_MONTH_NUMBER", "计费次数"}, {"CHARGE_SUM_DATA", "合计用量"},     {"CHARGE_PRICE", "收费价格"},
        {"CHARGE_MONEY", "收费金额"},        {"CHARGE_AMERCEF_MONEY", "滞纳金额"}, {"CHARGE_SUM_MONEY", "本次合计"},
        {"CHARGE_REDUCTION_MONEY", "减免金额"}, {"CHARGE_REAL_MONEY", "实际应交"}};
    for (const auto& [field, caption] : lineColumns) {
        // The suffix decides the kind: CHARGE_START_DATE becomes a date, while CHARGE_START_DATA,
        // one letter different, is a number searched as text.
        const bool date = QByteArray(field).endsWith("_DATE");
        rules.push_back(Column(QString::fromLatin1(field), QString::fromUtf8(caption), date ? "D" : "N", "", date ? "D" : "T", "A"));
    }
    rules.push_back(Column(QStringLiteral("EMPLOYEE_NAME_PAY"), QStringLiteral("收费人员"), "C", "", "DT", "B"));
    rules.push_back(Column(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", "", "T", "A"));
    for (const auto& [field, caption] : {std::pair{"VERIFY_NAME", "审核人员"}, std::pair{"VERIFY_DATE", "审核日期"},
                                         std::pair{"CREATE_NAME", "建档人员"}, std::pair{"CREATE_DATE", "建档日期"},
                                         std::pair{"EDIT_NAME", "修改人员"}, std::pair{"EDIT_DATE", "修改日期"}}) {
        const bool date = QByteArray(field).endsWith("_DATE");
        rules.push_back(Column(QString::fromLatin1(field), QString::fromUtf8(caption), date ? "D" : "C", "", date ? "D" : "T", "B"));
    }
    return MakeRules(std::move(rules));
}
