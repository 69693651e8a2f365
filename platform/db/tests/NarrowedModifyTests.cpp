// A modify sends only the columns that changed, over the values as read: what another
// connection stored meanwhile in the other columns stays, a column both changed refuses the
// write with nothing written.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zq;

namespace {

// The columns that the update statements are built from. They repeat the CREATE TABLE in SetUp, so
// a column added there belongs here too.
const QStringList kColumns = {QStringLiteral("ID"),  QStringLiteral("K2"), QStringLiteral("NAME"),
                              QStringLiteral("QTY"), QStringLiteral("PRICE"), QStringLiteral("D"),
                              QStringLiteral("TS"),  QStringLiteral("STATUS"), QStringLiteral("EDIT_NAME")};

// Puts two connections on one database: ds reads and edits like a clerk at the screen, and other
// stores changes behind it between the reading and the writing.
class NarrowedModify : public ::testing::Test {
public:
    NarrowedModify() : other(t.openSecond()) {}

    void SetUp() override
    {
        // The key takes both ID and K2, and the two test rows share the ID, so a statement that
        // looked at ID alone would hit both. PRICE has two decimals, which is what the cases with
        // 1.5 and 1.50 play on.
        Schema::Apply(t.db(), {QStringLiteral(
            "CREATE TABLE T_LOST (ID VARCHAR(6) NOT NULL, K2 INTEGER NOT NULL, NAME VARCHAR(10), QTY INTEGER, "
            "PRICE NUMERIC(14,2), D DATE, TS TIMESTAMP, STATUS VARCHAR(10), EDIT_NAME VARCHAR(10), PRIMARY KEY (ID, K2));")});
        update = UpdateSql::ForTable(QStringLiteral("T_LOST"), kColumns, {QStringLiteral("ID"), QStringLiteral("K2")});
    }

    // Brings table and dataset back to the same start before a case. Row 1 has every column
    // filled; row 2 has null in NAME, D, TS and EDIT_NAME for the cases about nulls.
    void reset()
    {
        t.db().Exec(QStringLiteral("DELETE FROM T_LOST"));
        t.db().Exec(QStringLiteral("INSERT INTO T_LOST VALUES ('A1', 1, 'one', 1, 1.5, '2008-03-01', '2008-03-01 08:30:00', "
                                   "'未审核', '张三')"));
        t.db().Exec(QStringLiteral("INSERT INTO T_LOST VALUES ('A1', 2, NULL, 2, 2.67, NULL, NULL, '未审核', NULL)"));
        // A refused case leaves its change pending in ds, so the dataset is closed and opened anew
        // over the restored rows. Setting UpdateObject again also takes back an object that a test
        // put in its place.
        ds.Close();
        // The order makes the record number equal to K2, which the cases rely on when they pick a
        // row with SetRecNo, and leaves the dataset on row 1 after opening.
        ds.SetSQL(QStringLiteral("SELECT * FROM T_LOST ORDER BY ID, K2"));
        ds.CachedUpdates = true;
        ds.UpdateObject = &update;
        ds.StampColumns = {QStringLiteral("EDIT_NAME")};
        ds.Open();
    }

    // NAME|QTY|PRICE|D|STATUS|EDIT_NAME of the stored row, numbers by value.
    QString stored(const QString& id, int k2)
    {
        const ResultRows r = t.db().Select(
            QStringLiteral("SELECT NAME, QTY, PRICE, D, STATUS, EDIT_NAME FROM T_LOST WHERE ID = :ID AND K2 = :K2"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("K2"), k2}});
        // A missing row gets a text of its own, so a case can expect a deletion the same way it
        // expects values.
        if (r.isEmpty()) return QStringLiteral("(gone)");
        QStringList cells;
        for (int i = 0; i < 6; ++i) {
            const Value& v = r.rows.front()[i];
            // Column 2 is PRICE; going through a double makes 1.50 and 1.5 read alike. The others
            // are cut to ten characters, which is exactly a date such as 2008-03-01 and drops any
            // time behind it. Nulls come out as nothing between the bars.
            cells << (i == 2 && !v.isNull() ? QString::number(v.toString().toDouble()) : v.toString().left(10));
        }
        return cells.join(QLatin1Char('|'));
    }

    // Goes in as text, as if typed, so the field does the parsing: "2008-3-9" in a date field is
    // stored as 2008-03-09.
    void set(const char* field, const char* text) { ds.FieldByName(QString::fromLatin1(field)).SetAsString(QString::fromUtf8(text)); }

    // Declared before other because members are initialised in this order and other comes from t.
    // ds stands last and is destroyed first, while the database and the UpdateSql it points to
    // still exist.
    zqtest::TestDatabase t;
    Database& other;
    UpdateSql update;
    Dataset ds;
};

TEST_F(NarrowedModify, AnotherConnectionsChangeIsKeptAndAChangeOfTheSameColumnRefused)
{
    // id comes last with a default because only the case that edits the key finds its row under
    // another ID afterwards.
    struct Case {
        const char* name;
        int row;               // the row edited, by K2
        const char* meanwhile; // what the other connection stores after the row was read
        std::function<void(NarrowedModify&)> edit;
        bool refused;
        const char* after; // the stored row afterwards
        const char* id = "A1";
    };
    // The rule behind the cases: a column the edit changed passes if its stored value is still the
    // one read, or is already the new one. With NAME read as 'one' and edited to 'mine', a stored
    // 'one' or 'mine' passes and 'theirs' refuses the whole row, QTY included. Values are compared
    // by meaning, so a price typed as 1.50 over 1.5 is no edit, PRICE is not sent, and the 2
    // stored meanwhile stays.
    const Case cases[] = {
        {"another column changed meanwhile: both kept", 1, "UPDATE T_LOST SET QTY = 9 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); }, false, "mine|9|1.5|2008-03-01|未审核|张三"},
        {"the same column changed meanwhile: refused, nothing of the row written", 1,
         "UPDATE T_LOST SET NAME = 'theirs' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); f.set("QTY", "5"); }, true, "theirs|1|1.5|2008-03-01|未审核|张三"},
        {"the same change made meanwhile is no conflict", 1,
         "UPDATE T_LOST SET NAME = 'mine', QTY = 9 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); f.set("PRICE", "3.25"); }, false, "mine|9|3.25|2008-03-01|未审核|张三"},
        {"nothing changed meanwhile: saved", 1, nullptr,
         [](NarrowedModify& f) { f.set("NAME", "mine"); f.set("PRICE", "3.25"); }, false, "mine|1|3.25|2008-03-01|未审核|张三"},
        {"a column changed and changed back meanwhile counts as unchanged", 1,
         "UPDATE T_LOST SET NAME = 'x' WHERE ID = 'A1' AND K2 = 1; UPDATE T_LOST SET NAME = 'one' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); }, false, "mine|1|1.5|2008-03-01|未审核|张三"},
        {"a column the clerk changed and changed back is not sent", 1,
         "UPDATE T_LOST SET NAME = 'theirs' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "x"); f.set("NAME", "one"); f.set("QTY", "5"); }, false,
         "theirs|5|1.5|2008-03-01|未审核|张三"},
        {"a decimal stored again in another form is the same value", 1, "UPDATE T_LOST SET PRICE = 1.50 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("PRICE", "1.75"); }, false, "one|1|1.75|2008-03-01|未审核|张三"},
        {"a decimal changed meanwhile refuses a price change", 1, "UPDATE T_LOST SET PRICE = 2 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("PRICE", "1.75"); }, true, "one|1|2|2008-03-01|未审核|张三"},
        {"a price typed with trailing zeros is no change", 1, "UPDATE T_LOST SET PRICE = 2 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("PRICE", "1.50"); f.set("QTY", "5"); }, false, "one|5|2|2008-03-01|未审核|张三"},
        {"null and empty text are one", 2, "UPDATE T_LOST SET NAME = '' WHERE ID = 'A1' AND K2 = 2",
         [](NarrowedModify& f) { f.set("NAME", "mine"); }, false, "mine|2|2.67||未审核|"},
        {"a null changed meanwhile refuses", 2, "UPDATE T_LOST SET D = '2008-04-01' WHERE ID = 'A1' AND K2 = 2",
         [](NarrowedModify& f) { f.set("D", "2008-05-01"); }, true, "|2|2.67|2008-04-01|未审核|"},
        {"a date stored again is the same day", 1, "UPDATE T_LOST SET D = '2008-03-01' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("D", "2008-3-9"); }, false, "one|1|1.5|2008-03-09|未审核|张三"},
        {"a date changed meanwhile refuses", 1, "UPDATE T_LOST SET D = '2008-03-02' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("D", "2008-03-09"); }, true, "one|1|1.5|2008-03-02|未审核|张三"},
        {"a time stored again is the same moment", 1, "UPDATE T_LOST SET TS = '2008-03-01 08:30:00' WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("TS", "2008-03-01 09:00:00"); f.set("QTY", "4"); }, false, "one|4|1.5|2008-03-01|未审核|张三"},
        {"the stamp columns are written but never compared", 1,
         "UPDATE T_LOST SET EDIT_NAME = '李四', QTY = 7 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); f.set("EDIT_NAME", "王五"); }, false, "mine|7|1.5|2008-03-01|未审核|王五"},
        {"a key column edited moves the row, found by its old key", 1, "UPDATE T_LOST SET QTY = 9 WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("ID", "B1"); f.set("NAME", "moved"); }, false, "moved|9|1.5|2008-03-01|未审核|张三", "B1"},
        {"a row deleted meanwhile refuses", 1, "DELETE FROM T_LOST WHERE ID = 'A1' AND K2 = 1",
         [](NarrowedModify& f) { f.set("NAME", "mine"); }, true, "(gone)"},
        {"the other row of a composite key is not this one", 1, "UPDATE T_LOST SET NAME = 'theirs' WHERE ID = 'A1' AND K2 = 2",
         [](NarrowedModify& f) { f.set("NAME", "mine"); }, false, "mine|1|1.5|2008-03-01|未审核|张三"},
    };
    // Each case runs along both ways of writing, with the same outcome expected: Post and
    // ApplyUpdates through the cache, and WriteEdit straight from the open edit.
    for (const bool atOnce : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (atOnce ? " (written at once)" : " (cached)"));
            reset();
            ds.SetRecNo(c.row);
            ds.Edit();
            c.edit(*this);
            // Runs after the row was read and edited but before it is written, which is the gap
            // under test. A text with several statements is cut at "; " and sent one by one.
            if (c.meanwhile)
                for (const QString& sql : QString::fromUtf8(c.meanwhile).split(QStringLiteral("; "))) other.Exec(sql);
            if (atOnce) {
                if (c.refused) {
                    // The kind is checked as well, because a DbError for any other reason would
                    // also leave the row unwritten and look like a proper refusal.
                    try {
                        ds.WriteEdit(update);
                        ADD_FAILURE() << "written";
                    } catch (const DbError& e) {
                        EXPECT_EQ(e.kind(), DbErrorKind::RowChanged);
                    }
                } else {
                    EXPECT_TRUE(ds.WriteEdit(update));
                }
                // Ends the edit after a success as well as after a refusal. What counts is the
                // stored row, read separately below.
                ds.Cancel();
            } else {
                // Post only moves the edit into the cache; the comparison and the refusal come
                // with ApplyUpdates.
                ds.Post();
                if (c.refused) {
                    try {
                        ds.ApplyUpdates();
                        ADD_FAILURE() << "written";
                    } catch (const DbError& e) {
                        EXPECT_EQ(e.kind(), DbErrorKind::RowChanged);
                    }
                    EXPECT_TRUE(ds.UpdatesPending()) << "the change stays in the cache";
                } else {
                    ds.ApplyUpdates();
                }
            }
            EXPECT_EQ(stored(QString::fromLatin1(c.id), c.row), QString::fromUtf8(c.after));
            // When row 1 is edited, row 2 must stay as reset() made it, unless the other
            // connection wrote to it. That is read from the statement text itself: "K2 = 2" in it
            // means NAME is now 'theirs'.
            if (c.row == 1) {
                const bool touched = c.meanwhile && QByteArray(c.meanwhile).contains("K2 = 2");
                EXPECT_EQ(stored(QStringLiteral("A1"), 2), touched ? QStringLiteral("theirs|2|2.67||未审核|") : QStringLiteral("|2|2.67||未审核|"));
            }
        }
    }
}

TEST_F(NarrowedModify, ABatchWithOneChangedRowWritesNoneOfIt)
{
    reset();
    ds.First();
    ds.Edit();
    set("QTY", "10");
    ds.Post();
    ds.Next();
    ds.Edit();
    set("QTY", "20");
    ds.Post();
    // Row 2 was read with QTY 2 and edited to 20, so the 3 stored here fits neither and is
    // refused. Row 1 has no conflict of its own, yet its 10 must not stay: both rows belong to one
    // ApplyUpdates, and the stored QTY has to be 1 again.
    other.Exec(QStringLiteral("UPDATE T_LOST SET QTY = 3 WHERE ID = 'A1' AND K2 = 2"));
    EXPECT_THROW(ds.ApplyUpdates(), DbError);
    EXPECT_EQ(stored(QStringLiteral("A1"), 1), QStringLiteral("one|1|1.5|2008-03-01|未审核|张三"));
    EXPECT_EQ(stored(QStringLiteral("A1"), 2), QStringLiteral("|3|2.67||未审核|"));
}

TEST_F(NarrowedModify, AStatusComparedBesideTheChangedColumns)
{
    reset();
    ds.Edit();
    set("NAME", "mine");
    other.Exec(QStringLiteral("UPDATE T_LOST SET STATUS = '已审核' WHERE ID = 'A1' AND K2 = 1"));
    // STATUS was not edited and would not be compared by itself. Naming it adds it to the check:
    // read as 未审核, now stored as 已审核, it stops the change of NAME.
    EXPECT_THROW(ds.WriteEdit(update, {QStringLiteral("STATUS")}), DbError);
    EXPECT_EQ(stored(QStringLiteral("A1"), 1), QStringLiteral("one|1|1.5|2008-03-01|已审核|张三"));

    // A status change compares only its status: the verifier it writes is its own.
    reset();
    ds.Edit();
    set("STATUS", "已审核");
    set("EDIT_NAME", "王五");
    other.Exec(QStringLiteral("UPDATE T_LOST SET EDIT_NAME = '李四', NAME = 'theirs' WHERE ID = 'A1' AND K2 = 1"));
    // STATUS still has the value that was read, so the write goes through although two other
    // columns moved. NAME was not edited and keeps 'theirs'; EDIT_NAME was, so 王五 replaces 李四.
    EXPECT_TRUE(ds.WriteEdit(update, {QStringLiteral("STATUS")}, {}, false));
    EXPECT_EQ(stored(QStringLiteral("A1"), 1), QStringLiteral("theirs|1|1.5|2008-03-01|已审核|王五"));
}

TEST_F(NarrowedModify, AModifyTextOfAnotherFormRunsAsItStands)
{
    // A text is plain when each column in SET takes the parameter of its own name and a WHERE
    // follows; line breaks and the hand that wrote it make no difference. The last three cases
    // each break one part of that.
    struct Case {
        const char* name;
        QStringList modify;
        bool plain;
    } cases[] = {
        {"the standard texts", UpdateSql::ForTable(QStringLiteral("T_LOST"), kColumns, {QStringLiteral("ID")}).ModifySQL, true},
        {"a hand-written text of the same form", {QStringLiteral("UPDATE T_LOST"), QStringLiteral("SET"), QStringLiteral("  NAME = :NAME,"),
                                                  QStringLiteral("  QTY = :QTY"), QStringLiteral("WHERE"), QStringLiteral("  ID = :OLD_ID")},
         true},
        {"an expression", {QStringLiteral("update T_LOST set NAME = :NAME, QTY = QTY + 1 where ID = :OLD_ID")}, false},
        {"a column from another parameter", {QStringLiteral("update T_LOST set NAME = :QTY where ID = :OLD_ID")}, false},
        {"no condition", {QStringLiteral("update T_LOST set NAME = :NAME")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateSql u;
        u.ModifySQL = c.modify;
        EXPECT_EQ(u.Shape().plain, c.plain);
    }
    reset();
    // QTY + 1 keeps this text from being plain, so it runs whole: NAME is written with its
    // unchanged 'one' and QTY goes from 1 to 2. PRICE is edited but has no place in the text, so
    // 1.5 stays.
    UpdateSql counted;
    counted.ModifySQL = {QStringLiteral("update T_LOST set NAME = :NAME, QTY = QTY + 1 where ID = :OLD_ID and K2 = :OLD_K2")};
    // Has to come after reset(), which points the dataset back at the standard update object.
    ds.UpdateObject = &counted;
    ds.Edit();
    set("PRICE", "9"); // not in the text: not written
    ds.Post();
    ds.ApplyUpdates();
    EXPECT_EQ(stored(QStringLiteral("A1"), 1), QStringLiteral("one|2|1.5|2008-03-01|未审核|张三"));
}

} // namespace
