// Insert defaults and document numbers of TZQQuery.
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <limits>

namespace {

// Stamps are tried second by second; a workstation never makes this many in one go.
constexpr int kMaxStampTries = 3600;

} // namespace

bool TZQQuery::ApplyInsertData()
{
    if (!insertData_) return true;
    for (int i = 0; i < int(insertData_->size()); ++i) {
        ruleReported_ = false;
        if (!ApplyInsertRule(i, false)) {
            // One refusal, one message: a rule that explained itself is not followed by
            // the general one.
            if (!ruleReported_) ShowErrorBox(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

bool TZQQuery::ApplyInsertRuleFor(const QString& fieldName)
{
    bool result = false;
    if (!insertData_) return false;
    for (int i = 0; i < int(insertData_->size()); ++i) {
        if ((*insertData_)[i].FieldName != fieldName) continue;
        ruleReported_ = false;
        result = ApplyInsertRule(i, true);
        if (result) break;
    }
    return result;
}

bool TZQQuery::stampTaken(const TInsertData& rule, const QString& stamp)
{
    // Rows waiting in the cache (new rows not applied yet) hold stamps the table does not.
    const zq::Field* f = FindField(rule.FieldName);
    if (f) {
        const int current = Editing() ? CurrentRow() : -1;
        for (int row = 0; row < RecordCount(); ++row)
            if (row != current && CellValue(row, f->FieldNo()).toString() == stamp) return true;
    }
    if (tableName_.trimmed().isEmpty()) return false;
    zq::Database& db = Db();
    if (!db.HasColumn(tableName_, rule.FieldName)) return false;
    zq::Params ps;
    ps.ParamByName(QStringLiteral("STAMP")).SetAsString(stamp);
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :STAMP").arg(tableName_, rule.FieldName), ps)
               .toInt() != 0;
}

QString TZQQuery::nextFreeStamp(const TInsertData& rule, QDateTime at)
{
    auto stampOf = [&](const QDateTime& t) { return rule.Prefix + t.toString(QStringLiteral("yyMMddHHmmss")); };
    // Another workstation, or a row still in the cache, may have taken this second: move
    // on to the next free one.
    for (int i = 0; i < kMaxStampTries; ++i, at = at.addSecs(1)) {
        const QString stamp = stampOf(at);
        if (!stampTaken(rule, stamp)) return stamp;
    }
    return stampOf(at);
}

QString TZQQuery::freeTimeStamp(const TInsertData& rule)
{
    if (FreeStamp) return FreeStamp(rule, Clock());
    return nextFreeStamp(rule, Clock());
}

bool TZQQuery::advanceTakenStamps(const QString& onlyField)
{
    // A batch that hands out the stamps itself draws them again itself.
    if (!insertData_ || (FreeStamp && !onlyField.isEmpty())) return false;
    bool advanced = false;
    for (const TInsertData& r : *insertData_) {
        if (r.Kind.toUpper() != QLatin1String("T")) continue;
        if (!onlyField.isEmpty() && r.FieldName.compare(onlyField, Qt::CaseInsensitive) != 0) continue;
        zq::Field* f = FindField(r.FieldName);
        if (!f) continue;
        const QString stamp = f->AsString();
        if (!stampTaken(r, stamp)) continue;
        // Past the taken stamp, not back at the clock: the stamps of one save stay in order.
        QDateTime at = QDateTime::fromString(stamp.mid(r.Prefix.size()), QStringLiteral("yyMMddHHmmss"));
        at = at.isValid() ? at.addYears(100).addSecs(1) : Clock();
        f->SetAsString(nextFreeStamp(r, at));
        advanced = true;
    }
    return advanced;
}

// Whether another row under the rule's condition holds the number the row has drawn.
bool TZQQuery::numberTaken(const TInsertData& rule)
{
    const zq::Field* f = FindField(rule.FieldName);
    if (!f || tableName_.trimmed().isEmpty()) return false;
    zq::Database& db = Db();
    if (!db.HasColumn(tableName_, rule.FieldName)) return false;
    zq::Params ps = rule.ConditionParams;
    ps.ParamByName(QStringLiteral("ZQTAKENNUMBER")).SetValue(f->AsValue());
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ZQTAKENNUMBER").arg(tableName_, rule.FieldName);
    if (!rule.Condition.isEmpty()) sql += QStringLiteral(" AND (%1)").arg(rule.Condition);
    return db.SelectValue(sql, ps).toInt() != 0;
}

// A number a unique check keeps as it is (its regeneration switched off: one the operator
// typed, or a bill no longer renumbered) is refused by that check, not drawn again.
bool TZQQuery::regenerates(const QString& fieldName) const
{
    if (!checkData_) return true;
    for (const TCheckData& c : *checkData_)
        if (c.Unique && c.NoRegenerate && c.FieldName == fieldName) return false;
    return true;
}

bool TZQQuery::redrawTakenNumbers(bool* reported)
{
    *reported = false;
    if (!insertData_) return false;
    bool redrawn = false;
    for (int i = 0; i < int(insertData_->size()); ++i) {
        const TInsertData& r = (*insertData_)[i];
        const QString kind = r.Kind.toUpper();
        if (kind != QLatin1String("C") && kind != QLatin1String("M") && kind != QLatin1String("Y")) continue;
        const zq::Field* f = FindField(r.FieldName);
        if (!f || f->AsString().isEmpty() || !regenerates(r.FieldName) || !numberTaken(r)) continue;
        // Another workstation stored the same number in the meantime: the next one after
        // the highest stored now.
        const QString before = f->AsString();
        ruleReported_ = false;
        if (!ApplyInsertRule(i, true)) {
            *reported = ruleReported_;
            return false;
        }
        if (f->AsString() != before) redrawn = true;
    }
    return redrawn;
}

QString TZQQuery::nextNumber(int index, bool* failed)
{
    const TInsertData& r = (*insertData_)[index];
    const QString kind = r.Kind.toUpper();
    *failed = false;
    zq::Database& db = Db();
    if (!db.HasColumn(tableName_, r.FieldName))
        throw zq::DbError(zq::DbErrorKind::NotFound, QStringLiteral("column"),
                          QStringLiteral("Field '%1' not found in %2").arg(r.FieldName, tableName_));
    const QString& F = r.FieldName;
    const QString& T = tableName_;
    const int p = int(r.Prefix.size()) + 1;
    const int L = r.Length;
    QString sql;
    if (kind == QLatin1String("C")) {
        if (L == 0)
            sql = QStringLiteral("SELECT MAX(%1) From %2").arg(F, T);
        else if (r.Prefix.isEmpty())
            sql = QStringLiteral("SELECT MAX(SubString(%1 FROM 1 FOR %2)) From %3").arg(F).arg(L).arg(T);
        else
            sql = QStringLiteral("SELECT MAX(SubString(%1 FROM %2 FOR %3)) From %4 WHERE SubString(%1 FROM 1 FOR %5) = %6")
                      .arg(F).arg(p).arg(L).arg(T).arg(p - 1).arg(zq::QuoteLiteral(r.Prefix));
    } else {
        const QString part = kind == QLatin1String("Y") ? WorkMonth.left(4) : kind == QLatin1String("M") ? WorkMonth : DayStamp;
        const int k = kind == QLatin1String("Y") ? 4 : kind == QLatin1String("M") ? 6 : 8;
        sql = QStringLiteral("SELECT MAX(SubString(%1 FROM %2 FOR %3)) From %4 WHERE SubString(%1 FROM %5 FOR %6)= %7")
                  .arg(F).arg(p + k).arg(L).arg(T).arg(p).arg(k).arg(zq::QuoteLiteral(part));
        if (!r.Prefix.isEmpty())
            sql += QStringLiteral(" AND  SubString(%1 FROM 1 FOR %2) = %3").arg(F).arg(p - 1).arg(zq::QuoteLiteral(r.Prefix));
    }
    if (!r.Condition.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + r.Condition;

    const QString highest = db.SelectValue(sql, r.ConditionParams).toString();
    auto overflow = [&](int width) {
        // Wrapping round (to 000, or past the 64-bit limit to a negative number) would hand
        // out a number that is already taken.
        ShowHintBox(QStringLiteral("%1字段的编号已超出%2位,不能生成新的编号").arg(r.Caption).arg(width));
        ruleReported_ = true;
        *failed = true;
        return QString();
    };
    if (kind == QLatin1String("C") && L == 0) {
        // An unpadded counter may sit in an integer column: it stops at the 64-bit limit.
        constexpr int kInt64Digits = 19;
        const std::optional<std::int64_t> stored = MoneyTextToNumber(highest).toInt64();
        if (!stored || *stored == std::numeric_limits<std::int64_t>::max()) return overflow(kInt64Digits);
        return QString::number(*stored + 1);
    }

    const int n = kind == QLatin1String("C") ? L : L - (kind == QLatin1String("Y") ? 4 : kind == QLatin1String("M") ? 6 : 8);
    if (n <= 0) return {};
    const QString digits = (highest + QString(n, QLatin1Char('0'))).left(n);
    const QString text = (MoneyTextToNumber(digits).rounded(0) + Decimal(1)).toString();
    if (text.size() > n) return overflow(n);
    return text.rightJustified(n, QLatin1Char('0'));
}

bool TZQQuery::ApplyInsertRule(int index, bool regenerating)
{
    if (!insertData_ || index < 0 || index >= int(insertData_->size())) return false;
    const TInsertData& r = (*insertData_)[index];
    const QString kind = r.Kind.toUpper();
    auto emptyValue = [&] {
        ShowHintBox(r.Caption + QStringLiteral("字段需插入的值是空的"));
        ruleReported_ = true;
        CancelRecord();
        return false;
    };

    if (kind == QLatin1String("A")) {
        if (regenerating) return false;
        if (r.Value.isEmpty()) return emptyValue();
        FieldByName(r.FieldName).SetAsString(r.Value);
        return true;
    }
    if (kind == QLatin1String("T")) {
        FieldByName(r.FieldName).SetAsString(freeTimeStamp(r));
        return true;
    }
    if (kind == QLatin1String("L")) {
        if (regenerating) return false;
        if (r.Value.isEmpty()) return emptyValue();
        FieldByName(r.FieldName).SetAsBoolean(r.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("B")) {
        if (regenerating || !r.DataSet) return false;
        FieldByName(r.FieldName).SetAsString(r.DataSet->FieldByName(r.Value).AsString());
        return true;
    }
    if (kind == QLatin1String("C") || kind == QLatin1String("Y") || kind == QLatin1String("M") || kind == QLatin1String("D")) {
        if (!HasField(r.FieldName)) return true;
        if (tableName_.trimmed().isEmpty()) {
            ShowHintBox(Name + QStringLiteral("必须有一个表名"));
            ruleReported_ = true;
            return false;
        }
        if (kind == QLatin1String("D") && DayStamp.trimmed().isEmpty()) {
            ShowHintBox(QStringLiteral("没有Day值"));
            ruleReported_ = true;
            return false;
        }
        bool failed = false;
        const QString number = nextNumber(index, &failed);
        if (failed) return false;
        if (number.isEmpty()) return emptyValue();
        QString value = r.Prefix;
        if (kind == QLatin1String("Y")) value += WorkMonth.left(4);
        else if (kind == QLatin1String("M")) value += WorkMonth;
        else if (kind == QLatin1String("D")) value += DayStamp;
        FieldByName(r.FieldName).SetAsString(value + number);
        return true;
    }
    return false;
}
