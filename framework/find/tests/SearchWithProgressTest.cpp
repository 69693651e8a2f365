/*
 * Checks that SearchWithProgress reopens a query with new SQL behind a busy window and then
 * reports the number of rows. The AfterOpen hook samples the busy window in the middle of the
 * call, because it must be gone once the call returns. A successful and a failed open must both
 * leave no TThreadForm and no override cursor behind.
 */
#include "framework/find/SearchWithProgress.h"
#include "framework/windows/TZQThread.h"

#include "core/TZQQuery.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class SearchWithProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {"CREATE TABLE FIND_T (ID VARCHAR(4), NAME VARCHAR(20));"
                                   "INSERT INTO FIND_T VALUES ('1', '甲');"
                                   "INSERT INTO FIND_T VALUES ('2', '乙');"
                                   "INSERT INTO FIND_T VALUES ('3', '甲');"});
        query.SetSQL("SELECT ID, NAME FROM FIND_T");
        // Opened before the hook is set, so shownCaption is filled only by the search under test.
        query.OpenWithHooks();
        // What the busy window looked like while the query opened.
        query.AfterOpen = [this](zq::Dataset&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TThreadForm*>(w); f && f->isVisible()) shownCaption = f->windowTitle();
        };
    }
    // Hidden windows count too, unlike in the hook, which looks for a visible one.
    static bool busyWindowLeft()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TThreadForm*>(w)) return true;
        return false;
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    // Declared after the database, so it is destroyed before it.
    TZQQuery query;
    QString shownCaption;
};

TEST_F(SearchWithProgressTest, ReloadsTheQueryAndTellsTheCount)
{
    struct Case {
        const char* name;
        const char* sql;
        int rows;
        const char* text;
    };
    // 甲 stands in rows 1 and 3 of the three, hence a count of 2; 丙 is in none.
    const Case cases[] = {
        {"two found", "SELECT ID, NAME FROM FIND_T WHERE NAME = '甲' ORDER BY ID", 2, "共找到 2 个符合条件的纪录"},
        {"none found leaves it open and empty", "SELECT ID, NAME FROM FIND_T WHERE NAME = '丙'", 0,
         "没有找到符合条件的纪录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        shownCaption.clear();
        SearchWithProgress(query, c.sql);
        EXPECT_EQ(shownCaption, QStringLiteral("正在读取数据，请稍候....."));
        EXPECT_TRUE(query.Active());
        EXPECT_EQ(query.RecordCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(query.FieldByName("ID").AsString(), "1") << "on the first row";
        }
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(busyWindowLeft());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(SearchWithProgressTest, AFailedOpenLeavesNoBusyWindow)
{
    // The unknown column makes the open fail; the exception still reaches the caller, after the
    // window and cursor are taken back.
    EXPECT_ANY_THROW(SearchWithProgress(query, "SELECT NO_SUCH FROM FIND_T"));
    EXPECT_FALSE(busyWindowLeft());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据库操作过程发生错误")}) << "the query's own report, no count";
}

} // namespace
