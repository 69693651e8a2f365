#include "core/RefusedWrite.h"

#include "platform/db/Errors.h"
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

} // namespace
