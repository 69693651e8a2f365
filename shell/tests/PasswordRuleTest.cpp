/*
 * Checks how a password is kept and recognised again. Each test builds texts with
 * PasswordStoredForm and judges them with PasswordMatches or PasswordNeedsRehash, without a
 * database. Together they ask that equal passwords give different texts, that trimming works on
 * both sides, that altered texts are refused, and that the round count written in the text takes
 * part in the check.
 */
#include "shell/PasswordRule.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordRule, SamePasswordStoresDifferentTextsWithoutThePassword)
{
    const QString a = PasswordStoredForm(QStringLiteral("secret88"));
    const QString b = PasswordStoredForm(QStringLiteral("secret88"));
    EXPECT_NE(a, b);
    for (const QString& stored : {a, b}) {
        EXPECT_FALSE(stored.contains(QStringLiteral("secret88")));
        EXPECT_LE(stored.size(), 200);
        EXPECT_TRUE(PasswordMatches(QStringLiteral("secret88"), stored));
    }
}

TEST(PasswordRule, ChecksTrimmedPasswordsAndRefusesDamagedTexts)
{
    // The blanks are handed in on purpose: the first case passes only if storing trims them, the
    // second only if checking trims what was typed.
    const QString stored = PasswordStoredForm(QStringLiteral("  口令1 "));
    const QString good = PasswordStoredForm(QStringLiteral("x"));
    QString flipped = good;
    // The swap yields a different letter whatever stood there: 'A' becomes 'B', anything else
    // becomes 'A'.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == u'A' ? u'B' : u'A';
    struct Case {
        const char* name;
        QString typed;
        QString stored;
        bool matches;
    } cases[] = {
        {"blanks around either side", QStringLiteral("口令1"), stored, true},
        {"typed with blanks", QStringLiteral(" 口令1  "), stored, true},
        {"wrong password", QStringLiteral("口令2"), stored, false},
        {"empty against a password", QString(), stored, false},
        {"empty stored text", QString(), QString(), false},
        {"password kept in the clear", QStringLiteral("x"), QStringLiteral("x"), false},
        {"other scheme", QStringLiteral("x"), QString(good).replace(QStringLiteral("pbkdf2-sha256"), QStringLiteral("md5")), false},
        {"digest altered", QStringLiteral("x"), flipped, false},
        {"iteration count out of range", QStringLiteral("x"),
         QStringLiteral("pbkdf2-sha256$999999999$AAAA$AAAA"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordMatches(c.typed, c.stored), c.matches);
    }
}

} // namespace

namespace {

TEST(PasswordRule, NewFormsCarryTheirRoundsAndOlderOnesAskToBeRenewed)
{
    const QString stored = PasswordStoredForm(QStringLiteral("pw"));
    EXPECT_GE(PasswordIterations, 600000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordIterations)));
    EXPECT_FALSE(PasswordNeedsRehash(stored));
    QString older = stored;
    // Only the count is rewritten and the rest of the text stays, so the digest no longer belongs
    // to the rounds the text names.
    older.replace(QStringLiteral("$%1$").arg(PasswordIterations), QStringLiteral("$30000$"));
    EXPECT_TRUE(PasswordNeedsRehash(older));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("pw"), older)) << "the rounds are part of the check";
    EXPECT_TRUE(PasswordNeedsRehash(QStringLiteral("damaged")));
}

} // namespace
