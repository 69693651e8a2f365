/*
 * Plays a user at the find window that gathers several conditions, and checks the SQL pieces, the
 * lines shown and the rows those pieces select in a test database. A test gives a TFindFormDialog
 * its rules, hands the responder a callback that works the widgets, and then calls Execute, during
 * which the callback runs. F3 confirms and makes Execute return true once the list holds a
 * condition; F12 leaves and makes it return false. The responder also gathers the message texts,
 * which is how refusals are checked. The first two tests set up their own dialog, the later ones
 * share the FindMany fixture with its table, rules and pop-up answer.
 */
#include "framework/find/TFindFormDialog.h"

#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one rule. Caption and alt hold Chinese text in places and so go through fromUtf8. What
// alt means depends on findKind: for "B" it is a list of values split at semicolons, for "Y" the
// name under which the column is offered.
TFieldsData column(const char* field, const char* caption, const char* kind, const char* findKind, const char* alt = "")
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = QString::fromUtf8(caption);
    r.Kind = kind;
    r.FindKind = findKind;
    r.AltText = QString::fromUtf8(alt);
    return r;
}

// Adds a condition through the text box. The column has to be chosen before the relation, because
// the relations on offer depend on the column: a number column has no 相似, for example.
void add(TZQFindForm& f, const char* column, const char* relation, const char* value)
{
    f.ComboBox1->setCurrentText(QString::fromUtf8(column));
    f.ComboBox2->setCurrentText(QString::fromUtf8(relation));
    f.TextEdit->setText(QString::fromUtf8(value));
    QTest::mouseClick(f.DownButton, Qt::LeftButton);
}

TEST(FindDialog, ConditionsOfTheList)
{
    zqtest::TestDatabase t;
    // Two rooms have an AREA of 90 and one has 50, so the count at the end of the test tells the
    // surviving AREA condition from no condition at all.
    zq::Schema::Apply(t.db(), {"CREATE TABLE FIND_ROOM (NAME VARCHAR(20), AREA NUMERIC(10,2));"
                               "INSERT INTO FIND_ROOM VALUES ('东一', 50);"
                               "INSERT INTO FIND_ROOM VALUES ('东二', 90);"
                               "INSERT INTO FIND_ROOM VALUES ('西一', 90);"});
    TFindFormDialog d;
    d.SetFieldsData(MakeRules<TFieldsData>({column("NAME", "名称", "C", "T"), column("AREA", "面积", "N", "T")}));
    zqtest::ScopedResponder answers;
    // The callback is stored here and runs later, inside Execute, when the dialog opens. The
    // locals it captures by reference are still alive then.
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        add(f, "名称", "相似", "东");
        // The first condition needs no connective, the second does. This click is therefore
        // refused with a message and the list stays at one entry.
        add(f, "面积", "等于", "90");
        EXPECT_EQ(answers.texts().value(0), FindText::NoLogic) << "no 并且 or 或者 chosen yet";
        EXPECT_EQ(f.ComboBox2->findText("相似"), -1) << "a number column offers no 相似";
        f.AndButton->setChecked(true);
        // The refused click left the column, relation and value in their boxes, so choosing 并且 and
        // clicking again is enough to add the 面积 condition.
        QTest::mouseClick(f.DownButton, Qt::LeftButton);
        // An ASSERT inside the callback returns from the callback alone; the test body goes on
        // after Execute.
        ASSERT_EQ(f.ListBox1->count(), 2);
        EXPECT_TRUE(f.ListBox1->item(1)->text().startsWith(" 并且 "));
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    ASSERT_FALSE(d.Execute());
    EXPECT_EQ(d.Conditions().size(), 2) << "closing keeps the list";

    // Execute is run a second time on the same dialog, so a new callback is set for it. The two
    // conditions of the first run must still be listed.
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        EXPECT_EQ(f.ListBox1->count(), 2);
        // Removing the 名称 entry moves the 面积 condition to the front. It was stored with a
        // connective, which would make the WHERE clause invalid in first place.
        f.ListBox1->setCurrentRow(0);
        QTest::mouseClick(f.ClearButton, Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    ASSERT_EQ(d.Conditions().size(), 1);
    // The blank that stood between the connective and the condition remains. A condition entered
    // first has no such blank, as KindsThroughTheWindow expects.
    EXPECT_EQ(d.Conditions()[0], " AREA =  90") << "the first condition drops its connective";
    EXPECT_EQ(d.ConditionText(), " 面积 等于 90");
    EXPECT_EQ(t.db().SelectValue("SELECT COUNT(*) FROM FIND_ROOM WHERE (" + d.Conditions().join("") + ")").toInt(), 2);
}

// setText puts the text in without key events, so the check made on DownButton has to catch it.
// Nothing reaches the list, and F3 on an empty list then brings a second message instead of a
// result.
TEST(FindDialog, PastedTextIntoANumberIsRefused)
{
    TFindFormDialog d;
    d.SetFieldsData(MakeRules<TFieldsData>({column("AREA", "面积", "N", "T"), column("NAME", "名称", "C", "T")}));
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        f.ComboBox1->setCurrentText("面积");
        f.ComboBox2->setCurrentText("等于");
        f.TextEdit->setText("1 OR 1=1"); // pasted: the key filter never saw it
        QTest::mouseClick(f.DownButton, Qt::LeftButton);
        EXPECT_EQ(f.ListBox1->count(), 0);
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    EXPECT_FALSE(d.Execute());
    // The order counts: BadNumber comes from the click on DownButton, NoConditions from the F3
    // after it.
    EXPECT_EQ(answers.texts(), QStringList({FindText::BadNumber, FindText::NoConditions}));
}

// The doubled quote is SQL for O'Brien. The row counts expected further down rest on these values:
// areas 50, 90 and 120, codes A01, A02 and B01, and two days in 2000 against one in 2001.
const char* kRooms = "CREATE TABLE FM_ROOM (NAME VARCHAR(20), AREA NUMERIC(10,2), CODE VARCHAR(10), DAY DATE);"
                     "INSERT INTO FM_ROOM VALUES ('O''Brien', 50, 'A01', '2000-10-15');"
                     "INSERT INTO FM_ROOM VALUES ('东二', 90, 'A02', '2001-01-03');"
                     "INSERT INTO FM_ROOM VALUES ('西一', 120, 'B01', '2000-08-08');";

// One rule for each input kind under test. Several rules share a field, so the tests look a rule
// up by its caption, and the captions must stay distinct. The order matters too:
// SecondConditionWithAFixedRelation expects the "Y" rule at index 3.
TFieldsDataArray roomRules()
{
    return MakeRules<TFieldsData>({
        column("NAME", "名称", "C", "T"),
        column("AREA", "面积", "N", "T"),
        column("CODE", "编码", "C", "B", "A01;;B01"),
        column("DAY", "年月", "D", "Y", "入住年月"),
        column("DAY", "日期", "D", "D"),
        column("CODE", "选编码", "C", "ES", "CODE"),
        column("CODE", "区域", "C", "BS"),
        column("NAME", "条件", "C", "BF"),
        column("CODE", "列表", "C", "S"),
        column("NAME", "", "C", "T"), // no caption: not offered
    });
}

// One condition given through the window, as the user gives it.
struct Given {
    const char* column;
    const char* relation; // empty: left as the column set it
    const char* text;     // into the input the column shows
    const char* month;    // kind "Y"
    const char* popupId;  // the pop-up's answer; empty: no pop-up
};

// Enters one condition and clicks DownButton. The column decides which input is shown, so the
// function asks the widgets which one is visible instead of knowing the kinds. A failed ASSERT
// leaves this function before the click, but its caller carries on.
void give(TZQFindForm& f, const Given& g)
{
    f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(QString::fromUtf8(g.column)));
    // findText gives -1 for an unknown caption, which would clear the choice. The check turns a
    // misspelt caption in a test into a clear failure.
    ASSERT_EQ(f.ComboBox1->currentText(), QString::fromUtf8(g.column));
    // Kinds with a fixed relation pass an empty text, so that the relation set by the column
    // choice is what gets tested.
    if (*g.relation) {
        const int i = f.ComboBox2->findText(QString::fromUtf8(g.relation));
        ASSERT_GE(i, 0) << g.relation;
        f.ComboBox2->setCurrentIndex(i);
    }
    const QString text = QString::fromUtf8(g.text);
    if (f.TextEdit->isVisible()) {
        f.TextEdit->setText(text);
    } else if (f.YearEdit->isVisible()) {
        f.YearEdit->setText(text);
        f.MonthEdit->setText(QString::fromUtf8(g.month));
    } else if (f.ComboBox3->isVisible()) {
        f.ComboBox3->setCurrentText(text);
    } else {
        ASSERT_TRUE(f.DateEdit->isVisible());
        // The text goes in before the pop-up opens, so a picked value replaces it. Without a
        // popupId the text stays as if typed by hand.
        f.DateEdit->setText(text);
        if (*g.popupId) f.DateEdit->ButtonClick();
    }
    QTest::mouseClick(f.DownButton, Qt::LeftButton);
}

// googletest makes a new fixture object for each test, so the table, the dialog with its list and
// the recorded answers start afresh each time.
class FindMany : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {kRooms});
        d.SetFieldsData(roomRules());
        // Plays the pop-up of the picking kinds. It notes the field it was asked for and answers
        // through the references: value is the text to show, id is what goes into the condition.
        // The members are read when the pop-up opens, so a test may set them at any time before
        // that.
        d.PopupWindow = [this](QString& value, QString& id, QString& field) {
            asked << field;
            value = popupValue;
            id = popupId;
        };
    }
    // The pieces are joined with nothing between them, because a piece after the first brings its
    // own connective with blanks around it.
    int rowsOf(const QStringList& conditions)
    {
        return t.db().SelectValue("SELECT COUNT(*) FROM FM_ROOM WHERE (" + conditions.join("") + ")").toInt();
    }

    zqtest::TestDatabase t;
    TFindFormDialog d;
    zqtest::ScopedResponder answers;
    QString popupValue, popupId;
    QStringList asked;
};

// Each kind through the window: the condition sent, the line shown and the rows selected.
TEST_F(FindMany, KindsThroughTheWindow)
{
    // given is what the user enters, popupValue the text the pop-up shows. condition and line are
    // compared to the character, so the double blanks in them matter.
    struct Case {
        const char* name;
        Given given;
        const char* popupValue;
        const char* condition;
        const char* line;
        int rows;
    };
    // Year 2000 and month 10 make 100 * 2000 + 10 = 200010; October and August 2000 are not above
    // it, January 2001 (200101) is, hence 2 rows. The date makes 10000 * 2000 + 100 * 8 + 8 =
    // 20000808. For "BF" an ID ending in @ is taken as it is without the @, and the relation
    // becomes 等于 although 相似 was chosen; a * in the ID is replaced by the condition built from the
    // picked text.
    const Case cases[] = {
        {"text with a quote", {"名称", "等于", "O'Brien", "", ""}, "", "NAME =  'O''Brien'", " 名称 等于 O'Brien", 1},
        {"number", {"面积", "大于等于", "90", "", ""}, "", "AREA >=  90", " 面积 大于等于 90", 2},
        {"value list", {"编码", "不等于", "A01", "", ""}, "", "CODE <>  'A01'", " 编码 不等于 A01", 2},
        {"year and month", {"入住年月", "小于等于", "2000", "10", ""}, "",
         "100 * EXTRACT(YEAR FROM DAY) + EXTRACT(MONTH FROM DAY) <=  200010", " 入住年月 小于等于 2000年10月", 2},
        {"date", {"日期", "等于", "2000-08-08", "", ""}, "",
         "(10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + EXTRACT(DAY FROM DAY) =  20000808",
         " 日期 等于 2000-08-08", 1},
        {"picked value", {"选编码", "等于", "", "", "A'02"}, "东二", "CODE =  'A''02'", " 选编码 等于 东二", 0},
        {"picked condition", {"区域", "", "", "", "CODE IN ('A01', 'B01')"}, "两区", "CODE IN ('A01', 'B01')",
         " 区域 等于 两区", 2},
        {"BF with @ fixes 等于", {"条件", "相似", "", "", "AREA < 100@"}, "小间", "AREA < 100", " 条件 等于 小间", 2},
        {"BF with * wraps the text condition", {"条件", "等于", "", "", "(AREA > 60 OR *)"}, "西一",
         "(AREA > 60 OR NAME =  '西一')", " 条件 等于 西一", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop reuses one dialog, and its list outlives a run. The rules are set anew so that
        // the single condition expected below is the one of this case.
        d.SetFieldsData(roomRules());
        popupId = QString::fromUtf8(c.given.popupId);
        popupValue = QString::fromUtf8(c.popupValue);
        answers.onDialog([&](QDialog& dlg) {
            auto& f = static_cast<TZQFindForm&>(dlg);
            give(f, c.given);
            QTest::keyClick(&dlg, Qt::Key_F3);
        });
        ASSERT_TRUE(d.Execute());
        // An empty message list shows that no step was refused on the way; the texts are printed
        // if one was.
        EXPECT_TRUE(answers.messages().empty()) << answers.texts().join("|").toStdString();
        ASSERT_EQ(d.Conditions().size(), 1);
        EXPECT_EQ(d.Conditions()[0], QString::fromUtf8(c.condition));
        EXPECT_EQ(d.ConditionText(), QString::fromUtf8(c.line));
        // Running the condition shows that it is valid SQL, which comparing the text alone would
        // not. The picked A'02 matches no room, but its doubled quote has to parse.
        EXPECT_EQ(rowsOf(d.Conditions()), c.rows);
    }
}

// Joins a typed condition with one from a "BS" pop-up. The ID of that kind is a whole condition
// and goes in behind the connective unquoted.
TEST_F(FindMany, SecondConditionWithAFixedRelation)
{
    popupId = "CODE = 'B01'";
    popupValue = "西区";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        // roomRules returns ten rules; the last has an empty caption and drops out.
        EXPECT_EQ(f.ComboBox1->count(), 9) << "a rule without a caption is not offered";
        EXPECT_EQ(f.ComboBox1->itemText(3), "入住年月") << "kind Y is listed by its AltText";
        EXPECT_FALSE(f.AndButton->isChecked());
        EXPECT_FALSE(f.OrButton->isChecked());
        // Neither connective is chosen at this point, which the first condition allows.
        give(f, {"名称", "相似", "O'", "", ""});
        f.OrButton->setChecked(true);
        // The "x" is put into the value box and then replaced by the pop-up's answer, which is why
        // the line below ends in 西区.
        give(f, {"区域", "", "", "", "x"});
        ASSERT_EQ(f.ListBox1->count(), 2);
        EXPECT_EQ(f.ListBox1->item(1)->text(), " 或着  区域 等于 西区") << "a fixed relation shows 等于 after two blanks";
        EXPECT_TRUE(f.SureButton->isEnabled());
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    // 相似 puts the text between percent signs and the quote is doubled, so O' becomes '%O''%'. The
    // second piece starts with a blank and its connective, ready to be joined by rowsOf.
    EXPECT_EQ(d.Conditions(), QStringList({"NAME Like  '%O''%'", " or CODE = 'B01'"}));
    // O'Brien matches the first condition and the room with code B01 the second.
    EXPECT_EQ(rowsOf(d.Conditions()), 2);
    // The pop-up was opened once and was given the FieldName of the rule, not its caption.
    EXPECT_EQ(asked, QStringList({"CODE"}));
}

// A refused entry must give one message, add no line and leave SureButton disabled. Each case
// enters something that DownButton has to turn down for a different reason.
TEST_F(FindMany, RefusalsLeaveTheListAlone)
{
    struct Case {
        const char* name;
        Given given;
        bool edit; // the value box is changed after the pick
        QString message;
    };
    // The date is refused because its month and day lack the leading zero. In the last two cases
    // the text in the value box does not belong to an ID: in one no pop-up was opened, in the
    // other the text was changed after the pick.
    const Case cases[] = {
        {"no column", {"", "", "", "", ""}, false, FindText::NoColumn},
        {"bad date", {"日期", "等于", "2000-8-8", "", ""}, false, FindText::BadDate},
        {"year of two digits", {"入住年月", "等于", "00", "10", ""}, false, FindText::BadYear},
        {"number pasted with SQL", {"面积", "等于", "1 OR 1=1", "", ""}, false, FindText::BadNumber},
        {"typed, not picked", {"选编码", "等于", "A01", "", ""}, false, FindText::NoPopup},
        {"picked, then edited", {"选编码", "等于", "", "", "A01"}, true, FindText::PopupEdited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the rules again takes back the column chosen by the case before.
        d.SetFieldsData(roomRules());
        // The responder keeps adding to its texts, so they are emptied for each case to compare
        // against a single message.
        answers.clear();
        popupId = QString::fromUtf8(c.given.popupId);
        popupValue = "东区";
        answers.onDialog([&](QDialog& dlg) {
            auto& f = static_cast<TZQFindForm&>(dlg);
            // The steps of give are repeated here because the "edit" case has to change the value
            // box between the pick and the click on DownButton, and because the first case chooses
            // no column.
            if (*c.given.column) {
                f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(QString::fromUtf8(c.given.column)));
                f.ComboBox2->setCurrentIndex(f.ComboBox2->findText(QString::fromUtf8(c.given.relation)));
                if (f.TextEdit->isVisible()) f.TextEdit->setText(QString::fromUtf8(c.given.text));
                if (f.YearEdit->isVisible()) {
                    f.YearEdit->setText(QString::fromUtf8(c.given.text));
                    f.MonthEdit->setText(QString::fromUtf8(c.given.month));
                }
                if (f.DateEdit->isVisible()) {
                    f.DateEdit->setText(QString::fromUtf8(c.given.text));
                    if (*c.given.popupId) f.DateEdit->ButtonClick();
                    // The picked 东区 is cut down to 东. The ID still stands for 东区, so using it
                    // would send a condition other than the one shown.
                    if (c.edit) f.DateEdit->setText("东");
                }
            }
            QTest::mouseClick(f.DownButton, Qt::LeftButton);
            EXPECT_EQ(f.ListBox1->count(), 0);
            EXPECT_FALSE(f.SureButton->isEnabled());
            QTest::keyClick(&dlg, Qt::Key_F12);
        });
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(answers.texts(), QStringList({c.message}));
    }
}

// Compares where the entries of ComboBox3 come from: a "B" rule brings them in AltText, an "S"
// rule has SelectSQL fill the box.
TEST_F(FindMany, ValueListsOfTheKinds)
{
    QStringList filledFor;
    // The callback gets the field name and the box to fill. The box held A01 and B01 from the 编码
    // rule just before, so finding it empty shows that it was cleared first.
    d.SelectSQL = [&](QString& value, QComboBox* box) {
        filledFor << value;
        EXPECT_EQ(box->count(), 0) << "handed over empty";
        box->addItems({"A02", "B01"});
    };
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("编码"));
        ASSERT_TRUE(f.ComboBox3->isVisible());
        // "A01;;B01" splits into three parts, and the empty middle one is left out.
        EXPECT_EQ(f.ComboBox3->count(), 2) << "the texts between the semicolons of AltText, the empty one skipped";
        EXPECT_EQ(f.ComboBox2->findText("相似"), -1);
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("列表"));
        EXPECT_EQ(f.ComboBox3->itemText(0), "A02");
        // 相似 was missing for the "B" rule chosen before, so the relation list is filled again when
        // the column changes.
        EXPECT_EQ(f.ComboBox2->itemText(0), "相似") << "a kind S list offers every relation";
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("入住年月"));
        EXPECT_TRUE(f.YearEdit->isVisible());
        EXPECT_TRUE(f.MonthEdit->isVisible());
        EXPECT_FALSE(f.TextEdit->isVisible());
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
    // One entry means that the "B" and "Y" choices did not call SelectSQL.
    EXPECT_EQ(filledFor, QStringList({"CODE"}));
}

// AllDataButton closes the window with a true result, yet the condition entered before it is gone
// from both lists. A caller tells this from a normal confirmation by AllData.
TEST_F(FindMany, AllDataEmptiesTheLists)
{
    // A text here is what makes the button appear; FindSimpleDialogTest.cpp checks that it is
    // hidden without one.
    d.AllDataText = "all";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        EXPECT_TRUE(f.AllDataButton->isVisible());
        give(f, {"名称", "等于", "x", "", ""});
        QTest::mouseClick(f.AllDataButton, Qt::LeftButton);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_TRUE(d.AllData());
    EXPECT_TRUE(d.Conditions().isEmpty());
    EXPECT_TRUE(d.ConditionText().isEmpty());
}

// Follows the focus through the inputs under Enter and the left arrow, with a column that shows
// the value list and then one that shows the pop-up box.
TEST_F(FindMany, KeysWalkTheInputs)
{
    popupId = "A01";
    popupValue = "东区";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        // hasFocus is true only in the active window, so the checks would fail if the test did not
        // wait for activation.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(dlg.focusWidget(), f.ComboBox1) << "the column list takes the focus on showing";
        f.ComboBox1->setFocus();
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("编码"));
        QTest::keyClick(f.ComboBox1, Qt::Key_Return);
        EXPECT_TRUE(f.ComboBox2->hasFocus());
        QTest::keyClick(f.ComboBox2, Qt::Key_Return);
        EXPECT_TRUE(f.ComboBox3->hasFocus()) << "hidden inputs are passed over";
        QTest::keyClick(f.ComboBox3, Qt::Key_Left);
        EXPECT_TRUE(f.ComboBox2->hasFocus()) << "the left arrow goes back from the value list";
        // The focus is put back by hand, as the left arrow has just moved it to the relation list.
        f.ComboBox3->setFocus();
        QTest::keyClicks(f.ComboBox3, "B01");
        QTest::keyClick(f.ComboBox3, Qt::Key_Return);
        // A plain editable QComboBox may insert typed text on Enter. Here the list must still hold
        // just A01 and B01.
        EXPECT_EQ(f.ComboBox3->count(), 2) << "Enter adds nothing to the list";
        EXPECT_FALSE(f.ComboBox3->hasFocus());
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("选编码"));
        // The 选编码 rule shows DateEdit; a hidden widget could not take the focus.
        f.DateEdit->setFocus();
        QTest::keyClick(f.DateEdit, Qt::Key_Return);
        EXPECT_EQ(f.DateEdit->text(), "东区") << "Enter in the value box opens the pop-up";
        // A QDialog normally passes Enter to its default button, which would end the input
        // halfway.
        EXPECT_TRUE(f.isVisible()) << "Enter never closes the window";
        QTest::keyClick(f.DateEdit, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(asked, QStringList({"CODE"}));
}

// The colours are set on the dialog before Execute and checked on the palettes of the inputs,
// first with the focus on the column list and then on the value box.
TEST_F(FindMany, ColoursAndFontOfTheWindow)
{
    const QColor focus(255, 255, 128), edit(200, 255, 200);
    d.ColorOnFocus = focus;
    d.ColorNotOnFocus = edit;
    d.Color = edit;
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        // The font of a dialog whose Language was left alone; Big5FontForTheWindowAndItsDatePicker
        // has the counterpart for BIG5.
        EXPECT_EQ(f.font().family(), "宋体");
        EXPECT_EQ(f.font().pixelSize(), 13);
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("选编码"));
        f.ComboBox1->setFocus();
        EXPECT_EQ(f.ComboBox1->palette().color(QPalette::Base), focus);
        // The list type is spelt out because the pointers have different widget types, from which
        // no common element type would be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{f.ComboBox2, f.ComboBox3, f.TextEdit, f.YearEdit, f.MonthEdit})
            EXPECT_EQ(w->palette().color(QPalette::Base), edit) << w->objectName().toStdString();
        f.DateEdit->setFocus();
        EXPECT_EQ(f.DateEdit->palette().color(QPalette::Base), focus);
        // Moving the focus has to give the box that lost it the other colour again, not just
        // colour the new one.
        EXPECT_EQ(f.ComboBox1->palette().color(QPalette::Base), edit);
        EXPECT_EQ(f.DateEdit->palette().color(QPalette::Text), QColor(Qt::red)) << "kind ES shows red text";
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
}

} // namespace
