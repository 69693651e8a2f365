/*
 * Drives the employee register window as a clerk would and checks what it lists, stores and says.
 * A fixture fills a database with one small company, and a scripted responder answers the modal
 * dialogs in the order they open, so an answer has to be queued before the key press or click that
 * leads to its dialog. The tests then compare three things: the rows held by the form's query, the
 * rows read straight from the database, and the messages the responder collected. Opening the form
 * raises a sort question itself, and a find raises one more after the find dialog.
 */
#include "staff/TEmployeeForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/ShellState.h"
#include "staff/EmployeeCard.h"
#include "staff/TSelectDeptForm.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "staff/tests/StaffSupport.h"
#include "tests/support/GridPixels.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using stafftest::AddDept;
using stafftest::AddEmployee;
using stafftest::Count;
using stafftest::Value;

// Reads the texts in the order findChildren walks the widget tree, so a comparison with an ordered
// list also checks the order in which the choices were built.
QStringList entries(QDialog& d)
{
    QStringList out;
    for (QRadioButton* b : d.findChildren<QRadioButton*>()) out << b->text();
    return out;
}

// Answers the find dialog with one condition.
void FindWhere(QDialog& d, const QString& caption, const QString& relation, const QString& text)
{
    // The cast to a reference throws std::bad_cast when some other dialog turns up, so a wrong
    // order of dialogs cannot pass unnoticed.
    auto& find = dynamic_cast<TZQFindForm&>(d);
    // findText gives -1 for a caption that is not offered, and the box is then left without a
    // selection instead of with a wrong column.
    find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(caption));
    find.ComboBox2->setCurrentIndex(find.ComboBox2->findText(relation));
    find.TextEdit->setText(text);
    QTest::mouseClick(find.DownButton, Qt::LeftButton);
    // The key goes to the dialog itself, not to the text field, and comes after DownButton has
    // been clicked with the condition filled in.
    QTest::keyClick(&d, Qt::Key_F3);
}

// The order numbers differ from the employee numbers on purpose of comparison: by EMPLOYEE_ID the
// names run 王总, 张会计, 张出纳, 张工, by order number 张出纳 (1), 张会计 (2), 王总 (3), 张工 (4). A test can
// therefore tell from the list alone which sort is in force. Three of the four names begin with 张,
// and one contains 出纳.
class Register : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 001001 lies below 001 and begins with its code, which is what the subtree test builds
        // on. 001 and 002 hang below the company G001 without repeating its code.
        AddDept(f.db(), QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("财务部"));
        AddDept(f.db(), QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("出纳组"));
        AddDept(f.db(), QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("工程部"));
        AddEmployee(f.db(), QStringLiteral("G001"), QStringLiteral("00001"), QStringLiteral("王总"), 3);
        AddEmployee(f.db(), QStringLiteral("001"), QStringLiteral("00002"), QStringLiteral("张会计"), 2);
        AddEmployee(f.db(), QStringLiteral("001001"), QStringLiteral("00003"), QStringLiteral("张出纳"), 1);
        AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("00004"), QStringLiteral("张工"), 4);
    }
    void TearDown() override
    {
        // Some tests end with a row still being appended, and a failed ASSERT can leave an edit
        // open too. It is cancelled before the form goes. The form is null when a test never
        // opened one.
        if (form && form->Query.Editing()) form->Query.Cancel();
        form.reset();
    }

    // Opens the register; the sort question is answered with entry `sort` (from 0), or left
    // without a choice for -1.
    TEmployeeForm& open(int sort = -1)
    {
        // A test may open the register twice, and entries left from the first time must not stand
        // in for those of the second.
        sortEntries.clear();
        // The answer is queued before the form exists, because the sort question comes up while
        // the form is being created and shown.
        answers.onDialog([this, sort](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("排序方式选择"));
            sortEntries = entries(d);
            // The list is left only with a choice; closed without one, it gives none.
            if (sort < 0) return d.done(QDialog::Rejected);
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(sort);
            list.Button_ok->click();
        });
        // The new form is built before reset destroys the former one, so both exist for a moment.
        // A reference returned by an earlier call dangles afterwards, and an edit in the earlier
        // form should be cancelled first, since open() does not do it.
        form.reset(CreateForm<TEmployeeForm>());
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return *form;
    }
    void select(const QString& code) { stafftest::ClickNode(*form->ZQTreeView, code); }
    // Reads the rows the form's query holds, not the database, so it shows what the clerk sees. An
    // unknown column leaves field null and gives an empty list.
    QStringList listed(const char* column = "EMPLOYEE_NAME") const
    {
        QStringList out;
        const zq::Field* field = form->Query.FindField(QString::fromLatin1(column));
        for (int r = 0; field && r < form->Query.RecordCount(); ++r)
            out << form->Query.CellValue(r, field->FieldNo()).toString();
        return out;
    }
    // Reads the stored value past the form, so unsaved edits do not show. The column name is put
    // into the statement because a name cannot be bound, while the number is bound, so one with a
    // quote such as O'1 works. A missing employee reads as empty text, which the delete test uses.
    QString employee(const char* column, const QString& number)
    {
        return Value(f.db(), QStringLiteral("SELECT %1 FROM ZQ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = :N").arg(QLatin1String(column)),
                     {{QStringLiteral("N"), number}});
    }
    // ASSERT needs a void function and leaves just this helper: when the number is not found the
    // test records a failure but goes on with the cursor wherever it is.
    void goTo(const QString& number)
    {
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("EMPLOYEE_ID"), {zq::Value(number)}));
    }

    // Members are destroyed from the last to the first, so the form would go before the responder
    // and the database even without TearDown.
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TEmployeeForm> form;
    QStringList sortEntries;
};

TEST_F(Register, TheFirstOpeningSeedsTheFieldTableOnceAndAsksTheOrder)
{
    // Shows that the 14 rows counted below come from opening the register and not from the
    // fixture.
    ASSERT_EQ(Count(f.db(), QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE")), 0);
    TEmployeeForm& w = open();
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE")), 14);
    EXPECT_EQ(sortEntries, (QStringList{"按排列序号排序", "按员工编号排序", "按员工姓名排序", "按出生日期排序", "按任职日期排序",
                                        "按养老保险排序", "按医疗保险排序"}));
    // The dialog was closed without a choice, so this is the order the form falls back on.
    EXPECT_EQ(w.OrderClauseText(), QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME")) << "the question left unanswered";
    EXPECT_EQ(listed(), (QStringList{"王总", "张会计", "张出纳", "张工"})) << "the root lists the company's own too";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
    // The grid in the field table's order; the department from its own table.
    QStringList captions;
    // The checked columns are the first six; headerData is read from the model, so the captions
    // come in the grid's own column order.
    for (int c = 0; c < 6; ++c) captions << w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"员工编号", "员工姓名", "任职部门", "性别", "出生日期", "身份证号"}));
    EXPECT_EQ(listed("COMPANY_DEPT_NAME"), (QStringList{"金桥物业", "财务部", "出纳组", "工程部"}));
    // The footer has its label under the number column and the count of rows, 4 for the four
    // employees, under the name column.
    EXPECT_EQ(w.DBGrid1->FooterText(w.DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_ID"))), QStringLiteral("合计:"));
    EXPECT_EQ(w.DBGrid1->FooterText(w.DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_NAME"))), QStringLiteral("4"));
    EXPECT_EQ(w.ZQ3DLabel1->Caption(), QStringLiteral("查找条件："));

    // A second register finds the rows and writes none.
    f.db().Exec(QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '工号' WHERE FIELD_NAME = 'EMPLOYEE_ID'"));
    // The caption was changed just before, so seeding again would show as more than 14 rows or as
    // the old caption. This call replaces the form w refers to, hence form in the checks below.
    // Entry 0 sorts by order number, and 1, 2, 3, 4 give 张出纳, 张会计, 王总, 张工.
    open(0);
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE")), 14);
    EXPECT_EQ(form->OrderClauseText(), QStringLiteral(" ORDER BY EMPLOYEE_ORDER_ID,EMPLOYEE_ID"));
    EXPECT_EQ(listed(), (QStringList{"张出纳", "张会计", "王总", "张工"}));
    EXPECT_EQ(EmployeeIdCaption, QStringLiteral("工号")) << "the shell's caption follows the field table";
    EXPECT_EQ(EmployeeFieldCaption(QStringLiteral("EMPLOYEE_TEXT_FIELD1")), QStringLiteral("性别"));
}

TEST_F(Register, ANodeListsItsSubtreeAndTheFindStaysInForce)
{
    open();
    select(QStringLiteral("001"));
    EXPECT_EQ(listed(), (QStringList{"张会计", "张出纳"})) << "001 and 001001, none of 002";
    // F10 leads to two dialogs in turn, the find dialog and then the sort question, so two answers
    // are queued in that order.
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("员工资料查找窗口"));
        FindWhere(d, QStringLiteral("员工姓名"), QStringLiteral("相似"), QStringLiteral("出纳"));
    });
    answers.onDialog([this](QDialog& d) { sortEntries = entries(d); }); // the order is asked again
    formtest::Press(form.get(), Qt::Key_F10);
    EXPECT_EQ(listed(), QStringList{"张出纳"});
    // The find stands in brackets so that an OR inside it could not escape the department
    // condition joined with AND. The node's code has three characters, so the first three of
    // COMPANY_ID are compared: 001001 gives 001 and is listed, 002 is not.
    EXPECT_TRUE(form->ListStatement().contains(QStringLiteral(" WHERE (")));
    EXPECT_TRUE(form->ListStatement().endsWith(QStringLiteral(") AND  SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001'")))
        << form->ListStatement().toStdString();
    EXPECT_EQ(sortEntries.size(), 7);
    EXPECT_TRUE(form->ZQ3DLabel1->Caption().startsWith(QStringLiteral("查找条件：")));
    // The bare label 查找条件： is five characters long, so anything longer means that the condition in
    // force is written behind it.
    EXPECT_GT(form->ZQ3DLabel1->Caption().size(), 5);

    // 张出纳 belongs to 001001, two levels below the company, so she is found from the root as well.
    // Without the find the root would list four employees.
    select(QStringLiteral("G001"));
    EXPECT_EQ(listed(), QStringList{"张出纳"}) << "another node keeps the find";
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TZQFindForm&>(d).AllDataButton, Qt::LeftButton); });
    // Taking the find away raises the sort question again, and this answer closes it without a
    // choice.
    answers.onDialog([](QDialog&) {});
    formtest::Press(form.get(), Qt::Key_F10);
    EXPECT_EQ(listed().size(), 4) << "全部数据 removes it";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
}

// After a find the order is asked with the list's controls disabled: the grid behind the
// question still shows the rows it showed, and the rows found once it is answered.
TEST_F(Register, TheGridShowsItsRowsBehindTheSortQuestionOfAFind)
{
    open();
    // Sets the starting point: four rows are painted before the find, so the same count behind the
    // question means that nothing was blanked.
    ASSERT_EQ(zqtest::DrawnRows(*form->DBGrid1, 4), 4);
    answers.onDialog([](QDialog& d) { FindWhere(d, QStringLiteral("员工姓名"), QStringLiteral("相似"), QStringLiteral("出纳")); });
    answers.onDialog([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("排序方式选择"));
        // The controls are still disabled at this point, so the grid has to paint from what it
        // showed before. The check sits inside the answer because the state ends with the
        // question.
        EXPECT_TRUE(form->Query.ControlsDisabled());
        zqtest::ShowOverGrid(d);
        EXPECT_EQ(zqtest::DrawnRows(*form->DBGrid1, 4), 4);
        d.done(QDialog::Rejected);
    });
    formtest::Press(form.get(), Qt::Key_F10);
    // The checks above run inside the answers. If a dialog never opened they would be skipped
    // without a failure, and an answer left in the queue gives that away.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(listed(), QStringList{"张出纳"});
    EXPECT_EQ(zqtest::DrawnRows(*form->DBGrid1, 4), 1);
}

TEST_F(Register, TheFindDialogPicksTextValuesFromTheirLists)
{
    f.db().Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TEXT_FIELD3_TABLE (EMPLOYEE_TEXT_FIELD3) VALUES ('大专')"));
    f.db().Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TEXT_FIELD3_TABLE (EMPLOYEE_TEXT_FIELD3) VALUES ('本科')"));
    TEmployeeForm& w = open();
    // accept says whether a list is expected to open, value and id are what the two arguments hold
    // after the call.
    struct Case {
        const char* name;
        const char* column;
        const char* typed;
        bool accept;
        const char* value;
        const char* id;
        QStringList messages;
    };
    // 本 fits 本科 but not 大专, so the list opens and accepting it turns the typed text into the full
    // value. 硕士 fits neither, so the text stays and a message names the column by its caption.
    // EMPLOYEE_NAME has no list, so text and id come back unchanged and nothing is said.
    const Case cases[] = {
        {"a text column picks from its list", "EMPLOYEE_TEXT_FIELD3", "本", true, "本科", "0", {}},
        {"nothing matches", "EMPLOYEE_TEXT_FIELD3", "硕士", false, "硕士", "", {"不能找到符合查找条件的文化水平"}},
        {"another column picks nothing", "EMPLOYEE_NAME", "张", false, "张", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // An answer is queued just for the case that opens a list; the other two must get by
        // without a dialog.
        if (c.accept) answers.onDialog([](QDialog& d) { d.accept(); });
        QString value = QString::fromUtf8(c.typed), id;
        // value and id are passed by reference: value goes in as the typed text and both may come
        // back changed.
        w.FindFormDialogPopupWindow(value, id, QString::fromLatin1(c.column));
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        EXPECT_EQ(id, QString::fromLatin1(c.id));
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

TEST_F(Register, NewRowsTakeTheirStampsAndNumbers)
{
    SetParameter(QStringLiteral("员工编号"), QStringLiteral("是"));
    // Padding to five digits gives 00005 to 00012, which with the fixture's 00001 to 00004 makes
    // an unbroken run up to 12.
    for (int i = 5; i <= 12; ++i)
        AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("员工"), i);
    // As text both 9 and A01 sort after 00012, so a plain text maximum would pick one of them.
    // Neither has five digits, so the next number is 12 + 1, written 00013. The order number 20
    // does count, which makes the new row's order 21.
    AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("9"), QStringLiteral("手写"), 20);
    AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("A01"), QStringLiteral("字母"), 7);
    TEmployeeForm& w = open();
    ASSERT_TRUE(w.AutoNumbering());
    w.Query.AppendRecord();
    EXPECT_EQ(w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString(), QStringLiteral("00013"))
        << "only five-digit numbers count";
    const QString stamp = w.Query.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString();
    EXPECT_EQ(stamp.size(), 12);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{12}$")).match(stamp).hasMatch()) << "no prefix";
    EXPECT_EQ(w.Query.FieldByName(QStringLiteral("EMPLOYEE_ORDER_ID")).AsString(), QStringLiteral("21"));
    EXPECT_EQ(w.Query.FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QStringLiteral("管理员"));
    // The appended row is dropped before open() below destroys this form.
    w.Query.CancelRecord();

    // Without the setting the number waits to be typed.
    f.db().Exec(QStringLiteral("DELETE FROM ZQ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID IN ('9', 'A01')"));
    SetParameter(QStringLiteral("员工编号"), QStringLiteral("否"));
    TEmployeeForm& plain = open();
    EXPECT_FALSE(plain.AutoNumbering());
    plain.Query.AppendRecord();
    EXPECT_TRUE(plain.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString().isEmpty());
}

TEST_F(Register, AnEditTakingAnotherEmployeesNumberIsRefusedANewRowIsRenumbered)
{
    SetParameter(QStringLiteral("员工编号"), QStringLiteral("是"));
    TEmployeeForm& w = open();
    goTo(QStringLiteral("00004"));
    // The edit would turn 00004 into 00002, which 张会计 holds.
    w.Query.EditRecord();
    w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("00002"));
    // The refusal comes as an exception after its message, and the query stays in edit mode with
    // the typed values, so the test has to cancel the edit itself.
    EXPECT_THROW(w.Query.SaveRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("员工编号重复")});
    EXPECT_TRUE(w.Query.Editing());
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("00004")), QStringLiteral("张工")) << "stored as it was";
    EXPECT_EQ(Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_TABLE")), 4);
    w.Query.CancelRecord();

    // Removes the message of the refused edit, so the empty check further down speaks for the new
    // row alone.
    answers.clear();
    w.Query.AppendRecord();
    // The same taken number on an appended row is no error: the highest stored number is 00004, so
    // the row is saved as 00005 without a message.
    w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("00002"));
    w.Query.FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("新人"));
    w.Query.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(QStringLiteral("002"));
    w.Query.SaveRecord();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("00005")), QStringLiteral("新人")) << "a new row takes the next";
}

TEST_F(Register, ANumberWithAQuoteIsSavedAndFound)
{
    TEmployeeForm& w = open();
    w.Query.AppendRecord();
    // The quote would end a text literal early if it were joined into a statement unescaped. The
    // number therefore goes both ways here: through the save and through a find condition.
    w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).SetAsString(QStringLiteral("O'1"));
    w.Query.FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("欧阳"));
    w.Query.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(QStringLiteral("G001"));
    w.Query.SaveRecord();
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("O'1")), QStringLiteral("欧阳"));
    answers.onDialog([](QDialog& d) { FindWhere(d, QStringLiteral("员工编号"), QStringLiteral("等于"), QStringLiteral("O'1")); });
    answers.onDialog([](QDialog&) {});
    formtest::Press(form.get(), Qt::Key_F10);
    EXPECT_EQ(listed(), QStringList{"欧阳"});
}

TEST_F(Register, AMoveChangesTheDepartmentAloneAndTheRowStays)
{
    // Marks the rows with an editor and a date that no move would write, so a stamp set by the
    // move would show in the checks below.
    f.db().Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET EDIT_NAME = '前任', EDIT_DATE = '2020-01-02'"));
    TEmployeeForm& w = open();
    select(QStringLiteral("001"));
    goTo(QStringLiteral("00002"));
    struct Case {
        const char* name;
        const char* to; // the node clicked in the picker; empty: Close
        const char* storedMeanwhile; // the department another workstation stores first; empty: none
        const char* stored;
        const char* shown;
    };
    // The cases share one form and build on each other. The first leaves the row in 002, both
    // stored and shown. In the second the stored value becomes G001 while the window still shows
    // 002; picking 002 is then no change and G001 stays. It is set back to 002 afterwards, which
    // the third case finds untouched and the fourth moves to G001.
    const Case cases[] = {
        {"to 002", "002", "", "002", "工程部"},
        // The row as shown is in 002 already: the window writes nothing, so what another
        // workstation stored since stays.
        {"to its own department: nothing written", "002", "G001", "G001", "工程部"},
        {"the picker closed", "", "", "002", "工程部"},
        {"to the company", "G001", "", "G001", "金桥物业"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.storedMeanwhile)
            f.db().Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET COMPANY_ID = :C WHERE EMPLOYEE_ID = '00002'"),
                        {{QStringLiteral("C"), QString::fromLatin1(c.storedMeanwhile)}});
        // Capturing by reference is sound because the dialog runs inside the click below, while c
        // is still alive.
        answers.onDialog([&](QDialog& d) {
            auto& picker = dynamic_cast<TSelectDeptForm&>(d);
            if (!*c.to) return QTest::mouseClick(picker.Button_Close, Qt::LeftButton);
            stafftest::ClickNode(*picker.ZQTreeView, QString::fromLatin1(c.to));
            QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(w.button_check, Qt::LeftButton);
        EXPECT_FALSE(w.Query.Editing());
        EXPECT_EQ(employee("COMPANY_ID", QStringLiteral("00002")), QString::fromLatin1(c.stored));
        EXPECT_EQ(w.Query.FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QString::fromUtf8(c.shown));
        // 002 and G001 lie outside the selected node 001, yet the row stays in the list and under
        // the cursor, since a move does not read the list again.
        EXPECT_EQ(w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString(), QStringLiteral("00002")) << "still listed";
        EXPECT_EQ(employee("EDIT_NAME", QStringLiteral("00002")), QStringLiteral("前任"));
        EXPECT_EQ(employee("EDIT_DATE", QStringLiteral("00002")), QStringLiteral("2020-01-02"));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        // Back as this window shows it, for the cases after.
        if (*c.storedMeanwhile) f.db().Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET COMPANY_ID = '002' WHERE EMPLOYEE_ID = '00002'"));
    }
    EXPECT_EQ(listed(), (QStringList{"张会计", "张出纳"})) << "no reload";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Register, MoveFollowsTheAddRight)
{
    struct Case {
        const char* name;
        const char* rights;
        bool move;
    };
    // The two strings differ in the first and the sixth letter. The move button follows the first
    // one, as the add button does, and a Y in sixth place alone does not enable it.
    const Case cases[] = {{"verify without add", "NNNYYYN", false}, {"add without verify", "YNNYYNN", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stafftest::Grant(f.db(), stafftest::EmployeeProgram, c.rights);
        TEmployeeForm& w = open();
        EXPECT_EQ(w.button_check->isEnabled(), c.move);
        EXPECT_EQ(w.button_add->isEnabled(), c.move);
        // Moving the cursor makes the form set its buttons again, so the right has to hold there
        // too and not just on opening.
        w.Query.First();
        EXPECT_EQ(w.button_check->isEnabled(), c.move) << "after a state change too";
    }
}

TEST_F(Register, DeletingAnEmployeeTakesTheAttachmentsWithIt)
{
    const QString folder = QDir(f.t.programFolder()).filePath(QStringLiteral("DataFile"));
    QDir().mkpath(folder);
    struct Attachment {
        const char* table;
        const char* id;
        const char* title;
    };
    // The attachments belong to one employee record: three documents, one of them without a title,
    // and one picture. The untitled one is the exception in the last part of the test.
    const Attachment attachments[] = {{"ZQ_EMPLOYEE_MASTER_FILE_TABLE", "F250101000001", "合同.doc"},
                                      {"ZQ_EMPLOYEE_MASTER_FILE_TABLE", "F250101000002", "简历.pdf"},
                                      {"ZQ_EMPLOYEE_MASTER_FILE_TABLE", "F250101000003", ""},
                                      {"ZQ_EMPLOYEE_MASTER_PICTURE_TABLE", "G250101000001", "照片.jpg"}};
    // Writes a table row and a one-byte file named after its id for each attachment, the untitled
    // one included, so the test starts with four rows and four files. The two tables name their
    // columns differently, hence the choice by picture.
    auto attach = [&] {
        for (const Attachment& a : attachments) {
            const bool picture = QLatin1String(a.table).contains(QLatin1String("PICTURE"));
            f.db().Exec(QStringLiteral("INSERT INTO %1 (EMPLOYEE_RECORD_ID, %2, %3, %4) VALUES ('R00002', :I, :T, 1)")
                            .arg(QLatin1String(a.table), picture ? QStringLiteral("PICTURE_RECORD_ID") : QStringLiteral("FILE_RECORD_ID"),
                                 picture ? QStringLiteral("PICTURE_TITLE_NAME") : QStringLiteral("FILE_TITLE_NAME"),
                                 picture ? QStringLiteral("PICTURE_ORDER") : QStringLiteral("FILE_ORDER")),
                        {{QStringLiteral("I"), QString::fromLatin1(a.id)}, {QStringLiteral("T"), QString::fromUtf8(a.title)}});
            QFile copy(QDir(folder).filePath(QString::fromLatin1(a.id)));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write("x");
        }
    };
    auto rows = [&] {
        return Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_MASTER_FILE_TABLE")) +
               Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_MASTER_PICTURE_TABLE"));
    };
    auto copies = [&] { return int(QDir(folder).entryList(QDir::Files).size()); };
    attach();
    TEmployeeForm& w = open();
    goTo(QStringLiteral("00002"));

    // Another workstation moved the employee to another department meanwhile: nothing goes,
    // and the clerk reads that another user changed the employee.
    zq::Database& other = f.t.openSecond();
    other.Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET COMPANY_ID = 'G001' WHERE EMPLOYEE_ID = '00002'"));
    answers.answerYes();
    formtest::Press(form.get(), Qt::Key_F7);
    // The deletion was confirmed, but the stored department no longer matches the one the form
    // read, so employee, attachment rows and files stay.
    EXPECT_EQ(answers.texts(), (QStringList{"请确认是否删除 ?", "该记录已被其它用户修改或删除"}));
    EXPECT_EQ(employee("COMPANY_ID", QStringLiteral("00002")), QStringLiteral("G001"));
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(copies(), 4);
    // Back in its department, as the list shows it.
    other.Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET COMPANY_ID = '002' WHERE EMPLOYEE_ID = '00002'"));
    // Reads the stored row into the form again; with the old values the next F7 would meet the
    // same refusal. Reopening loses the position, so the employee is looked up once more.
    w.Query.CloseQuery();
    w.Query.OpenWithHooks();
    goTo(QStringLiteral("00002"));
    answers.clear();

    // The employee's row cannot go: nothing goes.
    if (f.db().dialect() == zq::Dialect::Sqlite) {
        // The trigger makes the database refuse to delete the employee, which tests a failure in
        // the middle of the work. In SQLite its body can raise the error directly.
        f.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_EMPLOYEE BEFORE DELETE ON ZQ_EMPLOYEE_TABLE "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    } else {
        // A PostgreSQL trigger runs a function, so that has to be created first.
        f.db().ExecRaw(QStringLiteral("CREATE FUNCTION KEEP_EMPLOYEE() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; "
                                      "END $$ LANGUAGE plpgsql"));
        f.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_EMPLOYEE BEFORE DELETE ON ZQ_EMPLOYEE_TABLE FOR EACH ROW "
                                      "EXECUTE FUNCTION KEEP_EMPLOYEE()"));
    }
    answers.answerYes();
    formtest::Press(form.get(), Qt::Key_F7);
    EXPECT_EQ(answers.texts(), (QStringList{"请确认是否删除 ?", "数据删除过程发生错误"}));
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("00002")), QStringLiteral("张会计"));
    // Neither the attachment rows nor the files may go when the employee's own row cannot, so both
    // counts are still 4.
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(copies(), 4);
    EXPECT_EQ(w.Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString(), QStringLiteral("00002"));

    // PostgreSQL wants the table named when a trigger is dropped, while SQLite does not accept it.
    f.db().ExecRaw(QStringLiteral("DROP TRIGGER KEEP_EMPLOYEE") +
                   (f.db().dialect() == zq::Dialect::Sqlite ? QString() : QStringLiteral(" ON ZQ_EMPLOYEE_TABLE")));
    answers.clear();
    answers.answerYes();
    formtest::Press(form.get(), Qt::Key_F7);
    EXPECT_EQ(answers.texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_TRUE(employee("EMPLOYEE_NAME", QStringLiteral("00002")).isEmpty());
    // The untitled attachment loses its row like the others, but its file stays: of four files
    // three go and F250101000003 is left.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(copies(), 1) << "the untitled row's file was never its copy";
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("F250101000003"))));
}

TEST_F(Register, RefusalsOfTheCommands)
{
    struct Case {
        const char* name;
        bool emptyList;
        std::function<void(TEmployeeForm&)> act;
        QStringList messages;
    };
    // The double click is made with the company node current, not a department, so it asks for a
    // department instead of reporting the empty list. The last case has no current node at all.
    const Case cases[] = {
        {"edit on an empty list", true, [](TEmployeeForm& w) { formtest::Press(&w, Qt::Key_F6); }, {"没有员工资料"}},
        {"move on an empty list", true, [](TEmployeeForm& w) { QTest::mouseClick(w.button_check, Qt::LeftButton); },
         {"没有员工记录"}},
        {"documents on an empty list", true, [](TEmployeeForm& w) { QTest::mouseClick(w.SpeedButton2, Qt::LeftButton); },
         {"没有员工记录，不能有员工电子文档"}},
        {"pictures on an empty list", true, [](TEmployeeForm& w) { QTest::mouseClick(w.SpeedButton3, Qt::LeftButton); },
         {"没有员工记录,不能有员工图片资料"}},
        {"a double click on the company's empty list", true,
         [](TEmployeeForm& w) { w.DBGrid1DblClick(); }, {"必须选择一个部门名称节点"}},
        {"add without a node", false,
         [](TEmployeeForm& w) {
             w.ZQTreeView->setCurrentItem(nullptr);
             formtest::Press(&w, Qt::Key_F5);
         },
         {"必须选择一个部门名称节点"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and nothing fills the table again, so a case that needs
        // employees has to stand before the first one that empties it.
        if (c.emptyList) f.db().Exec(QStringLiteral("DELETE FROM ZQ_EMPLOYEE_TABLE"));
        TEmployeeForm& w = open();
        // Drops whatever opening the form left behind, so the comparison covers the messages of
        // act alone.
        answers.clear();
        c.act(w);
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

TEST_F(Register, ACompanyWithoutDepartmentsAsksForThemFirst)
{
    // With the company node alone left, the same double click as in the refusals above gives
    // another message: there is no department to choose, so the clerk is told to enter one first.
    f.db().Exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'"));
    TEmployeeForm& w = open();
    answers.clear();
    w.DBGrid1DblClick();
    EXPECT_EQ(answers.texts(),
              QStringList{"必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"});
}

TEST_F(Register, OnlyAnAdministratorSetsTheCardUpAndTheGridFollows)
{
    CurrentUserIsAdmin = false;
    open();
    EXPECT_FALSE(form->Button_Other->isVisible());
    answers.clear();
    // The button is hidden, so its handler is called directly to show that it checks the right
    // itself and does not rely on the button being out of sight.
    form->Button_OtherClick();
    EXPECT_EQ(answers.texts(), QStringList{"只有系统管理员才能设置"});

    // Visibility is settled when the form opens, so the register is opened again after the change.
    // It also leaves the global flag on true for later tests.
    CurrentUserIsAdmin = true;
    TEmployeeForm& w = open();
    EXPECT_TRUE(w.Button_Other->isVisible());
    // A stored grid layout under a user id of its own, there to show that changing the fields
    // clears the layouts of other users as well.
    f.db().Exec(QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (FORM_NAME, DBGRID_NAME, USE_ID, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER)"
                               " VALUES ('EmployeeForm', 'DBGrid1', 'U09', 'EMPLOYEE_ID', 90, 0)"));
    // The two dialogs are nested: the click on the setup's button opens the field dialog, which
    // the next answer handles, and the setup is closed after that has returned. The queue follows
    // the order of opening, not of closing.
    answers.onDialog([](QDialog& d) {
        auto& setup = dynamic_cast<TSetEmployeeFieldForm&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("员工资料字段设置窗口"));
        QTest::mouseClick(setup.SpeedButton(13), Qt::LeftButton);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    answers.onDialog([](QDialog& d) {
        auto& slot = dynamic_cast<TSelectRecordCardFieldForm&>(d);
        formtest::TypeText(slot.ZQEdit1, QStringLiteral("籍贯"));
        slot.ZQComboBox1->setCurrentIndex(slot.ZQComboBox1->findText(QStringLiteral("7字符字段")));
        slot.CheckBox1->setChecked(true);
        slot.Button_ok->click();
    });
    QTest::mouseClick(w.Button_Other, Qt::LeftButton);
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE")), 0) << "every user's layout goes";
    // ColumnOfField gives -1 for a field the grid does not show. The chosen entry 7字符字段 is the one
    // stored as EMPLOYEE_TEXT_FIELD7, so its column has to be there without reopening the window.
    EXPECT_NE(w.DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_TEXT_FIELD7")), -1);
    EXPECT_TRUE(w.SortCaptionList().contains(QStringLiteral("籍贯")));
    EXPECT_EQ(w.OrderClauseText(), QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME")) << "the order is kept";
    EXPECT_EQ(listed().size(), 4);
}

TEST_F(Register, PrintingOpensTheTemplateCatalogue)
{
    open();
    answers.onDialog([this](QDialog& d) {
        auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置员工资料报表(报表模版)"));
        EXPECT_EQ(catalogue.PrintIndex, QStringLiteral("EmployeeFormMaster"));
        EXPECT_EQ(catalogue.DataSetStatement1, QStringLiteral("M,EmployeeForm.Query"));
        EXPECT_EQ(catalogue.TemplateFolder, DatabaseFolder);
        // Compares addresses: the catalogue works on the form's own query and not on a copy of its
        // rows.
        EXPECT_EQ(catalogue.SourceDataSet, &form->Query);
        EXPECT_EQ(catalogue.MasterFields.size(), form->Printed()->size());
        EXPECT_EQ(catalogue.MasterFields.front().Caption, QStringLiteral("员工编号"));
        // One Excel column for each of the 14 rows that the first opening put into the field
        // table.
        EXPECT_EQ(catalogue.ExcelColumns.size(), 14u);
        // isVisibleTo asks whether the button would show once the dialog does, so the result does
        // not depend on the dialog being on screen already.
        EXPECT_TRUE(catalogue.Button_Excel->isVisibleTo(&d));
        QTest::mouseClick(catalogue.Button_Close, Qt::LeftButton);
    });
    formtest::Press(form.get(), Qt::Key_F11);
    // Proves that the catalogue opened at all, since the checks inside its answer would otherwise
    // never run. The sort question of open() is recorded before it, hence the last entry.
    EXPECT_EQ(answers.dialogs().last(), QStringLiteral("设置员工资料报表(报表模版)"));
    // Once the catalogue is closed the query must have its controls enabled, or the grid would
    // stop following it.
    EXPECT_FALSE(form->Query.ControlsDisabled());
}

} // namespace
