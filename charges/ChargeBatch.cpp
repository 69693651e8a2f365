#include "charges/ChargeBatch.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeWindowSupport.h"
#include "core/RefusedWrite.h"
#include "core/Globals.h"
#include "core/MoneyText.h"
#include "core/OneTransaction.h"
#include "core/TreeCodes.h"
#include "fees/TotalMeterApportionment.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QHash>

namespace {

// Rows numbered under one time stamp: the stamp and the number keep to 16 characters.
constexpr int kRowsPerStamp = 10000;

Decimal Number(const QString& text) { return MoneyTextToNumber(text); }
// A number text the run made itself (a column's shortest text, a figure worked out): as
// Number reads it, with no amount signs, separators or blanks to take off first.
Decimal Figure(const QString& text) { return text.isEmpty() ? Decimal() : Decimal::parse(text).value_or(Decimal()); }

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// A number column as the run copies it: its shortest text, empty for null (a number the
// backend hands back as text, PostgreSQL's NUMERIC, is read through Decimal).
QString NumberCell(const zq::Value& v)
{
    if (v.isNull()) return {};
    return v.type() == zq::Value::Type::Text ? NumberText(Number(v.toString())) : v.toString();
}
QString DateCell(const zq::Value& v) { return v.isNull() ? QString() : v.toString().left(10); }
QString TextCell(const zq::Value& v) { return v.isNull() ? QString() : v.toString(); }

zq::Value Nullable(const QString& text) { return text.isEmpty() ? zq::Value() : zq::Value(text); }

// A number as it is written: a whole number as an integer (exact, and nothing for the
// engine to convert), any other as its decimal text; null when empty.
zq::Value NumberValue(const QString& text)
{
    if (text.isEmpty()) return {};
    bool whole = false;
    const qint64 n = text.toLongLong(&whole);
    return whole ? zq::Value(n) : zq::Value(text);
}

// The run's dates in the tables' form, once: every date the rows take is then ISO already.
QString IsoDate(const QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    zq::Param p;
    p.SetAsDateText(text.trimmed());
    return p.AsValue().toString();
}

QString Key(const QString& room, const QString& client) { return room + QChar(0x1F) + client.trimmed(); }

// A charge due of the period and item already stored.
struct Stored {
    QString id;
    QString status;
    Decimal paid;
    bool exactName = false;
};

const QString kItemsSelect = QStringLiteral(
    "SELECT A.ROOM_RECORD_ID, B.CLIENT_NAME, A.CHARGE_TYPE_ID, A.CHARGE_START_DATE, A.CHARGE_START_DATA, "
    "A.CHARGE_END_DATE, A.CHARGE_END_DATA, A.CHARGE_MOVE_DATA, A.CHARGE_WEAR, A.CHARGE_MONTH_NUMBER, A.CHARGE_SUM_DATA, "
    "A.CHARGE_PRICE, A.CHARGE_MODULUS, A.CHARGE_MIN_NUMBER, A.CHARGE_MONEY, A.CHARGE_EXPLAIN, A.NOTE "
    "FROM ZQ_ROOM_CHARGE_ITEM_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID "
    "AND A.CHARGE_ITEM_NAME = :ITEM");
const QString kItemsOrder = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CHARGE_ITEM_ORDER,A.CHARGE_ITEM_NAME");

// The columns both statements write, with their parameters.
const QString kInsert = QStringLiteral(
    "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
    "CHARGE_ITEM_NAME, CHARGE_TYPE_ID, CHARGE_START_DATE, CHARGE_START_DATA, CHARGE_END_DATE, CHARGE_END_DATA, "
    "CHARGE_MOVE_DATA, CHARGE_MIN_NUMBER, CHARGE_WEAR, CHARGE_MONTH_NUMBER, CHARGE_SUM_DATA, CHARGE_PRICE, "
    "CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, CHARGE_EXPLAIN, CHARGE_LIMIT_DATE, STATUS, NOTE, CREATE_NAME, "
    "CREATE_DATE) VALUES (:ID, :ROOM, :MONTH, :CLIENT, :ITEM, :TYPE, :SDATE, :SDATA, :EDATE, :EDATA, :MOVE, :MIN, "
    ":WEAR, :TIMES, :SUM, :PRICE, :MONEY, :PAY, :OWE, :EXPLAIN, :LIMIT, :STATUS, :NOTE, :USER, :TODAY)");
const QString kUpdate = QStringLiteral(
    "UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CLIENT_NAME = :CLIENT, CHARGE_TYPE_ID = :TYPE, CHARGE_START_DATE = :SDATE, "
    "CHARGE_START_DATA = :SDATA, CHARGE_END_DATE = :EDATE, CHARGE_END_DATA = :EDATA, CHARGE_MOVE_DATA = :MOVE, "
    "CHARGE_MIN_NUMBER = :MIN, CHARGE_WEAR = :WEAR, CHARGE_MONTH_NUMBER = :TIMES, CHARGE_SUM_DATA = :SUM, "
    "CHARGE_PRICE = :PRICE, CHARGE_MONEY = :MONEY, CHARGE_PAY_MONEY = :PAY, CHARGE_OWE_MONEY = :OWE, "
    "CHARGE_EXPLAIN = :EXPLAIN, CHARGE_LIMIT_DATE = :LIMIT, NOTE = :NOTE, EDIT_NAME = :USER, EDIT_DATE = :TODAY "
    "WHERE CHARGE_OUGHT_ID = :ID AND COALESCE(STATUS, '') <> :VERIFIED");

void BindChargeDue(zq::Params& p, const BatchChargeDue& d)
{
    p.ParamByName(QStringLiteral("ROOM")).SetAsString(d.RoomRecordId);
    p.ParamByName(QStringLiteral("CLIENT")).SetValue(Nullable(d.ClientName));
    p.ParamByName(QStringLiteral("TYPE")).SetValue(Nullable(d.TypeId));
    p.ParamByName(QStringLiteral("SDATE")).SetValue(Nullable(d.StartDate));
    p.ParamByName(QStringLiteral("SDATA")).SetValue(NumberValue(d.StartData));
    p.ParamByName(QStringLiteral("EDATE")).SetValue(Nullable(d.EndDate));
    p.ParamByName(QStringLiteral("EDATA")).SetValue(NumberValue(d.EndData));
    p.ParamByName(QStringLiteral("MOVE")).SetValue(NumberValue(d.MoveData));
    p.ParamByName(QStringLiteral("MIN")).SetValue(NumberValue(d.MinNumber));
    p.ParamByName(QStringLiteral("WEAR")).SetValue(NumberValue(d.Wear));
    p.ParamByName(QStringLiteral("TIMES")).SetValue(NumberValue(d.MonthNumber));
    p.ParamByName(QStringLiteral("SUM")).SetValue(NumberValue(d.SumData));
    p.ParamByName(QStringLiteral("PRICE")).SetValue(NumberValue(d.Price));
    p.ParamByName(QStringLiteral("MONEY")).SetValue(NumberValue(d.Money));
    p.ParamByName(QStringLiteral("PAY")).SetValue(NumberValue(d.PayMoney));
    p.ParamByName(QStringLiteral("OWE")).SetValue(NumberValue(d.OweMoney));
    p.ParamByName(QStringLiteral("EXPLAIN")).SetValue(Nullable(d.Explain));
    p.ParamByName(QStringLiteral("LIMIT")).SetValue(Nullable(d.LimitDate));
    p.ParamByName(QStringLiteral("NOTE")).SetValue(Nullable(d.Note));
}

// Time stamps for the run's new identifiers: each a second no stored identifier starts
// with, later ones after earlier ones.
class StampSource {
public:
    StampSource(zq::Database& db, QDateTime from) : db_(db), next_(std::move(from)) {}
    QString idFor(int n)
    {
        const int block = n / kRowsPerStamp;
        while (int(stamps_.size()) <= block) stamps_.push_back(freeStamp());
        return stamps_[block] + QString::number(n % kRowsPerStamp);
    }

private:
    QString freeStamp()
    {
        for (;;) {
            const QString s = next_.toString(QStringLiteral("yyMMddHHmmss"));
            next_ = next_.addSecs(1);
            // The stamp is twelve digits of the clock, never anyone's text: as a literal the
            // prefix test runs as a range of the key's index.
            const qint64 taken =
                db_.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                                               "WHERE SUBSTRING(CHARGE_OUGHT_ID FROM 1 FOR 12) = '%1'")
                                    .arg(s))
                    .toInt();
            if (taken == 0) return s;
        }
    }

    zq::Database& db_;
    QDateTime next_;
    std::vector<QString> stamps_;
};

} // namespace

namespace {

// The run's parameters as every row of it takes them, worked out once.
struct RunTerms {
    QString price;   // the typed price, empty when none
    QString explain; // the typed explanation, trimmed
    QString modulus; // the typed coefficient
    QString wear;    // the typed wear
    QString times;   // the run's times
    QString wearFormula;
    bool tiered = false;
};

RunTerms TermsOf(const ChargeBatchParameters& run, const QString& formula)
{
    RunTerms t;
    if (!Blank(run.Price)) t.price = NumberText(Number(run.Price));
    if (!Blank(run.Explain)) t.explain = run.Explain.trimmed();
    if (!Blank(run.Modulus)) t.modulus = NumberText(Number(run.Modulus));
    if (!Blank(run.Wear)) t.wear = NumberText(Number(run.Wear));
    t.times = NumberText(Number(run.Times));
    t.wearFormula = WearFormulaOf(formula);
    t.tiered = ChargeFormulaOf(formula) == QLatin1String("106");
    return t;
}

BatchChargeDue WorkOut(const ChargeBatchParameters& run, const RunTerms& terms, const std::vector<UsageBand>& bands,
                       const BatchFixedItem& item, const Decimal& paid)
{
    BatchChargeDue d;
    static_cast<BatchFixedItem&>(d) = item;
    d.ClientName = item.ClientName.trimmed();

    if (!terms.price.isEmpty()) d.Price = terms.price;
    if (!terms.explain.isEmpty()) d.Explain = terms.explain;
    // The typed coefficient counts for this run only; formula 204 takes it as the wear.
    if (!terms.modulus.isEmpty() && terms.wearFormula == QLatin1String("204") && terms.wear.isEmpty()) d.Wear = terms.modulus;
    if (!terms.wear.isEmpty())
        d.Wear = terms.wear;
    else if (terms.wearFormula == QLatin1String("203"))
        d.Wear = NumberText(WearOfCoefficient(Figure(d.MoveData), Figure(item.Modulus)));
    // The apportionment has just written the coefficient: it decides, whatever is typed.
    if (terms.wearFormula == QLatin1String("201")) d.Wear = NumberText(WearOfCoefficient(Figure(d.MoveData), Figure(item.Modulus)));

    if (Figure(item.StartData).isZero() && Figure(item.EndData).isZero()) {
        d.StartDate = run.StartDate;
        d.EndDate = run.EndDate;
        d.MonthNumber = terms.times;
        if (Figure(d.MoveData).isZero()) d.MoveData = QStringLiteral("1");
    }
    ChargeFigures f;
    f.times = Figure(d.MonthNumber);
    if (f.times.isZero()) {
        d.MonthNumber = QStringLiteral("1");
        f.times = Figure(d.MonthNumber);
    }
    f.usage = Figure(d.MoveData);
    f.minimum = Figure(d.MinNumber);
    f.wear = Figure(d.Wear);
    f.price = Figure(d.Price);
    f.paid = paid;
    d.SumData = NumberText(TotalUsage(ChargeLineKind::ChargeDueBatch, f));
    d.Money = terms.tiered ? TieredChargeMoney(ChargeLineKind::ChargeDueBatch, run.Rule, bands, f)
                           : ChargeMoney(ChargeLineKind::ChargeDueBatch, run.Rule, f);
    d.OweMoney = OweMoney(run.Rule, Figure(d.Money), paid);
    d.PayMoney = NumberText(paid);
    d.Month = run.Month;
    d.LimitDate = run.LimitDate;
    return d;
}

} // namespace

BatchChargeDue WorkOutBatchChargeDue(const ChargeBatchParameters& run, const QString& formula,
                                     const std::vector<UsageBand>& bands, const BatchFixedItem& item,
                                     const Decimal& paid)
{
    return WorkOut(run, TermsOf(run, formula), bands, item, paid);
}

namespace {

// The clerk's text for a run the database refused for one of the texts typed in the
// batch window, or for a text the charge due being written took from its room or fixed
// item (`row`): each named by the caption the charge due's inputs show it under.
QString BatchRefusal(zq::Database& db, const std::exception& e, const ChargeBatchParameters& run,
                     const std::vector<TWrittenText>& row)
{
    std::vector<TWrittenText> written = {{QStringLiteral("CHARGE_MONTH"), QStringLiteral("费用年月"), run.Month},
                                         {QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("收费项目"), run.ItemName},
                                         {QStringLiteral("CHARGE_EXPLAIN"), QStringLiteral("收费说明"), run.Explain}};
    written.insert(written.end(), row.begin(), row.end());
    return ExplainRefusedWrite(db, e, QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE"), written);
}

// The texts of the charge due being written that came from its room or fixed item.
std::vector<TWrittenText> RowTexts(const BatchChargeDue& d, const QString& clientCaption)
{
    return {{QStringLiteral("CLIENT_NAME"), clientCaption, d.ClientName},
            {QStringLiteral("CHARGE_EXPLAIN"), QStringLiteral("收费说明"), d.Explain},
            {QStringLiteral("NOTE"), QStringLiteral("备注"), d.Note}};
}

} // namespace

ChargeBatchOutcome GenerateChargesDue(zq::Dataset& monthMeter, const ChargeBatchParameters& given,
                                      const std::function<void(int, int)>& progress,
                                      const std::function<QDateTime()>& clock)
{
    ChargeBatchOutcome out;
    ChargeBatchParameters run = given;
    std::vector<TWrittenText> row; // the texts of the charge due being written
    try {
        run.StartDate = IsoDate(given.StartDate);
        run.EndDate = IsoDate(given.EndDate);
        run.LimitDate = IsoDate(given.LimitDate);
    } catch (const std::exception&) {
        out.kind = ChargeBatchOutcome::Failed;
        return out;
    }
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    Decimal noMinimum, noModulus;
    const QString formula = GetChargeItemFormula(noMinimum, noModulus, run.ItemName, QString());
    // Only reads: its refusal is shown before anything is locked.
    const ApportionmentPlan plan = PlanApportionment(run.Month, formula, run.ItemName, run.NodeCode, run.NodeName);
    if (plan.refused) {
        out.kind = ChargeBatchOutcome::Refused;
        return out;
    }
    try {
        // The apportionment's refusal is told once the run's transaction is over.
        InOneTransaction(db, [&](zq::Transaction& t) {
            if (!db.Claim(QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE ") + run.Month + QLatin1Char('/') + run.ItemName)) {
                out.kind = ChargeBatchOutcome::Busy;
                return;
            }
            if (plan.apportion &&
                !WriteApportionment(plan, monthMeter, run.Month, run.ItemName, run.NodeCode, run.NodeName)) {
                out.kind = ChargeBatchOutcome::Refused;
                return;
            }

            QString itemsSql = kItemsSelect;
            const QString subtree = RoomTypeCodeCondition(run.NodeCode, QStringLiteral("B"));
            if (!subtree.isEmpty()) itemsSql += QStringLiteral(" AND") + subtree;
            const zq::ResultRows items = db.Select(itemsSql + kItemsOrder, {{QStringLiteral("ITEM"), run.ItemName}});
            out.Rooms = int(items.rows.size());
            if (items.isEmpty()) {
                out.kind = ChargeBatchOutcome::NoItems;
                return;
            }
            if (progress) progress(0, out.Rooms);

            std::vector<UsageBand> bands;
            if (ChargeFormulaOf(formula) == QLatin1String("106")) {
                for (const auto& r : db.Select(QStringLiteral("SELECT START_DATA, END_DATA, CHARGE_PRICE FROM ZQ_CHARGE_ITEM_PRICE_TABLE "
                                                              "WHERE CHARGE_ITEM_RECORD_ID IN (SELECT CHARGE_ITEM_RECORD_ID FROM "
                                                              "ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :ITEM) ORDER BY START_DATA"),
                                               {{QStringLiteral("ITEM"), run.ItemName}})
                                         .rows)
                    bands.push_back({Number(r[0].toString()), Number(r[1].toString()), Number(r[2].toString())});
            }

            // The period's charges due of the item, by room and trimmed resident: read inside
            // the run's transaction, so that a run waiting for another one sees its rows.
            QHash<QString, Stored> stored;
            for (const auto& r : db.Select(QStringLiteral("SELECT CHARGE_OUGHT_ID, ROOM_RECORD_ID, CLIENT_NAME, STATUS, "
                                                          "CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                                                          "WHERE CHARGE_MONTH = :MONTH AND CHARGE_ITEM_NAME = :ITEM "
                                                          "ORDER BY CHARGE_OUGHT_ID"),
                                           {{QStringLiteral("MONTH"), run.Month}, {QStringLiteral("ITEM"), run.ItemName}})
                                     .rows) {
                const QString client = TextCell(r[2]);
                const QString key = Key(r[1].toString(), client);
                const bool exact = client == client.trimmed();
                auto it = stored.find(key);
                // Of two rows that differ only in blanks, the one stored trimmed is the row.
                if (it != stored.end() && (it->exactName || !exact)) continue;
                stored.insert(key, {r[0].toString(), r[3].toString().trimmed(), Number(TextCell(r[4])), exact});
            }

            StampSource stamps(db, clock ? clock() : QDateTime::currentDateTime());
        const QString clientCaption = RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"));
            const RunTerms terms = TermsOf(run, formula);
            zq::Params p;
            p.ParamByName(QStringLiteral("MONTH")).SetAsString(run.Month);
            p.ParamByName(QStringLiteral("ITEM")).SetAsString(run.ItemName);
            p.ParamByName(QStringLiteral("USER")).SetAsString(CurrentUserName);
            p.ParamByName(QStringLiteral("TODAY")).SetValue(Nullable(WorkDate));
            p.ParamByName(QStringLiteral("STATUS")).SetAsString(ChargeDueUnverified);
            zq::Params up = p;
            up.ParamByName(QStringLiteral("VERIFIED")).SetAsString(ChargeDueVerified);

            int n = 0;
            int done = 0;
            for (const auto& r : items.rows) {
                BatchFixedItem item;
                item.RoomRecordId = r[0].toString();
                item.ClientName = TextCell(r[1]);
                item.TypeId = TextCell(r[2]);
                item.StartDate = DateCell(r[3]);
                item.StartData = NumberCell(r[4]);
                item.EndDate = DateCell(r[5]);
                item.EndData = NumberCell(r[6]);
                item.MoveData = NumberCell(r[7]);
                item.Wear = NumberCell(r[8]);
                item.MonthNumber = NumberCell(r[9]);
                item.SumData = NumberCell(r[10]);
                item.Price = NumberCell(r[11]);
                item.Modulus = NumberCell(r[12]);
                item.MinNumber = NumberCell(r[13]);
                item.Money = NumberCell(r[14]);
                item.Explain = TextCell(r[15]);
                item.Note = TextCell(r[16]);

                const auto found = stored.constFind(Key(item.RoomRecordId, item.ClientName));
                if (found != stored.constEnd() && found->status == ChargeDueVerified) {
                    ++out.Kept;
                } else {
                    const bool refresh = found != stored.constEnd();
                    const BatchChargeDue d = WorkOut(run, terms, bands, item, refresh ? found->paid : Decimal());
                row = RowTexts(d, clientCaption);
                    if (refresh) {
                        BindChargeDue(up, d);
                        up.ParamByName(QStringLiteral("ID")).SetAsString(found->id);
                        // Verified meanwhile by another workstation: that row stands.
                        if (db.Exec(kUpdate, up) == 1)
                            ++out.Updated;
                        else
                            ++out.Kept;
                    } else {
                        BindChargeDue(p, d);
                        p.ParamByName(QStringLiteral("ID")).SetAsString(stamps.idFor(n));
                        db.Exec(kInsert, p);
                        ++out.Inserted;
                    }
                    ++n;
                }
                if (progress) progress(++done, out.Rooms);
            }
            t.commit();
        });
    } catch (const zq::DbError& e) {
        // Another run holding the database (SQLite keeps one writer at a time).
        out.kind = e.kind() == zq::DbErrorKind::Locked ? ChargeBatchOutcome::Busy : ChargeBatchOutcome::Failed;
        out.Refusal = BatchRefusal(db, e, run, row);
    } catch (const std::exception& e) {
        out.kind = ChargeBatchOutcome::Failed;
        out.Refusal = BatchRefusal(db, e, run, row);
    }
    return out;
}
