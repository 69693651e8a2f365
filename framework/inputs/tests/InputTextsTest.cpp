#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQLDBComboEdit.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of a table with a number, an integer and two texts, the second declared narrower
// than what an older database may hold; a shown window of fixed places, as the cards lay
// theirs out, with a plain edit to move the focus to.
class InputTexts : public ::testing::Test {
public:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {"CREATE TABLE T_LONG (ID INTEGER PRIMARY KEY, AMOUNT FLOAT, QTY INTEGER, "
                                   "NOTE VARCHAR(40), DAY DATE);"
                                   "INSERT INTO T_LONG (ID) VALUES (1);"});
        window = std::make_unique<QWidget>();
        window->resize(600, 200);
        other = new TZQEdit(window.get());
        other->setGeometry(10, 160, 100, 20);
    }
    void TearDown() override { window.reset(); }

    void store(const char* column, const char* value)
    {
        ds.Close();
        t.db().Exec(QStringLiteral("UPDATE T_LONG SET %1 = :V").arg(QString::fromLatin1(column)),
                    {{QStringLiteral("V"), zq::Value(QString::fromUtf8(value))}});
        ds.SetSQL("SELECT * FROM T_LONG");
        ds.Open();
    }
    void showWindow()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::TabFocusReason);
    }
    void leave() { other->setFocus(Qt::TabFocusReason); }
    static QLineEdit* lineOf(QWidget* input)
    {
        if (auto* e = qobject_cast<QLineEdit*>(input)) return e;
        return static_cast<QComboBox*>(input)->lineEdit();
    }

    zqtest::TestDatabase t;
    zq::Dataset ds;
    std::unique_ptr<QWidget> window;
    TZQEdit* other = nullptr;
};

template <class Input>
Input* placed(QWidget* parent, zq::Dataset& ds, const char* column, TEditTypes kind, int length)
{
    auto* input = new Input(parent);
    input->setGeometry(80, 10, 160, 20);
    input->SetEditType(kind);
    if constexpr (requires { input->SetMaxLength(length); }) input->SetMaxLength(length);
    input->SetDataSet(&ds);
    input->SetDataField(QString::fromLatin1(column));
    return input;
}

template <class Input>
QWidget* made(QWidget* parent, zq::Dataset& ds, const char* column, TEditTypes kind, int length)
{
    return placed<Input>(parent, ds, column, kind, length);
}

// An input's length limits what the clerk types, never the stored value it shows: a value
// longer than the input takes is shown whole, stays whole through the input's entry and
// exit, and is not written back; typing over it still stops at the length.
TEST_F(InputTexts, AStoredValueLongerThanTheInputIsShownWhole)
{
    using Make = QWidget* (*)(QWidget*, zq::Dataset&, const char*, TEditTypes, int);
    struct Case {
        const char* name;
        Make make;
        const char* column;
        TEditTypes kind;
        int length; // the input's own, 0 for none
        const char* stored;
        int limit; // what typing stops at
    } const cases[] = {
        {"the balance's number edit of 8", &made<TZQDBEdit>, "AMOUNT", etFloat, 8, "99999999.99", 8},
        {"a number edit of 8 under a million", &made<TZQDBEdit>, "AMOUNT", etFloat, 8, "123456.78", 8},
        {"a card's number slot of 12", &made<TZQDBEdit>, "AMOUNT", etFloat, 12, "1234567890.125", 12},
        {"an integer edit of 4", &made<TZQDBEdit>, "QTY", etInteger, 4, "123456789", 4},
        {"a text edit of 6", &made<TZQDBEdit>, "NOTE", etString, 6, "abcdefghij", 6},
        {"a number edit with the length its entry gives", &made<TZQDBEdit>, "AMOUNT", etFloat, 0, "-1234567.12345678", 16},
        {"a date edit of 10 over a date and time", &made<TZQDBEdit>, "NOTE", etDate, 0, "2006-01-02 10:20:30", 10},
        {"a combo edit of 8", &made<TZQDBComboEdit>, "AMOUNT", etFloat, 8, "99999999.99", 8},
        {"a label combo edit of 8", &made<TZQLDBComboEdit>, "AMOUNT", etFloat, 8, "99999999.99", 8},
        {"a combo box of dates", &made<TZQDBComboBox>, "NOTE", etDate, 0, "2006-01-02 10:20:30", 10},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.column, c.stored);
        QWidget* input = c.make(window.get(), ds, c.column, c.kind, c.length);
        input->show();
        QLineEdit* line = lineOf(input);
        EXPECT_EQ(line->text(), c.stored);

        input->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(line->text(), c.stored) << "entered";
        leave();
        EXPECT_EQ(line->text(), c.stored) << "left";
        EXPECT_FALSE(ds.Editing()) << "nothing typed, nothing written";
        ds.Close();
        ds.Open();
        EXPECT_EQ(line->text(), c.stored) << "shown again";

        input->setFocus(Qt::TabFocusReason);
        line->selectAll();
        QTest::keyClicks(input, QString(c.limit + 3, QLatin1Char('1')));
        EXPECT_EQ(line->text(), QString(c.limit, QLatin1Char('1'))) << "typing stops at the length";
        ds.Cancel();
        leave();
        delete input;
    }
}

TEST_F(InputTexts, AnEditsTextSetByItsWindowIsShownWholeAndTypingStopsAtItsLength)
{
    auto* edit = new TZQEdit(window.get());
    edit->setGeometry(80, 10, 160, 20);
    edit->SetMaxLength(8);
    showWindow();
    edit->setText(QStringLiteral("99999999.99"));
    EXPECT_EQ(edit->text(), "99999999.99");
    // Typing at the end of a text already past the length adds nothing; over a selection
    // it replaces up to the length.
    edit->setFocus(Qt::TabFocusReason);
    edit->end(false);
    QTest::keyClick(edit, '5');
    EXPECT_EQ(edit->text(), "99999999.99");
    edit->setSelection(0, 5);
    QTest::keyClicks(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit->text(), "12999.99") << "8 characters, no more";
    edit->setText(QStringLiteral("12"));
    QTest::keyClicks(edit, QStringLiteral("3456789"));
    EXPECT_EQ(edit->text(), "12345678");
}

// A text that does not convert is refused on leaving with a message that names the input
// and its value, in Chinese: by the caption the window gave it, its buddy, the label on its
// row, the field's display label, or as what was typed.
TEST_F(InputTexts, AConversionNamesTheInputAndItsValue)
{
    struct Case {
        const char* name;
        const char* column;
        TEditTypes kind;
        const char* typed;
        std::function<void(QWidget& input)> caption;
        const char* message;
    } const cases[] = {
        {"a date beside its label", "DAY", etDate, "1",
         [](QWidget& input) {
             auto* label = new QLabel(QStringLiteral("交费期限"), input.parentWidget());
             label->setGeometry(20, 12, 56, 16);
             label->show();
         },
         "交费期限的值\"1\"不是有效的日期"},
        {"a date whose label names it as buddy", "DAY", etDate, "2006-13-45",
         [](QWidget& input) {
             auto* label = new QLabel(QStringLiteral("起始日期："), input.parentWidget());
             label->setGeometry(300, 100, 80, 16);
             label->setBuddy(&input);
             label->show();
         },
         "起始日期的值\"2006-13-45\"不是有效的日期"},
        {"an integer with a caption of its own", "QTY", etString, "1+2",
         [](QWidget& input) { input.setProperty("Caption", QStringLiteral("数量")); },
         "数量的值\"1+2\"不是有效的整数"},
        {"a number by its field's display label", "AMOUNT", etString, "1.2.3",
         [](QWidget& input) {
             static_cast<TZQDBEdit&>(input).GetField()->DisplayLabel = QStringLiteral("单价");
         },
         "单价的值\"1.2.3\"不是有效的数字"},
        {"a number with no caption anywhere", "AMOUNT", etString, "1e",
         [](QWidget&) {},
         "输入的值\"1e\"不是有效的数字"},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store("NOTE", "");
        auto* holder = new QWidget(window.get());
        holder->setGeometry(0, 0, 600, 150);
        holder->show();
        TZQDBEdit* input = placed<TZQDBEdit>(holder, ds, c.column, c.kind, 0);
        input->show();
        c.caption(*input);
        zqtest::ScopedResponder responder;
        input->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(input, QString::fromUtf8(c.typed));
        leave();
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::focusWidget(), input) << "the input keeps the focus";
        ds.Cancel();
        delete holder;
        other->setFocus(Qt::TabFocusReason);
    }
}

// What a window's save does first: the input being edited hands its text over, or refuses
// and the save stops. One action that moves the focus twice shows the refusal once; the
// next action of the clerk shows it again.
TEST_F(InputTexts, LeavingTheInputsStopsAtARefusedAmount)
{
    store("NOTE", "");
    auto* amount = placed<TZQDBEdit>(window.get(), ds, "AMOUNT", etFloat, 0);
    amount->SetAmountDecimals(2, QStringLiteral("收费金额"));
    auto* name = placed<TZQDBEdit>(window.get(), ds, "NOTE", etString, 0);
    name->move(80, 40);
    auto* away = new QWidget(window.get());
    away->setGeometry(300, 160, 10, 10);
    showWindow();
    zqtest::ScopedResponder responder;
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, QStringLiteral("changed"));
    amount->setFocus(Qt::TabFocusReason);
    QTest::keyClick(amount, '1');
    QApplication::clipboard()->setText(QStringLiteral("12.345"));
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(amount->text(), "12.345");

    EXPECT_FALSE(LeaveInputs(*away));
    EXPECT_FALSE(LeaveInputs(*away)) << "the save under the window's own";
    EXPECT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages().at(0).text, "收费金额最多只能有2位小数");
    EXPECT_EQ(QApplication::focusWidget(), amount);
    EXPECT_TRUE(ds.FieldByName("AMOUNT").IsNull()) << "the refused amount is not the field's";

    QTest::keyClick(amount, Qt::Key_End);
    EXPECT_FALSE(LeaveInputs(*away));
    EXPECT_EQ(responder.messages().size(), 2u) << "a new action, the refusal again";

    QTest::keyClick(amount, Qt::Key_End);
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_TRUE(LeaveInputs(*away));
    EXPECT_EQ(ds.FieldByName("AMOUNT").AsString(), "12.34");
    EXPECT_EQ(QApplication::focusWidget(), away);
    ds.Cancel();
}

} // namespace
