/*
 * Checks how the single-line data-aware edits start, hold, write and give up a change, with most
 * tests typing into an input and then moving the focus to a plain edit. The first accepted key
 * puts the dataset into Edit, the text stays in the input until the focus leaves, and only then
 * reaches the field. Around that path lie the refusals: a hook that throws, a read-only field or
 * link, a character the field cannot hold and a date that cannot be read. One test without a
 * database covers the date functions by themselves.
 */
#include "framework/dialogs/DateFormat.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"

#include "core/SaveTexts.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One open dataset over a small table, and a shown window with one bound edit per field
// and a plain edit to move the focus to.
class BoundEdits : public ::testing::Test {
public:
    // The dataset is open before the inputs are bound, so they show row 1 from the start.
    void SetUp() override
    {
        // Row 2 has no date, for the empty display. NAME and NOTE differ in size, 10 and 20, so
        // that the length test can see which field a limit came from.
        zq::Schema::Apply(t.db(), {"CREATE TABLE T_EDIT (ID INTEGER PRIMARY KEY, NAME VARCHAR(10), QTY INTEGER, "
                                   "DAY DATE, NOTE VARCHAR(20));"
                                   "INSERT INTO T_EDIT VALUES (1, '一号', 5, '2006-01-02', 'a');"
                                   "INSERT INTO T_EDIT VALUES (2, '二号', 7, NULL, 'b');"});
        ds.SetSQL("SELECT * FROM T_EDIT ORDER BY ID");
        ds.Open();

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        name = bind(new TZQDBEdit(window.get()), "NAME", etString);
        qty = bind(new TZQDBEdit(window.get()), "QTY", etInteger);
        day = bind(new TZQDBEdit(window.get()), "DAY", etDate);
        // Bound by hand because bind takes a TZQDBEdit. It shares DAY with the day edit, so one
        // date rule can be tested on both kinds of input.
        dayCombo = new TZQDBComboEdit(window.get());
        dayCombo->SetEditType(etDate);
        dayCombo->SetDataSet(&ds);
        dayCombo->SetDataField("DAY");
        other = new TZQEdit(window.get());
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(qty), static_cast<QWidget*>(day),
                           static_cast<QWidget*>(dayCombo), static_cast<QWidget*>(other)})
            layout->addWidget(w);
        window->show();
        window->activateWindow();
        // Focus moves only work in the active window; a failure here ends SetUp and skips the test
        // body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::TabFocusReason);
    }

    // The inputs go before the dataset whose address they were given.
    void TearDown() override { window.reset(); }

    // Sets the kind before the field, so the input already knows what it edits when the first
    // value arrives.
    TZQDBEdit* bind(TZQDBEdit* e, const char* field, TEditTypes kind)
    {
        e->setObjectName(field);
        e->SetEditType(kind);
        e->SetDataSet(&ds);
        e->SetDataField(field);
        return e;
    }

    // Enters the input, selects its text and sends the keys one by one, so the first accepted key
    // replaces the old value. It does not leave the input: the text is still unwritten when it
    // returns.
    void typeInto(QLineEdit* e, const QString& keys)
    {
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        for (QChar c : keys) {
            // QTest spells only ASCII characters as keys; others arrive as text, as an
            // input method delivers them.
            if (c.unicode() < 128)
                QTest::keyClick(e, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Asks for the focus to move on. An input with a bad date can take it back, so a test that
    // expects a refusal has to check where the focus ended up.
    void leave() { other->setFocus(Qt::TabFocusReason); }
    // Reads the dataset's field, not the input, which is how a test tells typed text from written
    // text.
    QString value(const char* field) { return ds.FieldByName(field).AsString(); }

    zqtest::TestDatabase t;
    zq::Dataset ds;
    std::unique_ptr<QWidget> window;
    // Owned by the window and dead after TearDown.
    TZQDBEdit* name = nullptr;
    TZQDBEdit* qty = nullptr;
    TZQDBEdit* day = nullptr;
    TZQDBComboEdit* dayCombo = nullptr;
    TZQEdit* other = nullptr;
};

TEST_F(BoundEdits, ShowTheCurrentRowAndFollowScrolling)
{
    EXPECT_EQ(name->text(), "一号");
    EXPECT_EQ(qty->text(), "5");
    EXPECT_EQ(day->text(), "2006-01-02");
    ds.Next();
    EXPECT_EQ(name->text(), "二号");
    EXPECT_EQ(day->text(), "");
    EXPECT_EQ(dayCombo->text(), "");
}

TEST_F(BoundEdits, FirstKeyEditsAndLeavingWritesTheField)
{
    ASSERT_EQ(ds.State(), zq::DatasetState::Browse);
    typeInto(name, "三号");
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit);
    EXPECT_EQ(value("NAME"), "一号") << "the field is written only on leaving";
    leave();
    EXPECT_EQ(value("NAME"), "三号");
}

// The database refusing the edit the first key starts is told in the clerk's words, never
// with the driver's own text; the field stays as it was.
TEST_F(BoundEdits, AnEditTheDatabaseRefusesIsToldInTheClerksWords)
{
    // Runs when the first key asks for the edit, before the row changes state.
    ds.BeforeEdit = [](zq::Dataset&) {
        throw zq::DbError(zq::DbErrorKind::ConnectionLost, QStringLiteral("08006"),
                          QStringLiteral("server closed the connection unexpectedly"));
    };
    // Has to exist before the typing, because the message comes up while the key is handled.
    zqtest::ScopedResponder responder;
    typeInto(name, "三");
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, LostConnectionText);
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
    EXPECT_EQ(name->text(), "一号");
    ds.BeforeEdit = nullptr;
}

// End and Left only move the cursor. Leaving afterwards must not start an edit either, though the
// input was entered and left.
TEST_F(BoundEdits, NavigationKeysDoNotStartAnEdit)
{
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Left);
    leave();
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
}

// Escape brings back 5 and selects it, ready to be typed over. The later exit must not write the
// abandoned 42.
TEST_F(BoundEdits, EscapeRestoresTheFieldsValue)
{
    typeInto(qty, "42");
    QTest::keyClick(qty, Qt::Key_Escape);
    EXPECT_EQ(qty->text(), "5");
    EXPECT_EQ(qty->selectedText(), "5");
    leave();
    EXPECT_EQ(value("QTY"), "5");
}

// Slashes are accepted on entry but turned into dashes for both the field and the display. The
// limit of 10 is just the length of 2006-01-31.
TEST_F(BoundEdits, DateTypedWithSlashesIsStoredAndShownAsIso)
{
    typeInto(day, "2006/01/31");
    leave();
    EXPECT_EQ(value("DAY"), "2006-01-31");
    EXPECT_EQ(day->text(), "2006-01-31");
    EXPECT_EQ(day->MaxLength(), 10);
}

TEST_F(BoundEdits, TwoDigitYearsAreReadUnderTheSystemDateFormat)
{
    // The reading of short years follows this format, so it is set before anything is typed.
    ApplySystemDateFormat();
    // The century given to a short year depends on the current one, so the expected years are
    // worked out from today's date; fixed ones would stop matching some day.
    const int now = QDate::currentDate().year();
    const QString in30 = QString::number(FullYear(30, now));
    const QString in60 = QString::number(FullYear(60, now));
    struct Case {
        const char* name;
        // A function instead of a pointer to the input, so the table can name an input of
        // whichever fixture is running. The lambdas state the base class as their return type, as
        // both have to fit this one signature.
        TZQCustomEdit* (*input)(BoundEdits&);
        QString typed, stored;
    };
    auto edit = [](BoundEdits& f) -> TZQCustomEdit* { return f.day; };
    auto combo = [](BoundEdits& f) -> TZQCustomEdit* { return f.dayCombo; };
    // Single digits are padded, so 30-1-5 ends in -01-05. A year typed in full keeps its century,
    // even where the short form would give another.
    const Case cases[] = {
        {"edit, year 30", edit, "30-1-5", in30 + "-01-05"},
        {"edit, year 60", edit, "60-12-31", in60 + "-12-31"},
        {"edit, slashes", edit, "30/2/3", in30 + "-02-03"},
        {"edit, full year as typed", edit, "1930-01-05", "1930-01-05"},
        {"combo edit, year 30", combo, "30-01-05", in30 + "-01-05"},
        {"combo edit, year 60", combo, "60-1-5", in60 + "-01-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a message from one cannot be counted in the next.
        zqtest::ScopedResponder responder;
        typeInto(c.input(*this), c.typed);
        leave();
        EXPECT_TRUE(responder.messages().empty());
        EXPECT_EQ(value("DAY"), c.stored);
        EXPECT_EQ(c.input(*this)->text(), c.stored);
        // Takes the row back to its stored date and to Browse before the next case types.
        ds.Cancel();
    }
}

// Passes 2026 as the current year, so the results hold in any year: 30 becomes 2030, while 56 and
// 60 become 1956 and 1960, and a single 5 becomes 2005.
TEST(DateFormat, DatesReadInTheOrderAndWindowOfTheFormat)
{
    ApplySystemDateFormat();
    struct Case {
        const char* name;
        QString text;
        QDate date; // invalid: no date
    };
    const Case cases[] = {
        {"two-digit year in the next century", "30-1-5", QDate(2030, 1, 5)},
        {"two-digit year in this one", "60-1-5", QDate(1960, 1, 5)},
        {"the window's first year", "56-01-01", QDate(1956, 1, 1)},
        {"one-digit year", "5-1-1", QDate(2005, 1, 1)},
        {"full year", "2006-01-31", QDate(2006, 1, 31)},
        {"slashes", "2006/1/31", QDate(2006, 1, 31)},
        {"blanks around", " 2006-01-31 ", QDate(2006, 1, 31)},
        {"no such day", "2006-02-30", QDate()},
        {"three-digit month", "2006-001-01", QDate()},
        {"a time is no date", "2006-01-31 10:00", QDate()},
        {"text", "abc", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that is refused gives an invalid date, which compares equal to the empty QDate in
        // the table.
        EXPECT_EQ(ParseSystemDate(c.text, 2026), c.date);
    }
    // Unlike ParseSystemDate, which rejects a date followed by a time, this rewrites the date part
    // and keeps the rest. Text it cannot read comes back unchanged, so a later error can quote
    // exactly what was typed.
    EXPECT_EQ(StoredDateText("30-1-5 10:20", 2026), "2030-01-05 10:20") << "the time stays as typed";
    EXPECT_EQ(StoredDateText("2006/13/45", 2026), "2006/13/45") << "left for the field to refuse";
    EXPECT_EQ(StoredDateText("", 2026), "");
}

// The failed exit has three effects: one message, the focus back in the input, and the field left
// at its old date. The same input must then be able to leave normally.
TEST_F(BoundEdits, BadDateKeepsTheFocusAndReportsTheError)
{
    struct Case {
        const char* name;
        TZQCustomEdit* (*input)(BoundEdits&);
    } const cases[] = {
        {"edit", [](BoundEdits& f) -> TZQCustomEdit* { return f.day; }},
        {"combo edit", [](BoundEdits& f) -> TZQCustomEdit* { return f.dayCombo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held as the common base class, so that one body serves the edit and the combo edit.
        TZQCustomEdit* input = c.input(*this);
        zqtest::ScopedResponder responder;
        typeInto(input, "2006/13/45");
        leave();
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages()[0].caption, "错误信息");
        EXPECT_EQ(responder.messages()[0].text, "输入的值\"2006/13/45\"不是有效的日期");
        EXPECT_TRUE(input->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), input);
        // The selection is what lets the correction below be typed without clearing the bad text
        // first.
        EXPECT_EQ(input->selectedText(), "2006/13/45");
        EXPECT_EQ(input->palette().color(QPalette::Base), QColor(0, 255, 255)) << "still entered";
        EXPECT_EQ(value("DAY"), "2006-01-02");

        // Corrected in place, it leaves and writes.
        QTest::keyClicks(input, "2007-02-03");
        // The second exit succeeds and adds no message, so the count stays at one.
        leave();
        EXPECT_EQ(value("DAY"), "2007-02-03");
        EXPECT_FALSE(input->hasFocus());
        EXPECT_EQ(responder.messages().size(), 1u);
        // Puts 2006-01-02 back, which the next case expects to find after its own refusal.
        ds.Cancel();
    }
}

// A string field hands its size to an input that has no limit of its own, and 0 stands for no
// limit, as on the integer field. Bound to NOTE the limit changes from 10 to 20, but the 4 set by
// hand survives binding to NAME.
TEST_F(BoundEdits, StringFieldSizeBecomesTheMaximumLength)
{
    EXPECT_EQ(name->MaxLength(), 10);
    EXPECT_EQ(qty->MaxLength(), 0);
    name->SetDataField("NOTE");
    EXPECT_EQ(name->MaxLength(), 20) << "a length taken from the old field is given back";
    qty->SetMaxLength(4);
    qty->SetDataField("NAME");
    EXPECT_EQ(qty->MaxLength(), 4) << "a designed length stays";
}

TEST_F(BoundEdits, FieldRefusesCharactersItCannotHold)
{
    // A text-kind input on a number field: the key filter lets letters pass, the field
    // does not, and no edit is left behind as text.
    qty->SetEditType(etString);
    // Only the x is lost: the keys before and after it build up 42, which the field takes.
    typeInto(qty, "4x2");
    EXPECT_EQ(qty->text(), "42");
    leave();
    EXPECT_EQ(value("QTY"), "42");
}

// The cases share one fixture and nothing is undone between them, so the writable case has to come
// first.
TEST_F(BoundEdits, ReadOnlyWhereNothingCanBeWritten)
{
    struct Case {
        const char* name;
        std::function<void(BoundEdits&)> arrange;
        bool readOnly;
    } const cases[] = {
        {"open and bound", [](BoundEdits&) {}, false},
        {"link read-only", [](BoundEdits& f) { f.name->SetReadOnly(true); }, true},
        {"field read-only", [](BoundEdits& f) { f.ds.FieldByName("NAME").ReadOnly = true; f.name->SetDataField("NAME"); },
         true},
        {"unknown field", [](BoundEdits& f) { f.name->SetDataField("NOPE"); }, true},
        {"dataset closed", [](BoundEdits& f) { f.ds.Close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        EXPECT_EQ(name->isReadOnly(), c.readOnly);
        if (c.readOnly) {
            typeInto(name, "x");
            // Tested as not Edit instead of Browse, because the last case leaves the dataset
            // closed.
            EXPECT_NE(ds.State(), zq::DatasetState::Edit);
        }
    }
}

// Abort is the quiet refusal. Where a DbError from the same hook is reported, this one drops the
// key and shows nothing, neither at the key nor on leaving.
TEST_F(BoundEdits, RefusedEditDropsTheKeySilently)
{
    ds.BeforeEdit = [](zq::Dataset&) { zq::Abort(); };
    zqtest::ScopedResponder responder;
    typeInto(name, "x");
    EXPECT_EQ(name->text(), "一号");
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
    leave();
    EXPECT_TRUE(responder.messages().empty());
}

// Text can change without a key, so the input has to ask for the edit after the change and take
// the text back if the row refuses. Either way the input and the dataset must agree afterwards.
TEST_F(BoundEdits, ContextMenuChangesEditTheRowFirst)
{
    struct Case {
        const char* name;
        bool refused;
        const char* shown;
        zq::DatasetState state;
    };
    const Case cases[] = {
        {"paste edits the row", false, "x7", zq::DatasetState::Edit},
        {"a refused edit takes the paste back", true, "一号", zq::DatasetState::Browse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) ds.BeforeEdit = [](zq::Dataset&) { zq::Abort(); };
        zqtest::ScopedResponder responder;
        QApplication::clipboard()->setText("x7");
        name->setFocus(Qt::TabFocusReason);
        name->selectAll();
        name->paste(); // what the context menu's paste does: no key goes through the edit
        EXPECT_EQ(name->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ds.State(), c.state);
        leave();
        EXPECT_EQ(value("NAME"), c.refused ? QStringLiteral("一号") : QStringLiteral("x7"));
        // The refused case never reached Edit and has nothing to cancel.
        if (ds.Editing()) ds.Cancel();
        // Cleared so that the hook cannot outlast its case.
        ds.BeforeEdit = nullptr;
        EXPECT_TRUE(responder.messages().empty());
    }
}

// Cancels while the input still has the focus and unwritten text. The text must go at once, and
// leaving later must not write it after all.
TEST_F(BoundEdits, CancelDiscardsTyping)
{
    typeInto(name, "改");
    ds.Cancel();
    EXPECT_EQ(name->text(), "一号");
    leave();
    EXPECT_EQ(value("NAME"), "一号");
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
}

// Both fields change within the same edit. The input being typed in keeps 改 when NOTE changes,
// while the quantity input, which has no typing of its own, follows its field to 9.
TEST_F(BoundEdits, ChangeOfAnotherFieldKeepsTyping)
{
    typeInto(name, "改");
    ds.FieldByName("NOTE").SetAsString("c");
    EXPECT_EQ(name->text(), "改");
    ds.FieldByName("QTY").SetAsInteger(9);
    EXPECT_EQ(qty->text(), "9") << "a changed field shows its new value";
}

// The input loses the focus here because another window becomes active, not because the user moved
// on. Nothing may be written then; the text waits and is written on the real exit after the window
// is active again.
TEST_F(BoundEdits, SwitchingWindowsIsNoExit)
{
    typeInto(name, "改");
    QWidget popup;
    popup.show();
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    EXPECT_EQ(value("NAME"), "一号");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    leave();
    EXPECT_EQ(value("NAME"), "改");
}

} // namespace
