/*
 * Checks an editable row set over T_ITEM: typed fields, edits, cached changes and their
 * application, navigation, and the item model that mirrors it. The fixture opens ds with cached
 * updates, so posts and deletions change the rows in memory while the table waits for
 * ApplyUpdates; stored() reads the table past the cache to show the difference. A row must be
 * posted before it can be applied, and a failed apply must leave table and cache as they were.
 * Models and links are told of changes as they happen, except for the dropping of columns, which
 * waits for the event loop.
 */
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zq;

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Schema::Apply(t.db(), {QStringLiteral(
            "CREATE TABLE T_ITEM (ID VARCHAR(6) NOT NULL, NAME VARCHAR(10), QTY INTEGER, PRICE NUMERIC(14,2), D DATE, PRIMARY KEY (ID));"
            "INSERT INTO T_ITEM VALUES ('A1', 'one', 1, 1.5, '2008-03-01');"
            "INSERT INTO T_ITEM VALUES ('A2', 'two', 2, 2.67, NULL);"
            "INSERT INTO T_ITEM VALUES ('A3', 'three', 3, 0.1, NULL);")});
        // Takes the table, the columns to write and the key columns. The key finds the row again
        // when an update or a deletion is sent.
        update = UpdateSql::ForTable(QStringLiteral("T_ITEM"),
                                     {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY"), QStringLiteral("PRICE"), QStringLiteral("D")},
                                     {QStringLiteral("ID")});
        ds.SetSQL(QStringLiteral("SELECT  *  FROM  T_ITEM ORDER BY ID"));
        // With this set before Open, posted rows and deletions collect in memory. The update
        // object holds the statements that ApplyUpdates sends later.
        ds.CachedUpdates = true;
        ds.UpdateObject = &update;
        ds.Open();
    }

    // Reads through the database and not through ds, so it shows what was really written. A row
    // without a name reads as its key and an equals sign, as in "A4=".
    QStringList stored()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT ID, NAME FROM T_ITEM ORDER BY ID")).rows)
            out << r[0].toString() + QLatin1Char('=') + r[1].toString();
        return out;
    }

    // The order matters: members are destroyed from the last to the first, so ds goes before the
    // update object it points to, and both go before the database.
    zqtest::TestDatabase t;
    UpdateSql update;
    Dataset ds;
};

TEST_F(DatasetTest, FieldsAndTypedText)
{
    ASSERT_EQ(ds.FieldCount(), 5);
    // Field names are found in any letter case; a text column's size is its declared width.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("name")).Size(), 10);
    // A decimal's declared digits and scale, on either backend.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PRICE")).Size(), 14);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PRICE")).Scale(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("QTY")).DataType(), FieldType::Integer);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PRICE")).AsString(), QStringLiteral("1.5"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("2008-03-01"));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PRICE")).AsString(), QStringLiteral("2.67"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("D")).IsNull());
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NOPE")), DbError);

    ds.Edit();
    // A date without leading zeros is taken and stored in the full form. Month 13 is refused, and
    // "12a" is refused as a whole, not cut to 12.
    ds.FieldByName(QStringLiteral("D")).SetAsString(QStringLiteral("2008-3-1"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("2008-03-01"));
    EXPECT_THROW(ds.FieldByName(QStringLiteral("D")).SetAsString(QStringLiteral("2008-13-1")), ConvertError);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("QTY")).SetAsString(QStringLiteral("12a")), ConvertError);
    ds.Cancel();

    // Display order is field order; storage stays.
    ds.FieldByName(QStringLiteral("PRICE")).SetIndex(0);
    EXPECT_EQ(ds.FieldAt(0).FieldName(), QStringLiteral("PRICE"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PRICE")).Index(), 0);
}

// A text a field cannot take is refused in the clerk's language, naming the value; the
// input it came from names itself in the same message, the field keeping its value.
TEST_F(DatasetTest, ConversionErrorsSayInChineseWhatWasRefused)
{
    // One refused text with the kind of error and both messages expected. The blanks around " 1 "
    // are missing from the message, so the text is trimmed before it is quoted.
    struct Case {
        const char* name;
        const char* field;
        const char* text;
        ConvertError::Kind kind;
        const char* message;
        const char* withCaption;
    } const cases[] = {
        {"a date", "D", "2008-13-1", ConvertError::Kind::Date, "输入的值\"2008-13-1\"不是有效的日期",
         "交费期限的值\"2008-13-1\"不是有效的日期"},
        {"one digit for a date", "D", " 1 ", ConvertError::Kind::Date, "输入的值\"1\"不是有效的日期",
         "交费期限的值\"1\"不是有效的日期"},
        {"an integer", "QTY", "12a", ConvertError::Kind::Integer, "输入的值\"12a\"不是有效的整数",
         "交费期限的值\"12a\"不是有效的整数"},
        {"a number", "PRICE", "1.2.3", ConvertError::Kind::Number, "输入的值\"1.2.3\"不是有效的数字",
         "交费期限的值\"1.2.3\"不是有效的数字"},
    };
    ds.Edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field& f = ds.FieldByName(QString::fromLatin1(c.field));
        // Kept for the check after the refusal: a text that cannot be converted must leave the
        // field as it was, even in the middle of an edit.
        const QString before = f.AsString();
        try {
            f.SetAsString(QString::fromUtf8(c.text));
            ADD_FAILURE() << "taken";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
            // WithCaption gives an error whose message opens with the input's caption in place of
            // the general words; the refused text stays quoted in it.
            EXPECT_EQ(QString::fromUtf8(e.WithCaption(QStringLiteral("交费期限")).what()), QString::fromUtf8(c.withCaption));
        }
        EXPECT_EQ(f.AsString(), before);
    }
    ds.Cancel();
    Params p;
    // A query parameter refuses a bad date by the same rule as a field, so a bare "1" does not
    // reach the database.
    EXPECT_THROW(p.ParamByName(QStringLiteral("D")).SetAsDateText(QStringLiteral("1")), ConvertError);
    try {
        p.ParamByName(QStringLiteral("D")).SetAsDateText(QStringLiteral("2008-02-30"));
    } catch (const ConvertError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("输入的值\"2008-02-30\"不是有效的日期"));
    }
    // A conversion error of another sort keeps its message whatever input it is told of.
    const ConvertError nul(QStringLiteral("输入的数据中含有无效的字符(NUL),不能保存或查找"));
    EXPECT_EQ(QString::fromUtf8(nul.WithCaption(QStringLiteral("备注")).what()), QString::fromUtf8(nul.what()));
}

// Runs short scripts on a freshly opened dataset and compares the row count, the first name and
// the table itself. The table must look the same after each script, because even a posted edit
// stays in the cache.
TEST_F(DatasetTest, StateTable)
{
    struct Case {
        const char* name;
        std::function<void(Dataset&)> act;
        int rows;
        const char* firstName;
    };
    const Case cases[] = {
        {"append then cancel removes the row", [](Dataset& d) { d.Append(); d.FieldByName("ID").SetAsString("Z9"); d.Cancel(); }, 3, "one"},
        {"edit then cancel restores", [](Dataset& d) { d.Edit(); d.FieldByName("NAME").SetAsString("x"); d.Cancel(); }, 3, "one"},
        {"abort in BeforeEdit leaves browse", [](Dataset& d) {
             // The hooks stay on the shared dataset across Close and Open. Each script therefore
             // clears its own at the end, or the next Edit, Delete or Append would be aborted too.
             d.BeforeEdit = [](Dataset&) { Abort(); };
             try { d.Edit(); } catch (const EAbort&) {}
             EXPECT_EQ(d.State(), DatasetState::Browse);
             d.BeforeEdit = nullptr;
         }, 3, "one"},
        {"abort in BeforeDelete keeps the row", [](Dataset& d) {
             d.BeforeDelete = [](Dataset&) { Abort(); };
             try { d.Delete(); } catch (const EAbort&) {}
             d.BeforeDelete = nullptr;
         }, 3, "one"},
        {"abort in BeforeInsert adds nothing", [](Dataset& d) {
             d.BeforeInsert = [](Dataset&) { Abort(); };
             try { d.Append(); } catch (const EAbort&) {}
             EXPECT_EQ(d.State(), DatasetState::Browse);
             d.BeforeInsert = nullptr;
         }, 3, "one"},
        {"post keeps the edit", [](Dataset& d) { d.Edit(); d.FieldByName("NAME").SetAsString("uno"); d.Post(); }, 3, "uno"},
        {"navigation posts a modified edit", [](Dataset& d) { d.Edit(); d.FieldByName("NAME").SetAsString("eins"); d.Next(); d.First(); }, 3, "eins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening reads the rows again and puts the cursor on A1, the row the scripts edit.
        ds.Close();
        ds.Open();
        c.act(ds);
        EXPECT_EQ(ds.RecordCount(), c.rows);
        // Appending, cancelling or moving may leave the cursor elsewhere, while the expected name
        // belongs to the first row.
        ds.First();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QString::fromUtf8(c.firstName));
        EXPECT_EQ(stored(), (QStringList{"A1=one", "A2=two", "A3=three"})) << "nothing reaches the table before ApplyUpdates";
        // Drops the edit a script has posted, so that it is not carried into the next case.
        ds.CancelUpdates();
    }
}

// One change of each sort is queued: A1 becomes B1 with a new name, A3 is deleted and C1 is added.
// The name with an apostrophe also shows that values do not break the statement they travel in.
TEST_F(DatasetTest, ApplyUpdatesSendsEachChangeOnceWithOldKey)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("B1")); // key change: found by :OLD_ID
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("it's"));
    ds.Post();
    ds.Last();
    ds.Delete();
    ds.Append();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("C1"));
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("new"));
    ds.Post();
    EXPECT_TRUE(ds.UpdatesPending());
    ds.ApplyUpdates();
    EXPECT_FALSE(ds.UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"A2=two", "B1=it's", "C1=new"}));
    ds.ApplyUpdates(); // nothing left to send: no duplicate insert
    EXPECT_EQ(stored(), (QStringList{"A2=two", "B1=it's", "C1=new"}));
}

// The update of A1 would succeed by itself, but the insert after it repeats the key A2. The apply
// must work as a unit: A1 still reads "one" in the table afterwards, and both changes remain
// pending for another attempt.
TEST_F(DatasetTest, FailingApplyKeepsTableAndCache)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("first"));
    ds.Post();
    ds.Append();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("A2")); // duplicate key
    ds.Post();
    int errors = 0;
    DbErrorKind kind = DbErrorKind::Other;
    // The handler is called for the insert alone. Choosing Fail makes ApplyUpdates throw the error
    // on to the caller.
    ds.OnUpdateError = [&](Dataset&, const DbError& e, UpdateKind k, UpdateAction& action) {
        ++errors;
        kind = e.kind();
        EXPECT_EQ(k, UpdateKind::Insert);
        action = UpdateAction::Fail;
    };
    EXPECT_THROW(ds.ApplyUpdates(), DbError);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(kind, DbErrorKind::KeyViolation);
    EXPECT_EQ(stored(), (QStringList{"A1=one", "A2=two", "A3=three"}));
    EXPECT_TRUE(ds.UpdatesPending());

    // Mend the row and apply again: both changes go through exactly once.
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("A4"));
    ds.Post();
    ds.ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"A1=first", "A2=two", "A3=three", "A4="}));
}

// The caller may write a change itself and then tell the dataset so. MarkApplied speaks for the
// current row and so has to come before the cursor moves on; MarkLastDeletionApplied speaks for a
// row that is no longer there to stand on.
TEST_F(DatasetTest, ChangeMarkedWrittenIsNotSentAgain)
{
    ds.Append();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("D1"));
    ds.Post();
    // Written by a statement of its own, as the query component does.
    t.db().Exec(QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (:ID)"), {{QStringLiteral("ID"), QStringLiteral("D1")}});
    ds.MarkApplied();
    ds.First();
    ds.Delete();
    t.db().Exec(QStringLiteral("DELETE FROM T_ITEM WHERE ID = 'A1'"));
    ds.MarkLastDeletionApplied();
    EXPECT_FALSE(ds.UpdatesPending());
    ds.ApplyUpdates(); // would fail with a duplicate key if the insert were sent
    EXPECT_EQ(stored(), (QStringList{"A2=two", "A3=three", "D1="}));
}

TEST_F(DatasetTest, WithoutCacheChangesGoStraightToTheTable)
{
    // CachedUpdates is not set on this dataset, so Post and Delete write at once and stored() sees
    // the result without an ApplyUpdates.
    Dataset live;
    live.SetSQL(QStringLiteral("SELECT * FROM T_ITEM ORDER BY ID"));
    live.UpdateObject = &update;
    live.Open();
    live.Edit();
    live.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("a'%_\\"));
    live.Post();
    EXPECT_EQ(stored().first(), QStringLiteral("A1=a'%_\\"));
    live.Append();
    // The key A1 exists already, so the insert fails in the database. The dataset stays in Insert
    // with the typed values, and the user can correct the key or cancel.
    live.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("A1"));
    EXPECT_THROW(live.Post(), DbError);
    EXPECT_EQ(live.State(), DatasetState::Insert) << "a failed write keeps the edit";
    live.Cancel();
    live.First();
    live.Delete();
    EXPECT_EQ(stored(), (QStringList{"A2=two", "A3=three"}));
}

// The bookmark is taken on A2. A row is then inserted before it and the last one deleted, so A2
// moves from the second place to the third; the bookmark must follow the row and not the position.
TEST_F(DatasetTest, BookmarksLocateAndNavigation)
{
    ds.Next();
    const Bookmark b = ds.GetBookmark();
    ds.First();
    ds.Insert();
    ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("A0"));
    ds.Post();
    ds.Last();
    ds.Delete();
    ASSERT_TRUE(ds.BookmarkValid(b));
    ds.GotoBookmark(b);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("A2"));
    // With both options on, "ON" finds "one": the case is ignored and the beginning of the value
    // is enough.
    EXPECT_TRUE(ds.Locate(QStringLiteral("NAME"), {Value("ON")}, {true, true}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("A1"));
    // Several fields must match in one row. A1 exists and so does the name "two", but the name
    // belongs to A2.
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID;NAME"), {Value("A1"), Value("two")}));

    int seen = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++seen;
    EXPECT_EQ(seen, ds.RecordCount());
    // Running past the end leaves the cursor on the last row, so the record number equals the
    // count and goes no further.
    EXPECT_EQ(ds.RecNo(), ds.RecordCount());
}

// Two models share one dataset, so a change must reach both: one is watched for resets, the other
// for inserted rows.
TEST_F(DatasetTest, ModelFollowsWithOneResetPerEnable)
{
    DatasetModel a(ds), b(ds);
    QSignalSpy resets(&a, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&b, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(a.rowCount(), 3);
    EXPECT_EQ(a.columnCount(), 5);
    ds.Append();
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(a.rowCount(), 4);
    ds.Cancel();
    EXPECT_EQ(b.rowCount(), 3);

    // The calls nest, and two disables need two enables. The five appended rows reach the model as
    // a single reset at the outermost enable, after which it counts 3 + 5 = 8.
    ds.DisableControls();
    ds.DisableControls();
    for (int i = 0; i < 5; ++i) { ds.Append(); ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("N%1").arg(i)); ds.Post(); }
    ds.EnableControls();
    EXPECT_EQ(resets.count(), 0);
    ds.EnableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(a.rowCount(), 8);
    EXPECT_EQ(a.data(a.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("one"));
}

// A sum or difference of decimal amounts reads as the decimals it stands for on screen and
// as text, whichever binary double SQLite's SUM() of REAL cells or a DOUBLE PRECISION
// expression makes of it; PostgreSQL sums NUMERIC exactly and must read the same. The
// whole amounts come first, so that SQLite's first sum is an integer.
TEST_F(DatasetTest, AComputedNumberReadsAsTheDecimalsItStandsFor)
{
    // In binary doubles, group E adds up to about 5.6e-17 and must read "0". Group C comes to
    // 0.30000000000000004 and must read "0.3".
    Schema::Apply(t.db(), {QStringLiteral(
        "CREATE TABLE T_AMOUNT (G VARCHAR(4), AMOUNT NUMERIC(20,8));"
        "INSERT INTO T_AMOUNT VALUES ('A', 100);"
        "INSERT INTO T_AMOUNT VALUES ('A', 50);"
        "INSERT INTO T_AMOUNT VALUES ('B', 233.3);"
        "INSERT INTO T_AMOUNT VALUES ('B', 320.6);"
        "INSERT INTO T_AMOUNT VALUES ('C', 0.1);"
        "INSERT INTO T_AMOUNT VALUES ('C', 0.2);"
        "INSERT INTO T_AMOUNT VALUES ('D', 1.1);"
        "INSERT INTO T_AMOUNT VALUES ('D', 2.2);"
        "INSERT INTO T_AMOUNT VALUES ('D', 3.3);"
        "INSERT INTO T_AMOUNT VALUES ('E', 0.1);"
        "INSERT INTO T_AMOUNT VALUES ('E', 0.2);"
        "INSERT INTO T_AMOUNT VALUES ('E', -0.3);")});
    Dataset sums;
    sums.SetSQL(QStringLiteral("SELECT G, SUM(AMOUNT) AS S, SUM(AMOUNT) - 0.3 AS LESS, "
                               "CAST(SUM(AMOUNT) AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION) AS MORE "
                               "FROM T_AMOUNT GROUP BY G ORDER BY G"));
    sums.Open();
    DatasetModel model(sums);
    struct Case {
        const char* name;
        const char* sum;
        const char* less;
        const char* more;
    } const cases[] = {
        {"whole amounts", "150", "149.7", "150.2"},
        {"233.3 + 320.6", "553.9", "553.6", "554.1"},
        {"0.1 + 0.2", "0.3", "0", "0.5"},
        {"1.1 + 2.2 + 3.3", "6.6", "6.3", "6.8"},
        {"a residue", "0", "-0.3", "0.2"},
    };
    // The cases are taken by row number, in the order of the groups A to E. The count is asserted
    // first so that the index cannot run past the list.
    ASSERT_EQ(sums.RecordCount(), int(std::size(cases)));
    for (int row = 0; row < sums.RecordCount(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        // SetRecNo counts from 1, while CellText and the model count rows from 0.
        sums.SetRecNo(row + 1);
        const char* const expected[] = {c.sum, c.less, c.more};
        // Column 0 is the group letter, so the figures begin at 1 and the expected text sits one
        // place lower.
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(column);
            const Field& f = sums.FieldAt(column);
            // The first group sums to the whole number 150. A type taken from that value would
            // make the column an integer one and spoil the fractions below.
            EXPECT_NE(f.DataType(), FieldType::Integer) << "a column of decimals";
            EXPECT_EQ(f.AsString(), QString::fromLatin1(expected[column - 1]));
            EXPECT_EQ(sums.CellText(row, f), QString::fromLatin1(expected[column - 1]));
            EXPECT_EQ(model.data(model.index(row, column), Qt::DisplayRole).toString(),
                      QString::fromLatin1(expected[column - 1]));
        }
    }
}

// A reopen (close, a new statement, open) keeps the model's columns, so that a header over
// it keeps its sections; a close that stays closed has no columns once the event loop runs.
TEST_F(DatasetTest, AReopenKeepsTheModelsColumnsAndACloseDropsThemLater)
{
    // The model is created while ds is open and so starts with five columns. Closing empties the
    // rows at once but queues the dropping of the columns; that queued call has to look at the
    // dataset again when it runs, since a reopen may have come first.
    DatasetModel m(ds);
    QSignalSpy removed(&m, &QAbstractItemModel::columnsRemoved);
    ds.Close();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("NAME"));
    // The column is still shown, but there is no field behind it to read or sort by.
    EXPECT_EQ(m.fieldNoOfColumn(1), -1) << "no field while closed";
    ds.SetSQL(QStringLiteral("SELECT ID, NAME, QTY, PRICE, D FROM T_ITEM WHERE ID <> 'A2'"));
    ds.Open();
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("three"));
    // Runs the drop queued by the earlier close. The dataset is open again, so the columns must
    // survive it.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.columnCount(), 5) << "open again: the queued drop leaves the columns";

    // Other fields at the reopen: the model shows them.
    ds.Close();
    ds.SetSQL(QStringLiteral("SELECT NAME, QTY FROM T_ITEM"));
    ds.Open();
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("NAME"));

    // Closed and left closed.
    ds.Close();
    EXPECT_EQ(m.columnCount(), 2);
    // This time nothing was reopened, so the queued drop takes effect: two columns before the
    // event loop runs, none after.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.columnCount(), 0);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(removed.count(), 0) << "columns change through resets only";
}

} // namespace

namespace {

// A2 is edited, posted and then deleted. Reverting must bring the row back to its second place
// with the posted name and its pending update, not with the name last read from the table.
TEST_F(DatasetTest, RevertedDeletionComesBackWithItsEdit)
{
    ds.Next();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("edited"));
    ds.Post();
    ds.Delete();
    ASSERT_EQ(ds.RecordCount(), 2);
    ASSERT_TRUE(ds.RevertLastDeletion());
    // The deletion has been taken back, so there is nothing left to revert; the answer is false
    // and no second copy of the row appears.
    EXPECT_FALSE(ds.RevertLastDeletion());
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("edited"));
    ds.ApplyUpdates(); // the edit is still pending, the delete is gone
    EXPECT_EQ(stored(), (QStringList{"A1=one", "A2=edited", "A3=three"}));
}

// A view that moves its current row off a row about to go, as Qt's item views do, and
// with it the dataset's.
class MovingView : public DataLink {
public:
    void DataChanged(Dataset& d, DataChange change, int row) override
    {
        // The row is still counted when this notice comes. The view steps to the next row, or back
        // from the last one, and so moves the dataset's cursor while the removal is under way.
        if (change != DataChange::RowAboutToRemove) return;
        if (row + 1 < d.RecordCount()) d.Next();
        else d.Prior();
    }
};

// A removal that looked up the current row after telling its views would take the neighbour
// instead. Deleting A1 with the view stepping to A2 must still leave A2 and A3, and cancelling a
// new row must remove that row and not A3.
TEST_F(DatasetTest, TheRowRemovedIsTheOneDeletedOrCancelledWhateverAViewDoes)
{
    struct Case {
        const char* name;
        int row; // 0-based, -1 a row appended and cancelled
        QStringList left;
        QString current;
    } cases[] = {
        {"first row deleted", 0, {"A2", "A3"}, "A2"},
        {"last row deleted", 2, {"A1", "A2"}, "A2"},
        {"new row cancelled", -1, {"A1", "A2", "A3"}, "A3"},
    };
    MovingView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds.Close();
        ds.Open();
        // Linked after the reopening, so the view is in place for the removal under test.
        ds.AddLink(&view);
        if (c.row >= 0) {
            ds.SetRecNo(c.row + 1);
            ds.Delete();
        } else {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("N1"));
            ds.Cancel();
        }
        // The dataset belongs to the fixture and outlives the local view, so the link must be
        // undone before the test ends.
        ds.RemoveLink(&view);
        QStringList ids;
        // CellText reads a row by its number without moving the cursor, which leaves the current
        // row to be checked afterwards.
        for (int r = 0; r < ds.RecordCount(); ++r) ids << ds.CellText(r, ds.FieldByName(QStringLiteral("ID")));
        EXPECT_EQ(ids, c.left);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(), c.current);
    }
}

} // namespace
