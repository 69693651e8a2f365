#include "core/RefusedWrite.h"

#include "core/Guarded.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "platform/db/Errors.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A write the database refuses says what the clerk can mend, or nothing for what the clerk
// cannot.
TEST(RefusedWrite, TheClerkIsToldTheFieldAndItsWidthTheNulOrTheReadOnlyFile)
{
    zqtest::TestDatabase t;
    zq::Database& db = t.db();
    db.Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('滞纳率', '0.003')"));
    auto write = [&](const QString& value) {
        db.Exec(QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = :V WHERE NAME_ID = '滞纳率'"), {{QStringLiteral("V"), value}});
    };
    struct Case {
        const char* name;
        std::function<void()> attempt;
        QString text;
        QString said;
    } const cases[] = {
        {"fifty-one Chinese characters in a hundred", [&] { write(QString(51, QChar(0x8D39))); }, QString(51, QChar(0x8D39)),
         QStringLiteral("设置值最多只能输入100个字符(一个汉字算两个字符),数据不能保存")},
        {"a hundred and one letters in a hundred", [&] { write(QString(101, QLatin1Char('x'))); }, QString(101, QLatin1Char('x')),
         QStringLiteral("设置值最多只能输入100个字符(一个汉字算两个字符),数据不能保存")},
        {"a NUL", [&] { write(QStringLiteral("0.0") + QChar(0) + QStringLiteral("3")); }, QStringLiteral("0.0") + QChar(0),
         QStringLiteral("设置值里有无效的字符(NUL),数据不能保存")},
        {"a read-only database", [&] { t.takeNoWrites(true); write(QStringLiteral("0.004")); }, QStringLiteral("0.004"), t.noWritesText()},
        {"a taken key, which no input mends",
         [&] { db.Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('滞纳率', '1')")); }, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString said = QStringLiteral("<nothing refused>");
        try {
            c.attempt();
        } catch (const std::exception& e) {
            said = ExplainRefusedWrite(db, e, QStringLiteral("SYS_ID_TABLE"), {{QStringLiteral("AUTO_ID"), QStringLiteral("设置值"), c.text}});
        }
        t.takeNoWrites(false);
        EXPECT_EQ(said, c.said);
    }
}

// A write cut by the loss of the server's connection, and a read, a save and a delete while
// the server is down, say that the connection was lost and nothing was saved; the same
// action once the server is back does what it was to do, once.
TEST(RefusedWrite, ALostConnectionSaysNothingWasSavedAndTheNextTryWorks)
{
    zqtest::TestDatabase t;
    if (!zqtest::UsePostgres()) GTEST_SKIP() << "SQLite has no server whose connection is lost";
    zq::Database& db = t.db();
    auto rows = [&] { return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '滞纳率'")).toInt(); };
    const QString insert = QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('滞纳率', '0.003')");

    ASSERT_TRUE(t.loseConnectionAtWrite(QStringLiteral("SYS_ID_TABLE")));
    QString said = QStringLiteral("<nothing refused>");
    try {
        zq::Transaction tr(db);
        db.Exec(insert);
        tr.commit();
    } catch (const std::exception& e) {
        said = ExplainRefusedWrite(db, e, QStringLiteral("SYS_ID_TABLE"), {});
    }
    EXPECT_EQ(said, LostConnectionText);
    EXPECT_EQ(rows(), 0);
    db.Exec(insert);
    EXPECT_EQ(rows(), 1);

    TZQQuery q;
    q.Name = QStringLiteral("Query");
    q.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    q.SetTableName(QStringLiteral("SYS_ID_TABLE"));
    q.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE WHERE NAME_ID = '滞纳率'"));
    zq::UpdateSql update = zq::UpdateSql::ForTable(QStringLiteral("SYS_ID_TABLE"), {"NAME_ID", "AUTO_ID"}, {QStringLiteral("NAME_ID")});
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    zqtest::ScopedResponder answers;
    struct Case {
        const char* name;
        std::function<void()> action;
    } const cases[] = {
        {"a read", [&] { q.CloseQuery(); q.OpenWithHooks(); }},
        {"a save",
         [&] {
             q.EditRecord();
             q.FieldByName(QStringLiteral("AUTO_ID")).SetAsString(QStringLiteral("0.004"));
             q.SaveRecord();
         }},
        {"a delete",
         [&] {
             q.NoConfirm = true;
             q.DeleteRecord();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.CloseQuery();
        q.OpenWithHooks();
        ASSERT_EQ(q.RecordCount(), 1);
        ASSERT_TRUE(t.serverDown(true));
        answers.clear();
        // As a click runs it: what escapes goes to the program's handler.
        Guarded(nullptr, c.action);
        ASSERT_TRUE(t.serverDown(false));
        EXPECT_EQ(answers.texts(), QStringList{LostConnectionText});
        if (q.Editing()) q.CancelRecord();
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '滞纳率'")).toString(),
                  QStringLiteral("0.003"));
    }
    // Once the server is back the save is made, once.
    answers.clear();
    q.CloseQuery();
    q.OpenWithHooks();
    q.EditRecord();
    q.FieldByName(QStringLiteral("AUTO_ID")).SetAsString(QStringLiteral("0.004"));
    q.SaveRecord();
    EXPECT_TRUE(q.Saved);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '滞纳率'")).toString(), QStringLiteral("0.004"));
}

// SQLite keeps one writer at a time: a save, a new row and a delete that waited for another
// workstation's write past the wait say so and that nothing was saved; the same action once
// the other write is done does what it was to do, once.
TEST(RefusedWrite, AWriteThatWaitedPastAnotherWorkstationsWriteSaysSoAndTheNextTryWorks)
{
    zqtest::TestDatabase t;
    if (zqtest::UsePostgres()) GTEST_SKIP() << "a PostgreSQL write waits for another's row as long as it is held";
    zq::Database& db = t.db();
    zq::Database& other = t.openSecond();
    // The wait of this workstation's writes, shortened: what matters is that the other
    // write outlasts it.
    db.ExecRaw(QStringLiteral("PRAGMA busy_timeout = 200"));
    db.Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('滞纳率', '0.003')"));
    auto value = [&](const char* name) {
        return db.SelectValue(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :N"), {{QStringLiteral("N"), QString::fromUtf8(name)}})
            .toString();
    };

    TZQQuery q;
    q.Name = QStringLiteral("Query");
    q.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    q.SetTableName(QStringLiteral("SYS_ID_TABLE"));
    q.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE WHERE NAME_ID = '滞纳率' OR NAME_ID = '零钱'"));
    zq::UpdateSql update = zq::UpdateSql::ForTable(QStringLiteral("SYS_ID_TABLE"), {"NAME_ID", "AUTO_ID"}, {QStringLiteral("NAME_ID")});
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    zqtest::ScopedResponder answers;
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* row;
        const char* before;
        const char* after;
    } const cases[] = {
        {"a save",
         [&] {
             q.Locate(QStringLiteral("NAME_ID"), {zq::Value(QStringLiteral("滞纳率"))});
             q.EditRecord();
             q.FieldByName(QStringLiteral("AUTO_ID")).SetAsString(QStringLiteral("0.004"));
             q.SaveRecord();
         },
         "滞纳率", "0.003", "0.004"},
        {"a new row",
         [&] {
             q.AppendRecord();
             q.FieldByName(QStringLiteral("NAME_ID")).SetAsString(QStringLiteral("零钱"));
             q.FieldByName(QStringLiteral("AUTO_ID")).SetAsString(QStringLiteral("1"));
             q.SaveRecord();
         },
         "零钱", "", "1"},
        {"a delete",
         [&] {
             q.Locate(QStringLiteral("NAME_ID"), {zq::Value(QStringLiteral("滞纳率"))});
             q.NoConfirm = true;
             q.DeleteRecord();
         },
         "滞纳率", "0.004", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.CloseQuery();
        q.OpenWithHooks();
        answers.clear();
        {
            zqtest::HeldWrite held(
                other, [](zq::Database& w) { w.Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('其它', '1')")); },
                std::chrono::milliseconds(1200));
            // As a click runs it: what escapes goes to the program's handler.
            Guarded(nullptr, c.action);
            EXPECT_EQ(answers.texts(), QStringList{OtherWriterText}) << answers.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(value(c.row), QString::fromUtf8(c.before)) << "nothing written";
            EXPECT_TRUE(held.committed());
        }
        other.Exec(QStringLiteral("DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '其它'"));
        if (q.Editing()) q.CancelRecord();
        // The other write done, the same action does it, once.
        q.CloseQuery();
        q.OpenWithHooks();
        answers.clear();
        Guarded(nullptr, c.action);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(value(c.row), QString::fromUtf8(c.after));
    }
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID IN ('滞纳率', '零钱')")).toInt(), 1);
}

} // namespace
