/*
 * Checks which status values let a record be edited, deleted or verified, and the exact text shown
 * on refusal. A query holds an edit list and an end list; openWithStatus resets the table to at
 * most one row, fills both lists and opens the query, and the tests then call its record methods.
 * A refusal shows one message and throws zq::EAbort, so the tests compare the texts gathered by a
 * ScopedResponder as well as the exception. A detail query is also guarded by the row of its
 * QyMaster, while VerifyRecord gets past the guard.
 */
#include "core/tests/QueryFixture.h"

namespace {

using Lists = QStringList;

class StatusGuardTest : public QueryFixture {
protected:
    void openWithStatus(TZQQuery& query, const QString& status, const Lists& edit, const Lists& end)
    {
        // Cases in a loop share this table, so the row of the previous case has to go before R1 is
        // added again.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
        // A null status adds no row and opens the query on an empty table, while an empty but
        // non-null one still adds a row.
        if (!status.isNull()) addDoc(QStringLiteral("R1"), QStringLiteral("1"), status);
        query.ActiveStatus = true;
        for (const QString& s : edit) query.SetStatusEditValue(s);
        for (const QString& s : end) query.SetStatusEditEndValue(s);
        query.OpenWithHooks();
    }
};

const QString kUnverified = QStringLiteral("未审核");
const QString kVerified = QStringLiteral("已审核");

// Tries an edit and a delete for each status. With an end list set, a status is refused when it is
// in that list and the edit list is ignored; with an edit list alone, a status outside it is
// refused; with neither, both operations are allowed. A status made of blanks passes even though
// it is not in the edit list.
TEST_F(StatusGuardTest, OwnRowEditAndDelete)
{
    struct Case {
        const char* name;
        QString status;
        Lists edit, end;
        QString editMessage;   // empty: allowed
        QString deleteMessage; // empty: allowed
    };
    // The guard compares without trimming: this value does not match 未审核, and its message shows
    // two spaces after the opening quote, one from the text and one from the value.
    const QString blank = QStringLiteral(" 未审核");
    // Spacing is part of the check. A delete refused by the edit list has one space after the
    // colon, one refused by the end list has two.
    const Case cases[] = {
        {"empty status", QStringLiteral(""), {kUnverified}, {}, {}, {}},
        {"blank status", QStringLiteral("   "), {kUnverified}, {kVerified}, {}, {}},
        {"in the edit list", kUnverified, {kUnverified}, {}, {}, {}},
        {"leading blank", blank, {kUnverified}, {},
         QStringLiteral("状态为： “  未审核 ”  的记录不能编辑"), QStringLiteral("状态为： “  未审核 ”   的记录不能删除")},
        {"not in the edit list", kVerified, {kUnverified}, {},
         QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"), QStringLiteral("状态为： “ 已审核 ”   的记录不能删除")},
        {"in the end list", kVerified, {}, {kVerified},
         QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"), QStringLiteral("状态为：  “ 已审核 ”   的记录不能删除")},
        {"both lists, only the end list decides", QStringLiteral("待收款"), {kUnverified}, {kVerified}, {}, {}},
        {"both lists, in the end list", kVerified, {kUnverified}, {kVerified},
         QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"), QStringLiteral("状态为：  “ 已审核 ”   的记录不能删除")},
        {"two edit statuses", QStringLiteral("待收款"), {kUnverified, QStringLiteral("待收款")}, {}, {}, {}},
        {"no lists", kVerified, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int op = 0; op < 2; ++op) {
            // A new query and a fresh row for each operation keep the edit of the first pass from
            // affecting the delete of the second.
            TZQQuery query;
            query.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
            query.CachedUpdates = true;
            query.UpdateObject = &update;
            openWithStatus(query, c.status, c.edit, c.end);
            zqtest::ScopedResponder answers;
            const QString& expected = op == 0 ? c.editMessage : c.deleteMessage;
            // An allowed delete still asks for confirmation. Answering no makes DeleteRecord throw
            // EAbort just as a refusal would, so the text of the question is what shows that the
            // guard let the row through.
            if (op == 1 && expected.isEmpty()) answers.answerNo(); // the confirmation
            if (expected.isEmpty()) {
                if (op == 0) {
                    EXPECT_NO_THROW(query.EditRecord());
                    EXPECT_TRUE(query.Editing());
                } else {
                    EXPECT_THROW(query.DeleteRecord(), zq::EAbort);
                    ASSERT_EQ(answers.texts().size(), 1);
                    EXPECT_EQ(answers.texts()[0], QStringLiteral("请确认是否删除 ?"));
                }
            } else {
                EXPECT_THROW(op == 0 ? query.EditRecord() : query.DeleteRecord(), zq::EAbort);
                // Exactly one text means that a refused delete did not go on to ask for
                // confirmation.
                EXPECT_EQ(answers.texts(), QStringList{expected});
                EXPECT_FALSE(query.Editing());
            }
        }
    }
}

// The lists are set on the master and the detail gets none, so the refusals here come from the
// master's row: with 已审核 in the master and 未审核 as its edit list, AppendRecord on the detail
// throws.
TEST_F(StatusGuardTest, MasterRowGuardsTheDetail)
{
    enum Op { Insert, Edit, Delete };
    struct Case {
        const char* name;
        QString masterStatus; // null: master empty
        Lists edit, end;
        // When set, this text opens the message in place of the 主档纪录 wording.
        QString statusMsg;
        Op op;
        QString message; // empty: allowed
    };
    const QString M = QStringLiteral("收费单");
    const Case cases[] = {
        {"master empty", QString(), {}, {}, {}, Insert, QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录")},
        {"insert, end list", kVerified, {}, {kVerified}, {}, Insert, QStringLiteral("主档纪录状态为：  “已审核 ”  的从档不能增加新记录")},
        {"insert, end list, msg", kVerified, {}, {kVerified}, M, Insert, QStringLiteral("收费单的状态是 “已审核 ” , 不能增加新的记录")},
        {"insert, edit list", kVerified, {kUnverified}, {}, {}, Insert, QStringLiteral("主档纪录状态为： “ 已审核 ”的从档不能增加新记录")},
        {"insert, edit list, msg", kVerified, {kUnverified}, {}, M, Insert, QStringLiteral("收费单的状态是 “ 已审核 ” , 不能增加新的记录")},
        {"insert allowed", kUnverified, {kUnverified}, {}, {}, Insert, {}},
        {"edit, end list", kVerified, {}, {kVerified}, {}, Edit, QStringLiteral("主档纪录状态为：  “已审核 ”  的记录不能编辑")},
        {"edit, end list, msg", kVerified, {}, {kVerified}, M, Edit, QStringLiteral("收费单的状态是 “已审核 ” , 不能修改记录")},
        {"edit, edit list", kVerified, {kUnverified}, {}, {}, Edit, QStringLiteral("主档纪录状态为： “ 已审核 ”的记录不能编辑")},
        {"edit, edit list, msg", kVerified, {kUnverified}, {}, M, Edit, QStringLiteral("收费单的状态是 “ 已审核 ” , 不能修改记录")},
        {"delete", kVerified, {kUnverified}, {}, {}, Delete, QStringLiteral("主档纪录状态为： “ 已审核 ”   的记录不能删除")},
        {"delete, msg", kVerified, {}, {kVerified}, M, Delete, QStringLiteral("收费单的状态是 “ 已审核 ” , 该记录不能删除")},
    };
    zq::Schema::Apply(t.db(), {QStringLiteral("CREATE TABLE ZQ_LINE_TABLE (LINE_ID VARCHAR(20) NOT NULL PRIMARY KEY, NOTE VARCHAR(20));"
                                              "INSERT INTO ZQ_LINE_TABLE VALUES ('L1', 'x');")});
    // Kept outside the loop because the details point to it, so it has to outlive them.
    zq::UpdateSql lineUpdate = zq::UpdateSql::ForTable(QStringLiteral("ZQ_LINE_TABLE"), {QStringLiteral("LINE_ID"), QStringLiteral("NOTE")},
                                                      {QStringLiteral("LINE_ID")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before detail, which holds its address, so that it is destroyed after it.
        TZQQuery master;
        master.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
        openWithStatus(master, c.masterStatus, c.edit, c.end);
        TZQQuery detail;
        detail.SetTableName(QStringLiteral("ZQ_LINE_TABLE"));
        detail.CachedUpdates = true;
        detail.UpdateObject = &lineUpdate;
        detail.QyMaster = &master;
        detail.StatusMsg = c.statusMsg;
        detail.NoConfirm = true;
        detail.NoApply = true;
        detail.OpenWithHooks();
        zqtest::ScopedResponder answers;
        auto run = [&] {
            if (c.op == Insert) detail.AppendRecord();
            else if (c.op == Edit) detail.EditRecord();
            else detail.DeleteRecord();
        };
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(run());
            EXPECT_TRUE(answers.texts().isEmpty());
        } else {
            EXPECT_THROW(run(), zq::EAbort);
            EXPECT_EQ(answers.texts(), QStringList{c.message});
            // The table starts with the single line L1, so a count of 1 shows that nothing was
            // appended or removed.
            EXPECT_EQ(detail.RecordCount(), 1);
            EXPECT_FALSE(detail.Editing());
        }
    }
}

// Neither query turns ActiveStatus on, yet the append is refused, so the check for an empty master
// does not depend on it. No row is added here, so the test relies on the fixture leaving the table
// empty.
TEST_F(StatusGuardTest, MasterEmptyRefusesEvenWithoutActiveStatus)
{
    TZQQuery master;
    master.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
    master.OpenWithHooks();
    q.QyMaster = &master;
    q.OpenWithHooks();
    zqtest::ScopedResponder answers;
    EXPECT_THROW(q.AppendRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录")});
}

// The row is 已审核 and that status is in the end list, which makes EditRecord refuse it;
// VerifyRecord still writes the new status and returns true without a message.
TEST_F(StatusGuardTest, VerifyPassesARowTheGuardRefusesAndSaysItSaved)
{
    openWithStatus(q, kVerified, {kUnverified}, {kVerified});
    zqtest::ScopedResponder answers;
    EXPECT_TRUE(q.VerifyRecord(kUnverified));
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("STATUS"), QStringLiteral("R1")), kUnverified);
    // Name and date are not passed to VerifyRecord, so these expected values depend on state set
    // up outside this test.
    EXPECT_EQ(stored(QStringLiteral("VERIFY_NAME"), QStringLiteral("R1")), QStringLiteral("张三"));
    EXPECT_EQ(stored(QStringLiteral("VERIFY_DATE"), QStringLiteral("R1")), QStringLiteral("2008-03-01"));
    EXPECT_FALSE(q.Editing());
    EXPECT_FALSE(q.SkipChecks);
}

TEST_F(StatusGuardTest, VerifyOfARowDeletedMeanwhileReportsNotSaved)
{
    openWithStatus(q, kUnverified, {kUnverified}, {});
    // The row goes away behind the open query, which still holds its loaded copy. VerifyRecord
    // must then return false, tell the user and leave no edit open.
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_DOC_TABLE"));
    zqtest::ScopedResponder answers;
    EXPECT_FALSE(q.VerifyRecord(kVerified));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
    EXPECT_FALSE(q.Editing());
}

TEST_F(StatusGuardTest, GuardReadsTheRowAsLoaded)
{
    openWithStatus(q, kUnverified, {kUnverified}, {});
    // Changes the database but not the loaded row. The stored status is now outside the edit list,
    // yet EditRecord passes because it judges by the 未审核 loaded earlier.
    t.db().Exec(QStringLiteral("UPDATE ZQ_DOC_TABLE SET STATUS = :S"), {{QStringLiteral("S"), kVerified}});
    zqtest::ScopedResponder answers;
    EXPECT_NO_THROW(q.EditRecord());
    EXPECT_TRUE(answers.texts().isEmpty());
}

} // namespace
