/*
 * Seeds rooms and charges due for the ledger tests and turns a built ledger into values they can
 * compare. AddRegions and AddDue fill the tables, OpenLedger readies the dataset that a build then
 * fills, and LedgerLines and CompareWithPerCellRule read it back, one as joined text, the other
 * against fresh queries on the charge table. Cells and queried values end in the same normalised
 * text form, so a mismatch is one of value, not of notation.
 */
#include "charges/tests/LedgerRows.h"

#include "core/MoneyText.h"
#include "platform/db/AliasConfig.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QAtomicInt>

namespace ledgertest {

namespace {

zq::Value nullable(const QString& s) { return s.isEmpty() ? zq::Value() : zq::Value(s); }

QString plain(const zq::Value& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
    return MoneyTextToNumber(v.toString(), nullptr, 8).normalized().toString();
}

// A field the ledger lacks gives "?", which no number or empty text can equal, so the comparison
// reports it. Empty cells stay empty and remain distinct from a charge of 0.
QString cell(const zq::Dataset& ds, int row, const QString& field)
{
    const zq::Field* f = ds.FindField(field);
    if (!f) return QStringLiteral("?");
    const QString text = ds.CellText(row, *f);
    return text.isEmpty() ? QString() : MoneyTextToNumber(text).normalized().toString();
}

} // namespace

void AddDue(zq::Database& db, const Due& d)
{
    // IDs run T00000000001, T00000000002 and so on; the padding makes text order the order of
    // insertion, which ORDER BY CHARGE_OUGHT_ID needs to find the first charge. The counter is
    // static, so it runs on through the whole test process.
    static QAtomicInt serial;
    const QString id = QStringLiteral("T%1").arg(serial.fetchAndAddRelaxed(1) + 1, 11, 10, QLatin1Char('0'));
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, "
                           "CLIENT_NAME, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, STATUS, CHARGE_START_DATA, CHARGE_END_DATA, "
                           "CHARGE_MOVE_DATA, CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY) VALUES (:ID, :ROOM, :MONTH, "
                           ":CLIENT, :ITEM, '001', :STATUS, :S, :E, :U, :MONEY, :PAY, :OWE)"),
            {{"ID", id},
             {"ROOM", d.room},
             {"MONTH", d.month},
             {"CLIENT", d.client},
             {"ITEM", d.item},
             {"STATUS", d.status},
             {"S", nullable(d.start)},
             {"E", nullable(d.end)},
             {"U", nullable(d.usage)},
             {"MONEY", d.money},
             {"PAY", d.pay},
             {"OWE", (MoneyTextToNumber(d.money) - MoneyTextToNumber(d.pay)).normalized().toString()}});
}

void AddRegions(zq::Database& db)
{
    roomtest::AddNode(db, "001", "东区", 1);
    roomtest::AddNode(db, "002", "西区", 2);
    roomtest::AddRoom(db, {"R1", "001", "101", "张三", {}, "001", "东区"});
    roomtest::AddRoom(db, {"R2", "001", "102", "李四", {}, "002", "东区"});
    roomtest::AddRoom(db, {"R3", "001", "103", "王五", {}, "003", "东区"});
    roomtest::AddRoom(db, {"R9", "002", "901", "赵六", {}, "009", "西区"});
}

QStringList LedgerLines(const zq::Dataset& ledger, const QStringList& titles)
{
    QStringList out;
    if (!ledger.Active()) return out;
    for (int r = 0; r < ledger.RecordCount(); ++r) {
        QStringList parts;
        parts << ledger.CellText(r, ledger.FieldByName(QStringLiteral("CHARGE_MONTH")))
              << ledger.CellText(r, ledger.FieldByName(QStringLiteral("CLIENT_ROOM_ADD")));
        // Titles count from 0 and fields from 1, hence c - 1; the last pass takes the row total.
        // value() gives an empty string past the end of a short list, so such columns are skipped
        // like blank ones. A shown but empty cell keeps its separator.
        for (int c = 1; c <= LedgerItemColumns + 1; ++c)
            if (!titles.value(c - 1).trimmed().isEmpty()) parts << cell(ledger, r, LedgerField(c));
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

QString CompareWithPerCellRule(zq::Database& db, const zq::Dataset& ledger, const std::vector<LedgerItem>& items,
                               const LedgerQuery& query)
{
    const QString amount = LedgerViewAmount(query.View);
    for (int r = 0; r < ledger.RecordCount(); ++r) {
        const QString room = ledger.CellText(r, ledger.FieldByName(QStringLiteral("ROOM_RECORD_ID")));
        const QString client = ledger.CellText(r, ledger.FieldByName(QStringLiteral("CLIENT_NAME")));
        const QString month = ledger.CellText(r, ledger.FieldByName(QStringLiteral("CHARGE_MONTH")));
        for (const LedgerItem& item : items) {
            // The charge is looked up without its status or the query's find condition: a find
            // narrows rows and totals, while the cells still show the item's first charge.
            const zq::ResultRows rows = db.Select(
                QStringLiteral("SELECT CHARGE_START_DATA,CHARGE_END_DATA,CHARGE_MOVE_DATA,") + amount +
                    QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_ITEM_NAME = :I AND ROOM_RECORD_ID = :R "
                                   "AND CLIENT_NAME = :C AND CHARGE_MONTH = :M ORDER BY CHARGE_OUGHT_ID"),
                {{"I", item.Name}, {"R", room}, {"C", client}, {"M", month}});
            // One entry per column the item takes, in the order start, end, usage, amount: four
            // with both switches on, two with usage alone, one if unmetered. Entries stay empty
            // when no charge is found, so a stray value in the ledger is caught.
            QStringList want;
            if (item.Metered) {
                if (query.Switches.ShowReadings) want << QString() << QString();
                if (query.Switches.ShowUsage) want << QString();
            }
            want << QString();
            if (!rows.isEmpty()) {
                const auto& first = rows.rows.front();
                int n = 0;
                if (item.Metered) {
                    if (query.Switches.ShowReadings) {
                        want[n++] = plain(first[0]);
                        want[n++] = plain(first[1]);
                    }
                    if (query.Switches.ShowUsage) want[n++] = plain(first[2]);
                }
                want[n] = plain(first[3]);
            }
            for (int k = 0; k < want.size(); ++k) {
                const QString have = cell(ledger, r, LedgerField(item.FirstColumn + k));
                if (have != want[k])
                    return QStringLiteral("row %1 %2 %3 column %4: %5, the rule gives %6")
                        .arg(r + 1)
                        .arg(room, item.Name)
                        .arg(item.FirstColumn + k)
                        .arg(have, want[k]);
            }
        }
    }
    return {};
}

void OpenLedger(zq::Dataset& ledger)
{
    // Tests build several times on one dataset, so it is closed before being prepared and opened
    // again.
    ledger.Close();
    ledger.SetDatabaseName(zq::kMainDatabase);
    PrepareLedgerDataset(ledger);
    ledger.Open();
}

} // namespace ledgertest
