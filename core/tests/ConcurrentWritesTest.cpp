// Two workstations on one database: status changes, edits under the status guard and new
// rows added in the same second.
#include "core/tests/QueryFixture.h"

#include <functional>
#include <vector>

namespace {

// The messages below are compared with the shown texts character by character, full-width
// punctuation and spaces included.
const QString kUnverified = QStringLiteral("未审核");
const QString kVerified = QStringLiteral("已审核");
const QString kChanged = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
const QString kDuplicate = QStringLiteral("数据库主键重复");

// Both workstations read this fixed time, which makes their record stamps collide on purpose. With
// the prefix F it gives F080301140509: two-digit year, month, day, then hours, minutes and
// seconds.
QDateTime sameSecond() { return QDateTime(QDate(2008, 3, 1), QTime(14, 5, 9)); }

// Fills DOC_RECORD_ID of a new row with a stamp taken from the query's clock. When the stamp is
// already stored, saving moves it on by a second instead of refusing the row.
TInsertData stampRule()
{
    TInsertData r;
    r.FieldName = QStringLiteral("DOC_RECORD_ID");
    r.Caption = QStringLiteral("记录编号");
    r.Kind = QStringLiteral("T");
    r.Prefix = QStringLiteral("F");
    return r;
}

// Adds a second workstation to the fixture's query q: q2 works on the same table through its own
// database name, with its own user and work date. Tests set up a conflict by choosing when each
// query is refreshed and when the other one writes.
class ConcurrentWritesTest : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // The second connection has to be open before q2 is pointed at its name.
        t.openSecond(kSecond);
        q2.Name = QStringLiteral("Query");
        q2.SetDatabaseName(kSecond);
        q2.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
        q2.CachedUpdates = true;
        // q2 holds the address of the fixture's update statements, so a test that assigns new ones
        // to update changes what q2 writes as well.
        q2.UpdateObject = &update;
        q2.UserName = QStringLiteral("李四");
        q2.WorkDate = QStringLiteral("2008-03-02");
        q.Clock = q2.Clock = sameSecond;
    }

    // Reopens the query so that it holds the rows as stored now. The point at which a test calls
    // this fixes what that workstation believes about a row; whatever is written afterwards is
    // unknown to it until the next call.
    static void refresh(TZQQuery& query)
    {
        query.CloseQuery();
        query.OpenWithHooks();
    }

    inline static const QString kSecond = QStringLiteral("ZQSecondWorkstation");
    TZQQuery q2;
};

TEST_F(ConcurrentWritesTest, StatusChangeOverAnotherWorkstationsIsRefusedUntilRefreshed)
{
    struct Case {
        const char* name;
        // VerifyRecord returns only a bool, so its cases wrap it in a StatusResult whose stored
        // status stays empty; ChangeStatus fills in both parts itself.
        std::function<TZQQuery::StatusResult(TZQQuery&)> change;
        QString target;
        // A quiet change shows no message when refused; the caller gets the stored status back and
        // words the refusal itself.
        bool quiet;
    };
    const Case cases[] = {
        {"verify", [](TZQQuery& w) { return TZQQuery::StatusResult{w.VerifyRecord(kVerified), {}}; }, kVerified, false},
        {"unverify", [](TZQQuery& w) { return TZQQuery::StatusResult{w.VerifyRecord(kUnverified), {}}; }, kUnverified,
         false},
        {"module status change with its own refusal text",
         [](TZQQuery& w) {
             return w.ChangeStatus({QStringLiteral("已收款"), false, {{QStringLiteral("DOC_NAME"), QStringLiteral("收款")}}, true});
         },
         QStringLiteral("已收款"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("R1"), QStringLiteral("1"), kUnverified, QStringLiteral("stored"));
        refresh(q);
        refresh(q2);
        // This has to follow both refreshes: q2 still holds the row as unverified while the table
        // already says verified, which is the conflict under test.
        ASSERT_TRUE(q.VerifyRecord(kVerified));

        zqtest::ScopedResponder answers;
        const TZQQuery::StatusResult refused = c.change(q2);
        EXPECT_FALSE(refused.written);
        EXPECT_EQ(answers.texts(), c.quiet ? QStringList{} : QStringList{kChanged});
        if (c.quiet) {
            // Checked for the quiet case alone, as the VerifyRecord wrappers carry no stored
            // status.
            EXPECT_EQ(refused.stored, kVerified);
        }
        // Nothing written; the second workstation keeps what it loaded.
        EXPECT_EQ(stored(QStringLiteral("STATUS"), QStringLiteral("R1")), kVerified);
        EXPECT_EQ(stored(QStringLiteral("VERIFY_NAME"), QStringLiteral("R1")), QStringLiteral("张三"));
        EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("stored"));
        EXPECT_EQ(q2.FieldByName(QStringLiteral("STATUS")).AsString(), kUnverified);
        // A refusal must leave the query browsing with its checks on; an open edit or a SkipChecks
        // left set would carry over into the clerk's next action.
        EXPECT_FALSE(q2.Editing());
        EXPECT_FALSE(q2.SkipChecks);

        // Drops the refusal recorded above, so that the emptiness check below speaks only for the
        // second attempt.
        answers.clear();
        refresh(q2);
        // The same change now passes, because the status q2 has loaded equals the stored one
        // again. In the first case this writes verified over verified, which is allowed.
        const TZQQuery::StatusResult written = c.change(q2);
        EXPECT_TRUE(written.written);
        EXPECT_TRUE(answers.texts().isEmpty());
        EXPECT_EQ(stored(QStringLiteral("STATUS"), QStringLiteral("R1")), c.target);
    }
}

TEST_F(ConcurrentWritesTest, StatusChangeOfARowDeletedMeanwhileReturnsNoStatus)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"), kUnverified);
    refresh(q2);
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
    zqtest::ScopedResponder answers;
    // An empty stored status tells the caller that the row is gone, whereas a row changed
    // meanwhile comes back with its present status. The row must not be created again either,
    // hence the count of zero at the end.
    const TZQQuery::StatusResult r = q2.ChangeStatus({kVerified, true, {}, true});
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.stored.isEmpty());
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 0);
}

TEST_F(ConcurrentWritesTest, EditUnderTheStatusGuardIsNotSavedOverAChangedStatus)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"), kUnverified, QStringLiteral("stored"));
    // These two settings switch on the status guard: only a row whose status is unverified may be
    // edited.
    q2.ActiveStatus = true;
    q2.SetStatusEditValue(kUnverified);
    refresh(q);
    refresh(q2);
    q2.EditRecord(); // the guard reads the row as loaded: still unverified here
    q2.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QStringLiteral("stale edit"));
    // The other workstation verifies the row after EditRecord has passed the guard, so only a
    // check made while saving can still notice it.
    ASSERT_TRUE(q.VerifyRecord(kVerified));

    zqtest::ScopedResponder answers;
    q2.SaveRecord();
    EXPECT_EQ(answers.texts(), QStringList{kChanged});
    EXPECT_FALSE(q2.Saved);
    // The refused query stays in edit state with the typed text, so the edit has to be cancelled
    // before the query can be refreshed below.
    EXPECT_EQ(q2.State(), zq::DatasetState::Edit);
    EXPECT_EQ(stored(QStringLiteral("STATUS"), QStringLiteral("R1")), kVerified);
    EXPECT_EQ(stored(QStringLiteral("VERIFY_NAME"), QStringLiteral("R1")), QStringLiteral("张三"));
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("stored"));
    q2.CancelRecord();

    // After a refresh the guard itself refuses the edit of the verified row.
    refresh(q2);
    answers.clear();
    // Here the refusal comes before any typing: the guard shows its message, and EAbort ends the
    // call.
    EXPECT_THROW(q2.EditRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑")});
}

// A key that holds a column edits change (as a room's node beside its record id): a row
// another workstation moved under that column is still stored, and the refused edit says
// it was changed, found by the record id; a row it deleted is said to be deleted.
TEST_F(ConcurrentWritesTest, AnEditOfARowMovedUnderItsKeyIsRefusedAsChangedNotDeleted)
{
    struct Case {
        const char* name;
        const char* other; // the other workstation's statement
        QString text;
    };
    const Case cases[] = {
        {"moved", "UPDATE ZQ_DOC_TABLE SET DOC_ID = '9' WHERE DOC_RECORD_ID = 'R1'", kChanged},
        {"deleted", "DELETE FROM ZQ_DOC_TABLE WHERE DOC_RECORD_ID = 'R1'",
         QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")},
    };
    // With DOC_ID in the key, a row loaded with DOC_ID 1 and moved to 9 no longer matches the key
    // q2 knows, just as if it had been deleted. Only RecordIdField lets the save tell the two
    // apart.
    update = zq::UpdateSql::ForTable(QStringLiteral("ZQ_DOC_TABLE"), columns(),
                                     {QStringLiteral("DOC_ID"), QStringLiteral("DOC_RECORD_ID")});
    q2.ActiveStatus = true;
    q2.RecordIdField = QStringLiteral("DOC_RECORD_ID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("R1"), QStringLiteral("1"), kUnverified, QStringLiteral("stored"));
        refresh(q2);
        // Runs after q2 has loaded the row and before its edit begins, so q2 edits a copy that is
        // already out of date.
        t.db().Exec(QString::fromUtf8(c.other));
        zqtest::ScopedResponder answers;
        q2.EditRecord();
        q2.FieldByName(QStringLiteral("DOC_ID")).SetAsString(QStringLiteral("2"));
        q2.SaveRecord();
        EXPECT_EQ(answers.texts(), QStringList{c.text});
        EXPECT_FALSE(q2.Saved);
        q2.CancelRecord();
        // DOC_ID 2 is the value q2 tried to save. The WHERE clause travels inside the table
        // argument, so count has to keep that argument at the end of its statement.
        EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE WHERE DOC_ID = '2'")), 0) << "nothing written";
    }
}

TEST_F(ConcurrentWritesTest, TwoWorkstationsAddingInTheSameSecondStoreTwoRows)
{
    // Both rows are appended before either is saved, so each workstation draws its stamp while the
    // table is still empty.
    for (TZQQuery* w : {&q, &q2}) {
        w->SetInsertData(MakeRules<TInsertData>({stampRule()}));
        refresh(*w);
        w->AppendRecord();
        w->FieldByName(QStringLiteral("DOC_NAME")).SetAsString(w == &q ? QStringLiteral("first") : QStringLiteral("second"));
    }
    // Makes sure the stamps really collide; without that the rest would pass without testing
    // anything.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), q2.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString());
    zqtest::ScopedResponder answers;
    q.SaveRecord();
    q2.SaveRecord();
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_TRUE(q.Saved);
    EXPECT_TRUE(q2.Saved);
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 2);
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("F080301140509")), QStringLiteral("first"));
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("F080301140510")), QStringLiteral("second"));
    // The new stamp must also reach the field of the open row, or q2 would go on working under the
    // key of the other workstation's row.
    EXPECT_EQ(q2.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), QStringLiteral("F080301140510"));
}

// The unique check of a new row's record identifier finds its stamp stored by the other
// workstation in the same second: the stamp moves on past it, and on again when the other
// workstation stores the next one too before it is looked up. The clerk typed none of
// them and is told nothing.
TEST_F(ConcurrentWritesTest, ATakenStampFoundByTheCheckBeforeTheInsertMovesOn)
{
    // A lookup by DOC_RECORD_ID that must find no other row. Its message belongs to a value a
    // clerk typed, so it must not appear for a stamp the program drew.
    TCheckData unique;
    unique.FieldName = QStringLiteral("DOC_RECORD_ID");
    unique.Sql = QStringLiteral("SELECT DOC_RECORD_ID FROM ZQ_DOC_TABLE WHERE ");
    unique.Fields[0] = {QStringLiteral("DOC_RECORD_ID"), QStringLiteral("DOC_RECORD_ID"), {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    unique.Message = QStringLiteral("纪录编号重复");
    struct Case {
        const char* name;
        int takenAtRedraw; // how many of the stamps drawn again the other workstation stores first
        const char* saved;
    } cases[] = {
        {"taken before the save", 0, "F080301140510"},
        {"the next one taken before it is looked up", 1, "F080301140511"},
        {"taken three times over", 3, "F080301140513"},
    };
    q.SetCheckData(MakeRules<TCheckData>({unique}));
    q.SetInsertData(MakeRules<TInsertData>({stampRule()}));
    zq::Field* id = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        refresh(q);
        q.AppendRecord();
        q.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QStringLiteral("mine"));
        ASSERT_EQ(q.FieldByName(QStringLiteral("DOC_RECORD_ID")).AsString(), QStringLiteral("F080301140509"));
        // Stored after AppendRecord, so q has already drawn this same stamp and learns only on
        // saving that it is taken.
        addDoc(zq::Database::ByName(kSecond), QStringLiteral("F080301140509"), QStringLiteral("9"), kUnverified,
               QStringLiteral("other"));
        // Each stamp drawn again is stored by the other workstation at once, as often as asked.
        int toTake = c.takenAtRedraw;
        id = &q.FieldByName(QStringLiteral("DOC_RECORD_ID"));
        // Setting a newly drawn stamp in the field fires OnChange, and the handler stores that
        // stamp through the second connection before the check can look it up. It counts toTake
        // down, so the save succeeds once the wanted number of stamps is used up.
        id->OnChange = [&](zq::Field& f) {
            if (toTake <= 0) return;
            --toTake;
            addDoc(zq::Database::ByName(kSecond), f.AsString(), QStringLiteral("9"), kUnverified, QStringLiteral("other"));
        };
        zqtest::ScopedResponder answers;
        // An abort is caught here so that the checks below still run and can print the message
        // that was shown.
        try {
            q.SaveRecord();
        } catch (const zq::EAbort&) {
            // refused: what it said is below
        }
        // The handler refers to toTake, which ends with this round of the loop, so it must be
        // removed before then.
        id->OnChange = nullptr;
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(q.Saved);
        EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QString::fromLatin1(c.saved)), QStringLiteral("mine"));
        // The clerk's row, the row stored before the save, and one for each stamp taken on
        // redrawing: five rows in the last case.
        EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 2 + c.takenAtRedraw);
        if (q.Editing()) q.CancelRecord();
    }
}

TEST_F(ConcurrentWritesTest, NewRowsNeverUpdateAStoredRow)
{
    // A rule of this kind gives each new row the same key, R1. There is no next value to move on
    // to, so a taken key must be refused with the duplicate message.
    TInsertData fixedKey;
    fixedKey.FieldName = QStringLiteral("DOC_RECORD_ID");
    fixedKey.Caption = QStringLiteral("记录编号");
    fixedKey.Kind = QStringLiteral("A");
    fixedKey.Value = QStringLiteral("R1");
    struct Case {
        const char* name;
        TInsertData rule;
        const char* takenMeanwhile; // stored by another workstation after the row was added
        int rowsToAdd;              // more than one: kept in the cache, applied together
        QStringList messages;
        QStringList storedKeys; // expected keys in the table afterwards
    };
    const Case cases[] = {
        {"free key", stampRule(), nullptr, 1, {}, {QStringLiteral("F080301140509")}},
        {"taken stamp is advanced", stampRule(), "F080301140509", 1, {},
         {QStringLiteral("F080301140509"), QStringLiteral("F080301140510")}},
        {"taken key of another kind", fixedKey, "R1", 1, {kDuplicate}, {QStringLiteral("R1")}},
        {"two cached rows in one second", stampRule(), nullptr, 2, {},
         {QStringLiteral("F080301140509"), QStringLiteral("F080301140510")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        q.SetInsertData(MakeRules<TInsertData>({c.rule}));
        refresh(q);
        zqtest::ScopedResponder answers;
        for (int i = 0; i < c.rowsToAdd; ++i) {
            q.AppendRecord();
            q.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QStringLiteral("new"));
            // The other workstation's row arrives after this one has its key and before it is
            // saved.
            if (c.takenMeanwhile)
                addDoc(zq::Database::ByName(kSecond), QString::fromUtf8(c.takenMeanwhile), QStringLiteral("9"), kUnverified,
                       QStringLiteral("stored"));
            // With NoApply set, SaveRecord leaves the row in the cache and ApplyUpdates writes the
            // rows together. Both cached rows start from the same second, so one must still end up
            // at 140510.
            q.NoApply = c.rowsToAdd > 1;
            q.SaveRecord();
        }
        if (c.rowsToAdd > 1) q.ApplyUpdates();
        EXPECT_EQ(answers.texts(), c.messages);
        const bool refused = !c.messages.isEmpty();
        EXPECT_EQ(q.Saved, !refused);
        // A refused row stays in insert state, where the clerk can correct or cancel it.
        EXPECT_EQ(q.State(), refused ? zq::DatasetState::Insert : zq::DatasetState::Browse);
        QStringList keys;
        for (const auto& row : t.db().Select(QStringLiteral("SELECT DOC_RECORD_ID FROM ZQ_DOC_TABLE ORDER BY 1")).rows)
            keys << row[0].toString();
        EXPECT_EQ(keys, c.storedKeys);
        if (c.takenMeanwhile) {
            // The text tells whose row it is: had the new row been written as an update of the
            // stored one, this would read "new".
            EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QString::fromUtf8(c.takenMeanwhile)), QStringLiteral("stored"));
        }
        if (q.Editing()) q.CancelRecord();
    }
}

// Two workstations draw one number in the same moment: the one that stores second finds
// the unique index taken, after its checks passed, and draws the next number, whatever the
// counter's kind; a number its unique check keeps as it is is refused by that check.
TEST_F(ConcurrentWritesTest, ANumberStoredMeanwhileByAnotherWorkstationIsDrawnAgain)
{
    // The index refuses the second of two equal numbers even when the checks before the write have
    // found nothing.
    t.db().ExecRaw(QStringLiteral("CREATE UNIQUE INDEX ZQ_DOC_TABLE_ID ON ZQ_DOC_TABLE (DOC_ID)"));
    enum class Check { None, DrawsAgain, Keeps };
    struct Case {
        const char* name;
        const char* kind;
        // The length covers the whole number with its period: 2008030001 is six characters of year
        // and month plus a counter of four, and 20080001 is four of year plus four.
        int length;
        Check check;        // a unique check of the number, and whether it may draw it again
        const char* stored; // the highest number before either workstation draws
        const char* drawn;
        const char* saved;  // null: refused
    } cases[] = {
        {"a counter", "C", 4, Check::None, "0001", "0002", "0003"},
        {"a month's counter", "M", 10, Check::None, "2008030001", "2008030002", "2008030003"},
        {"a year's counter", "Y", 8, Check::None, "20080001", "20080002", "20080003"},
        {"a counter its check may draw again", "C", 4, Check::DrawsAgain, "0001", "0002", "0003"},
        {"a counter its check keeps", "C", 4, Check::Keeps, "0001", "0002", nullptr},
    };
    // The other workstation stores its row between this one's checks and its write.
    QString takenMeanwhile;
    q.BeforePost = [&](zq::Dataset&) {
        // Emptied after one store, so that a write repeated with the next number is not overtaken
        // again.
        if (takenMeanwhile.isEmpty()) return;
        addDoc(zq::Database::ByName(kSecond), QStringLiteral("OTHER"), takenMeanwhile);
        takenMeanwhile.clear();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("OLD"), QString::fromUtf8(c.stored));
        TInsertData number;
        number.FieldName = QStringLiteral("DOC_ID");
        number.Caption = QStringLiteral("单据编号");
        number.Kind = QString::fromLatin1(c.kind);
        number.Length = c.length;
        // The stamp rule comes along to give the row a known record id, F080301140509, by which
        // the saved number is looked up below.
        q.SetInsertData(MakeRules<TInsertData>({stampRule(), number}));
        std::vector<TCheckData> checks;
        if (c.check != Check::None) {
            TCheckData unique;
            unique.FieldName = QStringLiteral("DOC_ID");
            unique.Sql = QStringLiteral("SELECT DOC_ID FROM ZQ_DOC_TABLE WHERE ");
            unique.Fields[0] = {QStringLiteral("DOC_ID"), QStringLiteral("DOC_ID"), {}, {}, QStringLiteral("C")};
            unique.Unique = true;
            // With NoRegenerate set, the check refuses a taken number; without it, the number is
            // drawn again.
            unique.NoRegenerate = c.check == Check::Keeps;
            unique.Message = QStringLiteral("单据编号重复");
            checks.push_back(unique);
        }
        // Set in each round, even with an empty list, so that the check of the case before does
        // not stay in force.
        q.SetCheckData(MakeRules<TCheckData>(std::move(checks)));
        refresh(q);
        q.AppendRecord();
        ASSERT_EQ(q.FieldByName(QStringLiteral("DOC_ID")).AsString(), c.drawn);
        // Armed only now, after the draw has been confirmed, so the number is free when drawn and
        // when checked, and taken when written.
        takenMeanwhile = QString::fromUtf8(c.drawn);
        zqtest::ScopedResponder answers;
        q.SaveRecord();
        EXPECT_EQ(q.Saved, c.saved != nullptr);
        EXPECT_EQ(answers.texts(), c.saved ? QStringList{} : QStringList{QStringLiteral("单据编号重复")});
        // A refused row is not in the table, so looking it up by its stamp gives an empty text.
        EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("F080301140509")), c.saved ? c.saved : "");
        EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("OTHER")), c.drawn);
        if (q.Editing()) q.CancelRecord();
    }
}

TEST_F(ConcurrentWritesTest, DeclinedDeleteLeavesNoFlagForTheNextEdit)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"), kVerified);
    q.ActiveStatus = true;
    q.SetStatusEditValue(kUnverified);
    refresh(q);
    // An internal delete sets its flags, and the user declines the question.
    q.NoApply = true;
    // The flags are meant for a single operation, so DeleteRecord has to reset them on the way out
    // even when it ends in an exception.
    q.SkipChecks = true;
    zqtest::ScopedResponder answers;
    answers.answerNo();
    EXPECT_THROW(q.DeleteRecord(), zq::EAbort);
    EXPECT_FALSE(q.NoApply);
    EXPECT_FALSE(q.SkipChecks);
    answers.clear();
    // Editing a verified row must still be refused. Had SkipChecks stayed set, the status guard
    // could have been passed over here.
    EXPECT_THROW(q.EditRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑")});
    EXPECT_EQ(count(QStringLiteral("ZQ_DOC_TABLE")), 1);
}

// A value the checks let through, stored by the other workstation just before this one's
// write: the table's unique index refuses it, and the check that now finds it says why.
TEST_F(ConcurrentWritesTest, AUniqueValueTakenBetweenTheChecksAndTheWriteIsRefusedByItsCheck)
{
    t.db().ExecRaw(QStringLiteral("CREATE UNIQUE INDEX ZQ_DOC_TABLE_DOC_ID ON ZQ_DOC_TABLE (DOC_ID)"));
    TCheckData unique;
    unique.FieldName = QStringLiteral("DOC_ID");
    unique.Sql = QStringLiteral("SELECT DOC_ID FROM ZQ_DOC_TABLE WHERE ");
    unique.Fields[0] = {QStringLiteral("DOC_ID"), QStringLiteral("DOC_ID"), {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    // The clerk typed this value, so it may not be replaced by another; the clerk has to be told
    // instead.
    unique.NoRegenerate = true;
    unique.Message = QStringLiteral("单据编号重复");
    q.SetCheckData(MakeRules<TCheckData>({unique}));
    q.SetInsertData(MakeRules<TInsertData>({stampRule()}));
    QString takenAtWrite;
    q.BeforePost = [&](zq::Dataset&) {
        if (takenAtWrite.isEmpty()) return;
        // The value becomes part of the record id, giving OTHERD2 and OTHERD3, so the two rounds
        // do not collide on that column.
        addDoc(zq::Database::ByName(kSecond), QStringLiteral("OTHER") + takenAtWrite, takenAtWrite, kUnverified);
        takenAtWrite.clear();
    };
    addDoc(QStringLiteral("R1"), QStringLiteral("D1"), kUnverified);
    refresh(q);
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "a new row" : "a changed row");
        const QString value = adding ? QStringLiteral("D2") : QStringLiteral("D3");
        if (adding) {
            q.AppendRecord();
        } else {
            // q was loaded when R1 was the only row and OTHERD2 was stored later, so the first row
            // is R1.
            q.First();
            q.EditRecord();
        }
        q.FieldByName(QStringLiteral("DOC_ID")).SetAsString(value);
        takenAtWrite = value;
        zqtest::ScopedResponder answers;
        // This refusal is reported by the message and by Saved, not by an exception, unlike the
        // status guard in EditRecord.
        EXPECT_NO_THROW(q.SaveRecord());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("单据编号重复")});
        EXPECT_FALSE(q.Saved);
        EXPECT_EQ(q.State(), adding ? zq::DatasetState::Insert : zq::DatasetState::Edit);
        q.CancelRecord();
        // The one row with this value is the other workstation's.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_DOC_TABLE WHERE DOC_ID = :V"), {{QStringLiteral("V"), value}}).toInt(), 1);
    }
    EXPECT_EQ(stored(QStringLiteral("DOC_ID"), QStringLiteral("R1")), QStringLiteral("D1"));
}

} // namespace
