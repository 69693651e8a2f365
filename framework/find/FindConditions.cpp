/*
 * Turns a column rule and what the user typed into one SQL condition, or into an error text plus
 * the input that should get the focus. BuildFindCondition refuses an empty relation, then a
 * Builder picks a branch by the rule's find kind. The branches share helpers that choose the left
 * side (plain column, cast to text, year-month or day number) and the right side (pattern,
 * literal, number or date). The remaining functions clean up typed text and tell which columns and
 * relations are offered.
 */
#include "framework/find/FindConditions.h"

#include "core/Decimal.h"
#include "platform/db/SqlText.h"

#include <QDate>

namespace {

// Kinds are compared trimmed and in upper case, so " ls" in a rule counts as LS.
QString up(const QString& s) { return s.trimmed().toUpper(); }

bool isTextColumn(const TFieldsData& r) { return up(r.Kind) == QLatin1String("C"); }
bool isNumberColumn(const TFieldsData& r) { return up(r.Kind) == QLatin1String("N"); }
bool isDateColumn(const TFieldsData& r) { return up(r.Kind) == QLatin1String("D"); }

QString withAlias(const QString& alias, const QString& name)
{
    return alias.isEmpty() ? name : alias + QLatin1Char('.') + name;
}

// The contains pattern: the value's quotes doubled, the wildcards left to the user as the
// office has always typed them.
QString containsPattern(const QString& v) { return QStringLiteral("'%") + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("%'"); }
// Anchored at the start: 01 becomes '01%', which finds 0102 but not 201.
QString startsPattern(const QString& v) { return QStringLiteral("'") + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("%'"); }

// A value typed for a number column enters the text only as the number it reads as, so
// that "1 OR 1=1" can never become part of the statement.
bool numberText(const QString& v, QString* out)
{
    const QString t = v.trimmed();
    if (t.isEmpty()) return false;
    // Only ASCII digits, dot and signs pass. Full-width digits, thousands separators and exponents
    // such as 1e5 are refused before parsing.
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return false;
    Decimal::ParseStatus status;
    const auto d = Decimal::parse(t, &status);
    if (!d) return false;
    *out = d->normalized().toString();
    return true;
}

bool dateOf(const QString& v, QDate* out)
{
    const QString t = v.trimmed();
    // The length check demands the full form with leading zeros; the parse then rejects days that
    // do not exist, such as 2026-02-30. The output is left untouched on failure.
    if (t.size() != 10) return false;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return false;
    *out = d;
    return true;
}

// Makes a date comparable as one integer: 2026-12-27 becomes 10000 * 2026 + 100 * 12 + 27 =
// 20261227. There is no SQL Server form because buildDate compares with a quoted date there and
// does not call this.
QString dayNumberExpr(const QString& x, TSqlType t)
{
    if (t == urAccess)
        return QStringLiteral("(10000 * YEAR(") + x + QStringLiteral(")") + QStringLiteral(" +100 * MONTH(") + x
               + QStringLiteral("))") + QStringLiteral(" + DAY(") + x + QStringLiteral(")");
    return QStringLiteral("(10000 * EXTRACT(YEAR FROM ") + x + QStringLiteral(")") + QStringLiteral(" +100 * EXTRACT(Month FROM ")
           + x + QStringLiteral("))") + QStringLiteral(" + EXTRACT(DAY FROM ") + x + QStringLiteral(")");
}

// Year and month as one integer, so March 2026 is 202603. Each %1 in the text is replaced by the
// same column expression.
QString monthNumberExpr(const QString& x, TSqlType t)
{
    if (t == urSql_Server) return QStringLiteral("100 * Datepart(yy, %1) + Datepart(mm, %1)").arg(x);
    if (t == urAccess) return QStringLiteral("100 * YEAR(%1) + MONTH(%1)").arg(x);
    return QStringLiteral("100 * EXTRACT(YEAR FROM %1) + EXTRACT(MONTH FROM %1)").arg(x);
}

// Holds the inputs and the result of one condition. The rule and the values are references, so
// they must outlive the builder. Methods that return bool leave the error and the focus in out
// when they return false.
struct Builder {
    const TFieldsData& rule;
    const FindValues& v;
    TSqlType sqlType;
    FindStyle style;
    FindCondition out;

    bool single() const { return style == FindStyle::Single; }
    bool like() const { return v.relation.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0; }
    // Outside the Single style the relation carries an extra space, so join gives "X =  1" with
    // two spaces there and "X = 1" in Single.
    QString R() const { return single() ? v.relation : v.relation + QLatin1Char(' '); }
    QString join(const QString& lhs, const QString& rhs) const { return lhs + QLatin1Char(' ') + R() + QLatin1Char(' ') + rhs; }
    QString listEnd() const { return single() ? QStringLiteral(")") : QStringLiteral(") "); }

    // Always returns false, so a caller can record the error and leave in one statement.
    bool fail(const QString& text, FindInput focus)
    {
        out.error = text;
        out.focus = focus;
        return false;
    }

    // The right-hand side of the "T" family: a pattern, a literal, a number or a date.
    bool valueSide(const QString& value, FindInput focus, QString* rhs)
    {
        // Tested before the column kinds, so with Like a date or number column accepts a partial
        // value such as 2026-12 without any check.
        if (like()) {
            *rhs = containsPattern(value);
            return true;
        }
        if (isTextColumn(rule)) {
            *rhs = zq::QuoteLiteral(value);
            return true;
        }
        if (isDateColumn(rule)) {
            QDate d;
            if (!dateOf(value, &d)) return fail(FindText::BadDate, focus);
            *rhs = zq::DateLiteral(d);
            return true;
        }
        // Columns of an unknown kind end up here too, and must hold a number.
        if (!numberText(value, rhs)) return fail(FindText::BadNumber, focus);
        return true;
    }

    // A pattern on a date or number column compares the column's text, on every backend
    // (PostgreSQL has no LIKE for dates and numbers).
    QString likeSide(const QString& column) const
    {
        if (!like() || !(isNumberColumn(rule) || isDateColumn(rule))) return column;
        return QStringLiteral("CAST(") + column + QStringLiteral(" AS VARCHAR(40))");
    }

    bool textCondition(const QString& value, FindInput focus, bool allowIsNull, QString* cond)
    {
        QString rhs;
        if (!valueSide(value, focus, &rhs)) return false;
        QString lhs = likeSide(FindColumnExpr(rule));
        // In SQL a comparison with null is never true. Replacing null by 0 lets such rows take
        // part: a null amount then satisfies <> 5. It applies on SQL Server, outside the Single
        // style, to columns that are not text.
        if (allowIsNull && !single() && sqlType == urSql_Server && !isTextColumn(rule))
            lhs = QStringLiteral("ISNULL(") + lhs + QStringLiteral(",0)");
        *cond = join(lhs, rhs);
        return true;
    }

    bool requireValue(const QString& value, FindInput focus)
    {
        // Trimming is only for this test; the value itself goes on as typed, with its outer
        // spaces.
        if (value.trimmed().isEmpty()) return fail(FindText::NoValue, focus);
        return true;
    }

    // Expects the kind already trimmed and in upper case. The kinds are grouped by the input they
    // read, so that an error puts the focus on the text field, the value list or the value box.
    bool build(const QString& kind)
    {
        const QString F = FindColumnExpr(rule);
        if (kind == QLatin1String("T") || kind == QLatin1String("LT") || kind == QLatin1String("LS")) {
            if (!requireValue(v.text, FindInput::Text)) return false;
            QString c;
            if (!textCondition(v.text, FindInput::Text, true, &c)) return false;
            // The list kinds end with a closing parenthesis that nothing here opens, so the
            // opening one has to be part of the surrounding text, such as the rule's column
            // expression.
            out.condition = kind == QLatin1String("LS") ? c + listEnd() : c;
            return true;
        }
        if (kind == QLatin1String("B") || kind == QLatin1String("BLS") || kind == QLatin1String("S")) {
            if (!requireValue(v.text, FindInput::ValueList)) return false;
            QString c;
            if (!textCondition(v.text, FindInput::ValueList, true, &c)) return false;
            out.condition = kind == QLatin1String("BLS") ? c + listEnd() : c;
            return true;
        }
        // Handled before the value box check: the year-month kind does not read the text at all,
        // and the date kinds report a missing date with their own message.
        if (kind == QLatin1String("Y")) return buildYearMonth(F);
        if (kind == QLatin1String("D") || kind == QLatin1String("DLS")) return buildDate(kind, F);

        // The kinds of the value box.
        if (!requireValue(v.text, FindInput::ValueBox)) return false;
        if (kind == QLatin1String("DSF") || kind == QLatin1String("DT") || kind == QLatin1String("LDT")) {
            QString c;
            // No ISNULL for these kinds, so null rows stay out of the result on every backend.
            if (!textCondition(v.text, FindInput::ValueBox, false, &c)) return false;
            out.condition = kind == QLatin1String("LDT") ? c + QStringLiteral(")") : c;
            return true;
        }
        if (kind == QLatin1String("DS")) {
            QString val;
            if (like()) {
                val = containsPattern(v.text);
            } else if (isNumberColumn(rule)) {
                if (!numberText(v.text, &val)) return fail(FindText::BadNumber, FindInput::ValueBox);
            } else {
                val = zq::QuoteLiteral(v.text);
            }
            // The typed value is compared inside the sub-table, and the outer column AltText is
            // matched against the ids found there: A.ID IN (SELECT ID FROM T WHERE NAME = 'x').
            out.condition = withAlias(rule.Alias, rule.AltText) + QStringLiteral(" IN (SELECT ") + rule.SubSelectField
                            + QStringLiteral(" FROM ") + rule.SubTable + QStringLiteral(" WHERE ")
                            + join(rule.SubWhereField, val) + QStringLiteral(") ");
            return true;
        }
        if (kind == QLatin1String("ES") || kind == QLatin1String("ESB") || kind == QLatin1String("ELS")) {
            if (v.popupId.isEmpty()) return fail(FindText::NoPopup, FindInput::ValueBox);
            // The id belongs to the value picked in the popup. If the text was changed afterwards
            // the two no longer match, and searching by the id would find something other than
            // what the user sees.
            if (v.text != v.popupValue) return fail(FindText::PopupEdited, FindInput::ValueBox);
            QString id;
            if (like()) {
                id = startsPattern(v.popupId);
            } else if (isTextColumn(rule)) {
                id = zq::QuoteLiteral(v.popupId);
            } else if (!numberText(v.popupId, &id)) {
                return fail(FindText::BadNumber, FindInput::ValueBox);
            }
            // Compares the id column AltText, not the FieldName column the other kinds search.
            const QString c = join(withAlias(rule.Alias, rule.AltText), id);
            out.condition = kind == QLatin1String("ELS") ? c + QStringLiteral(")") : c;
            return true;
        }
        if (kind == QLatin1String("BS")) {
            if (v.popupId.isEmpty()) return fail(FindText::NoPopup, FindInput::ValueBox);
            // The popup's id is itself the condition text and goes out unchanged; the relation
            // plays no part.
            out.condition = v.popupId;
            return true;
        }
        if (kind == QLatin1String("LBS")) {
            if (v.popupId.isEmpty()) return fail(FindText::NoPopup, FindInput::ValueBox);
            // FieldName is used without the alias and runs straight into the popup's text, so any
            // space between them must come from one of the two.
            out.condition = rule.FieldName + v.popupId + QStringLiteral(")");
            return true;
        }
        if (kind == QLatin1String("BT")) {
            // Always a contains search, whatever relation was chosen. Unlike containsPattern, it
            // trims the value first.
            out.condition = (isNumberColumn(rule) || isDateColumn(rule) ? QStringLiteral("CAST(") + F + QStringLiteral(" AS VARCHAR(40))") : F)
                            + QStringLiteral(" LIKE '%") + QString(v.text.trimmed()).replace(QLatin1Char('\''), QStringLiteral("''"))
                            + QStringLiteral("%'");
            return true;
        }
        if (kind == QLatin1String("BF")) return buildBF();
        return fail(FindText::Unhandled, FindInput::Column);
    }

    bool buildYearMonth(const QString& F)
    {
        const QString y = v.year.trimmed();
        const QString m = v.month.trimmed();
        auto digits = [](const QString& s) {
            for (QChar c : s)
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            return true;
        };
        // Checked from left to right, year before month, so the focus goes to the first input that
        // needs attention. The month needs two digits: 3 is refused, 03 is accepted.
        if (y.isEmpty()) return fail(FindText::NoYear, FindInput::Year);
        if (y.size() != 4 || !digits(y)) return fail(FindText::BadYear, FindInput::Year);
        if (m.isEmpty()) return fail(FindText::NoMonth, FindInput::Month);
        if (m.size() != 2 || !digits(m)) return fail(FindText::BadMonth, FindInput::Month);
        // A text column is compared with the written form, 2026年03月; other columns with the number
        // 202603.
        if (isTextColumn(rule)) {
            out.condition = join(F, zq::QuoteLiteral(y + QStringLiteral("年") + m + QStringLiteral("月")));
        } else {
            out.condition = join(monthNumberExpr(F, sqlType), QString::number(100 * y.toInt() + m.toInt()));
        }
        return true;
    }

    bool buildDate(const QString& kind, const QString& F)
    {
        if (v.text.trimmed().isEmpty()) return fail(FindText::NoDate, FindInput::ValueBox);
        QDate d;
        if (!dateOf(v.text, &d)) return fail(FindText::BadDate, FindInput::ValueBox);
        const QString typed = d.toString(QStringLiteral("yyyy-MM-dd"));
        const QString n = QString::number(10000 * d.year() + 100 * d.month() + d.day());
        // On SQL Server the column is compared with the quoted date. On the other backends the
        // column expression is put in front as it stands, and the comparison is made on the day
        // number of AltText.
        if (kind == QLatin1String("DLS")) {
            if (sqlType == urSql_Server) {
                out.condition = join(F, zq::QuoteLiteral(typed)) + QStringLiteral(")");
            } else {
                out.condition = F + QLatin1Char(' ') + join(dayNumberExpr(rule.AltText, sqlType), n) + QStringLiteral(")");
            }
            return true;
        }
        if (isTextColumn(rule) || sqlType == urSql_Server) {
            out.condition = join(F, zq::QuoteLiteral(typed));
        } else {
            out.condition = join(dayNumberExpr(F, sqlType), n);
        }
        return true;
    }

    bool buildBF()
    {
        QString id = v.popupId;
        if (id.isEmpty()) return fail(FindText::NoPopup, FindInput::ValueBox);
        // A copy, so that the relation can be changed for this condition without touching the
        // caller's values.
        FindValues inner = v;
        const int at = id.indexOf(QLatin1Char('@'));
        // An @ in the popup's id forces the relation to "=" and drops everything from the @ on.
        // The flag tells the caller that the chosen relation was not used, and it is set even when
        // there is no * to fill.
        if (at >= 0) {
            id = id.left(at);
            inner.relation = QStringLiteral("=");
            out.relationFixedEqual = true;
        }
        const int star = id.indexOf(QLatin1Char('*'));
        if (star < 0) {
            out.condition = id;
            return true;
        }
        // The * is a slot for the ordinary comparison of the typed text. With = and the value v on
        // text column Z, "X IN (SELECT Y FROM T WHERE *)" becomes "X IN (SELECT Y FROM T WHERE Z =
        // 'v')". A nested builder makes that part, so its error and focus have to be copied out.
        Builder b{rule, inner, sqlType, style, {}};
        QString c;
        if (!b.textCondition(inner.text, FindInput::ValueBox, false, &c)) {
            out.error = b.out.error;
            out.focus = b.out.focus;
            return false;
        }
        // At most 255 characters after the * are kept.
        out.condition = (id.left(star) + c + id.mid(star + 1).left(255)).trimmed();
        return true;
    }
};

} // namespace

const std::array<FindRelation, 5>& FindRelations()
{
    // A function-local static, so the returned reference stays valid between calls.
    static const std::array<FindRelation, 5> r = {{
        {"Like", "相似"},
        {"=", "等于"},
        {"<>", "不等于"},
        {"<=", "小于等于"},
        {">=", "大于等于"},
    }};
    return r;
}

// Goes from the caption shown to the operator. An unknown caption gives an empty string, which
// BuildFindCondition refuses as a missing relation when it is passed on.
QString RelationOperator(const QString& caption)
{
    for (const FindRelation& r : FindRelations())
        if (caption == QString::fromUtf8(r.caption)) return QString::fromLatin1(r.op);
    return {};
}

QString FindColumnExpr(const TFieldsData& rule) { return withAlias(rule.Alias, rule.FieldName); }

FindCondition BuildFindCondition(const TFieldsData& rule, const FindValues& values, TSqlType sqlType, FindStyle style)
{
    Builder b{rule, values, sqlType, style, {}};
    const QString kind = up(rule.FindKind);
    if (values.relation.isEmpty()) {
        b.fail(FindText::NoRelation, FindInput::Relation);
        return b.out;
    }
    // Some text may already be in place when a branch fails; clearing it ensures that an error
    // never comes with a condition.
    if (!b.build(kind)) b.out.condition.clear();
    return b.out;
}

// Strips separators from typed text. Leading parts up to a full-width semicolon are dropped at
// most twice, then the text is cut at the first ?, then parts up to a plain semicolon are dropped
// at most three times. So "a;b?c" becomes "a;b" and then "b".
QString CleanFindText(const QString& text, FindStyle style)
{
    QString t = text.trimmed();
    // Only the Single style also cuts at the full-width question mark.
    if (style == FindStyle::Single) {
        const int q = t.indexOf(QStringLiteral("？"));
        if (q >= 0) t = t.left(q);
    }
    for (int i = 0; i < 2; ++i) {
        const int p = t.indexOf(QStringLiteral("；"));
        if (p < 0) break;
        // The limit of 200 characters applies only when a separator was found; text without one
        // keeps its length.
        t = t.mid(p + 1).trimmed().left(200);
    }
    const int q = t.indexOf(QLatin1Char('?'));
    if (q >= 0) t = t.left(q);
    for (int i = 0; i < 3; ++i) {
        const int p = t.indexOf(QLatin1Char(';'));
        if (p < 0) break;
        t = t.mid(p + 1).trimmed().left(200);
    }
    return t;
}

bool OfferedForFind(const TFieldsData& rule) { return !rule.FindKind.trimmed().isEmpty() && !rule.Caption.isEmpty(); }

// Year-month rules are listed under AltText, because their caption is not what the list shows.
QString FindListText(const TFieldsData& rule) { return up(rule.FindKind) == QLatin1String("Y") ? rule.AltText : rule.Caption; }

// True for the kinds in allKinds whatever the column holds, and for those in numberKinds only on
// number columns: T on a text column gives false.
bool FindWithoutLike(const TFieldsData& rule)
{
    static const QStringList numberKinds = {"T", "LS", "LT", "DT", "LDT"};
    static const QStringList allKinds = {"Y", "D", "B", "BLS", "ES", "ESB", "ELS", "DLS"};
    const QString k = up(rule.FindKind);
    return (isNumberColumn(rule) && numberKinds.contains(k)) || allKinds.contains(k);
}
