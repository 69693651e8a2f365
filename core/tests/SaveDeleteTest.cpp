/*
 * Exercises how a query saves and deletes its current row when the row, its number or its detail
 * rows are in dispute. A test stores rows, opens the query, edits, appends or picks a row, lets a
 * second connection act as another workstation where needed, and then calls SaveRecord or
 * DeleteRecord. It then compares the messages shown, the Saved flag, the state of the dataset and
 * what the tables hold. The order counts: the other workstation has to write after the query has
 * read the row and before the save or delete. DetailDeleteTest adds a second table whose rows must
 * go with their document or not at all.
 */
#include "core/tests/QueryFixture.h"

namespace {

const QString kGone = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");

class SaveDeleteTest : public QueryFixture {
protected:
    void setName(const QString& name) { q.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(name); }

    // DOC_ID numbered "C" with 4 digits and checked unique; the numbering ignores rows
    // named 'X', so that such a row can collide with a regenerated number too.
    void numberedAndUnique()
    {
        // Kind T fills the record identifier from the query's clock: 2008-03-01 14:05:09 gives
        // 080301140509, the key TakenNumberIsRegeneratedOnceThenRefused looks the row up by.
        TInsertData rid;
        rid.FieldName = QStringLiteral("DOC_RECORD_ID");
        rid.Kind = QStringLiteral("T");
        TInsertData id;
        id.FieldName = QStringLiteral("DOC_ID");
        id.Caption = QStringLiteral("单据编号");
        id.Kind = QStringLiteral("C");
        id.Length = 4;
        // The test for NULL is needed because in SQL a comparison with NULL is not true: without
        // it, rows that have no name would drop out of the numbering.
        id.Condition = QStringLiteral("(DOC_NAME IS NULL OR DOC_NAME <> :HIDDEN)");
        id.ConditionParams.ParamByName(QStringLiteral("HIDDEN")).SetAsString(QStringLiteral("X"));
        q.SetInsertData(MakeRules<TInsertData>({rid, id}));
        TCheckData unique;
        unique.FieldName = QStringLiteral("DOC_ID");
        // The statement stops at WHERE because the comparison comes from Fields, which pairs a
        // field of the query with the column it is looked up in.
        unique.Sql = QStringLiteral("SELECT DOC_ID FROM ZQ_DOC_TABLE WHERE ");
        unique.Fields[0] = {QStringLiteral("DOC_ID"), QStringLiteral("DOC_ID"), {}, {}, QStringLiteral("C")};
        // Turns the check round: here a row that is found is the fault, where otherwise a missing
        // row is.
        unique.Unique = true;
        unique.Message = QStringLiteral("单据编号重复");
        q.SetCheckData(MakeRules<TCheckData>({unique}));
    }
};

// The save does not throw. It shows the message and leaves the row in edit, so what the clerk
// typed is not lost.
TEST_F(SaveDeleteTest, EditOfARowDeletedElsewhereIsReportedAndStaysInEdit)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    q.OpenWithHooks();
    q.EditRecord();
    setName(QStringLiteral("new"));
    zq::Database& other = t.openSecond();
    // The row has to vanish after EditRecord, while the query still holds it.
    other.Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
    zqtest::ScopedResponder answers;
    q.SaveRecord();
    EXPECT_EQ(answers.texts(), QStringList{kGone});
    EXPECT_FALSE(q.Saved);
    EXPECT_EQ(q.State(), zq::DatasetState::Edit);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 0); // never re-created
}

// An edit writes only what the clerk changed: another workstation's change of another
// column stays, a change of the same column refuses the save with nothing written, and
// the edit stamps are written but never compared.
TEST_F(SaveDeleteTest, AnEditKeepsAnotherWorkstationsChangeAndIsRefusedOverTheSameColumn)
{
    const QString changed = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    struct Case {
        const char* name;
        const char* meanwhile; // stored by the other workstation after the row was read
        // When true, the save shows the message, stays in edit and writes nothing, the stamp
        // included.
        bool refused;
        const char* name_;     // DOC_NAME stored afterwards
        const char* id;        // DOC_ID stored afterwards
    } cases[] = {
        {"another column changed meanwhile", "UPDATE ZQ_DOC_TABLE SET DOC_ID = '9', CREATE_NAME = '李四'", false, "mine", "9"},
        {"the same column changed meanwhile", "UPDATE ZQ_DOC_TABLE SET DOC_NAME = 'theirs', DOC_ID = '9'", true, "theirs", "9"},
        {"nothing changed meanwhile", nullptr, false, "mine", "1"},
    };
    // Stamps CREATE_NAME at each save. In the first case the other workstation has set that very
    // column to 李四; the save still goes through and 张三 stands, since a stamp is not compared with
    // what was read.
    TEditData stamp;
    stamp.FieldName = QStringLiteral("CREATE_NAME");
    stamp.Value = QStringLiteral("张三");
    q.SetEditData(MakeRules<TEditData>({stamp}));
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stored row and reads it afresh, so a change made in the
        // case before is not taken for one made meanwhile.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("R1"), QStringLiteral("1"), {}, QStringLiteral("stored"));
        q.CloseQuery();
        q.OpenWithHooks();
        q.EditRecord();
        setName(QStringLiteral("mine"));
        // Runs between the reading of the row and the save, the only time at which the two
        // workstations can collide.
        if (c.meanwhile) other.Exec(QString::fromUtf8(c.meanwhile));
        zqtest::ScopedResponder answers;
        q.SaveRecord();
        EXPECT_EQ(q.Saved, !c.refused);
        EXPECT_EQ(answers.texts(), c.refused ? QStringList{changed} : QStringList{});
        EXPECT_EQ(q.State(), c.refused ? zq::DatasetState::Edit : zq::DatasetState::Browse);
        EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QString::fromUtf8(c.name_));
        // In the first case the 9 of the other workstation survives: the save must not send back
        // the DOC_ID of 1 that the query read earlier.
        EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("R1")), QString::fromUtf8(c.id));
        EXPECT_EQ(stored(QStringLiteral("CREATE_NAME"), QStringLiteral("R1")), c.refused ? QString() : QStringLiteral("张三"));
        // A refused save leaves the query in edit, which has to end before the next case closes
        // and reopens it.
        if (q.Editing()) q.CancelRecord();
    }
}

TEST_F(SaveDeleteTest, RowPutIntoEditByItsInputIsSavedUnderItsOwnKey)
{
    // A bound input that is never read-only (a lookup box) puts the row into editing
    // itself, without EditRecord: the save must still find the row by its own key, not by
    // the key of the row edited before.
    addDoc(QStringLiteral("R1"), QStringLiteral("1"), {}, QStringLiteral("one"));
    addDoc(QStringLiteral("R2"), QStringLiteral("2"), {}, QStringLiteral("two"));
    // The order makes R1 the first row and R2 the next, which the moves below rely on.
    q.SetSQL(QStringLiteral("SELECT * FROM ZQ_DOC_TABLE ORDER BY DOC_RECORD_ID"));
    q.OpenWithHooks();
    // Editing and cancelling R1 leaves its key as the one last edited. If the save used that key,
    // the name meant for R2 would land in R1.
    q.EditRecord();
    q.CancelRecord();
    q.Next();
    // The dataset's plain Edit, not EditRecord, just as a bound input would start it.
    q.Edit();
    setName(QStringLiteral("picked"));
    zqtest::ScopedResponder answers;
    q.SaveRecord();
    EXPECT_TRUE(q.Saved);
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("one"));
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R2")), QStringLiteral("picked"));
    EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("R2")), QStringLiteral("2"));
    EXPECT_TRUE(answers.texts().isEmpty());
}

// SaveRecord writes the row with a statement of its own, while the dataset also keeps cached
// updates. The cache must then count the row as done, or a later ApplyUpdates would write it a
// second time.
TEST_F(SaveDeleteTest, RowWrittenByStatementIsNotSentAgain)
{
    struct Case {
        const char* name;
        bool insert;
    };
    for (const Case& c : {Case{"edit", false}, Case{"insert", true}}) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        if (!c.insert) addDoc(QStringLiteral("R1"), QStringLiteral("1"));
        q.CloseQuery();
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        if (c.insert) {
            q.AppendRecord();
            q.FieldByName(QStringLiteral("DOC_RECORD_ID")).SetAsString(QStringLiteral("R1"));
        } else {
            q.EditRecord();
        }
        setName(QStringLiteral("mine"));
        q.SaveRecord();
        ASSERT_TRUE(q.Saved);
        EXPECT_FALSE(q.UpdatesPending());
        // The foreign change makes a second sending visible: an edit sent again would put mine
        // back over theirs.
        t.openSecond().Exec(QStringLiteral("UPDATE ZQ_DOC_TABLE SET DOC_NAME = 'theirs'"));
        EXPECT_NO_THROW(q.ApplyUpdates()); // an insert sent again would violate the key
        EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("theirs"));
        EXPECT_TRUE(answers.texts().isEmpty());
    }
}

TEST_F(SaveDeleteTest, UpDateTableWritesTheQuerysTable)
{
    // An update object designed for another table (one that does not exist here).
    zq::UpdateSql other = zq::UpdateSql::ForTable(QStringLiteral("ZQ_OTHER_TABLE"), columns(), {QStringLiteral("DOC_RECORD_ID")});
    // With upDateTable on, the save goes to the table named on the query; with it off, the
    // statements of the update object are used and fail here, because their table does not exist.
    struct Case {
        const char* name;
        bool upDateTable;
        bool insert;
        QString message; // empty: saved
    };
    const Case cases[] = {
        {"edit", true, false, {}},
        {"insert", true, true, {}},
        {"edit, own update object", false, false, QStringLiteral("数据保存过程发生错误")},
    };
    q.UpdateObject = &other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        if (!c.insert) addDoc(QStringLiteral("R1"), QStringLiteral("1"));
        q.UpDateTable = c.upDateTable;
        q.CloseQuery();
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        if (c.insert) {
            q.AppendRecord();
            q.FieldByName(QStringLiteral("DOC_RECORD_ID")).SetAsString(QStringLiteral("R1"));
        } else {
            q.EditRecord();
        }
        setName(QStringLiteral("mine"));
        q.SaveRecord();
        EXPECT_EQ(q.Saved, c.message.isEmpty());
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // After the failed save the stored name is still empty, so the message is not hiding a
        // partial write.
        EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), c.message.isEmpty() ? QStringLiteral("mine") : QString());
        if (q.Editing()) q.CancelRecord();
    }
    EXPECT_EQ(other.ModifySQL.first(), QStringLiteral("update ZQ_OTHER_TABLE")) << "the window's update object is left as it was";
}

// The key is an integer and a date together. Two rows share the number 1 and two share 2008-03-01,
// so only both columns, each compared in its own type, pick out a single row.
TEST_F(SaveDeleteTest, TypedCompositeKeyFindsTheOneRow)
{
    zq::Schema::Apply(t.db(), {QStringLiteral(
        "CREATE TABLE ZQ_KEYED_TABLE (K_NO INTEGER NOT NULL, K_DATE DATE NOT NULL, NOTE VARCHAR(20),"
        " PRIMARY KEY (K_NO, K_DATE));"
        "INSERT INTO ZQ_KEYED_TABLE VALUES (1, '2008-03-01', 'a'), (1, '2008-03-02', 'b'), (2, '2008-03-01', 'c');")});
    zq::UpdateSql keyed = zq::UpdateSql::ForTable(QStringLiteral("ZQ_KEYED_TABLE"),
                                                  {QStringLiteral("K_NO"), QStringLiteral("K_DATE"), QStringLiteral("NOTE")},
                                                  {QStringLiteral("K_NO"), QStringLiteral("K_DATE")});
    TZQQuery k;
    k.SetTableName(QStringLiteral("ZQ_KEYED_TABLE"));
    k.SetSQL(QStringLiteral("SELECT * FROM ZQ_KEYED_TABLE ORDER BY K_NO, K_DATE"));
    k.CachedUpdates = true;
    k.UpdateObject = &keyed;
    k.OpenWithHooks();
    auto rows = [&] {
        QStringList out;
        // Only the first ten characters of the date are kept, so a time part in the driver's text
        // does not matter.
        for (const auto& r : t.db().Select(QStringLiteral("SELECT K_NO, K_DATE, NOTE FROM ZQ_KEYED_TABLE ORDER BY K_NO, K_DATE")).rows)
            out << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString().left(10), r[2].toString());
        return out;
    };
    zqtest::ScopedResponder answers;
    k.Next(); // 1, 2008-03-02
    k.EditRecord();
    k.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("x"));
    k.FieldByName(QStringLiteral("K_DATE")).SetAsString(QStringLiteral("2008-03-05")); // the key itself changes
    // The key changes in this save, so the row must be looked for by the date it was read with,
    // 2008-03-02, and not by the new 2008-03-05.
    k.SaveRecord();
    EXPECT_TRUE(k.Saved);
    EXPECT_EQ(rows(), (QStringList{"1 2008-03-01 a", "1 2008-03-05 x", "2 2008-03-01 c"}));
    k.Last(); // 2, 2008-03-01
    k.NoConfirm = true;
    // Deletes a row right after the save of another: the key used must be that of the current row,
    // 2 with 2008-03-01.
    k.DeleteRecord();
    EXPECT_TRUE(k.Saved);
    EXPECT_EQ(rows(), (QStringList{"1 2008-03-01 a", "1 2008-03-05 x"}));
    EXPECT_TRUE(answers.texts().isEmpty());
}

// A number is given when the row is appended but may be taken before it is saved. The save then
// makes a new number once, without a message; if that is taken too, it shows the message and
// aborts.
TEST_F(SaveDeleteTest, TakenNumberIsRegeneratedOnceThenRefused)
{
    struct Case {
        const char* name;
        QStringList takenMeanwhile; // DOC_ID values another workstation stores before the save
        QStringList namesMeanwhile;
        QString saved;   // the number stored; empty: refused
        QStringList messages;
    };
    // With 0001 stored the new row gets 0002. If another workstation stores 0002 under the name Y,
    // the numbering sees it and moves on to 0003. Under the name X the numbering passes over it
    // and gives 0002 again, which the unique check still finds, so the save is refused.
    const Case cases[] = {
        {"free", {}, {}, "0002", {}},
        {"taken once", {"0002"}, {"Y"}, "0003", {}},
        {"taken twice", {"0002"}, {"X"}, {}, {"单据编号重复"}},
    };
    numberedAndUnique();
    // A fixed clock makes the generated record identifier known beforehand, so the saved row can
    // be found below.
    q.Clock = [] { return QDateTime(QDate(2008, 3, 1), QTime(14, 5, 9)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("OLD1"), QStringLiteral("0001"));
        q.CloseQuery();
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        q.AppendRecord();
        ASSERT_EQ(q.FieldByName(QStringLiteral("DOC_ID")).AsString(), QStringLiteral("0002"));
        zq::Database& other = t.openSecond();
        for (int i = 0; i < c.takenMeanwhile.size(); ++i)
            addDoc(other, QStringLiteral("OTHER%1").arg(i), c.takenMeanwhile[i], {}, c.namesMeanwhile[i]);
        if (c.saved.isEmpty()) {
            EXPECT_THROW(q.SaveRecord(), zq::EAbort);
            // The refused row stays open for the clerk, and the test has to cancel it itself
            // before the next case.
            EXPECT_TRUE(q.Editing());
            q.CancelRecord();
        } else {
            q.SaveRecord();
            EXPECT_TRUE(q.Saved);
            // Without its first letter this is the clock's time as two digits each for year,
            // month, day, hour, minute and second.
            EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("F080301140509").mid(1)), c.saved);
        }
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

// An AskOnly check puts a question instead of refusing. A yes given during ValidateRecord must
// also hold for the SaveRecord that follows, so a single question is expected from the two calls.
TEST_F(SaveDeleteTest, AcceptedWarningIsAskedOnce)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    TCheckData warn;
    warn.FieldName = QStringLiteral("DOC_NAME");
    warn.Sql = QStringLiteral("SELECT DOC_ID FROM ZQ_DOC_TABLE WHERE ");
    warn.Fields[0] = {QStringLiteral("DOC_NAME"), QStringLiteral("DOC_NAME"), {}, {}, QStringLiteral("C")};
    warn.AskOnly = true;
    warn.Message = QStringLiteral("名称不存在,是否继续");
    q.SetCheckData(MakeRules<TCheckData>({warn}));
    q.OpenWithHooks();
    q.EditRecord();
    // No stored row has this name, so the question is asked. The quote, semicolon and dashes must
    // also reach the lookup and the update as plain text.
    setName(QStringLiteral("O'Brien; --"));
    zqtest::ScopedResponder answers;
    answers.answerYes();
    EXPECT_TRUE(q.ValidateRecord());
    q.SaveRecord();
    EXPECT_TRUE(q.Saved);
    // The query adds the question mark to the message of the rule itself.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("名称不存在,是否继续 ?")});
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("O'Brien; --"));
}

TEST_F(SaveDeleteTest, QueryChecks)
{
    struct Case {
        const char* name;
        TCheckData check;
        QString value; // DOC_ID as edited
        QString message; // empty: passes
        // The two fields that a found row fills in; both stay empty when the lookup finds nothing
        // or is skipped.
        QString filledName, filledCreator;
        bool internal = false;
    };
    // Takes the DOC_ID entered as a LINE_ID to look up. The columns selected go to FillFields in
    // their order, so for L1 the name becomes L1 and the creator R1, the document that line
    // belongs to.
    auto lineExists = [](bool skipIfEmpty, bool whenInternal = false) {
        TCheckData c;
        c.FieldName = QStringLiteral("DOC_ID");
        c.Sql = QStringLiteral("SELECT LINE_ID, DOC_RECORD_ID FROM ZQ_DOC_LINE_TABLE WHERE ");
        c.Fields[0] = {QStringLiteral("DOC_ID"), QStringLiteral("LINE_ID"), {}, {}, QStringLiteral("C")};
        c.Message = QStringLiteral("明细不存在");
        c.FillFields = QStringLiteral("DOC_NAME, CREATE_NAME");
        c.SkipIfEmpty = skipIfEmpty;
        c.CheckWhenInternal = whenInternal;
        return c;
    };
    TCheckData unique;
    unique.FieldName = QStringLiteral("DOC_ID");
    unique.Sql = QStringLiteral("SELECT DOC_ID FROM ZQ_DOC_TABLE WHERE ");
    unique.Fields[0] = {QStringLiteral("DOC_ID"), QStringLiteral("DOC_ID"), {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    // Refuses a taken number at once instead of trying a new one as in
    // TakenNumberIsRegeneratedOnceThenRefused, so validation alone shows the message.
    unique.NoRegenerate = true;
    unique.Message = QStringLiteral("单据编号重复");
    // The edited row R1 holds the number 1 itself, so entering 1 again must not count as a
    // duplicate, while the 2 of R2 does. An internal write skips a check unless the check is
    // marked for internal writes.
    const Case cases[] = {
        {"found row fills the fields", lineExists(false), "L1", {}, "L1", "R1"},
        {"missing row", lineExists(false), "L9", "明细不存在", {}, {}},
        {"empty value skipped", lineExists(true), "", {}, {}, {}},
        {"empty value checked", lineExists(false), "", "明细不存在", {}, {}},
        {"unchanged number not checked", unique, "1", {}, {}, {}},
        {"number of another row", unique, "2", "单据编号重复", {}, {}},
        {"internal write skips an unmarked check", lineExists(false), "L9", {}, {}, {}, true},
        {"internal write runs a marked check", lineExists(false, true), "L9", "明细不存在", {}, {}, true},
    };
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    addDoc(QStringLiteral("R2"), QStringLiteral("2"));
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_DOC_LINE_TABLE VALUES ('L1', 'R1')"));
    q.SetSQL(QStringLiteral("SELECT * FROM ZQ_DOC_TABLE ORDER BY DOC_RECORD_ID"));
    q.OpenWithHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.SetCheckData(MakeRules<TCheckData>({c.check}));
        q.EditRecord();
        q.FieldByName(QStringLiteral("DOC_ID")).SetAsString(c.value);
        q.InternalAppend = c.internal;
        zqtest::ScopedResponder answers;
        EXPECT_EQ(q.ValidateRecord(), c.message.isEmpty());
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_NAME")).AsString(), c.filledName);
        EXPECT_EQ(q.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), c.filledCreator);
        // Takes back both the number entered and the fields filled in, so each case begins with R1
        // as stored.
        q.CancelRecord();
    }
}

// The rules for one field, without a database lookup. The message is the caption of the field
// followed by the fault, and blanks pass the number and date kinds when no value is required.
TEST_F(SaveDeleteTest, FieldRules)
{
    struct Case {
        const char* name;
        TFieldsData rule;
        QString value;
        QString message; // empty: passes
        QString after;
    };
    auto rule = [](const char* kind, bool required) {
        TFieldsData r;
        r.FieldName = QStringLiteral("DOC_NAME");
        r.Caption = QStringLiteral("名称");
        r.Kind = QString::fromUtf8(kind);
        r.Required = required;
        return r;
    };
    // A valid date is rewritten with two digits for month and day, so 2008-3-1 becomes 2008-03-01.
    // A refused text, such as the date with month 13, stays as typed for the clerk to mend.
    const Case cases[] = {
        {"required and empty", rule("C", true), "", "名称必须有一个值", ""},
        {"number", rule("N", false), "12.5", "", "12.5"},
        {"not a number", rule("N", false), "12a", "名称是错误的数据", "12a"},
        {"blank number", rule("N", false), "  ", "", "  "},
        {"date rewritten", rule("D", false), "2008-3-1", "", "2008-03-01"},
        {"not a date", rule("D", false), "2008-13-1", "名称是错误的数据", "2008-13-1"},
        {"blank date", rule("D", false), "  ", "", "  "},
    };
    addDoc(QStringLiteral("R1"), QStringLiteral("1"));
    q.OpenWithHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.SetFieldsData(MakeRules<TFieldsData>({c.rule}));
        q.EditRecord();
        setName(c.value);
        zqtest::ScopedResponder answers;
        EXPECT_EQ(q.ValidateRecord(), c.message.isEmpty());
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_NAME")).AsString(), c.after);
        q.CancelRecord();
    }
}

// Starts each test on R1, which has the detail rows L1 and L2, while R2 has L3. A full delete of
// R1 therefore leaves one document and one detail row, and a refused one leaves two and three.
class DetailDeleteTest : public SaveDeleteTest {
protected:
    void SetUp() override
    {
        SaveDeleteTest::SetUp();
        addDoc(QStringLiteral("R1"), QStringLiteral("1"));
        addDoc(QStringLiteral("R2"), QStringLiteral("2"));
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_DOC_LINE_TABLE VALUES ('L1', 'R1'), ('L2', 'R1'), ('L3', 'R2')"));
        q.SetSQL(QStringLiteral("SELECT * FROM ZQ_DOC_TABLE ORDER BY DOC_RECORD_ID"));
        q.DetailTable = QStringLiteral("ZQ_DOC_LINE_TABLE");
        // Names the column that ties the detail rows to their document;
        // MissingKeyValueIsReportedAndNothingIsRemoved clears it.
        q.KeyValue = QStringLiteral("DOC_RECORD_ID");
        // Without this the delete would ask first, and the question would turn up among the
        // messages the tests compare.
        q.NoConfirm = true;
        q.OpenWithHooks();
    }
};

TEST_F(DetailDeleteTest, RowAndItsDetailRowsGoTogether)
{
    zqtest::ScopedResponder answers;
    q.DeleteRecord();
    EXPECT_TRUE(q.Saved);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 1);
    // The row was deleted at once, so the cache must hold nothing for it: a later ApplyUpdates has
    // no delete left to repeat.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_NO_THROW(q.ApplyUpdates());
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(DetailDeleteTest, FailedRowDeleteLeavesTheDetailRows)
{
    // The row's own delete fails: the statement names a table that does not exist.
    q.Loading = true;
    q.SetTableName(QStringLiteral("ZQ_GONE_TABLE"));
    q.Loading = false;
    zqtest::ScopedResponder answers;
    // The failure is shown as a message and then ends the action as an abort, so the caller has
    // nothing more to report.
    EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    EXPECT_FALSE(q.Saved);
    EXPECT_EQ(q.RecordCount(), 2);
    // The row is back in the list and is still the current one, not merely kept in the table.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), QStringLiteral("R1"));
    // All three detail rows are still stored: their delete must not outlive the failure of the
    // row's own.
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 3);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 2);
}

TEST_F(DetailDeleteTest, FailedCachedDeleteKeepsTheRowEverywhere)
{
    // Without a table name the row goes through the dataset's own cached delete.
    q.Loading = true;
    q.SetTableName(QString());
    q.Loading = false;
    // The OLD_ parameter takes the key as it was read. The table does not exist, so the cached
    // delete fails when it is applied.
    update.DeleteSQL = {QStringLiteral("delete from ZQ_GONE_TABLE where DOC_RECORD_ID = :OLD_DOC_RECORD_ID")};
    zqtest::ScopedResponder answers;
    // On this path the database error itself reaches the caller, unlike the abort with a message
    // in FailedRowDeleteLeavesTheDetailRows.
    EXPECT_THROW(q.DeleteRecord(), zq::DbError);
    EXPECT_FALSE(q.Saved);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), QStringLiteral("R1"));
    // The failed delete must also leave the cache, or the next ApplyUpdates would try it again on
    // a row the clerk still sees.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 3);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 2);
}

// With CachedUpdates off the dataset deletes the row at once by its own statement. Whichever of
// the two deletes fails, the other must not remain, so both tables have to keep their full counts.
TEST_F(DetailDeleteTest, WithoutCachedUpdatesRowAndDetailRowsGoTogether)
{
    struct Case {
        const char* name;
        QString rowTable;    // the table the dataset's own delete statement names
        QString detailTable;
        QString message;     // empty: no message
        bool deleted;
    };
    // Naming a missing table makes just one of the two deletes fail. A failed row delete passes
    // the database error on without a message; a failed detail delete shows one and aborts.
    const Case cases[] = {
        {"deleted", QStringLiteral("ZQ_DOC_TABLE"), QStringLiteral("ZQ_DOC_LINE_TABLE"), {}, true},
        {"row delete fails", QStringLiteral("ZQ_GONE_TABLE"), QStringLiteral("ZQ_DOC_LINE_TABLE"), {}, false},
        {"detail delete fails", QStringLiteral("ZQ_DOC_TABLE"), QStringLiteral("ZQ_GONE_LINE_TABLE"),
         QStringLiteral("单据明细删除过程发生错误"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_LINE_TABLE"));
        addDoc(QStringLiteral("R1"), QStringLiteral("1"));
        addDoc(QStringLiteral("R2"), QStringLiteral("2"));
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_DOC_LINE_TABLE VALUES ('L1', 'R1'), ('L2', 'R1'), ('L3', 'R2')"));
        update.DeleteSQL = {QStringLiteral("delete from %1 where DOC_RECORD_ID = :OLD_DOC_RECORD_ID").arg(c.rowTable)};
        q.DetailTable = c.detailTable;
        // The start of the message for a failed detail delete; the query adds 删除过程发生错误 to it.
        q.DetailDError = QStringLiteral("单据明细");
        q.CloseQuery();
        // Set while the query is closed, so the rows are opened in the mode under test.
        q.CachedUpdates = false;
        q.NoConfirm = true;
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        if (c.deleted) {
            q.DeleteRecord();
        } else if (c.message.isEmpty()) {
            EXPECT_THROW(q.DeleteRecord(), zq::DbError);
        } else {
            EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
        }
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(q.Saved, c.deleted);
        EXPECT_EQ(q.RecordCount(), c.deleted ? 1 : 2);
        EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), c.deleted ? 1 : 2);
        EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), c.deleted ? 1 : 3);
    }
}

TEST_F(DetailDeleteTest, WindowRefusalBeforeTheDeleteKeepsEverythingAndClearsTheFlags)
{
    int calls = 0;
    // The window's own hook stops the delete by throwing an abort. It runs before anything is
    // removed, so neither table may have changed afterwards.
    q.BeforeDelete = [&](zq::Dataset&) {
        ++calls;
        zq::Abort();
    };
    // Set beforehand to show that the flag is cleared even when the delete ends in an exception.
    // Were it left on, later edits would go unchecked.
    q.SkipChecks = true;
    zqtest::ScopedResponder answers;
    EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(q.SkipChecks); // the next edit is guarded again
    EXPECT_FALSE(q.Saved);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 2);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 3);
}

// Without the tying column the query cannot tell which detail rows belong to the row, so it must
// refuse before it deletes either.
TEST_F(DetailDeleteTest, MissingKeyValueIsReportedAndNothingIsRemoved)
{
    q.KeyValue.clear();
    zqtest::ScopedResponder answers;
    EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有KeyValue 属性")});
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 3);
}

// Another workstation changed the row under the clerk (a column of its key, its status) or
// deleted it: the delete takes nothing, its detail rows included, the clerk reads which, and
// the rows are read again as stored.
TEST_F(DetailDeleteTest, ARowChangedOrDeletedElsewhereKeepsItsDetailRows)
{
    struct Case {
        const char* name;
        const char* other;     // what the other workstation does to R1
        bool cached;           // through the cached delete, else the dataset's own at once
        QString told;
        QStringList listed;    // DOC_ID of the rows listed afterwards
    };
    const QString changed = QStringLiteral("该记录已被其它用户修改或删除");
    const QString gone = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");
    // A changed key and a changed status get one text, a missing row the other. The rows listed
    // show the reread: after the first case R1 appears with its new number 9, after a deletion
    // only R2 is left.
    const Case cases[] = {
        {"a key column changed", "UPDATE ZQ_DOC_TABLE SET DOC_ID = '9' WHERE DOC_RECORD_ID = 'R1'", true, changed, {"9", "2"}},
        {"verified", "UPDATE ZQ_DOC_TABLE SET STATUS = '已审核' WHERE DOC_RECORD_ID = 'R1'", true, changed, {"1", "2"}},
        {"deleted", "DELETE FROM ZQ_DOC_TABLE WHERE DOC_RECORD_ID = 'R1'", true, gone, {"2"}},
        {"a key column changed, no cache", "UPDATE ZQ_DOC_TABLE SET DOC_ID = '9' WHERE DOC_RECORD_ID = 'R1'", false, changed,
         {"9", "2"}},
        {"deleted, no cache", "DELETE FROM ZQ_DOC_TABLE WHERE DOC_RECORD_ID = 'R1'", false, gone, {"2"}},
    };
    // The key as the list read it names a column another workstation may change; the
    // record identifier names the row whatever changes.
    update = zq::UpdateSql::ForTable(QStringLiteral("ZQ_DOC_TABLE"), columns(),
                                     {QStringLiteral("DOC_ID"), QStringLiteral("DOC_RECORD_ID")});
    // Tells the two refusals apart. With DOC_ID changed to 9, the key read as 1 and R1 matches no
    // row, but R1 alone still does, so the row counts as changed and not as gone.
    q.RecordIdField = QStringLiteral("DOC_RECORD_ID");
    q.ActiveStatus = true;
    // A row may be deleted only while it has this status; the case named verified moves it to 已审核
    // after the list was read.
    q.SetStatusEditValue(QStringLiteral("未审核"));
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_LINE_TABLE"));
        addDoc(QStringLiteral("R1"), QStringLiteral("1"), QStringLiteral("未审核"));
        addDoc(QStringLiteral("R2"), QStringLiteral("2"), QStringLiteral("未审核"));
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_DOC_LINE_TABLE VALUES ('L1', 'R1'), ('L2', 'R1'), ('L3', 'R2')"));
        q.CloseQuery();
        q.CachedUpdates = c.cached;
        q.OpenWithHooks();
        ASSERT_EQ(q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), QStringLiteral("R1"));
        // Comes after the query has opened, so the list still shows R1 as it was before the
        // change.
        other.ExecRaw(QString::fromUtf8(c.other));
        zqtest::ScopedResponder answers;
        q.NoConfirm = true;
        EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
        EXPECT_EQ(answers.texts(), QStringList{c.told});
        // The refusal is also kept on the query, for code that needs the reason after the abort.
        EXPECT_EQ(q.LastDeleteRefusal, c.told);
        EXPECT_FALSE(q.Saved);
        EXPECT_EQ(count(QStringLiteral("ZQ_DOC_LINE_TABLE")), 3) << "the detail rows go only with their row";
        QStringList listed;
        // Reads the cells by row and field number, so the current row does not have to move.
        for (int r = 0; r < q.RecordCount(); ++r) listed << q.CellValue(r, q.FieldByName(QStringLiteral("DOC_ID")).FieldNo()).toString();
        EXPECT_EQ(listed, c.listed) << "read again as stored";
        EXPECT_FALSE(q.UpdatesPending());
    }
}

// With no row to delete, the call aborts silently. NoConfirm is not set here, so a question put
// before noticing the empty list would show up among the messages.
TEST(DeleteRecordEmpty, ShowsNothing)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {QStringLiteral("CREATE TABLE ZQ_E_TABLE (E_ID VARCHAR(5) NOT NULL PRIMARY KEY);")});
    TZQQuery q;
    q.SetTableName(QStringLiteral("ZQ_E_TABLE"));
    q.OpenWithHooks();
    zqtest::ScopedResponder answers;
    EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
    EXPECT_TRUE(answers.texts().isEmpty());
}

} // namespace
