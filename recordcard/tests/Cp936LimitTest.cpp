#include "recordcard/Cp936Limit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The limit stops typing and pasting; a value set by the window (a stored one) is shown
// whole, and typing into it does not make it longer.
TEST(Cp936Limit, TypingStopsAtTheLimitAndAValueSetIsShownWhole)
{
    struct Case {
        const char* name;
        QString set;    // set by the window first
        QString typed;  // then typed at the end
        QString pasted; // then pasted at the end
        QString shown;
    };
    const Case cases[] = {
        {"typed past the limit", {}, QStringLiteral("abcdef"), {}, QStringLiteral("abcd")},
        {"double-byte characters never split", {}, QStringLiteral("一二三"), {}, QStringLiteral("一二")},
        {"a paste cut at the limit", {}, {}, QStringLiteral("ab一二"), QStringLiteral("ab一")},
        {"a stored value longer than the limit", QStringLiteral("一二三四五"), {}, {}, QStringLiteral("一二三四五")},
        {"typing into it adds nothing", QStringLiteral("一二三四五"), QStringLiteral("x"), {}, QStringLiteral("一二三四五")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        LimitToCp936(&edit, 4);
        edit.setText(c.set);
        edit.setCursorPosition(int(edit.text().size()));
        // Key by key, as typed: a character the keyboard has no key for comes with its text.
        for (const QChar ch : c.typed) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        if (!c.pasted.isEmpty()) edit.insert(c.pasted);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

} // namespace
