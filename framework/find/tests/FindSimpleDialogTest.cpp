/*
 * Plays a user at the simple find window, which returns a single condition as one string, and
 * checks that string, the rows it selects and the messages shown on refusal. The responder's
 * callback works the widgets while Execute runs: F3 or SureButton confirms, F12 leaves. A refusal
 * keeps the window open, so such a callback must still close it. The dialog keeps its form between
 * runs, and several tests depend on the column, relation and text still being there on the next
 * Execute.
 */
#include "framework/find/TFindSimpleFormDialog.h"

#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one rule. The unnamed namespace lets this function, kRooms and roomRules carry the same
// names as those in FindDialogTest.cpp without clashing when both are linked into one program.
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

// FS_AREA gives labels to the codes A01 and B01 and none to A02. The subquery rule searches by
// these labels, so the room with A02 cannot be found through it.
const char* kRooms = "CREATE TABLE FS_ROOM (NAME VARCHAR(20), AREA NUMERIC(10,2), CODE VARCHAR(10), DAY DATE);"
                     "INSERT INTO FS_ROOM VALUES ('x', 50, 'A01', '2000-08-08');"
                     "INSERT INTO FS_ROOM VALUES ('O''Brien', 90, 'A02', '2001-01-03');"
                     "INSERT INTO FS_ROOM VALUES ('东二', 120, 'B01', '2000-10-15');"
                     "CREATE TABLE FS_AREA (CODE VARCHAR(10), LABEL VARCHAR(20));"
                     "INSERT INTO FS_AREA VALUES ('A01', '东区');"
                     "INSERT INTO FS_AREA VALUES ('B01', '西区');";

// The 区域 rule searches another table: the typed text is compared with SubWhereField in SubTable,
// and SubSelectField is what the subquery returns. Its condition tests CODE of the room, although
// the rule's FieldName is NAME.
TFieldsDataArray roomRules()
{
    TFieldsData sub = column("NAME", "区域", "C", "DS", "CODE");
    sub.SubTable = "FS_AREA";
    sub.SubSelectField = "CODE";
    sub.SubWhereField = "LABEL";
    // The order is relied on by PreselectionOnlyBeforeTheFirstChoice, where FieldIndex 1 has to be
    // 面积.
    return MakeRules<TFieldsData>({
        column("NAME", "名称", "C", "T"),
        column("AREA", "面积", "N", "T"),
        sub,
        column("CODE", "编码", "C", "BLS", "A01;B01"),
        column("DAY", "日期", "D", "D"),
        column("CODE", "选编码", "C", "ES", "CODE"),
        column("CODE", "条件", "C", "BS"),
        column("NAME", "列表", "C", "LT"),
    });
}

// Chooses a column and a relation as a user does: by the keyboard on the lists.
void choose(TZQFindSimpleForm& f, const char* column, const char* relation)
{
    // The column goes first, since choosing it decides which relations are offered.
    f.ComboBox1->setFocus();
    f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(QString::fromUtf8(column)));
    ASSERT_EQ(f.ComboBox1->currentText(), QString::fromUtf8(column));
    // Left empty for a kind that fixes its own relation, or to test a missing one.
    if (*relation) {
        const int i = f.ComboBox2->findText(QString::fromUtf8(relation));
        // A failed ASSERT returns from this function alone, so the calling callback goes on with
        // whatever is chosen.
        ASSERT_GE(i, 0) << relation;
        f.ComboBox2->setCurrentIndex(i);
    }
}

// The window is shown by the responder; the keys need it active.
void activate(QDialog& dlg)
{
    dlg.activateWindow();
    // Activation comes from the window system and takes a moment; until then hasFocus is false for
    // every input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
}

// A new fixture object for each test gives a fresh table and a dialog with nothing chosen. No
// pop-up is set here; PickedValues brings its own.
class FindSimple : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {kRooms});
        d.SetFieldsData(roomRules());
    }
    // The condition follows WHERE directly, without brackets around it, so it has to be complete
    // SQL by itself.
    int rowsOf(const QString& condition)
    {
        return t.db().SelectValue("SELECT COUNT(*) FROM FS_ROOM WHERE " + condition).toInt();
    }

    zqtest::TestDatabase t;
    TFindSimpleFormDialog d;
    zqtest::ScopedResponder answers;
};

// The plain path: choose, type, confirm. keyClicks sends real key events, so the text passes the
// key filter, and F3 is sent to the text box to show that it works from inside an input.
TEST_F(FindSimple, TypingAValueAndConfirmingWithF3)
{
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        EXPECT_EQ(f.ComboBox1->count(), 8) << "every rule with a find kind and a caption is offered";
        EXPECT_FALSE(f.AllDataButton->isVisible()) << "no all-data text";
        choose(f, "名称", "等于");
        f.TextEdit->setFocus();
        QTest::keyClicks(f.TextEdit, "x");
        EXPECT_EQ(f.TextEdit->text(), "x");
        QTest::keyClick(f.TextEdit, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_FALSE(d.AllData());
    // The window for several conditions writes two blanks after the relation; this one writes one.
    EXPECT_EQ(d.Condition(), "NAME = 'x'") << "single spaces";
    EXPECT_EQ(rowsOf(d.Condition()), 1);
    EXPECT_TRUE(answers.messages().empty());
}

TEST_F(FindSimple, ConditionsOfTheKinds)
{
    // typed goes into whichever input the column shows. A rows value of -1 marks a condition that
    // is compared as text but not run.
    struct Case {
        const char* name;
        const char* column;
        const char* relation;
        const char* typed;     // into the text box, value box or value list
        const char* condition; // the condition returned
        int rows;
    };
    // 90.0 is written as 90, so the number is normalised and not copied; areas 90 and 120 match. 东
    // finds the label 东区, its code A01 and so one room. The date makes 10000 * 2000 + 100 * 10 +
    // 15 = 20001015, which 2000-08-08 (20000808) and the day itself do not exceed. The value list
    // condition ends in a bracket that nothing opens, so it cannot run alone.
    const Case cases[] = {
        {"text equals", "名称", "等于", "x", "NAME = 'x'", 1},
        {"quote doubled", "名称", "等于", "O'Brien", "NAME = 'O''Brien'", 1},
        {"text contains", "名称", "相似", "Bri", "NAME Like '%Bri%'", 1},
        {"number as number", "面积", "大于等于", "90.0", "AREA >= 90", 2},
        {"subquery contains", "区域", "相似", "东", "CODE IN (SELECT CODE FROM FS_AREA WHERE LABEL Like '%东%') ", 1},
        {"value list closes bare", "编码", "不等于", "A01", "CODE <> 'A01')", -1},
        {"day number", "日期", "小于等于", "2000-10-15",
         "(10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + EXTRACT(DAY FROM DAY) <= 20001015", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.onDialog([&](QDialog& dlg) {
            auto& f = static_cast<TZQFindSimpleForm&>(dlg);
            choose(f, c.column, c.relation);
            if (f.TextEdit->isVisible()) {
                // The rules are not set again in this loop and the box keeps its text between
                // runs, so the old text is cleared before typing.
                f.TextEdit->clear();
                f.TextEdit->setFocus();
                QTest::keyClicks(f.TextEdit, QString::fromUtf8(c.typed));
            } else if (f.ComboBox3->isVisible()) {
                f.ComboBox3->setCurrentText(QString::fromUtf8(c.typed));
            } else {
                ASSERT_TRUE(f.DateEdit->isVisible());
                f.DateEdit->setText(QString::fromUtf8(c.typed));
            }
            // SureButton takes the same way out as F3, which the other tests use.
            QTest::mouseClick(f.SureButton, Qt::LeftButton);
        });
        ASSERT_TRUE(d.Execute());
        EXPECT_EQ(d.Condition(), QString::fromUtf8(c.condition));
        if (c.rows >= 0) {
            EXPECT_EQ(rowsOf(d.Condition()), c.rows);
        }
        EXPECT_TRUE(answers.messages().empty());
    }
}

// Tries the text both ways: typed, where the key filter drops the letters, and set directly, where
// the check on confirming has to refuse it.
TEST_F(FindSimple, SqlTypedIntoANumberIsRefused)
{
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        activate(dlg);
        choose(f, "面积", "等于");
        EXPECT_EQ(f.ComboBox2->findText("相似"), -1) << "a number column offers no 相似";
        f.TextEdit->setFocus();
        QTest::keyClicks(f.TextEdit, "1 OR 1=1");
        EXPECT_FALSE(f.TextEdit->text().contains("OR")) << "the key filter drops what no number holds";
        f.TextEdit->setText("1 OR 1=1"); // pasted: the filter never saw it
        QTest::keyClick(&dlg, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible()) << "the window stays open";
        // The focus is back in the box that has to be corrected.
        EXPECT_TRUE(f.TextEdit->hasFocus());
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(answers.texts(), QStringList({FindText::BadNumber}));
    // The refused text has left nothing behind in the result, and leaving with F12 adds nothing
    // either.
    EXPECT_TRUE(d.Condition().isEmpty());
}

// Goes through the reasons for a refusal on F3. Just one message may appear per run: without a
// column there is no relation and no value either, yet the missing column alone is reported.
TEST_F(FindSimple, RefusalsKeepTheWindowOpen)
{
    struct Case {
        const char* name;
        const char* column;   // empty: none chosen
        const char* relation; // empty: none chosen
        const char* valueBox; // typed into the value box
        QString message;
    };
    // 东区 is set as text without opening the pop-up, so no ID belongs to it. The 列表 rule of kind
    // "LT" can be chosen, but confirming it ends in the Unhandled message.
    const Case cases[] = {
        {"no column", "", "", "", FindText::NoColumn},
        {"no relation", "名称", "", "", FindText::NoRelation},
        {"no value", "名称", "等于", "", FindText::NoValue},
        {"bad date", "日期", "等于", "2000-8-8", FindText::BadDate},
        {"typed, not picked", "选编码", "等于", "东区", FindText::NoPopup},
        {"a list kind has no input here", "列表", "等于", "", FindText::Unhandled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the texts of earlier cases would still be in the comparison below.
        answers.clear();
        d.SetFieldsData(roomRules()); // refills the lists: nothing chosen
        answers.onDialog([&](QDialog& dlg) {
            auto& f = static_cast<TZQFindSimpleForm&>(dlg);
            if (*c.column) choose(f, c.column, c.relation);
            if (*c.valueBox) f.DateEdit->setText(QString::fromUtf8(c.valueBox));
            // The refusal must leave the window open, so F12 is needed to end the run.
            QTest::keyClick(&dlg, Qt::Key_F3);
            EXPECT_TRUE(f.isVisible());
            QTest::keyClick(&dlg, Qt::Key_F12);
        });
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(answers.texts(), QStringList({c.message}));
    }
}

// Runs two picking kinds on one dialog. Both show the picked text, but "ES" writes the ID as a
// quoted literal while "BS" uses it as the finished condition.
TEST_F(FindSimple, PickedValues)
{
    QStringList asked;
    QString answerId;
    // The lambda refers to locals of this test and is valid only while its body runs. It notes the
    // field together with the value box's text before overwriting that text.
    d.PopupWindow = [&](QString& value, QString& id, QString& field) {
        asked << field + ":" + value;
        value = QStringLiteral("东区");
        id = answerId;
    };
    // "ES": the ID is a value and is written as a literal, its quote doubled.
    answerId = "A'01";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        choose(f, "选编码", "等于");
        EXPECT_EQ(f.DateEdit->palette().color(QPalette::Text), QColor(Qt::red));
        f.DateEdit->setFocus();
        QTest::keyClick(f.DateEdit, Qt::Key_Return); // Enter opens the pop-up
        EXPECT_EQ(f.DateEdit->text(), "东区");
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Condition(), "CODE = 'A''01'");
    // No room has this code. The query is run to show that the doubled quote makes valid SQL.
    EXPECT_EQ(rowsOf(d.Condition()), 0);

    // "BS": the relation is fixed to 等于 and the ID is taken as the window made it.
    answerId = "CODE IN ('A01','B01')";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        // No relation is chosen, because the kind sets 等于 itself and locks the list.
        choose(f, "条件", "");
        EXPECT_EQ(f.ComboBox2->currentText(), "等于");
        EXPECT_FALSE(f.ComboBox2->isEnabled());
        // The text can come from the pop-up alone, so it cannot drift from the ID.
        EXPECT_TRUE(f.DateEdit->ReadOnly());
        f.DateEdit->ButtonClick();
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Condition(), "CODE IN ('A01','B01')");
    EXPECT_EQ(rowsOf(d.Condition()), 2);
    // The pop-up got an empty value both times, although the first run ended with 东区 in the box.
    EXPECT_EQ(asked, QStringList({"CODE:", "CODE:"}));
}

// The first run leaves a condition, the second answers with AllDataButton. Unlike the window for
// several conditions, this one keeps the old condition, so a caller has to ask AllData before
// using Condition.
TEST_F(FindSimple, AllDataKeepsTheCondition)
{
    d.AllDataText = "SELECT * FROM FS_ROOM";
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        choose(f, "名称", "等于");
        f.TextEdit->setText("x");
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        EXPECT_TRUE(f.AllDataButton->isVisible());
        EXPECT_EQ(f.ComboBox1->currentText(), "名称") << "the choice stays between runs";
        EXPECT_EQ(f.TextEdit->text(), "x");
        QTest::mouseClick(f.AllDataButton, Qt::LeftButton);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_TRUE(d.AllData());
    EXPECT_EQ(d.Condition(), "NAME = 'x'");
}

// The two indexes count from zero and set the opening choice. Once the user has chosen a column,
// that choice wins in the next run, even if the window was left with F12.
TEST_F(FindSimple, PreselectionOnlyBeforeTheFirstChoice)
{
    d.FieldIndex = 1;
    d.ConnectionIndex = 2;
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        EXPECT_EQ(f.ComboBox1->currentText(), "面积");
        // The index is applied to the relations left for a number column. With 相似 still in the
        // list, index 2 would point at another entry.
        EXPECT_EQ(f.ComboBox2->currentText(), "小于等于") << "the third entry once 相似 has gone";
        choose(f, "名称", "等于");
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        EXPECT_EQ(f.ComboBox1->currentText(), "名称");
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
}

// Enter and the right arrow go forward, the left arrow goes back. The text box is empty here, so
// Left has no character to move over.
TEST_F(FindSimple, ArrowsAndEnterWalkTheInputs)
{
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        activate(dlg);
        choose(f, "名称", "等于");
        f.ComboBox1->setFocus();
        QTest::keyClick(f.ComboBox1, Qt::Key_Return);
        EXPECT_TRUE(f.ComboBox2->hasFocus());
        QTest::keyClick(f.ComboBox2, Qt::Key_Right);
        EXPECT_TRUE(f.TextEdit->hasFocus()) << "hidden inputs are passed over";
        QTest::keyClick(f.TextEdit, Qt::Key_Left);
        EXPECT_TRUE(f.ComboBox2->hasFocus());
        EXPECT_TRUE(f.isVisible()) << "Enter never closes the window";
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    EXPECT_FALSE(d.Execute());
}

// Language is set before Execute and has to reach the font of the window and that of the date
// picker it opens. The picker's title stays as it is.
TEST_F(FindSimple, Big5FontForTheWindowAndItsDatePicker)
{
    d.Language = TLanguage::BIG5;
    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindSimpleForm&>(dlg);
        EXPECT_EQ(f.font().family(), "新細明體");
        EXPECT_EQ(f.font().pointSize(), 11);
        choose(f, "日期", "等于");
        // Set from within the running callback, so that this second callback meets the picker when
        // ButtonClick opens it.
        answers.onDialog([&](QDialog& picker) {
            EXPECT_EQ(picker.windowTitle(), "日期选择窗口");
            EXPECT_EQ(picker.font().family(), "新細明體");
            EXPECT_EQ(picker.font().pointSize(), 11);
            // The cast relies on DateEdit opening a TDateForm for a date column.
            static_cast<TDateForm&>(picker).SetDate(QDate(2000, 8, 8));
            picker.accept();
        });
        f.DateEdit->ButtonClick();
        // The picked date is written with leading zeros, the form that the date check accepts.
        EXPECT_EQ(f.DateEdit->text(), "2000-08-08");
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(rowsOf(d.Condition()), 1);
    // The form can still be reached after the window has closed.
    EXPECT_EQ(d.Form().windowTitle(), "查找窗口");
}

} // namespace
