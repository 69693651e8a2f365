/*
 * Brings a database of the schema-v1 layout up to date and checks that it gains the present layout
 * without losing rows. EarlierDatabase prepares the old database for each test, on SQLite or on
 * PostgreSQL. The tests take snapshots as lists of text through storedRows, layout and contents,
 * run upgrade(), and compare the snapshots afterwards. A test that compares earlierRows() across
 * an upgrade has to call rememberEarlierColumns() first, or columns added by the upgrade would
 * enter the comparison. The later tests add failing statements and backups carried between layouts
 * and database systems.
 */
#include "core/Settings.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"
#include "shell/BackupCommands.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestRows.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A database laid out and enrolled by the installer of the first layout (tests/fixtures)
// brought up to date by this one.
namespace {

const QString kFixture = QStringLiteral(ZQ_FIXTURE_DIR "/schema-v1");

// Reads the texts in the order of their file names. A file that cannot be opened is left out, and
// a missing folder gives an empty list; the table count in SetUp guards against a layout that came
// out short.
QStringList earlierTexts()
{
    QStringList texts;
    const QDir dir(kFixture + QStringLiteral("/schema"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) texts << QString::fromUtf8(f.readAll());
    }
    return texts;
}

// Puts a writable copy of the fixture's database file into the folder.
bool copyFixtureInto(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("ZQRoom.db"));
    // QFile::copy does not overwrite, so the old database has to go first. Its -wal and -shm files
    // go with it, because SQLite would otherwise find the journal of another database beside the
    // new file.
    for (const char* end : {"", "-wal", "-shm"}) QFile::remove(file + QString::fromLatin1(end));
    if (!QDir().mkpath(folder) || !QFile::copy(kFixture + QStringLiteral("/ZQRoom.db"), file)) return false;
    // The copy has the permissions of the fixture file, which may be read-only, and the tests need
    // to write to it.
    return QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// PostgreSQL folds unquoted names to lower case, so names are compared in upper case, and sorted
// because two databases may list them in a different order.
QStringList sortedUpper(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) out << n.toUpper();
    out.sort();
    return out;
}

QString cellText(const zq::Value& v)
{
    if (v.isNull()) return QStringLiteral("null");
    // Blobs are written as hex so that zero bytes and bytes that are no text can be compared too:
    // 57 AA 00 becomes "57aa00".
    if (v.type() == zq::Value::Type::Blob) return QString::fromLatin1(v.toBlob().toHex());
    return v.toString();
}

// The rows of a table over the given columns, each cell with its stored kind: what must
// survive the upgrade byte for byte.
QStringList storedRows(zq::Database& db, const QString& table, const QStringList& columns)
{
    QStringList rows;
    for (const auto& row : db.Select(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table)).rows) {
        QStringList cells;
        // The kind goes in front of the text, so the number 1 and the text "1" give different
        // cells, and a null differs from the word "null".
        for (const zq::Value& v : row) cells << QStringLiteral("%1:%2").arg(int(v.type())).arg(cellText(v));
        rows << cells.join(u'|');
    }
    // The SELECT has no ORDER BY, so the rows come in no promised order and are sorted before they
    // are compared.
    rows.sort();
    return rows;
}

QStringList columnNames(zq::Database& db, const QString& table)
{
    QStringList out;
    for (const zq::TableColumn& c : db.Columns(table)) out << c.name;
    return out;
}

// Every row of every table, in the layout's own terms: tables and columns by name, numbers
// by their decimal digits, so that SQLite and PostgreSQL can be compared.
QStringList contents(zq::Database& db)
{
    QStringList out;
    for (const QString& table : sortedUpper(db.Tables())) {
        QList<zq::TableColumn> columns = db.Columns(table);
        // Ordered by name, because a column added by an upgrade can stand at another place than in
        // a newly made table. The SELECT below uses the same order, so columns[i] describes
        // row[i].
        std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        QStringList names;
        for (const auto& c : columns) names << c.name;
        out << table + QLatin1Char(':') + names.join(u',');
        QStringList rows;
        for (const auto& row : db.Select(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table)).rows) {
            QStringList cells;
            for (int i = 0; i < columns.size(); ++i) {
                const bool number = columns[i].type == QLatin1String("NUMERIC") || columns[i].type == QLatin1String("DOUBLE");
                // Numbers are brought to one spelling, since two databases may write the same
                // value with different trailing zeros. Unlike in storedRows the kind of the cell
                // is left out, so a value held as another kind still compares equal.
                cells << (number && !row[i].isNull() ? zq::CanonicalDecimal(row[i].toString()) : cellText(row[i]));
            }
            rows << cells.join(u'|');
        }
        rows.sort();
        out << rows;
    }
    return out;
}

// Tables, columns (name, type, size) and indexes, for a layout compared with another.
QStringList layout(zq::Database& db)
{
    QStringList out;
    for (const QString& table : sortedUpper(db.Tables())) {
        QStringList columns;
        // The columns are sorted as well, so their position in the table is not part of the layout
        // that is compared.
        for (const zq::TableColumn& c : db.Columns(table)) columns << c.name + QLatin1Char(' ') + zq::DeclaredType(c);
        columns.sort();
        out << table + QStringLiteral(": ") + columns.join(QStringLiteral(", ")) + QStringLiteral("; indexes ")
                   + sortedUpper(db.Indexes(table)).join(u' ');
    }
    return out;
}

// Holds a database of the earlier layout, filled with the fixture's rows. GoogleTest makes a new
// object for each test, so an upgrade done in one test is not seen by the next.
class EarlierDatabase : public ::testing::Test {
protected:
    EarlierDatabase() : t(earlierTexts())
    {
        if (!zqtest::UsePostgres()) {
            // The very file that installer made.
            t.close();
            // The connection is closed around the copy, because an open one would go on using the
            // file that is being replaced.
            ok_ = copyFixtureInto(t.databaseFolder());
            t.reopen();
        } else {
            // The layout of those texts, with the fixture's rows.
            QTemporaryDir rows;
            ok_ = copyFixtureInto(rows.path());
            zq::AliasConfig config;
            config.driver = QStringLiteral("SQLITE");
            config.path = rows.path();
            // The fixture file is opened under a name of its own, beside the test's main database,
            // so that rows can be read from one and written to the other.
            zq::Database& from = zq::Database::OpenWith(QStringLiteral("ZQFixtureRows"), config);
            // The deletes and inserts of all tables are committed together at the end.
            zq::Transaction tx(t.db());
            for (const QString& table : from.Tables()) {
                t.db().ExecRaw(QStringLiteral("DELETE FROM %1").arg(table)); // the install rows come with the rest
                const zq::ResultRows r = from.Select(QStringLiteral("SELECT * FROM %1").arg(table));
                QStringList marks;
                // Columns are numbered instead of named in the marks: two columns A and B give
                // "INSERT INTO T (A,B) VALUES (:P0,:P1)", and row[i] is bound to P followed by i.
                for (int i = 0; i < r.columns.size(); ++i) marks << QStringLiteral(":P%1").arg(i);
                const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, r.columns.join(u','), marks.join(u','));
                for (const auto& row : r.rows) {
                    zq::Params p;
                    for (size_t i = 0; i < row.size(); ++i) p.ParamByName(QStringLiteral("P%1").arg(i)).SetValue(row[i]);
                    t.db().Exec(insert, p);
                }
            }
            tx.commit();
            // Closed here, while the temporary folder with its file still exists; the folder is
            // deleted at the end of this block.
            zq::Database::Remove(QStringLiteral("ZQFixtureRows"));
        }
    }

    void SetUp() override
    {
        // GoogleTest does not allow ASSERT in a constructor, so the constructor only notes whether
        // the copy worked and the test is stopped here.
        ASSERT_TRUE(ok_);
        // Taken before any upgrade, so tables that an upgrade adds later stay out of
        // earlierRows(). The counts of 9 tables and 36 rights make sure the tests start from the
        // whole fixture and not from an empty database.
        earlierTables_ = sortedUpper(t.db().Tables());
        ASSERT_EQ(earlierTables_.size(), 9);
        ASSERT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")).toInt(), 36);
    }

    // Every row of the tables the earlier layout had, over its own columns.
    QStringList earlierRows()
    {
        QStringList out;
        for (const QString& table : earlierTables_) {
            out << table;
            // Without remembered columns the present ones are used, which is right only as long as
            // no upgrade has run.
            out << storedRows(t.db(), table, earlierColumns_.value(table, columnNames(t.db(), table)));
        }
        return out;
    }
    // Has to run before upgrade(); afterwards it would take in the added columns too.
    void rememberEarlierColumns()
    {
        for (const QString& table : earlierTables_) earlierColumns_.insert(table, columnNames(t.db(), table));
    }

    // Works on the test's own database. The texts are the present layout unless a test passes
    // others, as the one for failing statements does.
    zq::Schema::UpgradeReport upgrade(const QStringList& texts = SchemaTexts()) { return zq::Installer::Upgrade(t.db().Config(), texts); }

    zqtest::TestDatabase t;
    QStringList earlierTables_;
    QHash<QString, QStringList> earlierColumns_;

private:
    bool ok_ = false;
};

TEST_F(EarlierDatabase, TheUpgradeKeepsEveryRowAndLaysOutWhatANewDatabaseHas)
{
    QStringList freshLayout;
    t.close(); // the new database takes the main name for a while
    {
        // Lives only inside this block, so its database is gone again before the earlier one is
        // reopened under the main name.
        zqtest::TestDatabase fresh;
        freshLayout = layout(fresh.db());
    }
    t.reopen();
    rememberEarlierColumns();
    const QStringList before = earlierRows();
    const zq::Schema::UpgradeReport report = upgrade();
    EXPECT_TRUE(report.kept.isEmpty()) << report.kept.join(u'\n').toStdString();
    // The lines are compared whole, so the wording of the report and the old and new widths are
    // part of what is checked.
    for (const char* change : {"table ZQ_ROOM_TABLE added", "table SYS_ROOM_DBGRID_TABLE added", "table SYS_PRINT_DATA_TABLE added",
                               "column SYS_PRINT_NAME_TABLE.EDIT_NAME added", "column SYS_PRINT_NAME_TABLE.EDIT_DATE added",
                               "column SYS_PRINT_NAME_TABLE.PRINT_INDEX widened from VARCHAR(30) to VARCHAR(80)",
                               "column SYS_PRINT_NAME_TABLE.PRINT_NAME widened from VARCHAR(30) to VARCHAR(180)",
                               "column SYS_PRINT_NAME_TABLE.PRINT_ID widened from VARCHAR(16) to VARCHAR(26)",
                               "index SYS_PRINT_NAME_TABLE_ID added"})
        EXPECT_TRUE(report.changes.contains(QString::fromLatin1(change))) << change;
    // No install row was put back over the enrolled ones.
    EXPECT_TRUE(report.changes.filter(QStringLiteral("row added")).isEmpty()) << report.changes.join(u'\n').toStdString();

    // Read over the old columns only, so the added EDIT_NAME and EDIT_DATE do not disturb the
    // comparison. The next check asks that both are null in the old rows.
    EXPECT_EQ(earlierRows(), before);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE EDIT_NAME IS NOT NULL OR EDIT_DATE IS NOT NULL")).toInt(), 0);
    const QStringList upgraded = layout(t.db());
    // Compared in both directions: the first loop finds what the upgrade failed to add, the second
    // what it left over or made differently.
    for (const QString& line : freshLayout)
        EXPECT_TRUE(upgraded.contains(line)) << "not as a new database has it: " << line.toStdString();
    for (const QString& line : upgraded)
        EXPECT_TRUE(freshLayout.contains(line)) << "not in a new database: " << line.toStdString();
    // The widened catalogue takes a key and a name of the new widths, and no wider.
    t.db().Exec(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_INDEX = :K, PRINT_NAME = :N WHERE PRINT_ID = 'BX240304101500'"),
                {{QStringLiteral("K"), QString(80, QLatin1Char('K'))}, {QStringLiteral("N"), QString(90, QChar(0x540D))}});
    // A character such as U+540D counts as two towards the width. The 90 stored above therefore
    // fill VARCHAR(180) exactly, and 91 make 182 and have to be refused. SQLite does not enforce a
    // VARCHAR width by itself, so the same kind of error is asked for on both systems.
    try {
        t.db().Exec(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = :N WHERE PRINT_ID = 'BX240304101500'"),
                    {{QStringLiteral("N"), QString(91, QChar(0x540D))}});
        ADD_FAILURE() << "a name of 182 was taken";
    } catch (const zq::DbError& e) {
        EXPECT_EQ(e.kind(), zq::DbErrorKind::ValueTooLarge);
    }
}

// The writes of a first row name the key they meet another workstation's row on; an
// upgraded database has every one of those keys, and keeps the settings stored before.
TEST_F(EarlierDatabase, AnUpgradedDatabaseTakesTheFirstRowWrites)
{
    upgrade();
    // Gathers the messages shown while it lives; an empty list after the two writes means that
    // neither of them reported an error.
    zqtest::ScopedResponder answers;
    EXPECT_TRUE(SetParameter(QStringLiteral("整页打印"), QStringLiteral("是")));
    EXPECT_TRUE(SetParameter(QStringLiteral("物业收费项目选择"), QStringLiteral("水费")));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u' ').toStdString();
    EXPECT_EQ(GetParameter(QStringLiteral("整页打印")), QStringLiteral("是"));
    // This setting is not written by the test, so its value has to come from the rows stored
    // before the upgrade.
    EXPECT_EQ(GetParameter(QStringLiteral("物业日期提醒字段")), QStringLiteral("ROOM_DATE_FIELD1"));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")).toInt(), 4);

    // The keys are the columns on which a write recognises an existing row, and the values are the
    // columns it sets. Both lists go to UpsertSql as they stand.
    struct Case {
        const char* name;
        const char* table;
        QStringList keys;
        QStringList values;
    };
    const Case cases[] = {
        {"a user's right", "SYS_RIGHT_TABLE", {"USE_ID", "COMPOSE_ID", "PROGRAM_ID"}, {"PRINT_RIGHT"}},
        {"a grid layout", "SYS_ROOM_DBGRID_TABLE", {"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME"}, {"FIELD_WIDTH"}},
        {"a template", "SYS_PRINT_DATA_TABLE", {"PRINT_ID"}, {"PRINT_TABLE"}},
        {"the board's layout", "SYS_ROOM_PICTURE_TABLE", {"USE_ID"}, {"COL_COUNT", "COL_WIDTH"}},
        {"a room's fixed item", "ZQ_ROOM_CHARGE_ITEM_TABLE", {"ROOM_RECORD_ID", "CHARGE_ITEM_NAME"}, {"CHARGE_MOVE_DATA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        // The first value puts the row in, and the second meets it on the same key and has to
        // change it. Without a unique key over exactly these columns the second write would fail
        // or leave two rows.
        for (int value : {1, 2}) {
            zq::Params p;
            // COMPOSE_ID and PROGRAM_ID hold numbers and get 7; the other keys are texts and get
            // K.
            for (const QString& k : c.keys) p.ParamByName(k).SetAsString(k == QLatin1String("COMPOSE_ID") || k == QLatin1String("PROGRAM_ID") ? QStringLiteral("7") : QStringLiteral("K"));
            for (const QString& v : c.values)
                p.ParamByName(v).SetValue(v == QLatin1String("PRINT_TABLE") ? zq::Value::blob(QByteArray::number(value)) : zq::Value(value));
            EXPECT_NO_THROW(t.db().Exec(zq::UpsertSql(table, c.keys, c.values), p));
        }
        // The first key of each case is a text column, so counting the rows with K there finds the
        // one that was written.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'K'").arg(table, c.keys.first())).toInt(), 1);
    }
}

TEST_F(EarlierDatabase, ASecondUpgradeChangesNothing)
{
    upgrade();
    // Layout and rows are joined into one snapshot, so the comparison below notices a change in
    // either, whatever the report says.
    const QStringList after = layout(t.db()) + contents(t.db());
    const zq::Schema::UpgradeReport again = upgrade();
    EXPECT_FALSE(again.Changed()) << again.changes.join(u'\n').toStdString();
    EXPECT_EQ(layout(t.db()) + contents(t.db()), after);
}

TEST_F(EarlierDatabase, AFailingStatementLeavesTheDatabaseAsItWas)
{
    const QStringList before = layout(t.db()) + contents(t.db());
    // The table does not exist, so the statement fails on both database systems.
    const QString bad = QStringLiteral("CREATE INDEX ZQ_FAULT ON NO_SUCH_TABLE (X);");
    QStringList middle = SchemaTexts();
    // Half of the texts come before the failing one, so part of the work is already done when the
    // error arises. In the other case all of it is.
    middle.insert(middle.size() / 2, bad);
    struct Case {
        const char* name;
        QStringList texts;
    } cases[] = {{"halfway", middle}, {"after everything", SchemaTexts() << bad}};
    // Both cases use the same database, so the second one also starts from what the first has left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An upgrade that failed has to undo everything, changes to the layout included, and still
        // let the error reach the caller.
        EXPECT_THROW(upgrade(c.texts), std::runtime_error);
        EXPECT_EQ(layout(t.db()) + contents(t.db()), before);
    }
}

TEST_F(EarlierDatabase, ABackupTakenBeforeTheUpgradeRestoresIntoTheUpgradedDatabase)
{
    rememberEarlierColumns();
    const QStringList before = earlierRows();
    QTemporaryDir backups;
    const QString file = QDir(backups.path()).filePath(QStringLiteral("earlier"));
    // Written before the upgrade, so the backup knows neither the added tables nor the added
    // columns.
    ASSERT_TRUE(WriteBackupContainer(t.db(), file));
    upgrade();
    zq::Database& db = t.db();
    // Each of these changes leaves a different trace for the restore to deal with: a changed
    // value, a missing row, a filled column the backup does not know, and a row in a table the
    // backup does not hold.
    db.ExecRaw(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = '改过的名称'"));
    db.ExecRaw(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'B002'"));
    db.ExecRaw(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET EDIT_NAME = '管理员'"));
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TYPE_TABLE"), {{QStringLiteral("ROOM_TYPE_ID"), "001"}, {QStringLiteral("PRIOR_ID"), "G001"}});
    ASSERT_TRUE(RestoreBackupContainer(db, file));
    EXPECT_EQ(earlierRows(), before);
    // The restored rows take the place of the present ones, so the column missing from the backup
    // goes back to null instead of keeping 管理员.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE EDIT_NAME IS NOT NULL")).toInt(), 0);
    // A table the backup does not hold is left as it is.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TYPE_TABLE")).toInt(), 1);
}

// On the PostgreSQL run: the same fixture brought up to date on SQLite, with rows in the
// new tables, restores into the upgraded server database, and back.
TEST_F(EarlierDatabase, ABackupOfTheUpgradedDatabaseGoesFromSqliteToPostgresqlAndBack)
{
    if (!zqtest::UsePostgres()) GTEST_SKIP() << "needs the PostgreSQL test server";
    // Here t is the server database. The same upgrade is run on a SQLite copy of the fixture
    // below, so both sides have the present layout before rows are exchanged.
    upgrade();
    QTemporaryDir folder;
    ASSERT_TRUE(copyFixtureInto(folder.path()));
    zq::AliasConfig config;
    config.driver = QStringLiteral("SQLITE");
    config.path = folder.path();
    ASSERT_TRUE(zq::Installer::Upgrade(config, SchemaTexts()).Changed());
    zq::Database& lite = zq::Database::OpenWith(QStringLiteral("ZQUpgradedLite"), config);
    // Closes the connection even when an ASSERT leaves the test early. It is declared after the
    // folder and so is destroyed before it, which means the file is closed by the time the folder
    // is deleted.
    struct Closer {
        ~Closer() { zq::Database::Remove(QStringLiteral("ZQUpgradedLite")); }
    } closer;
    lite.ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) VALUES ('001', 'G001', '阳光小区', 1)"));
    // The values are ones that can suffer on the way: fractions, a negative number, a leap day,
    // empty columns, and a text with quotes. A doubled quote in SQL stands for one, so the stored
    // text is 深圳市'南山'区.
    lite.ExecRaw(QStringLiteral(
        "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, ROOM_BUILD_AREA, "
        "ROOM_INSIDE_AREA, ROOM_DATE_FIELD1, ROOM_TEXT_FIELD11, ROOM_NUMBER_FIELD1, CLIENT_PAY_SURPLUS, STATUS, CREATE_DATE) "
        "VALUES ('R240101120000', '001', 'A-101', '张三', '001001', '阳光小区', 85.37, 70.1, '2024-02-29', '深圳市''南山''区', "
        "1234567.89, -0.3, '未审核', '2024-01-01')"));
    lite.ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, STATUS_ORDER) "
                                "VALUES ('240101120000', '未审核', '初始状态', 'clRed', 1)"));
    lite.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_NOTE_TABLE (ROOM_RECORD_ID, ROOM_NOTE) VALUES ('R240101120000', :N)"),
              {{QStringLiteral("N"), QString(3000, QChar(0x8BF4))}});
    zq::Params blob;
    // The length of 5 is given because the bytes contain a zero; without it QByteArray would stop
    // there and keep only the first two.
    blob.ParamByName(QStringLiteral("B")).SetValue(zq::Value::blob(QByteArray("\x57\xAA\x00\x01\xFF", 5)));
    lite.Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES ('BX240101120000', :B)"), blob);
    lite.ExecRaw(QStringLiteral("INSERT INTO SYS_ROOM_DBGRID_TABLE VALUES ('A001', 'RoomForm', 'DBGrid', 'ROOM_ADD', 120, 3)"));
    lite.ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1, CREATE_NAME) VALUES ('住宅', '管理员')"));

    QTemporaryDir backups;
    const QString fromLite = QDir(backups.path()).filePath(QStringLiteral("lite"));
    ASSERT_TRUE(WriteBackupContainer(lite, fromLite));
    ASSERT_TRUE(RestoreBackupContainer(t.db(), fromLite));
    // Compared through contents(), because the two systems may differ in the case of names, the
    // order of rows and the spelling of numbers.
    EXPECT_EQ(contents(t.db()), contents(lite));

    // The server's rows are changed before the way back, so the comparison cannot succeed just
    // because the SQLite side kept its old ones.
    t.db().ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = 12.34, CLIENT_NAME = '李四'"));
    t.db().ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TEXT_FIELD1_TABLE"));
    const QString fromServer = QDir(backups.path()).filePath(QStringLiteral("server"));
    ASSERT_TRUE(WriteBackupContainer(t.db(), fromServer));
    ASSERT_TRUE(RestoreBackupContainer(lite, fromServer));
    EXPECT_EQ(contents(lite), contents(t.db()));
    // Checked against a fixed text as well, since two databases that agree could still both hold a
    // wrong number.
    EXPECT_EQ(zq::CanonicalDecimal(lite.SelectValue(QStringLiteral("SELECT CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE")).toString()),
              QStringLiteral("12.34"));
}

} // namespace
