/*
 * Drives the inputs that are not plain typed edits in real shown windows, checking how they take
 * and hand back an input method, colour themselves on focus and fire their button. The fixture
 * puts one input of each sort beside a plain edit, and its tests mostly work by moving the focus,
 * since entering and leaving trigger what they check. The chosen and active input method names and
 * QT_IM_MODULES outlive a window, so set-up assigns them before any input exists. The last two
 * tests need no fixture: one binds a date input to a dataset, the other compares a form's colours
 * with the globals.
 */
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TSelectImesForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBLookupListBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQLCustomComboEdit.h"
#include "framework/inputs/TZQLDBComboEdit.h"
#include "framework/inputs/TZQListBox.h"
#include "framework/inputs/TZQMEdit.h"
#include "framework/inputs/TZQSetForm.h"

#include "core/Globals.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Pinyin = QStringLiteral("fcitx");
const QString Wubi = QStringLiteral("ibus");

// A shown window with the inputs that are not edits of an input kind: masked edit, memo,
// list box, lookup boxes and the label combo edit; a plain text edit to move the focus to.
class OtherInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joins the two names into "fcitx;ibus", the semicolon list that this Qt variable takes.
        qputenv("QT_IM_MODULES", (Pinyin + u';' + Wubi).toUtf8());
        SetChosenImeName(QString());
        SetActiveInputMethod(QString());
        window = std::make_unique<QWidget>();
        window->resize(300, 400);
        auto* layout = new QVBoxLayout(window.get());
        // The inputs are created without a parent; addWidget below hands them to the window, which
        // then owns and deletes them.
        masked = new TZQMEdit;
        memo = new TZQDBMemo;
        list = new TZQListBox;
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        lookup = new TZQDBLookupComboBox;
        lookupList = new TZQDBLookupListBox;
        labelled = new TZQLComboEdit;
        labelled->SetButtonCaption(QStringLiteral("选"));
        // Counts the clicks and keeps the sender, so a test can tell the combo edit from the label
        // inside it that really took the mouse.
        labelled->OnButtonClick = [this](QObject* sender) {
            ++clicks;
            lastSender = sender;
        };
        text = new TZQEdit;
        for (QWidget* w :
             std::initializer_list<QWidget*>{masked, memo, list, lookup, lookupList, labelled, text})
            layout->addWidget(w);
        window->show();
        window->activateWindow();
        // Focus only counts in an active window, so hasFocus() would fail without this wait. A
        // fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Each test starts from the plain edit, which makes its first setFocus on another input a
        // real entry.
        text->setFocus(Qt::TabFocusReason);
    }
    void TearDown() override
    {
        // The window goes first, so whatever its inputs do while being destroyed happens before
        // the name is cleared.
        window.reset();
        SetChosenImeName(QString());
        qunsetenv("QT_IM_MODULES");
    }

    // The sole owner of the widgets; the raw pointers below are dead once TearDown resets it.
    std::unique_ptr<QWidget> window;
    TZQMEdit* masked = nullptr;
    TZQDBMemo* memo = nullptr;
    TZQListBox* list = nullptr;
    TZQDBLookupComboBox* lookup = nullptr;
    TZQDBLookupListBox* lookupList = nullptr;
    TZQLComboEdit* labelled = nullptr;
    TZQEdit* text = nullptr;
    int clicks = 0;
    QObject* lastSender = nullptr;
};

TEST_F(OtherInputs, TheChosenInputMethodIsTheWorkingStatesOne)
{
    // Written through the global and read through the function, then the other way round: a
    // separate copy on either side would show as a mismatch.
    CurrentImeName = Wubi; // as logon loads it
    EXPECT_EQ(ChosenImeName(), Wubi);
    SetChosenImeName(Pinyin);
    EXPECT_EQ(CurrentImeName, Pinyin);
}

TEST_F(OtherInputs, EntryTakesTheChosenMethodExceptTheListBox)
{
    SetChosenImeName(Pinyin);
    // The list box's own name has to differ from the chosen one, or the last case could not show
    // which of the two was activated.
    list->SetImeName(Wubi);
    struct Case {
        const char* name;
        QWidget* input;
        QString ime;
    };
    const Case cases[] = {{"masked edit", masked, Pinyin},  {"memo", memo, Pinyin},
                          {"lookup combo", lookup, Pinyin}, {"lookup list", lookupList, Pinyin},
                          {"label combo edit", labelled, Pinyin}, {"list box keeps its own", list, Wubi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.input->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.input->hasFocus());
        EXPECT_EQ(ActiveInputMethod(), c.ime);
        EXPECT_TRUE(c.input->testAttribute(Qt::WA_InputMethodEnabled));
        // Goes back to the plain edit so the next case is a fresh entry. The list box is the last
        // case, so nothing its leaving does can reach the others.
        text->setFocus(Qt::TabFocusReason);
    }
}

TEST_F(OtherInputs, LeavingAfterASwitchMakesItTheChoice)
{
    SetChosenImeName(Pinyin);
    for (QWidget* w : std::initializer_list<QWidget*>{masked, memo, list}) {
        SCOPED_TRACE(w->metaObject()->className());
        // The round before ended with Wubi as the choice; without this reset the check below would
        // pass even if leaving did nothing.
        SetChosenImeName(Pinyin);
        w->setFocus(Qt::TabFocusReason);
        SetActiveInputMethod(Wubi); // the user switches with the keyboard
        text->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(ChosenImeName(), Wubi);
    }
}

TEST_F(OtherInputs, SettingsComponentGivesTheNameByControl)
{
    for (QWidget* w : std::initializer_list<QWidget*>{masked, memo, list, lookup, lookupList}) w->setProperty("Tag", 0);
    // Lives on the stack and is given the fixture's window, so it is gone before TearDown deletes
    // that window.
    TZQSetForm settings(window.get());
    settings.ApplyInputMethod(Pinyin);
    EXPECT_EQ(memo->ImeName(), Pinyin);
    EXPECT_EQ(lookup->ImeName(), Pinyin);
    EXPECT_EQ(lookupList->ImeName(), Pinyin) << "a list box is no grid";
    EXPECT_EQ(list->ImeName(), Pinyin);
    // Uses the other name, so values left by ApplyInputMethod cannot satisfy the second round of
    // checks.
    SetImeNames(window.get(), Wubi);
    for (const QString& name : {memo->ImeName(), lookup->ImeName(), lookupList->ImeName(), list->ImeName()})
        EXPECT_EQ(name, Wubi);
}

TEST_F(OtherInputs, FocusColourOnEveryInput)
{
    for (QWidget* w : std::initializer_list<QWidget*>{masked, memo, list, lookup, lookupList, labelled}) {
        SCOPED_TRACE(w->metaObject()->className());
        // Gives leaving a known colour to return to. It is set by property name because the loop
        // holds plain QWidget pointers.
        w->setProperty("ExitColor", QColor(Qt::white));
        w->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w->palette().color(QPalette::Base), DefaultColorOnFocus());
        text->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::white));
    }
}

// The window lost the activation to another (a message box, another program) and the focus
// was moved meanwhile: when the window is active again, only the input that has the focus
// shows the focus colour, and the one left is written and coloured back.
TEST_F(OtherInputs, OnlyTheFocusedInputKeepsTheFocusColourAfterAnotherWindowWasActive)
{
    masked->setProperty("ExitColor", QColor(Qt::white));
    masked->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(masked->palette().color(QPalette::Base), DefaultColorOnFocus());
    QWidget other;
    other.resize(120, 80);
    other.show();
    other.activateWindow();
    // Activation arrives later from the window system, so it is polled for; testing straight after
    // activateWindow() would be a race.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_EQ(masked->palette().color(QPalette::Base), DefaultColorOnFocus()) << "still entered";
    // With the window inactive, Qt only notes which widget is to get the focus later. The masked
    // edit therefore gets no focus-out for this move, and the one it had at deactivation left it
    // entered, so its colour has to be put back by some other way than an ordinary leave.
    text->setFocus(Qt::OtherFocusReason);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    ASSERT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(masked->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(text->palette().color(QPalette::Base), DefaultColorOnFocus());
}

TEST_F(OtherInputs, MaskedEditHasNoKeyFilterAndAnswersEnter)
{
    masked->SetEditMask(QStringLiteral("99-99;_"));
    masked->setFocus(Qt::TabFocusReason);
    masked->setCursorPosition(0);
    // Traced from position 0: 1 fills the first place, a is refused, 2 fills the second, the
    // cursor passes the fixed dash, and 3 and 4 fill the rest, giving 12-34.
    QTest::keyClicks(masked, QStringLiteral("1a234"));
    EXPECT_EQ(masked->text(), QStringLiteral("12-34")) << "the mask, not a kind, refuses the letter";
    bool called = false;
    masked->OnSelect = [&](bool& handled) {
        called = true;
        handled = true;
    };
    EXPECT_TRUE(masked->Select());
    EXPECT_TRUE(called);
    EXPECT_EQ(masked->property("ZQKind").toString(), QStringLiteral("medit"));
}

TEST_F(OtherInputs, LabelButtonClicksAndSitsBelowTheHoldersTop)
{
    labelled->SetButtonWidth(19);
    QLabel* label = labelled->ButtonLabel();
    EXPECT_EQ(label->text(), QStringLiteral("选"));
    // The label starts 2 pixels down and is 2 pixels shorter, so its bottom still meets the
    // holder's: in a holder 22 high it would be 20 high.
    EXPECT_EQ(label->geometry(), QRect(0, 2, 19, labelled->ButtonHolder()->height() - 2));
    EXPECT_FALSE(labelled->Button()->isVisible());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastSender, labelled);
    labelled->setFocus(Qt::TabFocusReason);
    // Alt+Down reaches the same handler as the mouse, so the count goes from 1 to 2.
    QTest::keyClick(labelled, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);
}

TEST_F(OtherInputs, LabelComboEditWithoutDirectInputTypesNothing)
{
    // Turns off typing only; the button must go on working.
    labelled->SetDirectInput(false);
    labelled->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(labelled, QStringLiteral("ab"));
    EXPECT_EQ(labelled->text(), QString());
    QTest::mouseClick(labelled->ButtonLabel(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // At width 1 the whole holder is hidden, label included, which leaves the key as the route to
    // test.
    labelled->SetButtonWidth(1);
    EXPECT_FALSE(labelled->ButtonHolder()->isVisible());
    QTest::keyClick(labelled, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 2) << "ClickKey still clicks a button 1 pixel wide";
    EXPECT_EQ(labelled->property("ZQKind").toString(), QStringLiteral("lcomboedit"));
}

TEST(LabelDBComboEdit, BoundAsTheDataAwareComboEdit)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE T_L (ID INTEGER PRIMARY KEY, DAY DATE);"
                               "INSERT INTO T_L VALUES (1, '2006-01-02');"});
    // Locals are destroyed in reverse order: the window with its bound edit goes before the
    // dataset, and the dataset before the database.
    zq::Dataset ds;
    ds.SetSQL("SELECT * FROM T_L");
    ds.Open();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* day = new TZQLDBComboEdit;
    day->SetEditType(etDate);
    day->SetDataSet(&ds);
    day->SetDataField(QStringLiteral("DAY"));
    auto* other = new TZQEdit;
    layout->addWidget(day);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(day->text(), QStringLiteral("2006-01-02"));
    day->setFocus(Qt::TabFocusReason);
    day->selectAll();
    // Typing alone must put the dataset into Edit. The text need not be a finished date, as Escape
    // then brings back the stored 2006-01-02.
    QTest::keyClicks(day, QStringLiteral("2006/1x/31"));
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit);
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_EQ(day->text(), QStringLiteral("2006-01-02"));
    day->selectAll();
    QTest::keyClicks(day, QStringLiteral("2006/1/31"));
    // Leaving writes the typed text to the field in the stored form, so 2006/1/31 becomes
    // 2006-01-31.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ds.FieldByName("DAY").AsString(), QStringLiteral("2006-01-31"));
    EXPECT_EQ(day->property("ZQKind").toString(), QStringLiteral("ldbcomboedit"));
}

TEST(SelectImesColours, TheListTakesTheWorkingStatesEditAndFocusColours)
{
    // The form is constructed but not shown, so its list must have both colours by the end of
    // construction.
    TSelectImesForm form;
    EXPECT_EQ(form.ZQComboBox1->Color(), DefaultEditColor);
    EXPECT_EQ(form.ZQComboBox1->ColorOnFocus, DefaultFocusColor);
}

} // namespace
