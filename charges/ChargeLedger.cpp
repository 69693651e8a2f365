/*
 * Turns the charges due of a region into a pivot: rows by room, resident and period, columns by
 * charge item. BuildLedger reads the items first and has PlanLedgerColumns give them columns, then
 * reads the grouped rows, fills a grid of cells from one more query and posts the result into the
 * caller's dataset. The column titles live in one list for the whole process, which a build
 * rewrites and an unsuccessful outcome resets. SetupLedgerSlots later works from such titles
 * alone, recognising readings, usage and amounts by the words the planning step appended.
 */
#include "charges/ChargeLedger.h"

#include "core/MoneyText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QHash>

#include <array>

namespace {

// Marks an unused column; SetupLedgerSlots trims titles before testing them, so it counts as blank
// there just as an empty string does.
const QString kBlankTitle = QStringLiteral("     ");
// These four endings are written by PlanLedgerColumns and searched for by SetupLedgerSlots and
// LedgerSlotHasTotal, so both sides must keep using the same constants.
const QString kStart = QStringLiteral("前期表数");
const QString kEnd = QStringLiteral("本期表数");
const QString kUsage = QStringLiteral("用量");
const QString kAmount = QStringLiteral("金额");

// A stored number as the ledger keeps it: an engine's summed doubles are put back to the
// columns' eight decimals, so 0.1 added three times is 0.3.
QString numberText(const zq::Value& v)
{
    // Null and blank both come back as an empty string, which tells BuildLedger to leave a cell
    // unset instead of writing a zero.
    if (v.isNull()) return {};
    const QString text = v.toString();
    if (text.trimmed().isEmpty()) return {};
    return MoneyTextToNumber(text, nullptr, 8).normalized().toString();
}

QString key(const QString& room, const QString& client, const QString& month)
{
    // The separator keeps neighbouring parts apart: without it room "1" with resident "23" would
    // give the same key as room "12" with resident "3".
    return room + QChar(0x1f) + client + QChar(0x1f) + month;
}

} // namespace

QString LedgerViewAmount(LedgerView view)
{
    switch (view) {
    case LedgerView::Paid: return QStringLiteral("CHARGE_PAY_MONEY");
    case LedgerView::Owed: return QStringLiteral("CHARGE_OWE_MONEY");
    case LedgerView::Due: break;
    }
    // Due shares this return with any value outside the enum, so the result is never an empty
    // column name.
    return QStringLiteral("CHARGE_MONEY");
}

QString LedgerViewPrintTitle(LedgerView view)
{
    switch (view) {
    case LedgerView::Paid: return QStringLiteral("物业已收应收费用台帐");
    case LedgerView::Owed: return QStringLiteral("物业未收应收费用台帐");
    case LedgerView::Due: break;
    }
    return QStringLiteral("物业应收费用台帐");
}

QString LedgerViewExportTitle(LedgerView view)
{
    switch (view) {
    case LedgerView::Paid: return QStringLiteral("住户物业已收应收费用数据");
    case LedgerView::Owed: return QStringLiteral("住户物业未收应收费用数据");
    case LedgerView::Due: break;
    }
    return QStringLiteral("住户物业应收费用数据");
}

// Columns count from 1, while the title list counts from 0: column 5 is SUM_DATA5 and its title is
// titles[4].
QString LedgerField(int column) { return QStringLiteral("SUM_DATA%1").arg(column); }

QString LedgerEmptySelect()
{
    QString sql = QStringLiteral("SELECT CHARGE_MONTH,ROOM_ADD AS CLIENT_ROOM_ADD");
    // Runs one past the item columns, because column 35 holds the row's total.
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) sql += QLatin1Char(',') + LedgerField(c);
    sql += QStringLiteral(",ROOM_RECORD_ID,CLIENT_NAME,ROOM_ID,ROOM_ADD FROM ZQ_CLIENT_CHARGE_MONTH_TABLE "
                          "WHERE ROOM_RECORD_ID = '0'");
    return sql;
}

void PrepareLedgerDataset(zq::Dataset& ledger)
{
    // The rows are the ledger's own: posted into the cache, never applied.
    ledger.CachedUpdates = true;
    ledger.UpdateObject = nullptr;
    ledger.SetSQL(LedgerEmptySelect());
}

QStringList& LedgerTitles()
{
    // Built on the first call and then shared by reference, so a build changes what every holder
    // of the reference sees; copy the list to keep older titles.
    static QStringList titles = [] {
        QStringList t;
        for (int c = 1; c <= LedgerItemColumns; ++c) t << kBlankTitle;
        t << LedgerTotalTitle;
        return t;
    }();
    return titles;
}

void ResetLedgerTitles()
{
    QStringList& titles = LedgerTitles();
    // Writes by index into the existing list, so it relies on the list still having its 35
    // entries.
    for (int c = 0; c < LedgerItemColumns; ++c) titles[c] = kBlankTitle;
    titles[LedgerItemColumns] = LedgerTotalTitle;
}

// Hands out columns from left to right. With readings and usage shown, a metered first item takes
// columns 1 to 4 and the next item starts at 5. On false the titles are only partly filled and the
// items after the failing one keep their old FirstColumn.
bool PlanLedgerColumns(std::vector<LedgerItem>& items, const LedgerSwitches& switches, QStringList& titles)
{
    titles.clear();
    for (int c = 1; c <= LedgerItemColumns; ++c) titles << QString();
    titles << LedgerTotalTitle;
    int counter = 1;
    // Every title written must still find a column; exactly 34 fit.
    auto put = [&](const QString& title) {
        // The counter is the next free column: at 34 one more title fits, at 35 the title is
        // refused.
        if (counter > LedgerItemColumns) return false;
        titles[counter - 1] = title;
        ++counter;
        return true;
    };
    for (LedgerItem& item : items) {
        item.FirstColumn = counter;
        bool ok = true;
        if (!item.Metered) {
            ok = put(item.Name);
        } else if (switches.ShowReadings) {
            // The order start, end, usage, amount must match the order in which BuildLedger writes
            // the values. The chain stops at the first title that finds no column.
            ok = put(item.Name + kStart) && put(item.Name + kEnd) && (!switches.ShowUsage || put(item.Name + kUsage)) &&
                 put(item.Name + kAmount);
        } else if (switches.ShowUsage) {
            ok = put(item.Name + kUsage) && put(item.Name + kAmount);
        } else {
            // BuildLedger marks items as metered only while a display switch is on, so this case
            // serves callers that set Metered themselves.
            ok = put(item.Name + kAmount);
        }
        if (!ok) return false;
    }
    return true;
}

LedgerOutcome BuildLedger(zq::Database& db, zq::Dataset& ledger, const LedgerQuery& query, std::vector<LedgerItem>* itemsOut,
                          const std::function<void()>& columnsReady, const std::function<void(int, int)>& step)
{
    QStringList& titles = LedgerTitles();
    // Only the item titles are cleared; the total's title in the last place stays.
    for (int c = 0; c < LedgerItemColumns; ++c) titles[c].clear();
    auto empty = [&] {
        ResetLedgerTitles();
        return LedgerOutcome::Empty;
    };
    // The root holds every room: the whole company's ledger.
    const QString region = query.RegionCondition.isEmpty() ? QStringLiteral("1 = 1") : query.RegionCondition;

    // The text ends in "AND ", so a condition has to follow it; that is why an empty region
    // becomes "1 = 1" above.
    const QString join = QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B  WHERE A.ROOM_RECORD_ID = "
                                        "B.ROOM_RECORD_ID AND ");
    const zq::ResultRows itemRows =
        db.Select(QStringLiteral("SELECT A.CHARGE_ITEM_NAME,SUM(A.CHARGE_START_DATA - A.CHARGE_END_DATA) AS METER_DATA ") +
                  join + region + QStringLiteral(" GROUP BY A.CHARGE_ITEM_NAME ORDER BY A.CHARGE_ITEM_NAME"));
    if (itemRows.rows.empty() || itemRows.rows.front()[0].toString().isEmpty()) return empty();
    const bool meters = query.Switches.ShowReadings || query.Switches.ShowUsage;
    std::vector<LedgerItem> items;
    QHash<QString, int> itemAt;
    for (const auto& row : itemRows.rows) {
        const QString name = row[0].toString();
        // Names that read the same as text share one column, and the first row decides whether it
        // is metered.
        if (itemAt.contains(name)) continue;
        itemAt.insert(name, int(items.size()));
        // An item is metered when its summed start less end readings are not zero: 100 to 130
        // gives -30 and counts, while no readings or equal ones give a single amount column.
        const bool metered = meters && !row[1].isNull() && MoneyTextToNumber(row[1].toString(), nullptr, 8) != Decimal();
        items.push_back({name, metered, 0});
    }
    // Planned into a local list, so the shared titles never hold a half-finished plan.
    QStringList planned;
    if (!PlanLedgerColumns(items, query.Switches, planned)) {
        ResetLedgerTitles();
        if (itemsOut) *itemsOut = items;
        return LedgerOutcome::TooManyItems;
    }
    titles = planned;
    if (itemsOut) *itemsOut = items;

    // The total comes from these grouped sums, not from adding up the cells. With items of 10 and
    // 20 and a find condition matching only the first, the total is 10 although both cells are
    // filled.
    QString rowSql = QStringLiteral(
                         "SELECT B.ROOM_ADD,B.ROOM_ID,B.ROOM_ORDER,A.CLIENT_NAME,A.CHARGE_MONTH,A.ROOM_RECORD_ID,"
                         "SUM(CHARGE_MONEY) AS CHARGE_MONEY,SUM(CHARGE_PAY_MONEY) AS CHARGE_PAY_MONEY,SUM(CHARGE_OWE_MONEY) "
                         "AS CHARGE_OWE_MONEY  FROM  ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B  WHERE "
                         "A.ROOM_RECORD_ID = B.ROOM_RECORD_ID AND  ") +
                     region;
    if (!query.FindCondition.isEmpty()) rowSql += QStringLiteral("  AND ") + query.FindCondition;
    rowSql += QStringLiteral(" GROUP BY B.ROOM_ADD,B.ROOM_ID,B.ROOM_ORDER,A.CLIENT_NAME,A.CHARGE_MONTH,A.ROOM_RECORD_ID "
                             "ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CHARGE_MONTH");
    // Only this statement carries the find condition, so only it receives the parameters.
    const zq::ResultRows rows = db.Select(rowSql, query.FindParams);
    if (rows.rows.empty()) return empty();

    const QString amount = LedgerViewAmount(query.View);
    // The sums are aliased to the plain column names so that the view's amount can be looked up
    // here.
    const int amountAt = rows.columnIndex(amount);
    QHash<QString, int> rowAt;
    rowAt.reserve(int(rows.rows.size()));
    for (int r = 0; r < int(rows.rows.size()); ++r) {
        const auto& row = rows.rows[size_t(r)];
        rowAt.insert(key(row[5].toString(), row[3].toString(), row[4].toString()), r);
    }

    // The cells: each item's charge due of the row's room, resident and period, whatever
    // the find condition. Where one repeats, the first recorded decides.
    struct Cell {
        QString Id;
        zq::Value Start, End, Usage, Amount;
        bool Set = false;
    };
    std::vector<std::vector<Cell>> cells(rows.rows.size(), std::vector<Cell>(items.size()));
    {
        // One query for the whole region replaces a query per cell; the hashes then lead each
        // charge to its row and item.
        const zq::ResultRows charges = db.Select(
            QStringLiteral("SELECT A.CHARGE_OUGHT_ID,A.CHARGE_ITEM_NAME,A.ROOM_RECORD_ID,A.CLIENT_NAME,A.CHARGE_MONTH,"
                           "A.CHARGE_START_DATA,A.CHARGE_END_DATA,A.CHARGE_MOVE_DATA,A.") +
            amount + join + region);
        for (const auto& c : charges.rows) {
            const auto r = rowAt.constFind(key(c[2].toString(), c[3].toString(), c[4].toString()));
            // The find condition left this room, resident and period out of the rows, so the
            // charge has no place.
            if (r == rowAt.constEnd()) continue;
            const auto i = itemAt.constFind(c[1].toString());
            if (i == itemAt.constEnd()) continue;
            Cell& cell = cells[size_t(r.value())][size_t(i.value())];
            const QString id = c[0].toString();
            // Ids are compared as text and the smallest wins whatever order the rows arrive in:
            // "0012" replaces "0015", and its amount is taken instead of added.
            if (cell.Set && cell.Id <= id) continue;
            cell = {id, c[5], c[6], c[7], c[8], true};
        }
    }

    // Must run before the field references below are taken, since the caller may reopen the ledger
    // in it.
    if (columnsReady) columnsReady();
    std::array<zq::Field*, LedgerItemColumns + 1> sums{};
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) sums[size_t(c - 1)] = &ledger.FieldByName(LedgerField(c));
    zq::Field& room = ledger.FieldByName(QStringLiteral("ROOM_RECORD_ID"));
    zq::Field& client = ledger.FieldByName(QStringLiteral("CLIENT_NAME"));
    zq::Field& month = ledger.FieldByName(QStringLiteral("CHARGE_MONTH"));
    zq::Field& roomAdd = ledger.FieldByName(QStringLiteral("ROOM_ADD"));
    zq::Field& roomId = ledger.FieldByName(QStringLiteral("ROOM_ID"));
    zq::Field& address = ledger.FieldByName(QStringLiteral("CLIENT_ROOM_ADD"));
    const int total = int(rows.rows.size());
    for (int r = 0; r < total; ++r) {
        if (step) step(r + 1, total);
        const auto& row = rows.rows[size_t(r)];
        ledger.Append();
        try {
            roomAdd.SetAsString(row[0].toString());
            roomId.SetAsString(row[1].toString());
            client.SetAsString(row[3].toString());
            month.SetAsString(row[4].toString());
            room.SetAsString(row[5].toString());
            // Address, room number, a space and the resident: "A-" with "101" and "Li" gives
            // "A-101 Li".
            address.SetAsString(row[0].toString() + row[1].toString() + QLatin1Char(' ') + row[3].toString());
            sums[LedgerItemColumns]->SetAsString(numberText(row[size_t(amountAt)]));
            for (size_t i = 0; i < items.size(); ++i) {
                const Cell& cell = cells[size_t(r)][i];
                // An item without a charge due leaves its columns unset.
                if (!cell.Set) continue;
                int n = items[i].FirstColumn;
                auto set = [&](const zq::Value& v) {
                    const QString text = numberText(v);
                    if (!text.isEmpty()) sums[size_t(n - 1)]->SetAsString(text);
                    // Moves on even when the value was blank, so later values stay under their
                    // titles: from column 5 with a blank end reading, 6 is left unset and usage
                    // still goes to 7.
                    ++n;
                };
                if (items[i].Metered) {
                    if (query.Switches.ShowReadings) {
                        set(cell.Start);
                        set(cell.End);
                    }
                    if (query.Switches.ShowUsage) set(cell.Usage);
                }
                set(cell.Amount);
            }
            ledger.Post();
        } catch (...) {
            // Drops the half-written row before passing the error on; rows already posted remain,
            // and the titles stay as planned.
            if (ledger.Editing()) ledger.Cancel();
            throw;
        }
    }
    return LedgerOutcome::Built;
}

void SetupLedgerSlots(const QStringList& titles, const LedgerSwitches& s, LedgerSlots& slotList,
                      std::vector<LedgerAmountColumn>& otherColumns)
{
    slotList.Clear();
    otherColumns.clear();
    // Stops before the total's title and accepts a shorter list.
    for (int c = 1; c <= LedgerItemColumns && c <= titles.size(); ++c) {
        const QString& title = titles[c - 1];
        if (title.trimmed().isEmpty()) continue;
        const bool reading = title.contains(kStart) || title.contains(kEnd);
        const bool usage = title.contains(kUsage);
        // Collected before the print switches are looked at, so a column can belong here without
        // being printed.
        if (!reading && !usage) otherColumns.push_back({c, LedgerField(c)});
        bool place = false;
        // With neither display switch on, every titled column is printed and the print switches
        // are not consulted.
        if (!s.ShowReadings && !s.ShowUsage) {
            place = true;
        } else if (reading && s.PrintReadings && s.ShowReadings) {
            place = true;
        } else if (usage && s.PrintUsage && s.ShowUsage) {
            place = true;
        } else if (s.PrintAmounts) {
            // A reading or usage whose own switches are off also arrives here and is refused.
            place = !reading && !usage;
        } else {
            // Without amounts, only the single columns of unmetered items remain, as their titles
            // carry none of the endings.
            place = !reading && !usage && !title.contains(kAmount);
        }
        if (place) slotList.PlaceNext(c, LedgerField(c), title);
    }
}

// Readings added up over rooms mean nothing, whereas usage and amounts can be summed.
bool LedgerSlotHasTotal(const QString& caption) { return !caption.contains(kStart) && !caption.contains(kEnd); }
