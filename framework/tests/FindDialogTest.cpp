/*
 * Plays a user building search conditions in the find dialog and checks the SQL and the readable
 * text that come out. A test describes the searchable columns, registers an action for the dialog
 * and calls Execute, which runs that action while the dialog is up. The first test runs Execute
 * twice on one object, so the second run starts from the list the first one left.
 */
#include "framework/TFindFormDialog.h"

#include "framework/TZQEdit.h"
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

TFieldsData column(const char* field, const char* caption, const char* kind, const char* findKind)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = QString::fromUtf8(caption);
    r.Kind = kind;
    r.FindKind = findKind;
    return r;
}

// The column is chosen before the relation because the relations on offer depend on the column's
// kind. The click may be refused, so callers check the list or the texts themselves.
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
    zq::Schema::Apply(t.db(), {"CREATE TABLE FIND_ROOM (NAME VARCHAR(20), AREA NUMERIC(10,2));"
                               "INSERT INTO FIND_ROOM VALUES ('东一', 50);"
                               "INSERT INTO FIND_ROOM VALUES ('东二', 90);"
                               "INSERT INTO FIND_ROOM VALUES ('西一', 90);"});
    TFindFormDialog d;
    d.SetFieldsData(MakeRules<TFieldsData>({column("NAME", "名称", "C", "T"), column("AREA", "面积", "N", "T")}));
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& dlg) {
        // The cast is unchecked: it holds only while Execute shows a TZQFindForm and no other
        // dialog comes up first.
        auto& f = static_cast<TZQFindForm&>(dlg);
        add(f, "名称", "相似", "东");
        add(f, "面积", "等于", "90");
        // value(0) yields an empty string when nothing was said, so a missing message fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(answers.texts().value(0), FindText::NoLogic) << "no 并且 or 或者 chosen yet";
        EXPECT_EQ(f.ComboBox2->findText("相似"), -1) << "a number column offers no 相似";
        f.AndButton->setChecked(true);
        // The refused entry is still in the inputs, so a second click adds it once the connective
        // is chosen.
        QTest::mouseClick(f.DownButton, Qt::LeftButton);
        ASSERT_EQ(f.ListBox1->count(), 2);
        EXPECT_TRUE(f.ListBox1->item(1)->text().startsWith(" 并且 "));
        QTest::keyClick(&dlg, Qt::Key_F12);
    });
    ASSERT_FALSE(d.Execute());
    EXPECT_EQ(d.Conditions().size(), 2) << "closing keeps the list";

    answers.onDialog([&](QDialog& dlg) {
        auto& f = static_cast<TZQFindForm&>(dlg);
        EXPECT_EQ(f.ListBox1->count(), 2);
        f.ListBox1->setCurrentRow(0);
        // Removes the 名称 row just selected, leaving the 面积 row, which was stored with a leading
        // 并且, to become the first.
        QTest::mouseClick(f.ClearButton, Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_F3);
    });
    ASSERT_TRUE(d.Execute());
    ASSERT_EQ(d.Conditions().size(), 1);
    EXPECT_EQ(d.Conditions()[0], " AREA =  90") << "the first condition drops its connective";
    EXPECT_EQ(d.ConditionText(), " 面积 等于 90");
    // Runs the condition as real SQL: 东二 and 西一 have area 90, so 2 rows match. Had the 名称
    // condition stayed, only 东二 would.
    EXPECT_EQ(t.db().SelectValue("SELECT COUNT(*) FROM FIND_ROOM WHERE (" + d.Conditions().join("") + ")").toInt(), 2);
}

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
    // Two refusals in order: the button rejects the text as a number, then F3 finds the list still
    // empty.
    EXPECT_EQ(answers.texts(), QStringList({FindText::BadNumber, FindText::NoConditions}));
}

} // namespace
