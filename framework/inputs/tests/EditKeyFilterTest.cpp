/*
 * Checks which keys an input accepts for its kind, first by calling the filter function directly
 * with a text, a selection and a key, then by typing into a shown edit and reading what arrived.
 * The fixture holds two edits, and moving the focus between them sets off the rest: colouring and
 * selecting on entry, checking amounts and times on leaving. Tests that run a table reuse one edit
 * for all rows, so each row leaves it first, then sets kind and text and enters again. Where a
 * refusal raises a message, a responder on the stack collects the texts for comparison.
 */
#include "framework/inputs/EditTypes.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "tests/support/Responders.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One call of the filter with its expected answer. A selStart of -1 stands for no selection, as in
// QLineEdit. maxLength is the limit passed in, with 0 for none set, and maxAfter the limit handed
// back. Control keys are given by their character code, such as 22 for Ctrl+V.
struct FilterCase {
    const char* name;
    TEditTypes kind;
    const char* text;
    int selStart;
    int selLength;
    char16_t key;
    int maxLength;
    bool accepted;
    char16_t result;
    int maxAfter;
};

TEST(FilterEditKey, DecidesEachKeyByKind)
{
    // Two rules are easy to miss here. A minus in an integer, typed now or already in the text,
    // turns an unset limit of 0 into 11, while a set limit of 5 stays 5. And a selection starting
    // at 0 lets any key through in the integer rows, so x is accepted over "123" selected from 0
    // but refused when the selection starts at 1; a date refuses its letter in either case.
    const FilterCase cases[] = {
        {"integer digit", etInteger, "1", -1, 0, u'2', 0, true, u'2', 0},
        {"integer letter", etInteger, "12", -1, 0, u'a', 0, false, u'a', 0},
        {"integer blank", etInteger, "12", -1, 0, u' ', 0, false, u' ', 0},
        {"integer first minus widens to 11", etInteger, "", -1, 0, u'-', 0, true, u'-', 11},
        {"integer second minus", etInteger, "-", -1, 0, u'-', 11, false, u'-', 11},
        {"integer minus keeps a set length", etInteger, "", -1, 0, u'-', 5, true, u'-', 5},
        {"integer text with minus widens", etInteger, "-1", -1, 0, u'2', 0, true, u'2', 11},
        {"integer hash dollar percent quote", etInteger, "", -1, 0, u'%', 0, true, u'%', 0},
        {"integer backspace", etInteger, "1", -1, 0, KeyBackspace, 0, true, KeyBackspace, 0},
        {"integer enter", etInteger, "1", -1, 0, KeyEnter, 0, true, KeyEnter, 0},
        {"integer ctrl+v", etInteger, "1", -1, 0, 22, 0, false, 22, 0},
        {"integer ctrl+c", etInteger, "1", -1, 0, 3, 0, false, 3, 0},
        {"integer selection from start takes anything", etInteger, "123", 0, 3, u'x', 0, true, u'x', 0},
        {"integer selection inside is tested", etInteger, "123", 1, 2, u'x', 0, false, u'x', 0},
        {"integer ctrl+v over a selection from start", etInteger, "123", 0, 1, 22, 0, true, 22, 0},
        {"float point", etFloat, "3", -1, 0, u'.', 0, true, u'.', 0},
        {"float comma becomes the separator", etFloat, "3", -1, 0, u',', 0, true, u'.', 0},
        {"float second point", etFloat, "3.5", -1, 0, u'.', 0, false, u'.', 0},
        {"float comma after point", etFloat, "3.5", -1, 0, u',', 0, false, u',', 0},
        {"float minus leaves the length", etFloat, "", -1, 0, u'-', 0, true, u'-', 0},
        {"float second minus", etFloat, "-3", -1, 0, u'-', 0, false, u'-', 0},
        {"float letter", etFloat, "3", -1, 0, u'e', 0, false, u'e', 0},
        {"date slash", etDate, "2006", -1, 0, u'/', 0, true, u'/', 0},
        {"date many minus", etDate, "2006-01-", -1, 0, u'-', 0, true, u'-', 0},
        {"date letter", etDate, "2006", -1, 0, u'a', 0, false, u'a', 0},
        {"date point", etDate, "2006", -1, 0, u'.', 0, false, u'.', 0},
        {"date ignores a selection", etDate, "2006", 0, 4, u'a', 0, false, u'a', 0},
        {"date ctrl+v", etDate, "", -1, 0, 22, 0, false, 22, 0},
        {"string anything", etString, "x", -1, 0, u'中', 0, true, u'中', 0},
        {"time like string", etTime, "", -1, 0, u'a', 0, true, u'a', 0},
        {"phone like string", etPhone, "", -1, 0, 22, 0, true, 22, 0},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The decimal separator is an argument, so the expected results do not hang on the
        // machine's locale.
        const KeyFilterResult r = FilterEditKey(c.kind, QString::fromUtf8(c.text), c.selStart, c.selLength,
                                                QChar(c.key), c.maxLength, QChar(u'.'));
        EXPECT_EQ(r.accepted, c.accepted);
        // A refused key is dropped, so the returned key is only compared for accepted ones. The
        // limit is compared either way: the second minus is refused and still reports 11.
        if (r.accepted) {
            EXPECT_EQ(r.key, QChar(c.result));
        }
        EXPECT_EQ(r.maxLength, c.maxAfter);
    }
}

TEST(FilterEditKey, CommaOrPointBecomesTheGivenSeparator)
{
    // With a comma as separator the point is the key that gets translated.
    EXPECT_EQ(FilterEditKey(etFloat, "3", -1, 0, u'.', 0, u',').key, QChar(u','));
    // "3,5" already holds its separator, so a point, which would become a second one, is refused.
    EXPECT_FALSE(FilterEditKey(etFloat, "3,5", -1, 0, u'.', 0, u',').accepted);
}

// A shown window with an edit under test and a second edit to move the focus to.
class TypedEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        // Created before the other edit and placed above it, so Shift+Tab from the other edit
        // comes here.
        edit = new TZQEdit(window_.get());
        edit->setObjectName("Edit");
        other = new TZQEdit(window_.get());
        other->setObjectName("Other");
        layout->addWidget(edit);
        layout->addWidget(other);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Starts outside the edit under test, so the first enter() is a real focus change.
        other->setFocus(Qt::TabFocusReason);
    }

    void enter() { edit->setFocus(Qt::TabFocusReason); }
    // Leaving can be refused: an edit whose typed text fails its check keeps the focus. Tests that
    // expect this look at hasFocus() afterwards.
    void leave() { other->setFocus(Qt::TabFocusReason); }

    std::unique_ptr<QWidget> window_;
    TZQEdit* edit = nullptr;
    TZQEdit* other = nullptr;
};

// One run of typing. designedMax is the limit set before entry, and maxAfter the one in force once
// the keys have been typed.
struct TypingCase {
    const char* name;
    TEditTypes kind;
    int designedMax;
    const char* keys;
    const char* text;
    int maxAfter;
};

TEST_F(TypedEdit, KeysTypedByKind)
{
    // The limits differ by kind. An unset float gets 16 but keeps a designed 5, so "123456" stops
    // at "12345". A date has 10 even over a designed 20. An integer stays at 0 until a minus
    // raises it to 11. The minus is not tied to the front: in "12-3-" the first one goes in after
    // the digits and only the second is dropped, leaving "12-3".
    const TypingCase cases[] = {
        {"integer minus twice keeps one", etInteger, 0, "--5", "-5", 11},
        {"integer letter dropped", etInteger, 0, "12a", "12", 0},
        {"integer minus after digits", etInteger, 0, "12-3-", "12-3", 11},
        {"integer blank dropped", etInteger, 0, "1 2", "12", 0},
        {"float comma is the separator", etFloat, 0, "3,5", "3.5", 16},
        {"float second point refused", etFloat, 0, "1.2.3", "1.23", 16},
        {"float keeps a designed length", etFloat, 5, "123456", "12345", 5},
        {"date with minus", etDate, 0, "2006-01-31", "2006-01-31", 10},
        {"date with slash", etDate, 0, "2006/01/31", "2006/01/31", 10},
        {"date stops at ten", etDate, 0, "2006/01/3199", "2006/01/31", 10},
        {"date overrides a designed length", etDate, 20, "2006/01/31 12", "2006/01/31", 10},
        {"date letter dropped", etDate, 0, "20x06", "2006", 10},
        {"string takes all", etString, 0, "a b-c.", "a b-c.", 0},
        {"phone takes all", etPhone, 0, "0571-88 x", "0571-88 x", 0},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Kind and limit are changed while the edit is not entered, so enter() below meets them as
        // a window would have set them up.
        leave();
        edit->clear();
        edit->SetEditType(c.kind);
        edit->SetMaxLength(c.designedMax);
        enter();
        QTest::keyClicks(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(edit->MaxLength(), c.maxAfter);
    }
}

TEST_F(TypedEdit, WholeSelectionIsReplacedByAnyKeyInANumberEdit)
{
    edit->SetEditType(etInteger);
    edit->setText("123");
    enter();
    // The selection starts at 0, the case in which the filter lets any key through, so even a
    // letter lands in an integer edit.
    edit->selectAll();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "x");
}

TEST_F(TypedEdit, CtrlVPastesOnlyIntoTextOrOverASelectionFromTheStart)
{
    // The clipboard holds "x7" and the edit "1". A text edit pastes at the cursor and shows "1x7".
    // An integer edit refuses the key, unless the selection starts at 0; then the whole clipboard
    // goes in, x included. A date refuses both ways.
    struct Case {
        const char* name;
        TEditTypes kind;
        bool selectAll;
        const char* text;
    } const cases[] = {
        {"string pastes", etString, false, "1x7"},
        {"integer refuses", etInteger, false, "1"},
        {"float refuses", etFloat, false, "1"},
        {"date refuses", etDate, false, "1"},
        {"integer over selection from start", etInteger, true, "x7"},
        {"date even over a selection", etDate, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText("x7");
        leave();
        edit->SetEditType(c.kind);
        edit->setText("1");
        enter();
        // Entry with a Tab reason selects the text. Without moving to the end, the refusing number
        // rows would have a selection from the start and would accept the paste.
        if (c.selectAll)
            edit->selectAll();
        else
            edit->end(false);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(TypedEdit, FocusColourWhileEnteredAndBackAfter)
{
    edit->SetColor(Qt::white);
    enter();
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 255, 255));
    // Color() goes on reporting the set white while the palette shows the focus colour; that is
    // the colour leaving returns to.
    EXPECT_EQ(edit->Color(), QColor(Qt::white));
    leave();
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));

    // With the switch off, entry must leave the palette as it is.
    edit->FocusColorChange = false;
    enter();
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(TypedEdit, EnterCallsOnlyTheSelectHookItIsGiven)
{
    int calls = 0;
    edit->OnSelect = [&](bool& handled) {
        ++calls;
        handled = true;
    };
    EXPECT_TRUE(edit->Select());
    EXPECT_EQ(calls, 1);
    // Without a hook nothing handles the call, and Select() reports false.
    other->OnSelect = nullptr;
    EXPECT_FALSE(other->Select());
}

} // namespace

namespace {

// Ctrl+A selects the whole text whatever the kind refuses of other control keys, and the
// next key typed replaces it.
TEST_F(TypedEdit, CtrlASelectsTheWholeTextOfEveryKind)
{
    struct Case {
        const char* name;
        TEditTypes kind;
        const char* text;
        const char* typed;
    } const cases[] = {
        {"amount", etFloat, "221.32", "230"},
        {"integer", etInteger, "12", "7"},
        {"date", etDate, "2026-12-01", "2027"},
        {"text", etString, "Zhang San", "Li"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leave();
        edit->SetEditType(c.kind);
        edit->setText(QString::fromUtf8(c.text));
        enter();
        // Drops the selection that entry made, so the one checked below can only come from Ctrl+A.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.text));
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
    }
    // The combo edit and the combo box as well.
    auto* combo = new TZQComboEdit(window_.get());
    combo->SetEditType(etFloat);
    combo->setText("86.45");
    // A child created after its parent was shown stays hidden until shown itself, and a hidden
    // widget cannot take the focus.
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    combo->end(false);
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(combo->selectedText(), "86.45");
    auto* box = new TZQComboBox(window_.get());
    box->setEditable(true);
    box->SetEditType(etFloat);
    box->setEditText("12.5");
    box->show();
    box->setFocus(Qt::OtherFocusReason);
    box->lineEdit()->end(false);
    // The key goes to the box while the text sits in its inner line edit, so the selection must
    // come about there.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->lineEdit()->selectedText(), "12.5");
}

// An amount input takes its decimals, never finer than a fen: a decimal typed past them is
// refused with a message naming the input; digits before the point, and an amount the
// window put there itself, are left alone.
TEST_F(TypedEdit, AnAmountTakesAtMostItsDecimals)
{
    // Each refused key counts as one message. With 3 decimals the cap is still 2, so "1.2345"
    // stops at "1.23" and refuses 4 and 5. With 0 the point itself is refused and the 5 after it
    // goes in, which turns "86.5" into "865" with one refusal. A value of -1 means no limit and no
    // messages.
    struct Case {
        const char* name;
        int decimals;
        const char* start; // put there by the window, the cursor at its end
        const char* keys;
        const char* text;
        int refusals;
    } const cases[] = {
        {"two decimals typed", 2, "", "86.45", "86.45", 0},
        {"a third refused", 2, "", "86.453", "86.45", 1},
        {"a fee name of three decimals still stops at the fen", 3, "", "1.2345", "1.23", 2},
        {"one decimal", 1, "", "86.45", "86.4", 1},
        {"none: the point refused", 0, "", "86.5", "865", 1},
        {"after the window's amount", 2, "221.32", "30", "221.32", 2},
        {"a digit before the point of a finer amount goes in", 1, "86.45", "", "86.45", 0},
        {"without a limit", -1, "", "1.23456", "1.23456", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row and before leave(), so its count starts at zero and would also
        // catch a message raised by leaving the row before.
        zqtest::ScopedResponder answers;
        leave();
        edit->SetEditType(etFloat);
        edit->SetAmountDecimals(c.decimals, QStringLiteral("实交金额"));
        edit->setText(QString::fromUtf8(c.start));
        enter();
        // Entry selects an amount. Without this, typing "30" would replace "221.32" instead of
        // trying to add a third decimal.
        edit->end(false);
        QTest::keyClicks(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(answers.texts().size(), c.refusals);
        // The message names the limit in force, not the one asked for: a setting of 3 is reported
        // as 2. A setting of 0 has its own wording, for whole numbers only.
        for (const QString& text : answers.texts())
            EXPECT_EQ(text, c.decimals == 0 ? QStringLiteral("实交金额只能是整数")
                                            : QStringLiteral("实交金额最多只能有%1位小数").arg(std::min(c.decimals, 2)));
        // Showing the message must not cost the input its focus.
        EXPECT_TRUE(edit->hasFocus());
    }
    edit->SetAmountDecimals(-1, QString());
}

// A pasted amount finer than the input takes keeps the focus when the input is left, with
// the message; mended, the input is left.
TEST_F(TypedEdit, APastedAmountFinerThanItsInputTakesIsNotLeft)
{
    zqtest::ScopedResponder answers;
    edit->SetEditType(etFloat);
    edit->SetAmountDecimals(2, QStringLiteral("滞纳金额"));
    enter();
    QApplication::clipboard()->setText("3.005");
    // Calls the line edit's paste directly instead of sending a key, so "3.005" gets past the
    // check on typed decimals and has to be caught on leaving.
    edit->paste();
    leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(answers.texts(), QStringList{"滞纳金额最多只能有2位小数"});
    // The refused text is left selected, so the next typing replaces it; otherwise "3.01" would be
    // added to "3.005".
    EXPECT_EQ(edit->selectedText(), "3.005");
    QTest::keyClicks(edit, "3.01");
    leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), "3.01");
    edit->SetAmountDecimals(-1, QString());
}

// A time input is left only with a time of day (or nothing): other text keeps the focus
// with the message naming the input, a time goes on in the stored form; text the window
// put there itself is not checked.
TEST_F(TypedEdit, ATimeInputIsLeftOnlyWithATime)
{
    // A missing leading zero is filled in, so "9:30" is left as "09:30". "0930" has no colon and
    // "24:10" no valid hour, so both are refused when typed, yet the same "0930" passes when the
    // window set it and nobody typed.
    struct Case {
        const char* name;
        const char* start; // put there by the window
        const char* keys;  // typed over the whole text ("" empties it); nullptr: nothing typed
        bool refused;
        const char* left; // the text once left
    } const cases[] = {
        {"the stored form", "", "09:30", false, "09:30"},
        {"a one-digit hour", "", "9:30", false, "09:30"},
        {"emptied", "08:00", "", false, ""},
        {"four digits", "", "0930", true, "0930"},
        {"past midnight", "", "24:10", true, "24:10"},
        {"words", "", "morning", true, "morning"},
        {"the window's own text", "0930", nullptr, false, "0930"},
    };
    // Set once for all rows; the name given here opens the refusal message.
    edit->SetTimeInput(QStringLiteral("报修时间"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        leave();
        edit->setText(QString::fromUtf8(c.start));
        enter();
        // The Backspace makes the emptied row a real edit by the user, although it types no
        // further keys. A null pointer sends no key at all, so the text still counts as the
        // window's own.
        if (c.keys) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromUtf8(c.keys));
        }
        leave();
        EXPECT_EQ(edit->hasFocus(), c.refused);
        EXPECT_EQ(answers.texts(), c.refused ? QStringList{QStringLiteral("报修时间只能是时间，如09:30")} : QStringList());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.left));
        if (c.refused) {
            // CheckTyped() runs the check without any focus change and raises the message again,
            // hence two texts in total.
            EXPECT_FALSE(edit->CheckTyped()) << "the save's check refuses it too";
            EXPECT_EQ(answers.texts().size(), 2);
            // A valid time has to replace the refused one, or the next row's leave() would be
            // refused as well.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("10:00"));
            leave();
            EXPECT_TRUE(other->hasFocus());
        }
    }
    edit->SetTimeInput(QString());
}

// Entering an amount input by a click or by Tab selects its text, so what is typed replaces
// it; a click into a text input places the cursor as usual.
TEST_F(TypedEdit, EnteringAnAmountSelectsIt)
{
    struct Case {
        const char* name;
        TEditTypes kind;
        bool click;
        const char* selected;
    } const cases[] = {
        {"amount by click", etFloat, true, "86.45"},
        {"amount by Tab", etFloat, false, "86.45"},
        {"text by click", etString, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leave();
        edit->SetEditType(c.kind);
        edit->setText("86.45");
        // Real mouse and key events are sent instead of setFocus(), because a click also places
        // the cursor: an amount's selection has to survive the very press that gave it the focus.
        // Shift+Tab goes from the second edit back to the first.
        if (c.click)
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        else
            QTest::keyClick(other, Qt::Key_Backtab);
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.selected));
    }
}

} // namespace
