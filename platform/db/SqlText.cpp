/*
 * Adapts SQL text to SQLite or PostgreSQL by scanning characters rather than by building a syntax
 * tree. The parameter scan and the rewriter step over quoted runs and comments in the same way, so
 * code-like text inside a literal is copied unchanged. The rewriter finds a call, matches its
 * parentheses, cuts the inside at FROM and FOR, and passes each operand back through itself, which
 * is how nested calls are handled. The remaining functions build SQL fragments or measure text.
 * The only shared state is constant lookup data, so no call depends on an earlier one.
 */
#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace zq {
namespace {

// A digit can continue a word but not start one, so ":30" is not taken for a parameter. Letters
// here are Unicode letters, not just ASCII ones.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index just past the quoted run that starts at i (quote char at s[i]); doubled quotes
// stay inside. An unterminated run ends at the end of the text.
int skipQuoted(const QString& s, int i)
{
    const QChar q = s[i];
    int j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            // A doubled quote is one escaped character, so both are stepped over; stopping at the
            // first would make the rest of the literal look like code.
            if (j + 1 < s.size() && s[j + 1] == q) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    return j;
}

// Skips a literal, quoted identifier or comment starting at i; returns i when none starts there.
int skipNonCode(const QString& s, int i)
{
    // Needs i inside the text. Any run found is at least one character long, so callers can take a
    // result other than i as progress.
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return skipQuoted(s, i);
    if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
        int j = s.indexOf(QLatin1Char('\n'), i);
        // Stops on the newline itself, so the caller copies it as ordinary text and the comment
        // still ends where it did.
        return j < 0 ? int(s.size()) : j;
    }
    if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
        int j = s.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? int(s.size()) : j + 2;
    }
    return i;
}

int skipSpaces(const QString& s, int i)
{
    while (i < s.size() && s[i].isSpace()) ++i;
    return i;
}

// Index of the ')' closing the '(' at open, or -1.
int matchParen(const QString& s, int open)
{
    // s[open] must be '(' so that depth becomes 1 on the first step. Parentheses inside literals
    // and comments are skipped and do not count.
    int depth = 0;
    for (int i = open; i < s.size();) {
        int j = skipNonCode(s, i);
        if (j != i) { i = j; continue; }
        if (s[i] == QLatin1Char('(')) ++depth;
        else if (s[i] == QLatin1Char(')') && --depth == 0) return i;
        ++i;
    }
    return -1;
}

// Splits the inside of a call at top-level keywords (FROM, FOR): returns the pieces and
// the keyword that preceded each piece (empty for the first).
struct Piece { QString keyword; QString text; };
QList<Piece> splitAtKeywords(const QString& s, const QStringList& keywords)
{
    // For "x FROM 1 FOR 2" the pieces are ("", "x "), (FROM, " 1 ") and (FOR, " 2"). There is
    // always at least one piece, and texts keep their surrounding spaces, which callers trim.
    QList<Piece> out;
    out.append({QString(), QString()});
    int depth = 0, start = 0;
    for (int i = 0; i < s.size();) {
        int j = skipNonCode(s, i);
        if (j != i) { i = j; continue; }
        const QChar c = s[i];
        if (c == QLatin1Char('(')) { ++depth; ++i; continue; }
        if (c == QLatin1Char(')')) { --depth; ++i; continue; }
        // The depth test leaves a nested call whole: in "EXTRACT(YEAR FROM d) FROM 1" only the
        // second FROM splits.
        if (depth == 0 && isIdentStart(c) && (i == 0 || !isIdentChar(s[i - 1]))) {
            int e = i;
            while (e < s.size() && isIdentChar(s[e])) ++e;
            const QString word = s.mid(i, e - i).toUpper();
            if (keywords.contains(word)) {
                out.last().text = s.mid(start, i - start);
                out.append({word, QString()});
                start = e;
            }
            // Moves past the whole word whether or not it matched, so a keyword inside a longer
            // name is not found.
            i = e;
            continue;
        }
        ++i;
    }
    out.last().text = s.mid(start);
    return out;
}

// Reads a single-quoted literal at i; sets value and returns the index past it, or -1.
int readLiteral(const QString& s, int i, QString& value)
{
    if (i >= s.size() || s[i] != QLatin1Char('\'')) return -1;
    int e = skipQuoted(s, i);
    if (e <= i + 1 || s[e - 1] != QLatin1Char('\'')) return -1;
    // Drops the outer quotes and undoubles the inner ones: for 'a''b' at 0, e is 6, the four
    // characters a''b are taken and the value is a'b.
    value = s.mid(i + 1, e - i - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return e;
}

// Matches a bare or once-qualified ASCII column name. The range test writes its operand twice, so
// an expression holding a parameter mark must not pass, or the marks would no longer line up with
// their names.
const QRegularExpression& columnRef()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re;
}

QString rangeTest(const QString& column, const QString& literal, Dialect d)
{
    // The value arrives undoubled, so it is quoted again. Both operands go into one arg() call, so
    // a "%1" inside the literal is not taken for a placeholder.
    const QString lit = QuoteLiteral(literal);
    if (d == Dialect::Sqlite)
        return QStringLiteral("(%1 >= %2 AND %1 < %2 || char(1114111))").arg(column, lit);
    // The code indexes are built with the "C" collation, so byte order holds here too.
    const QString col = column + QStringLiteral(" COLLATE \"C\"");
    // 1114111 is 0x10FFFF, the highest Unicode code point, which puts the upper bound after the
    // texts that continue the prefix with any lower character. "||" binds tighter than "<", and
    // the outer parentheses keep the pair together under a surrounding NOT or OR.
    return QStringLiteral("(%1 >= %2 AND %1 < %2 || chr(1114111))").arg(col, lit);
}

QString rewrite(const QString& s, Dialect d);

// Rewrites SUBSTRING(...) whose '(' is at open and ')' at close. `after` is the index
// past ')'; it is moved when a following "= 'literal'" is folded into a range test.
QString rewriteSubstring(const QString& s, int open, int close, int& after, Dialect d)
{
    const QString inner = s.mid(open + 1, close - open - 1);
    const QList<Piece> parts = splitAtKeywords(inner, {QStringLiteral("FROM"), QStringLiteral("FOR")});
    if (parts.size() < 2 || parts[1].keyword != QLatin1String("FROM")
        || (parts.size() == 3 && parts[2].keyword != QLatin1String("FOR")) || parts.size() > 3)
        return QString(); // not the FROM form: leave it to the caller to copy unchanged
    const QString x = rewrite(parts[0].text, d).trimmed();
    const QString a = rewrite(parts[1].text, d).trimmed();
    const QString b = parts.size() == 3 ? rewrite(parts[2].text, d).trimmed() : QString();

    // Prefix test: SUBSTRING(col FROM 1 FOR n) = 'L' with n == length(L).
    bool nOk = false;
    // Without a FOR part b is empty, the conversion fails and the prefix test is not tried.
    const int n = b.toInt(&nOk);
    if (a == QLatin1String("1") && nOk && columnRef().match(x).hasMatch()) {
        int i = skipSpaces(s, after);
        if (i < s.size() && s[i] == QLatin1Char('=')
            && !(i + 1 < s.size() && (s[i + 1] == QLatin1Char('=')))) {
            QString lit;
            int e = readLiteral(s, skipSpaces(s, i + 1), lit);
            // SUBSTRING(code FROM 1 FOR 2) = 'AB' has n = 2 and a literal of size 2, so it folds
            // to a range on code. With FOR 3 the lengths differ and the call is only translated,
            // leaving the comparison in place.
            if (e > 0 && lit.size() == n) {
                after = e;
                return rangeTest(x, lit, d);
            }
        }
    }
    if (d == Dialect::Sqlite)
        return b.isEmpty() ? QStringLiteral("substr(%1,%2)").arg(x, a) : QStringLiteral("substr(%1,%2,%3)").arg(x, a, b);
    return b.isEmpty() ? QStringLiteral("SUBSTRING(%1 FROM %2)").arg(x, a)
                       : QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3)").arg(x, a, b);
}

QString rewriteExtract(const QString& s, int open, int close, Dialect d)
{
    const QString inner = s.mid(open + 1, close - open - 1);
    const QList<Piece> parts = splitAtKeywords(inner, {QStringLiteral("FROM")});
    // An empty result tells the caller to keep the original text; a field missing from the table
    // below ends the same way on SQLite.
    if (parts.size() != 2) return QString();
    const QString part = parts[0].text.trimmed().toUpper();
    const QString x = rewrite(parts[1].text, d).trimmed();
    if (d == Dialect::Postgres)
        return QStringLiteral("EXTRACT(%1 FROM %2)").arg(part, x);
    static const QHash<QString, QString> fmt = {
        {QStringLiteral("YEAR"), QStringLiteral("%Y")}, {QStringLiteral("MONTH"), QStringLiteral("%m")},
        {QStringLiteral("DAY"), QStringLiteral("%d")}, {QStringLiteral("HOUR"), QStringLiteral("%H")},
        {QStringLiteral("MINUTE"), QStringLiteral("%M")}, {QStringLiteral("SECOND"), QStringLiteral("%S")}};
    auto it = fmt.find(part);
    if (it == fmt.end()) return QString();
    // strftime returns text, so the cast is needed to compare with numbers: for MONTH of
    // 2024-05-09 it gives '05', which becomes 5.
    return QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(it.value(), x);
}

// Copies everything it does not recognise. For SQLite, SUBSTRING(SUBSTRING(a FROM 1 FOR 4) FROM 3)
// first gives substr(a,1,4) for the inner operand, then substr(substr(a,1,4),3).
QString rewrite(const QString& s, Dialect d)
{
    QString out;
    out.reserve(s.size() + 16);
    for (int i = 0; i < s.size();) {
        int j = skipNonCode(s, i);
        if (j != i) { out += QStringView(s).mid(i, j - i); i = j; continue; }
        const QChar c = s[i];
        if (isIdentStart(c) && (i == 0 || !isIdentChar(s[i - 1]))) {
            int e = i;
            while (e < s.size() && isIdentChar(s[e])) ++e;
            const QString word = s.mid(i, e - i).toUpper();
            if (word == QLatin1String("SUBSTRING") || word == QLatin1String("EXTRACT")) {
                int open = skipSpaces(s, e);
                int close = open < s.size() && s[open] == QLatin1Char('(') ? matchParen(s, open) : -1;
                if (close > 0) {
                    int after = close + 1;
                    QString repl = word == QLatin1String("SUBSTRING") ? rewriteSubstring(s, open, close, after, d)
                                                                        : rewriteExtract(s, open, close, d);
                    if (!repl.isEmpty()) {
                        out += repl;
                        // Continues past the folded literal too when there was one, otherwise just
                        // past ')'.
                        i = after;
                        continue;
                    }
                }
            }
            // Only the word is copied when a call is left alone, so scanning goes on inside its
            // parentheses and calls nested there are still rewritten.
            out += QStringView(s).mid(i, e - i);
            i = e;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

ParsedSql ParseParams(const QString& sql, bool parse)
{
    ParsedSql r;
    if (!parse) { r.text = sql; return r; }
    r.text.reserve(sql.size());
    for (int i = 0; i < sql.size();) {
        int j = skipNonCode(sql, i);
        if (j != i) { r.text += QStringView(sql).mid(i, j - i); i = j; continue; }
        const QChar c = sql[i];
        if (c == QLatin1Char(':') && i + 1 < sql.size()) {
            // "::" is a cast on PostgreSQL, never a parameter.
            if (sql[i + 1] == QLatin1Char(':')) { r.text += QLatin1String("::"); i += 2; continue; }
            // A colon directly after a word character stays as text, so "a:b" yields no parameter.
            if (isIdentStart(sql[i + 1]) && (i == 0 || !isIdentChar(sql[i - 1]))) {
                int e = i + 1;
                while (e < sql.size() && isIdentChar(sql[e])) ++e;
                // Each occurrence adds its own entry, keeping names[k] paired with the k-th mark
                // made here: "a = :id OR b = :Id" gives two marks and the names ID, ID.
                r.names.append(sql.mid(i + 1, e - i - 1).toUpper());
                r.text += QLatin1Char('?');
                i = e;
                continue;
            }
        }
        r.text += c;
        ++i;
    }
    return r;
}

QString RewriteSql(const QString& sql, Dialect dialect) { return rewrite(sql, dialect); }

QString QuoteLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString EscapeLike(const QString& text, QChar escape)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // The escape character must be escaped as well, or one already in the text would act on
        // what follows it. With a backslash, 50%_a becomes 50\%\_a.
        if (c == escape || c == QLatin1Char('%') || c == QLatin1Char('_')) out += escape;
        out += c;
    }
    return out;
}

QString DateLiteral(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString UpsertSql(const QString& table, const QStringList& keyColumns, const QStringList& valueColumns)
{
    // Keys come first in both the column list and the marks, so the two line up. For table t, key
    // ID and value V, the text is INSERT INTO t (ID, V) VALUES (:ID, :V) ON CONFLICT (ID) DO
    // UPDATE SET V = excluded.V.
    const QStringList columns = keyColumns + valueColumns;
    QStringList marks;
    for (const QString& c : columns) marks << QLatin1Char(':') + c;
    QStringList sets;
    for (const QString& c : valueColumns) sets << c + QStringLiteral(" = excluded.") + c;
    const QString keys = keyColumns.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (") + keys
           + QStringLiteral(") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
}

QString RowLockClause(Dialect dialect)
{
    // The leading space lets the clause be appended straight to a select.
    return dialect == Dialect::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
}

int Cp936Width(const QString& text)
{
    int w = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character in two QChars; skipping the second half makes the pair
        // count 2, not 4.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        w += c.unicode() < 0x80 ? 1 : 2;
    }
    return w;
}

} // namespace zq
