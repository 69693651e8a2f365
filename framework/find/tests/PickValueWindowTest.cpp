/*
 * Runs PickValue and FindPayModel against a test database and checks both what the clerk sees and
 * what comes back in the two strings passed by reference. The dialog opens inside the call, so a
 * test that expects one registers its handler with the responder first and checks the strings
 * after the call returns. The shared fixture fills one pick list with six values; the tests cover
 * matching, an empty box, no match, a second list and a missing table.
 */
#include "framework/find/PickValueWindow.h"

#include "framework/dialogs/TSelectForm.h"
#include "framework/grids/TZQNDBGrid.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PickValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Table and column names are taken from the search definition itself, so the rows inserted
        // below land where PickValue will look.
        search = *FindPickValueSearch(QStringLiteral("EMPLOYEE_TEXT_FIELD1"));
        auto& db = tdb.db();
        if (!db.HasTable(search.table))
            db.Exec(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(40) NOT NULL PRIMARY KEY)").arg(search.table, search.column));
        // "100%", "10_0" and "1000" belong together: if "%" or "_" acted as a wildcard, typing
        // "0%" or "0_" would list all three instead of one. The values go in as parameters, so the
        // quote in O'Brien needs no escaping.
        for (const char* v : {"工程师", "O'Brien", "100%", "10_0", "1000", "助理工程师"}) {
            zq::Params p{{QStringLiteral("V"), zq::Value(v)}};
            db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:V)").arg(search.table, search.column), p);
        }
    }
    zqtest::TestDatabase tdb;
    zqtest::ScopedResponder responder;
    PickValueSearch search;
};

TEST_F(PickValues, ThePickWindowListsTheMatchesUnderTheFieldsName)
{
    struct Case {
        const char* name;
        const char* typed;
        QStringList listed;
        int choose; // row, -1 closes the window
        const char* value;
        // "0" once a row is chosen, still empty when the window is closed.
        const char* id;
    };
    // In the first case "工程" is found inside two values. The sort puts 助理工程师 first although it was
    // inserted last, so row 1 is 工程师.
    const Case cases[] = {
        {"contains, ordered", "工程", {"助理工程师", "工程师"}, 1, "工程师", "0"},
        {"a quote is text", "O'B", {"O'Brien"}, 0, "O'Brien", "0"},
        {"percent is no wildcard", "0%", {"100%"}, 0, "100%", "0"},
        {"underscore is no wildcard", "0_", {"10_0"}, 0, "10_0", "0"},
        {"closing changes nothing", "工程", {"助理工程师", "工程师"}, -1, "工程", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder serves all cases; without this the check of the dialog titles would also
        // see those of earlier cases.
        responder.clear();
        QString value = QString::fromUtf8(c.typed);
        QString id;
        responder.onDialog([&](QDialog& d) {
            auto& f = static_cast<TSelectForm&>(d);
            QAbstractItemModel* m = f.DBGrid->model();
            // A failed ASSERT leaves only this handler; the checks after PickValue still run.
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("职称"));
            EXPECT_EQ(f.DBGrid->palette().color(QPalette::Base), DefaultEditColor);
            QStringList rows;
            for (int r = 0; r < f.Query_Select->RecordCount(); ++r) rows << m->index(r, 0).data().toString();
            EXPECT_EQ(rows, c.listed);
            // Cancelling returns early so that F3 is not sent to a window already closed.
            if (c.choose < 0) {
                f.Button_Cancel->click();
                return;
            }
            // One Down key per row from the first: 1 moves to the second row, 0 stays on the
            // first. F3 goes to the window, not the grid, and takes the current row.
            for (int i = 0; i < c.choose; ++i) QTest::keyClick(f.DBGrid, Qt::Key_Down);
            QTest::keyClick(&d, Qt::Key_F3);
        });
        PickValue(search, QStringLiteral("职称"), value, id);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        EXPECT_EQ(id, QString::fromUtf8(c.id));
        EXPECT_EQ(responder.dialogs(), QStringList{QStringLiteral("数据选择窗口")});
        EXPECT_TRUE(responder.messages().empty());
    }
}

TEST_F(PickValues, AnEmptyValueBoxListsTheWholePickList)
{
    QString value, id;
    responder.onDialog([](QDialog& d) {
        EXPECT_EQ(static_cast<TSelectForm&>(d).Query_Select->RecordCount(), 6);
        d.reject();
    });
    PickValue(search, QStringLiteral("职称"), value, id);
    EXPECT_TRUE(id.isEmpty());
}

TEST_F(PickValues, NoMatchNamesTheFieldAndKeepsTheText)
{
    // None of the six values contains this text, so no window opens; the message ends with the
    // caption handed to PickValue.
    QString value = QStringLiteral("会计");
    QString id;
    PickValue(search, QStringLiteral("职称"), value, id);
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("不能找到符合查找条件的职称")});
    EXPECT_EQ(value, QStringLiteral("会计"));
    EXPECT_TRUE(id.isEmpty());
    EXPECT_TRUE(responder.dialogs().isEmpty());
}

TEST_F(PickValues, PaymentMethodHasItsOwnCaption)
{
    auto& db = tdb.db();
    if (!db.HasTable(QStringLiteral("ZQ_CLIENT_PAY_MODEL_TABLE")))
        db.Exec(QStringLiteral("CREATE TABLE ZQ_CLIENT_PAY_MODEL_TABLE (CLIENT_PAY_MODEL VARCHAR(20) NOT NULL PRIMARY KEY)"));
    QString value = QStringLiteral("比特币");
    QString id;
    FindPayModel(value, id);
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("不能找到符合查找条件的付款方式")});

    // The first lookup had to fail on its text; now the box is empty and a row exists, so the
    // window opens and accept() takes the current row without moving.
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MODEL_TABLE (CLIENT_PAY_MODEL) VALUES ('现金')"));
    value.clear();
    responder.onDialog([](QDialog& d) {
        EXPECT_EQ(static_cast<TSelectForm&>(d).DBGrid->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("付款方式"));
        d.accept();
    });
    FindPayModel(value, id);
    EXPECT_EQ(value, QStringLiteral("现金"));
    EXPECT_EQ(id, QStringLiteral("0"));
}

TEST_F(PickValues, AMissingPickListTableReachesTheCaller)
{
    QString value, id;
    // The search is built by hand to name a table the database does not have; the error must pass
    // through PickValue before a window is shown.
    PickValueSearch missing{QStringLiteral("ZQ_NO_SUCH_TABLE"), QStringLiteral("X"), PickFocus::ForceFocus};
    EXPECT_THROW(PickValue(missing, QStringLiteral("x"), value, id), std::exception);
    EXPECT_TRUE(responder.dialogs().isEmpty());
}

} // namespace
