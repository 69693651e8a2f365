/*
 * Tests how a new row gets its default values from insert rules: time stamps, running numbers,
 * fixed values, flags and values copied from another dataset. Each test gives the query its rules,
 * opens it and calls AppendRecord, which applies them to the pending row. When a rule fails, the
 * user gets one message, the row is cancelled and EAbort is thrown, which HandleAppException
 * passes over in silence. ApplyInsertRuleFor later renews a single field of a row still being
 * edited. A fixed clock makes the expected numbers predictable.
 */
#include "core/tests/QueryFixture.h"

namespace {

class InsertDefaultsTest : public QueryFixture {
protected:
    void SetUp() override
    {
        // The base class sets up first; the clock is then pinned to 2008-03-01 14:05:09, which is
        // where 080301140509 in the expected stamps comes from.
        QueryFixture::SetUp();
        q.Clock = [] { return QDateTime(QDate(2008, 3, 1), QTime(14, 5, 9)); };
    }
    // Appends a row with one numbering rule on DOC_ID (or DOC_RECORD_ID for "T").
    QString number(const TInsertData& rule)
    {
        // The query may still be open from the previous case, and new rules are to be applied from
        // a fresh opening.
        q.CloseQuery();
        q.SetInsertData(MakeRules<TInsertData>({rule}));
        q.OpenWithHooks();
        q.AppendRecord();
        const QString v = q.FieldByName(rule.FieldName).AsString();
        // The row is dropped after its value has been read, so producing a number leaves the table
        // as the case set it up.
        q.CancelRecord();
        return v;
    }
};

// Length counts the date part and the serial but not the prefix: SF2008030001 has length 10, six
// digits for the month and four for the serial. Value and DataSet are left for the tests that need
// them.
TInsertData rule(const QString& field, const QString& kind, const QString& prefix, int length)
{
    TInsertData r;
    r.FieldName = field;
    r.Caption = QStringLiteral("单据编号");
    r.Kind = kind;
    r.Prefix = prefix;
    r.Length = length;
    return r;
}

TEST_F(InsertDefaultsTest, NumbersFollowTheHighestStoredOne)
{
    struct Case {
        const char* name;
        TInsertData rule;
        QStringList stored; // DOC_ID values already in the table
        QString expected;
    };
    const QString R = QStringLiteral("DOC_RECORD_ID"), D = QStringLiteral("DOC_ID");
    // The serial is one more than the highest stored number with the same prefix and the same
    // period. For the year rule, Y20080007 leads to Y20080008 while Y20070099 is ignored; with
    // nothing that matches, counting starts at 1. A counter has no date part, so its length is the
    // serial alone, and length 0 means no padding: 41 becomes 42. The kind letter may be in either
    // case.
    const Case cases[] = {
        {"time stamp", rule(R, "T", "F", 0), {}, "F080301140509"},
        {"lower-case kind", rule(R, "t", "F", 0), {}, "F080301140509"},
        {"month, empty table", rule(D, "M", "SF", 10), {}, "SF2008030001"},
        {"month after 41", rule(D, "M", "SF", 10), {"SF2008030041"}, "SF2008030042"},
        {"last month does not count", rule(D, "M", "SF", 10), {"SF2008020099"}, "SF2008030001"},
        {"other prefix does not count", rule(D, "M", "SF", 10), {"SK2008030077"}, "SF2008030001"},
        {"year", rule(D, "Y", "Y", 8), {"Y20080007", "Y20070099"}, "Y20080008"},
        {"day without prefix", rule(D, "D", "", 12), {"200803010003", "200802290009"}, "200803010004"},
        {"counter padded", rule(D, "C", "", 4), {"0012"}, "0013"},
        {"counter with prefix", rule(D, "C", "K", 3), {"K005", "J900"}, "K006"},
        {"counter without length", rule(D, "C", "", 0), {"41"}, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the previous case would otherwise count towards the highest number.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        int i = 0;
        // The first argument is the record id, which only has to differ from row to row; the
        // second is the DOC_ID the rules look at.
        for (const QString& id : c.stored) addDoc(QStringLiteral("R%1").arg(++i), id);
        zqtest::ScopedResponder answers;
        EXPECT_EQ(number(c.rule), c.expected);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(InsertDefaultsTest, TakenTimeStampMovesToTheNextFreeSecond)
{
    // The pinned second and the one after it are both taken, so the stamp has to move on twice,
    // from 09 to 11, without telling the user.
    addDoc(QStringLiteral("F080301140509"), QStringLiteral("1"));
    addDoc(QStringLiteral("F080301140510"), QStringLiteral("2"));
    zqtest::ScopedResponder answers;
    EXPECT_EQ(number(rule(QStringLiteral("DOC_RECORD_ID"), "T", "F", 0)), QStringLiteral("F080301140511"));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(InsertDefaultsTest, SerialThatWouldOverflowIsRefusedAndTheRowCancelled)
{
    struct Case {
        const char* name;
        TInsertData rule;
        QString stored;
    };
    // In the first three cases the next serial has one digit too many: 999 + 1 needs four places
    // where three are allowed, the month rule leaves 7 - 6 = 1 digit, and the day rule 10 - 8 = 2.
    // Without a length the limit is the integer type: 9223372036854775807 is the largest signed
    // 64-bit value, and the twenty-digit number does not fit at all.
    const Case cases[] = {
        {"counter", rule(QStringLiteral("DOC_ID"), "C", "", 3), "999"},
        {"month", rule(QStringLiteral("DOC_ID"), "M", "SF", 7), "SF2008039"},
        {"day", rule(QStringLiteral("DOC_ID"), "D", "", 10), "2008030199"},
        {"unpadded counter at the 64-bit limit", rule(QStringLiteral("DOC_ID"), "C", "", 0), "9223372036854775807"},
        {"unpadded counter beyond 64 bits", rule(QStringLiteral("DOC_ID"), "C", "", 0), "99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        addDoc(QStringLiteral("R1"), c.stored);
        q.CloseQuery();
        q.SetInsertData(MakeRules<TInsertData>({c.rule}));
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        EXPECT_THROW(q.AppendRecord(), zq::EAbort);
        ASSERT_EQ(answers.texts().size(), 1);
        // The message starts with the caption from the rule, not with the field name.
        EXPECT_TRUE(answers.texts()[0].startsWith(QStringLiteral("单据编号字段的编号已超出")));
        EXPECT_FALSE(q.Editing());
        // Only the stored row is left, so the refused one has left no trace in the query.
        EXPECT_EQ(q.RecordCount(), 1);
    }
}

TEST_F(InsertDefaultsTest, FixedFlagAndCopiedValuesFillTheirFields)
{
    zq::Dataset source;
    source.SetSQL(QStringLiteral("SELECT 'from source' AS SRC_NAME"));
    // The source must be open and must outlive the append, because the rule holds only a pointer
    // to it.
    source.Open();
    TInsertData a = rule(QStringLiteral("CREATE_NAME"), "A", "", 0);
    a.Value = QStringLiteral("张三");
    TInsertData l = rule(QStringLiteral("FLAG_ON"), "L", "", 0);
    // Kind L takes the word 是 and turns it into a true flag.
    l.Value = QStringLiteral("是");
    TInsertData b = rule(QStringLiteral("DOC_NAME"), "B", "", 0);
    // For kind B the Value is the name of a field in the source dataset, not the text to insert.
    b.Value = QStringLiteral("SRC_NAME");
    b.DataSet = &source;
    q.SetInsertData(MakeRules<TInsertData>({a, l, b}));
    q.OpenWithHooks();
    zqtest::ScopedResponder answers;
    q.AppendRecord();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QStringLiteral("张三"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("FLAG_ON")).AsBoolean());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOC_NAME")).AsString(), QStringLiteral("from source"));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(InsertDefaultsTest, FailingRuleCancelsTheRowWithOneMessage)
{
    struct Case {
        const char* name;
        TInsertData rule;
        QString message;
        bool error;
        // Has a default so that only the case without a table name needs to mention it.
        bool noTable = false;
    };
    TInsertData emptyFixed = rule(QStringLiteral("CREATE_NAME"), "A", "", 0);
    TInsertData unknown = rule(QStringLiteral("CREATE_NAME"), "Q", "", 0);
    TInsertData noDay = rule(QStringLiteral("DOC_ID"), "D", "", 12);
    TInsertData counter = rule(QStringLiteral("DOC_ID"), "C", "", 4);
    // Only the unknown kind is reported as an Error; the other failures are Hints. An empty fixed
    // value is refused rather than inserted as an empty text.
    const Case cases[] = {
        {"empty fixed value", emptyFixed, "单据编号字段需插入的值是空的", false},
        {"unknown kind", unknown, "数据插入错误", true},
        {"no day stamp", noDay, "没有Day值", false},
        {"no table name", counter, "Query必须有一个表名", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.CloseQuery();
        q.Loading = true;
        q.SetTableName(c.noTable ? QString() : QStringLiteral("ZQ_DOC_TABLE"));
        q.Loading = false;
        // Kind D takes its day from DayStamp. With that empty the rule fails even though the clock
        // is set.
        q.DayStamp = QString();
        q.SetInsertData(MakeRules<TInsertData>({c.rule}));
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        EXPECT_THROW(q.AppendRecord(), zq::EAbort);
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0].text, c.message);
        EXPECT_EQ(answers.messages()[0].kind, c.error ? MessageKind::Error : MessageKind::Hint);
        EXPECT_FALSE(q.Editing());
        // No row was stored in this test, so an empty query proves that the failed row is gone.
        EXPECT_TRUE(q.IsEmpty());
    }
}

TEST_F(InsertDefaultsTest, RegeneratingRenewsOnlyStampsAndNumbers)
{
    struct Case {
        const char* name;
        TInsertData rule;
        bool applied;
        QString after; // the field's value after regenerating
    };
    TInsertData fixed = rule(QStringLiteral("CREATE_NAME"), "A", "", 0);
    fixed.Value = QStringLiteral("张三");
    TInsertData flag = rule(QStringLiteral("FLAG_ON"), "L", "", 0);
    flag.Value = QStringLiteral("否");
    // Kinds A and L are left alone and report false. The counter gives 0008 because 0007 is the
    // highest stored number; the row being edited is not in the table yet and does not count.
    const Case cases[] = {
        {"fixed value stays", fixed, false, "typed"},
        {"flag stays", flag, false, "1"},
        {"counter renewed", rule(QStringLiteral("DOC_ID"), "C", "", 4), true, "0008"},
        {"stamp renewed", rule(QStringLiteral("DOC_RECORD_ID"), "T", "F", 0), true, "F080301140509"},
    };
    addDoc(QStringLiteral("R1"), QStringLiteral("0007"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.CloseQuery();
        q.SetInsertData(MakeRules<TInsertData>({c.rule}));
        q.OpenWithHooks();
        zqtest::ScopedResponder answers;
        q.AppendRecord();
        // Overwrites what AppendRecord filled in, so a renewed value can be told from one that was
        // merely kept. The flag gets "1", the opposite of the rule's 否, for the same reason.
        q.FieldByName(c.rule.FieldName).SetAsString(c.rule.Kind == QLatin1String("L") ? QStringLiteral("1") : QStringLiteral("typed"));
        EXPECT_EQ(q.ApplyInsertRuleFor(c.rule.FieldName), c.applied);
        EXPECT_EQ(q.FieldByName(c.rule.FieldName).AsString(), c.after);
        EXPECT_TRUE(answers.texts().isEmpty());
        // Ends the pending row before the next case closes the query.
        q.CancelRecord();
    }
}

TEST_F(InsertDefaultsTest, NumberRuleForAMissingFieldIsSkipped)
{
    // A rule for a field the query does not have must not stop the user: no message, no EAbort,
    // and the new row stays open for editing.
    q.SetInsertData(MakeRules<TInsertData>({rule(QStringLiteral("NO_SUCH_ID"), "M", "SF", 10)}));
    q.OpenWithHooks();
    zqtest::ScopedResponder answers;
    q.AppendRecord();
    EXPECT_TRUE(q.Editing());
    EXPECT_TRUE(answers.texts().isEmpty());
}

} // namespace
