/*
 * Turns schema text into a new SQLite or PostgreSQL database, or brings an existing one up to it.
 * The text is split into statements, sorted by kind and parsed into small definitions, from which
 * the SQL of the dialect is written. Schema::Apply runs that SQL as it comes; Schema::Upgrade
 * passes each statement to an Upgrader, which compares it with what the database holds and reports
 * what it changed or left. Both work in one transaction. A table's statement has to precede its
 * indexes and rows, because later steps look its definition up. The Installer functions check the
 * target first and turn a DbError into a readable message.
 */
#include "platform/db/Schema.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/TableColumn.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <stdexcept>

namespace zq {
namespace {

// The end of the quoted text that starts at i (the index of its closing quote).
int quoteEnd(const QString& text, int i)
{
    // A doubled quote stands for one quote inside the text and does not end it: in 'it''s' from
    // index 0, the pair at 3 and 4 is stepped over and 6 is returned. Without a closing quote the
    // result is text.size(), which ends the loops of the callers.
    const QChar q = text[i];
    int j = i + 1;
    while (j < text.size()) {
        if (text[j] == q) {
            if (j + 1 < text.size() && text[j + 1] == q) { j += 2; continue; }
            break;
        }
        ++j;
    }
    return j;
}

// Splits at ';' outside quotes and comments; drops comments and empty statements.
QStringList splitStatements(const QString& text)
{
    QStringList out;
    QString cur;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = quoteEnd(text, i);
            // The quoted text is copied whole, so a ';' or '--' inside a literal neither splits
            // the statement nor starts a comment. mid() cuts the length at the end of the text
            // when the closing quote is missing.
            cur += QStringView(text).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < text.size() && text[i + 1] == QLatin1Char('-')) {
            const int nl = text.indexOf(QLatin1Char('\n'), i);
            // The loop's ++i steps past the line break found here, so one is added by hand below;
            // otherwise the words before and after the comment could run together. A comment on
            // the last line has no line break and ends the loop.
            i = nl < 0 ? int(text.size()) : nl;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// Splits at the commas outside parentheses and quotes.
QStringList splitTopLevel(const QString& s)
{
    QStringList out;
    // Commas count at depth 0 alone, so "PRICE NUMERIC(14,2), DAY DATE" gives two pieces, not
    // three. Empty pieces are kept: an empty input gives one empty string, and parseInsert relies
    // on the pieces matching the columns by position.
    int depth = 0, start = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) i = quoteEnd(s, i);
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) { out << s.mid(start, i - start).trimmed(); start = i + 1; }
    }
    // The last piece has no comma after it, so it is added once the loop is done.
    out << s.mid(start).trimmed();
    return out;
}

// Compares the whole type, so one with a size, such as VARCHAR(20), passes unchanged, as does
// DOUBLE PRECISION, which is already the PostgreSQL spelling. For SQLite the type stays as the
// schema writes it.
QString mapType(const QString& type, Dialect d)
{
    const QString t = type.toUpper();
    if (d == Dialect::Postgres) {
        if (t == QLatin1String("BLOB")) return QStringLiteral("BYTEA");
        if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT")) return QStringLiteral("DOUBLE PRECISION");
        if (t == QLatin1String("DATETIME")) return QStringLiteral("TIMESTAMP");
        if (t == QLatin1String("MEMO")) return QStringLiteral("TEXT");
    }
    return type;
}

// The declared width of a VARCHAR(n) or CHAR(n), else -1.
int textWidth(const QString& type)
{
    // The pattern is anchored at both ends: VARCHAR(20) gives 20, while NUMERIC(14,2) and a CHAR
    // without a length give -1. Callers take a negative width to mean that the column gets no size
    // check.
    static const QRegularExpression re(QStringLiteral("^(VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(type.trimmed());
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

// One column cut into three parts, so that its type can be mapped to the dialect or compared while
// the rest is carried along as text. "Name varchar(20) NOT NULL" becomes NAME, varchar(20) and "
// NOT NULL".
struct ColumnDef {
    QString name; // upper case
    QString type; // as written: VARCHAR(20), NUMERIC(14,2), DATE
    QString rest; // NOT NULL, DEFAULT …, with its leading blank
};

// A parsed CREATE TABLE, from which createTableText writes the statement again. primaryKey is
// filled from a table constraint or from PRIMARY KEY in a column's own text, and stays empty when
// the table has neither.
struct TableDef {
    QString name; // upper case
    QList<ColumnDef> columns;
    QStringList constraints; // table constraints as written (keys, checks)
    QStringList primaryKey;

    // The pointer leads into `columns` and holds until that list is changed; null means that there
    // is no such column.
    const ColumnDef* column(const QString& n) const
    {
        for (const ColumnDef& c : columns)
            if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
};

// For plain names separated by commas, as in a key or the column list of an INSERT. Upper case
// makes them comparable with ColumnDef::name and with the keys of the table maps.
QStringList nameList(const QString& inner)
{
    QStringList out;
    for (const QString& n : inner.split(QLatin1Char(','))) out << n.trimmed().toUpper();
    return out;
}

// Reads the name and what stands between the outer parentheses, then takes each top-level piece as
// a constraint or a column. One column that does not fit the pattern makes the whole result empty,
// so no caller works with a table that lacks a column. Quoted names are accepted because SQLite
// writes the name in quotes into its stored statement after a rename, and rebuildSqlite parses
// that statement.
std::optional<TableDef> parseCreateTable(const QString& stmt)
{
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+TABLE\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*\\((.*)\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression col(QStringLiteral("^\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s+([A-Za-z]+(?:\\s+PRECISION)?(?:\\s*\\([^)]*\\))?)(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression key(QStringLiteral("PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(stmt);
    if (!m.hasMatch()) return std::nullopt;
    TableDef t;
    t.name = m.captured(1).toUpper();
    for (const QString& def : splitTopLevel(m.captured(2))) {
        const QString upper = def.toUpper();
        if (upper.startsWith(QLatin1String("PRIMARY KEY")) || upper.startsWith(QLatin1String("UNIQUE"))
            || upper.startsWith(QLatin1String("FOREIGN KEY")) || upper.startsWith(QLatin1String("CONSTRAINT"))
            || upper.startsWith(QLatin1String("CHECK"))) {
            // A key is found inside a named constraint too: CONSTRAINT PK_A PRIMARY KEY (A, B)
            // gives A and B. The constraint is also kept as text, since that is what goes into the
            // new table.
            const auto k = key.match(def);
            if (k.hasMatch()) t.primaryKey = nameList(k.captured(1));
            t.constraints << def;
            continue;
        }
        const auto cm = col.match(def);
        if (!cm.hasMatch()) return std::nullopt;
        // simplified() folds line breaks and runs of blanks inside the type, so that the exact
        // comparisons in mapType work. The rest keeps its leading blank, which columnText counts
        // on.
        ColumnDef c{cm.captured(1).toUpper(), cm.captured(2).simplified(), cm.captured(3)};
        if (c.rest.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) t.primaryKey = {c.name};
        t.columns << c;
    }
    return t;
}

// For table ROOM, column NAME and width 20 this gives CONSTRAINT zqsize_ROOM_NAME CHECK
// (zq_width(NAME) <= 20). A change of this wording must be matched by the patterns in
// rebuildSqlite and widenPostgres, which find existing checks by it.
QString sizeCheck(const QString& table, const QString& column, int width)
{
    return QStringLiteral("CONSTRAINT %1 CHECK (zq_width(%2) <= %3)").arg(Schema::SizeCheckName(table, column), column).arg(width);
}

// No blank stands between the type and the rest, because the rest brings its own.
QString columnText(const ColumnDef& c, Dialect d) { return QStringLiteral("%1 %2%3").arg(c.name, mapType(c.type, d), c.rest); }

// The table in the dialect, with a check of the CP936 width of every sized text column;
// under `physical` when given (the checks keep the table's own name).
QString createTableText(const TableDef& t, Dialect d, const QString& physical = {})
{
    QStringList defs, checks;
    for (const ColumnDef& c : t.columns) {
        defs << columnText(c, d);
        const int width = textWidth(c.type);
        if (width >= 0) checks << sizeCheck(t.name, c.name, width);
    }
    // Constraints and size checks follow after all columns, as SQL wants table constraints behind
    // the column definitions.
    defs << t.constraints;
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(physical.isEmpty() ? t.name : physical, (defs + checks).join(QStringLiteral(",\n  ")));
}

// What the upgrade and the collated twin need to know of an index. `column` stays empty for
// several columns, an expression or a column with a sort order, and such an index gets no twin.
struct IndexDef {
    QString name;
    QString table;
    QString column; // the one column, when there is only one
    bool unique = false;
    bool partial = false; // with a WHERE clause
};

// The column list is read by counting parentheses rather than by a pattern, since it may hold
// expressions with parentheses of their own. What follows it must be nothing or a WHERE clause;
// otherwise the result is empty.
std::optional<IndexDef> parseCreateIndex(const QString& stmt)
{
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(stmt);
    if (!m.hasMatch()) return std::nullopt;
    // The column list runs to the parenthesis that closes the one opened after the table.
    int depth = 1, i = int(m.capturedEnd());
    const int open = i;
    for (; i < stmt.size() && depth > 0; ++i) {
        const QChar c = stmt[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) i = quoteEnd(stmt, i);
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
    }
    if (depth != 0) return std::nullopt;
    static const QRegularExpression tail(QStringLiteral("^\\s*(WHERE\\s.*)?$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto t = tail.match(stmt.mid(i));
    if (!t.hasMatch()) return std::nullopt;
    IndexDef index{m.captured(2).toUpper(), m.captured(3).toUpper(), QString(), !m.captured(1).isEmpty(), !t.captured(1).isEmpty()};
    // The loop stops one past the closing parenthesis, so the list runs from `open` up to i - 1.
    // For "(CODE)" with `open` at the C, i ends up 5 further and the length is 4.
    const QStringList columns = splitTopLevel(stmt.mid(open, i - 1 - open));
    static const QRegularExpression plain(QStringLiteral("^\\w+$"));
    if (columns.size() == 1 && plain.match(columns[0]).hasMatch()) index.column = columns[0].toUpper();
    return index;
}

// The name of the twin a plain index on one text column gets on PostgreSQL.
QString collatedTwin(const QString& index) { return index + QStringLiteral("_C"); }

// On PostgreSQL a plain index on one text column gets a twin in the "C" collation: the
// prefix ranges of the tree codes (see RewriteSql) compare in "C" and can use only that
// one, while equality tests and joins compare in the database's collation and can use only
// the plain index.
QStringList createIndexText(const QString& stmt, Dialect d, const QHash<QString, TableDef>& tables)
{
    // The statement as written comes first and the twin, if there is one, second: Upgrader::index
    // takes the names from these positions. An index IX_A on the text column CODE of T adds CREATE
    // INDEX IX_A_C ON T (CODE COLLATE "C"). The table must have been parsed before, as its
    // definition tells whether the column is a sized text; if it is not known, the index goes
    // without a twin.
    if (d != Dialect::Postgres) return {stmt};
    const auto index = parseCreateIndex(stmt);
    if (!index || index->unique || index->partial || index->column.isEmpty()) return {stmt};
    const auto t = tables.constFind(index->table);
    if (t == tables.constEnd()) return {stmt};
    const ColumnDef* c = t->column(index->column);
    if (!c || textWidth(c->type) < 0) return {stmt};
    return {stmt, QStringLiteral("CREATE INDEX %1 ON %2 (%3 COLLATE \"C\")").arg(collatedTwin(index->name), index->table, index->column)};
}

// An install row taken apart, so that the upgrade can ask whether it is already there. columns[n]
// belongs to values[n]; parseInsert refuses a statement in which the two lists differ in length.
struct InsertDef {
    QString table;
    QStringList columns;
    QStringList values; // the literals as written
};

// Literals keep their quotes and go back into SQL as they stand. An INSERT that takes its rows
// from a SELECT does not match and gives an empty result.
std::optional<InsertDef> parseInsert(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(stmt);
    if (!m.hasMatch()) return std::nullopt;
    InsertDef i{m.captured(1).toUpper(), nameList(m.captured(2)), splitTopLevel(m.captured(3))};
    if (i.columns.size() != i.values.size()) return std::nullopt;
    return i;
}

enum class Kind { CreateTable, CreateIndex, Insert, Other };

Kind kindOf(const QString& stmt)
{
    // The start is enough to tell the kind. Folding the blanks lets "CREATE  UNIQUE" with INDEX on
    // the next line still be recognised.
    const QString head = stmt.left(40).toUpper().simplified();
    if (head.startsWith(QLatin1String("CREATE TABLE"))) return Kind::CreateTable;
    if (head.startsWith(QLatin1String("CREATE INDEX")) || head.startsWith(QLatin1String("CREATE UNIQUE INDEX"))) return Kind::CreateIndex;
    if (head.startsWith(QLatin1String("INSERT INTO"))) return Kind::Insert;
    return Kind::Other;
}

// Counts a character outside ASCII twice: length(t) counts all characters, and the second length
// counts those left once the ASCII ones are taken out. One ASCII letter and one Chinese character
// give 2 + 1 = 3. For NULL the result is NULL, which a CHECK lets pass, so empty cells do not
// break the size checks.
const QString kPgWidthFunction = QStringLiteral(
    "CREATE OR REPLACE FUNCTION zq_width(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
    "$$ SELECT length(t) + length(regexp_replace(t, '[\\x01-\\x7f]', '', 'g')) $$");

// Ends the upgrade instead of skipping a statement: the exception leaves Schema::Upgrade before
// its commit, and Installer::Upgrade shows the statement to the user.
[[noreturn]] void unreadable(const QString& stmt)
{
    throw DbError(DbErrorKind::Other, QStringLiteral("upgrade"), QStringLiteral("The upgrade cannot read this schema statement"), stmt);
}

// True when the schema's column is the existing one made wider: a longer text of the same
// kind, or a NUMERIC with at least as many digits on both sides of the point.
bool widens(const TableColumn& want, const TableColumn& have)
{
    if (want.type != have.type) return false;
    if (want.type == QLatin1String("VARCHAR") || want.type == QLatin1String("CHAR")) return want.size > have.size;
    // Both sides of the point are compared, so that no stored number loses digits. From
    // NUMERIC(12,2), (14,4) is wider, with 10 digits before the point as before; (14,6) is not,
    // since it leaves 8 where 10 were. The last test keeps an equal layout from counting as wider.
    if (want.type == QLatin1String("NUMERIC") && want.size > 0 && have.size > 0)
        return want.scale >= have.scale && want.size - want.scale >= have.size - have.scale
               && (want.size != have.size || want.scale != have.scale);
    return false;
}

// Tells an unchanged column from one that differs without being wider, such as a shorter text or
// another type; the latter is left alone and goes into the report.
bool sameLayout(const TableColumn& want, const TableColumn& have)
{
    return want.type == have.type && want.size == have.size && want.scale == have.scale;
}

// A column added to a table that already has rows cannot be NOT NULL without a default.
ColumnDef addable(ColumnDef c)
{
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    // With a DEFAULT the existing rows get a value and NOT NULL can stay. Without one it is taken
    // out, and the new column is empty in the old rows.
    if (!c.rest.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) c.rest.remove(notNull);
    return c;
}

// Carries one upgrade through all schema texts, statement by statement. What table() learns is
// kept for the later index() and insert() calls, so a single object must see all the texts, in
// order. It holds references to the database and the report, which have to outlive it.
class Upgrader {
public:
    Upgrader(Database& db, Schema::UpgradeReport& report) : db_(db), d_(db.dialect()), report_(report)
    {
        // Upper case, to match the names that parseCreateTable gives.
        for (const QString& t : db.Tables()) present_.insert(t.toUpper());
    }

    void run(const QString& stmt)
    {
        switch (kindOf(stmt)) {
        case Kind::CreateTable: table(stmt); break;
        case Kind::CreateIndex: index(stmt); break;
        case Kind::Insert: insert(stmt); break;
        case Kind::Other: unreadable(stmt);
        }
    }

private:
    void table(const QString& stmt)
    {
        auto def = parseCreateTable(stmt);
        if (!def) unreadable(stmt);
        // Kept for a table that is already there too: index() needs its column types and insert()
        // its primary key.
        tables_.insert(def->name, *def);
        if (!present_.contains(def->name)) {
            db_.ExecRaw(createTableText(*def, d_));
            present_.insert(def->name);
            created_.insert(def->name);
            report_.changes << QStringLiteral("table %1 added").arg(def->name);
            return;
        }
        QHash<QString, TableColumn> have;
        // The lookup below is by exact name, so it depends on Columns() giving names in upper case
        // like the parsed ones.
        for (const TableColumn& c : db_.Columns(def->name)) have.insert(c.name, c);
        QList<ColumnDef> missing;
        QList<ColumnDef> wider;
        // Goes through the schema's columns, so a column that stands in the database alone is
        // neither changed nor reported here.
        for (const ColumnDef& c : def->columns) {
            const auto it = have.constFind(c.name);
            if (it == have.constEnd()) {
                missing << c;
                continue;
            }
            const TableColumn want = DescribeColumn(c.name, c.type);
            if (widens(want, *it)) wider << c;
            else if (!sameLayout(want, *it))
                report_.kept << QStringLiteral("%1.%2 kept as %3 (the schema has %4)").arg(def->name, c.name, DeclaredType(*it), DeclaredType(want));
        }
        // The rebuild lays out the missing columns along with the wider ones, so none is added
        // separately. With nothing to widen, SQLite takes the other branch, where ADD COLUMN is
        // enough and widenPostgres has nothing to do.
        if (d_ == Dialect::Sqlite && !wider.isEmpty()) {
            rebuildSqlite(*def, missing);
        } else {
            for (const ColumnDef& c : missing) {
                const ColumnDef a = addable(c);
                const int width = textWidth(a.type);
                db_.ExecRaw(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3")
                                .arg(def->name, columnText(a, d_), width >= 0 ? QLatin1Char(' ') + sizeCheck(def->name, a.name, width) : QString()));
            }
            for (const ColumnDef& c : wider) widenPostgres(def->name, c);
        }
        // Reported after the statements have run. `have` was read before them and still gives the
        // old type for the text "widened from".
        for (const ColumnDef& c : missing) report_.changes << QStringLiteral("column %1.%2 added").arg(def->name, c.name);
        for (const ColumnDef& c : wider)
            report_.changes << QStringLiteral("column %1.%2 widened from %3 to %4")
                                   .arg(def->name, c.name, DeclaredType(have.value(c.name)), DeclaredType(DescribeColumn(c.name, c.type)));
    }

    // SQLite cannot change a column's type in place: the table is laid out anew beside the
    // old one, every row copied as it is stored, and the new table takes the old one's name
    // and indexes. A column the schema no longer names is carried over with its layout.
    void rebuildSqlite(const TableDef& def, const QList<ColumnDef>& missing)
    {
        // def.name is in upper case while SQLite keeps the spelling the table was made with, hence
        // UPPER(). The stored spelling is used from here on, because tbl_name in the index query
        // is compared exactly.
        const ResultRows old = db_.Select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND UPPER(name) = :NAME"),
                                          {{QStringLiteral("NAME"), def.name}});
        if (old.rows.empty()) unreadable(def.name);
        const QString oldName = old.rows[0][0].toString();
        const auto oldDef = parseCreateTable(old.rows[0][1].toString());
        if (!oldDef) unreadable(old.rows[0][1].toString());
        // Starts from the schema's definition, so the keys, checks and widened types are the
        // schema's; from the old table come just the columns the schema does not have.
        TableDef next = def;
        for (ColumnDef& c : next.columns)
            for (const ColumnDef& m : missing)
                if (m.name == c.name) c = addable(c);
        // The size check of a column added earlier stands in its own text; the new layout
        // gives it again.
        static const QRegularExpression ownCheck(QStringLiteral("\\s+CONSTRAINT\\s+zqsize_\\w+\\s+CHECK\\s*\\(\\s*zq_width\\(\\w+\\)\\s*<=\\s*\\d+\\s*\\)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QStringList copied;
        for (ColumnDef c : oldDef->columns) {
            copied << c.name;
            // Such a column's text may end in CONSTRAINT zqsize_… CHECK (…), written there by ADD
            // COLUMN. createTableText makes a check for each sized column, so leaving this one in
            // would give the table the same check twice.
            c.rest.remove(ownCheck);
            if (!next.column(c.name)) next.columns << c;
        }
        // Read before the DROP TABLE, which removes the indexes along with the table. Those SQLite
        // makes by itself for keys have no SQL text and come back with the new table.
        const ResultRows indexes = db_.Select(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :NAME AND sql IS NOT NULL"),
            {{QStringLiteral("NAME"), oldName}});
        const QString aside = QStringLiteral("ZQ_UPGRADE_") + def.name;
        db_.ExecRaw(createTableText(next, d_, aside));
        // `copied` names the old table's columns, and the new layout has them all. Naming them on
        // both sides makes the copy independent of column order, and columns new to the table take
        // their default or NULL.
        const QString columns = copied.join(QStringLiteral(", "));
        db_.ExecRaw(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(aside, columns, oldName));
        db_.ExecRaw(QStringLiteral("DROP TABLE %1").arg(oldName));
        // The old table has to be gone before its name can be taken. The indexes come last, as
        // their stored text names the table by its final name.
        db_.ExecRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(aside, def.name));
        for (const auto& row : indexes.rows) db_.ExecRaw(row[0].toString());
    }

    // Changes the type, then replaces the size check, which would otherwise still hold texts to
    // the old width. A NUMERIC has no such check and is done after the first statement.
    void widenPostgres(const QString& table, const ColumnDef& c)
    {
        db_.ExecRaw(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, c.name, mapType(c.type, d_)));
        const int width = textWidth(c.type);
        if (width < 0) return;
        const ResultRows checks = db_.Select(
            QStringLiteral("SELECT c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
                           "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() "
                           "AND t.relname = lower(:TABLE) AND c.contype = 'c'"),
            {{QStringLiteral("TABLE"), table}});
        // The check is found by its content, not its name. PostgreSQL gives the expression back in
        // its own form, with extra parentheses and a cast around the column, so any number of
        // opening parentheses is allowed. The word boundary keeps NAME from matching a check on
        // NAME_2.
        const QRegularExpression mine(QStringLiteral("zq_width\\(\\(*%1\\b").arg(c.name.toLower()), QRegularExpression::CaseInsensitiveOption);
        for (const auto& row : checks.rows)
            if (mine.match(row[1].toString()).hasMatch())
                db_.ExecRaw(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(table, row[0].toString()));
        // Comes after the drop, because the new check is given the same name as the old one.
        db_.ExecRaw(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, sizeCheck(table, c.name, width)));
    }

    void index(const QString& stmt)
    {
        const auto i = parseCreateIndex(stmt);
        if (!i) unreadable(stmt);
        const QStringList have = db_.Indexes(i->table);
        const QStringList stmts = createIndexText(stmt, d_, tables_);
        for (int n = 0; n < stmts.size(); ++n) {
            const QString name = n == 0 ? i->name : collatedTwin(i->name);
            // Each name is looked up by itself, so a database that has the plain index but not yet
            // its twin gets just the twin.
            if (have.contains(name)) continue;
            if (i->unique && n == 0 && !created_.contains(i->table)) {
                // Rows stored before the index was asked for may already break it: the
                // index is left out, the rows stay, and the report says so.
                try {
                    // An error on PostgreSQL blocks the surrounding transaction until it is taken
                    // back to a savepoint, so this one statement has a Transaction of its own. It
                    // is destroyed before the handler runs, and the upgrade can go on with the
                    // next statement.
                    Transaction attempt(db_);
                    db_.ExecRaw(stmts[n]);
                    attempt.commit();
                } catch (const DbError& e) {
                    // Any other error ends the upgrade. The same goes for a violation in a table
                    // made in this run, which is not caught at all: there the rows come from the
                    // schema itself.
                    if (e.kind() != DbErrorKind::KeyViolation) throw;
                    report_.kept << QStringLiteral("index %1 not added: rows of %2 hold one value twice").arg(name, i->table);
                    continue;
                }
            } else {
                db_.ExecRaw(stmts[n]);
            }
            report_.changes << QStringLiteral("index %1 added").arg(name);
        }
    }

    // An install row is added only when no row of its key is there: a row the office has
    // changed since (a renamed program) stays as it is.
    void insert(const QString& stmt)
    {
        const auto i = parseInsert(stmt);
        if (!i) {
            // Rows the upgrade cannot look up by key go only into a table it has just laid out.
            if (created_.contains(insertTable(stmt))) db_.ExecRaw(stmt);
            return;
        }
        // A table made in this run gets its rows without a lookup, as they are part of laying it
        // out.
        if (!created_.contains(i->table)) {
            QStringList key = tables_.value(i->table).primaryKey;
            // Without a known primary key the row counts as present when one agrees with it in
            // every column given.
            if (key.isEmpty()) key = i->columns;
            QStringList where;
            for (const QString& k : key) {
                // With the key (A, B) and a row naming A and C, the term for A is built first,
                // then B is not found: the list is emptied, and the loop below fills it with A and
                // C.
                const int at = int(i->columns.indexOf(k));
                if (at < 0) {
                    // The row does not name its whole key: compare it by every column given.
                    key = i->columns;
                    where.clear();
                    break;
                }
                where << keyTerm(k, i->values[at]);
            }
            if (where.isEmpty())
                for (int n = 0; n < i->columns.size(); ++n) where << keyTerm(i->columns[n], i->values[n]);
            const Value found = db_.SelectValue(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(i->table, where.join(QStringLiteral(" AND "))));
            if (found.toInt() > 0) return;
        }
        db_.ExecRaw(stmt);
        // Rows of a new table are not reported one by one; "table … added" already covers them.
        if (!created_.contains(i->table)) report_.changes << QStringLiteral("row added to %1").arg(i->table);
    }

    // In SQL a comparison with NULL by "=" is not true even for a NULL cell, so the row would not
    // be found and would be added again at each upgrade. IS NULL finds it.
    static QString keyTerm(const QString& column, const QString& literal)
    {
        return literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? column + QStringLiteral(" IS NULL")
                                                                                : QStringLiteral("%1 = %2").arg(column, literal);
    }

    static QString insertTable(const QString& stmt)
    {
        static const QRegularExpression re(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        return re.match(stmt).captured(1).toUpper();
    }

    Database& db_;
    Dialect d_;
    Schema::UpgradeReport& report_;
    // Tables in the database, in upper case, including those made in this run.
    QSet<QString> present_;
    // The tables made in this run: their rows go in unchecked, and a unique index that fails on
    // them is an error.
    QSet<QString> created_;
    // Definitions from the schema read so far, by upper-case name, not the layout found in the
    // database.
    QHash<QString, TableDef> tables_;
};

} // namespace

namespace Schema {

QString SizeCheckName(const QString& table, const QString& column)
{
    // PostgreSQL cuts names at 63 bytes, which could make two checks of one table alike.
    const QString name = QStringLiteral("zqsize_%1_%2").arg(table.toUpper(), column.toUpper());
    // A longer name is cut to 54 characters, then "_" and 8 hex digits bring it to 63. The hash is
    // taken of the full name, so two names with the same first 54 characters still differ, and the
    // same table and column give the same name each time.
    if (name.size() <= 63) return name;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    return name.left(54) + QLatin1Char('_') + QString::fromLatin1(hash);
}

// Gives the statements for a new database without touching one. Unlike the Upgrader, it passes a
// CREATE TABLE it cannot parse on as written, without size checks, and indexes on that table get
// no twin.
QStringList Statements(const QString& schemaText, Dialect dialect)
{
    QStringList out;
    QHash<QString, TableDef> tables;
    for (const QString& stmt : splitStatements(schemaText)) {
        switch (kindOf(stmt)) {
        case Kind::CreateTable:
            if (auto def = parseCreateTable(stmt)) {
                tables.insert(def->name, *def);
                out << createTableText(*def, dialect);
            } else {
                out << stmt;
            }
            break;
        case Kind::CreateIndex: out << createIndexText(stmt, dialect, tables); break;
        default: out << stmt; break;
        }
    }
    return out;
}

void Apply(Database& db, const QStringList& schemaTexts)
{
    Transaction t(db);
    // Has to come before the tables, whose size checks call this function.
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(kPgWidthFunction);
    // The index of one text may stand on a table of an earlier one.
    QString all;
    // The line break ends a "--" comment on a text's last line, which would otherwise swallow the
    // ';' that closes its last statement. Extra empty statements are dropped by splitStatements.
    for (const QString& text : schemaTexts) all += text + QStringLiteral("\n;\n");
    for (const QString& stmt : Statements(all, db.dialect())) db.ExecRaw(stmt);
    t.commit();
}

UpgradeReport Upgrade(Database& db, const QStringList& schemaTexts)
{
    UpgradeReport report;
    // SQLite and PostgreSQL both undo table changes with a transaction, so a failure in the middle
    // does not leave a table half rebuilt.
    Transaction t(db);
    if (db.dialect() == Dialect::Postgres
        && db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                         "WHERE p.proname = 'zq_width' AND n.nspname = current_schema()"))
                   .toInt()
               == 0)
        db.ExecRaw(kPgWidthFunction);
    // One Upgrader for all texts, so that an index or a row in a later text finds the table of an
    // earlier one.
    Upgrader upgrader(db, report);
    for (const QString& text : schemaTexts)
        for (const QString& stmt : splitStatements(text)) upgrader.run(stmt);
    t.commit();
    return report;
}

} // namespace Schema

namespace Installer {
namespace {

// The program folder (the one holding the database folder) gets DataFile/ and the marker
// that lets the start-up clean-up know it may tidy this folder; then the alias is written.
void finishInstall(const AliasConfig& config)
{
    // With the path C:/zq/db, the folder DataFile and the marker go into C:/zq. A folder or marker
    // that cannot be made does not stop the install; an alias that cannot be written does, and the
    // database laid out before stays in place.
    if (!config.path.isEmpty()) {
        QDir().mkpath(config.path);
        QDir program(config.path);
        program.cdUp();
        QDir().mkpath(program.filePath(QStringLiteral("DataFile")));
        QFile marker(program.filePath(kProgramFolderMarker));
        if (marker.open(QIODevice::WriteOnly)) marker.write("zqroom program folder\n");
    }
    if (!WriteAlias(config))
        throw std::runtime_error(QStringLiteral("The configuration %1 cannot be written").arg(ConfigFilePath()).toStdString());
}

} // namespace

void CreateSqlite(const QString& databaseFolder, const QStringList& schemaTexts)
{
    if (databaseFolder.trimmed().isEmpty()) throw std::runtime_error("No database folder given");
    // Made absolute, because this path is stored in the alias and has to hold whatever folder the
    // program is started from.
    const QDir dir(QDir::cleanPath(QFileInfo(databaseFolder).absoluteFilePath()));
    // Hidden and system files count as content, so a folder that merely looks empty is refused.
    // One that exists and is empty is accepted.
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw std::runtime_error(QStringLiteral("The folder %1 already exists and is not empty: nothing was changed "
                                                "(zqroom --upgrade-database %1 brings a database of an earlier version up to date)")
                                     .arg(QDir::toNativeSeparators(dir.path())).toStdString());
    if (!QDir().mkpath(dir.path()))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(dir.path()).toStdString());
    const QString name = QStringLiteral("ZQInstall");
    AliasConfig config;
    config.driver = QStringLiteral("SQLITE");
    config.path = dir.path();
    try {
        Database& db = Database::OpenWith(name, config, true);
        // Set before Apply, since SQLite does not switch to or from WAL inside a transaction.
        db.ExecRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
        Schema::Apply(db, schemaTexts);
        Database::Remove(name);
    } catch (const DbError& e) {
        // The connection goes first, as Windows does not delete a file that is still open. The
        // file is deleted because one left behind would make a second try fail at the test for an
        // empty folder.
        Database::Remove(name);
        QFile::remove(dir.filePath(QStringLiteral("ZQRoom.db")));
        throw std::runtime_error(QStringLiteral("The database could not be laid out: %1\n%2").arg(e.nativeText(), e.sql()).toStdString());
    }
    finishInstall(config);
}

void CreatePostgres(const AliasConfig& config, const QStringList& schemaTexts)
{
    const QString name = QStringLiteral("ZQInstall");
    try {
        Database& db = Database::OpenWith(name, config);
        if (db.HasTable(QStringLiteral("SYS_ID_TABLE"))) {
            // The handler below takes DbError, not this exception, so the connection has to be
            // removed here before the throw.
            Database::Remove(name);
            throw std::runtime_error("The database already holds the system's tables: nothing was changed "
                                     "(zqroom --upgrade-database brings a database of an earlier version up to date)");
        }
        Schema::Apply(db, schemaTexts);
        Database::Remove(name);
    } catch (const DbError& e) {
        Database::Remove(name);
        throw std::runtime_error(QStringLiteral("The database could not be laid out: %1\n%2").arg(e.nativeText(), e.sql()).toStdString());
    }
    // Reached once the tables are committed, so the alias is not written for a database whose
    // layout failed.
    finishInstall(config);
}

Schema::UpgradeReport Upgrade(const AliasConfig& config, const QStringList& schemaTexts)
{
    const QString where = config.isPostgres() ? QStringLiteral("%1 on %2").arg(config.database, config.host)
                                              : QDir::toNativeSeparators(config.path);
    // Tested before the connection is opened, so a wrong folder ends here with a plain message.
    if (!config.isPostgres() && !QFileInfo(QDir(config.path).filePath(QStringLiteral("ZQRoom.db"))).isFile())
        throw std::runtime_error(QStringLiteral("There is no database in %1: nothing was changed").arg(where).toStdString());
    const QString name = QStringLiteral("ZQUpgrade");
    // Removes the connection on every way out: the normal return, a DbError and the exception
    // thrown inside the try block. It stands outside that block, so it runs after the report or
    // the error message has been built.
    struct Closer {
        QString name;
        ~Closer() { Database::Remove(name); }
    } closer{name};
    try {
        Database& db = Database::OpenWith(name, config);
        // SYS_ID_TABLE serves as the sign of a database of this system. Without this test the
        // upgrade would add all its tables to a foreign database.
        if (!db.HasTable(QStringLiteral("SYS_ID_TABLE")))
            throw std::runtime_error(QStringLiteral("%1 holds no database of the system: nothing was changed").arg(where).toStdString());
        return Schema::Upgrade(db, schemaTexts);
    } catch (const DbError& e) {
        throw std::runtime_error(QStringLiteral("The database in %1 could not be brought up to date, nothing was changed: %2\n%3")
                                     .arg(where, e.nativeText(), e.sql())
                                     .toStdString());
    }
}

} // namespace Installer
} // namespace zq
