/*
 * Tests the employee card in two ways: shown directly over the register's queries to check where
 * editors and labels stand, and opened modally through the register's commands to check adding,
 * editing, browsing and refusals. The card has no data of its own here; it works on the register's
 * Query and field table, so what it saves or cancels shows in the register too. In the modal tests
 * the work happens in a handler registered before the key press, and the database is checked once
 * the card has closed. A test that needs a certain layout calls fields before a card is made.
 */
#include "staff/TEditEmployeeForm.h"
#include "staff/TEmployeeForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "staff/tests/StaffSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using stafftest::AddDept;
using stafftest::AddEmployee;
using stafftest::Count;
using stafftest::Value;

// One row of the field table: find goes to FIELD_FIND_TYPE and slot to FIELD_ORDER. In these tests
// a text column with T is looked up as a plain edit, and one with DT as a combo edit. The caption
// is UTF-8, the other strings Latin-1.
struct Slot {
    const char* column;
    const char* find;
    int slot;
    const char* caption;
};

// Two departments with one employee each, 00001 in 001 and 00002 in its child 001001, under an
// open register. Tests that expect nothing to be saved rely on this count of two.
class EmployeeCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDept(f.db(), QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("财务部"));
        AddDept(f.db(), QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("出纳组"));
        AddEmployee(f.db(), QStringLiteral("001"), QStringLiteral("00001"), QStringLiteral("张会计"), 1);
        AddEmployee(f.db(), QStringLiteral("001001"), QStringLiteral("00002"), QStringLiteral("李出纳"), 2);
        answers.onDialog([](QDialog& d) { d.done(QDialog::Rejected); }); // the register's order question
        form.reset(CreateForm<TEmployeeForm>());
        EXPECT_TRUE(formtest::ShowActive(form.get()));
    }
    // Runs before the members are destroyed. A test that stops early may leave the shared query
    // editing, and the edit is cancelled while the form still exists; form is null if the setup
    // never got that far.
    void TearDown() override
    {
        if (form && form->Query.Editing()) form->Query.Cancel();
    }

    // The field table as given: the key, the name and the note rows, then `rows`.
    void fields(const std::vector<Slot>& rows)
    {
        // The default rows go first, so a column that the test does not name has no row at all
        // afterwards.
        f.db().Exec(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        std::vector<Slot> all = {{"EMPLOYEE_ID", "T", 1, "员工编号"}, {"EMPLOYEE_NAME", "T", 2, "员工姓名"},
                                 {"EMPLOYEE_TEXT_NOTE", "T", 21, "备注"}};
        all.insert(all.end(), rows.begin(), rows.end());
        for (const Slot& s : all)
            f.db().Exec(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                                       " FIELD_FIND_TYPE, FIELD_ORDER) VALUES (:N, :C, 'String', :F, :O)"),
                        {{QStringLiteral("N"), QString::fromLatin1(s.column)},
                         {QStringLiteral("C"), QString::fromUtf8(s.caption)},
                         {QStringLiteral("F"), QString::fromLatin1(s.find)},
                         {QStringLiteral("O"), s.slot}});
        // The register holds this query open and lends it to its cards. Without closing and
        // reopening it, a card made next would still work from the old rows.
        form->QyFieldName.CloseQuery();
        form->QyFieldName.OpenWithHooks();
    }
    // A card over the register's query, shown (not modal), on its current row.
    std::unique_ptr<TEditEmployeeForm> card(const QString& company = QStringLiteral("001"))
    {
        auto c = std::make_unique<TEditEmployeeForm>();
        c->Create();
        // The card borrows pointers into the register, so it must be destroyed before form is.
        // They are set before the card is shown, since showing it is what lays out the slots and
        // fills the header.
        c->CardQuery = &form->Query;
        c->Rights = form->Rights;
        c->FieldQuery = &form->QyFieldName;
        c->CheckRules = form->Checks();
        c->CompanyId = company;
        c->CompanyDeptName = QStringLiteral("财务部");
        EXPECT_TRUE(formtest::ShowActive(c.get()));
        return c;
    }
    // Opens the register's card by its command; `act` works in it and leaves it closed.
    void throughRegister(int key, const std::function<void(TEditEmployeeForm&)>& act)
    {
        // The handler keeps its own copy of act and is registered before the command. The key
        // press or double click returns only when the modal card has closed, so callers can check
        // the database straight after.
        answers.onDialog([act](QDialog& d) {
            auto& c = dynamic_cast<TEditEmployeeForm&>(d);
            EXPECT_TRUE(formtest::ShowActive(&c));
            act(c);
            // An edit left open would stay on the register's own query, which the next card in the
            // same test uses as well.
            if (c.CardQuery->Editing()) QTest::mouseClick(c.button_cancel, Qt::LeftButton);
        });
        // Key 0 stands for the double click, which has no key and is called on the form directly.
        // F5 opens the card adding and F6 editing.
        if (key)
            formtest::Press(form.get(), key);
        else
            form->DBGrid1DblClick();
    }
    // A line edit's content is selected first, so the typed text replaces it instead of joining
    // it. Another kind of widget only receives the focus and the keys.
    static void type(QWidget* input, const QString& text)
    {
        input->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(input)) e->selectAll();
        formtest::TypeText(input, text);
    }
    // The column name becomes part of the SQL text and must be a literal from the test, while the
    // number is bound as a parameter.
    QString employee(const char* column, const QString& number)
    {
        return Value(f.db(), QStringLiteral("SELECT %1 FROM ZQ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = :N").arg(QLatin1String(column)),
                     {{QStringLiteral("N"), number}});
    }

    // Reverse destruction order takes the form down before the responder and the database fixture.
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TEmployeeForm> form;
};

TEST_F(EmployeeCard, SlotsOfTheTwentyOneSlotCard)
{
    // The expected places follow a grid of four columns: slot n has x = 63 + 201 * ((n - 1) % 4)
    // and y = 10 + 20 * ((n - 1) / 4), with width 135 and the label 4 lower than its editor. Slot
    // 15 gives column 2 and row 3, so x = 465 and y = 70. A text with a free slot to its right
    // runs to that slot's end: 666 + 135 - 465 = 336.
    struct Editor {
        const char* name; // an editor, or "label<n>"
        int x, y, width;  // -1: any
        bool shown = true;
    };
    struct Case {
        const char* name;
        std::vector<Slot> rows; // beside the key, the name and the note; empty: the defaults
        bool defaults;
        std::vector<Editor> expect;
    };
    // The note's rows trace one rule: it stands at the top of the lowest run of empty rows, or at
    // 110 when rows 2 to 5 are all used. Slots 13 and 17 leave rows 2 and 3 empty, so it goes to
    // row 2 at y = 30. Slots 9 and 17 leave rows 2 and 4 empty, and it takes row 4 at y = 70. Its
    // width of 738 spans all four columns, from 63 to 801.
    const Case cases[] = {
        {"the default rows: the note at 70, nothing widens", {}, true,
         {{"ZQDBEdit_EMPLOYEE_TEXT_NOTE", 63, 70, 738}, {"label21", -1, 74, -1}, {"ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1", 465, 10, 135},
          {"ZQDBEdit_EMPLOYEE_NUMBER_FIELD2", 666, 50, 135}, {"ZQDBEdit_EMPLOYEE_NAME", 264, 10, 135}}},
        {"a typed text in slot 15 and a free slot 16", {{"EMPLOYEE_TEXT_FIELD7", "T", 15, "籍贯"}, {"EMPLOYEE_TEXT_FIELD8", "T", 5, "民族"}},
         false,
         {{"ZQDBEdit_EMPLOYEE_TEXT_FIELD7", 465, 70, 336}, {"label15", -1, 74, -1}, {"label16", -1, -1, -1, false},
          {"label3", -1, -1, -1, false}}},
        {"a text in slot 3 before a free slot 4; the name keeps its width",
         {{"EMPLOYEE_TEXT_FIELD1", "DT", 3, "性别"}}, false,
         {{"ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1", 465, 10, 336}, {"ZQDBEdit_EMPLOYEE_NAME", 264, 10, 135},
          {"ZQDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}}},
        {"rows 2 and 3 empty, rows 4 and 5 used: the note above row 4",
         {{"EMPLOYEE_TEXT_FIELD1", "T", 13, "甲"}, {"EMPLOYEE_TEXT_FIELD2", "T", 17, "乙"}}, false,
         {{"ZQDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}, {"label21", -1, 34, -1}}},
        {"row 4 empty between rows 3 and 5: the note in the gap",
         {{"EMPLOYEE_TEXT_FIELD1", "T", 9, "甲"}, {"EMPLOYEE_TEXT_FIELD2", "T", 17, "乙"}}, false,
         {{"ZQDBEdit_EMPLOYEE_TEXT_NOTE", 63, 70, 738}, {"label21", -1, 74, -1}}},
        {"every row used: the note under them",
         {{"EMPLOYEE_TEXT_FIELD1", "T", 5, "甲"}, {"EMPLOYEE_TEXT_FIELD2", "T", 9, "乙"}, {"EMPLOYEE_TEXT_FIELD3", "T", 13, "丙"},
          {"EMPLOYEE_TEXT_FIELD4", "T", 17, "丁"}},
         false, {{"ZQDBEdit_EMPLOYEE_TEXT_NOTE", 63, 110, 738}, {"label21", -1, 114, -1}}},
        {"a number given slot 1 or 2 stays out of sight",
         {{"EMPLOYEE_NUMBER_FIELD1", "T", 1, "甲"}, {"EMPLOYEE_NUMBER_FIELD2", "T", 2, "乙"}}, false,
         {{"ZQDBEdit_EMPLOYEE_NUMBER_FIELD1", -1, 1000, -1}, {"ZQDBEdit_EMPLOYEE_NUMBER_FIELD2", -1, 1000, -1},
          {"ZQDBEdit_EMPLOYEE_ID", 63, 10, 135}, {"ZQDBEdit_EMPLOYEE_NAME", 264, 10, 135}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default case has to stay first. Once fields has replaced the table, nothing in this
        // loop brings the default rows back.
        if (!c.defaults) fields(c.rows);
        auto shown = card();
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
        EXPECT_EQ(shown->SlotLabel(2)->text(), QStringLiteral("员工姓名"));
        for (const Editor& e : c.expect) {
            const QString name = QString::fromLatin1(e.name);
            // A name such as label15 is cut after its five letters and the number picks the slot's
            // label; other names are looked up as editors.
            QWidget* w = name.startsWith(QLatin1String("label")) ? shown->SlotLabel(name.mid(5).toInt()) : shown->Editor(name);
            ASSERT_NE(w, nullptr) << e.name;
            // A free slot's label is expected to exist and be hidden, not to be missing, so the
            // null check comes before this. Its position is of no interest.
            if (!e.shown) {
                EXPECT_FALSE(w->isVisibleTo(shown.get())) << e.name;
                continue;
            }
            if (e.x >= 0) {
                EXPECT_EQ(w->x(), e.x) << e.name;
            }
            if (e.y >= 0) {
                EXPECT_EQ(w->y(), e.y) << e.name;
            }
            if (e.width >= 0) {
                EXPECT_EQ(w->width(), e.width) << e.name;
            }
        }
        shown->hide();
    }
}

// Enter on the employee card, as a clerk types: a filled pick-list slot moves on with no
// list; an empty date opens the calendar, and the day taken there (today, as it opens) is
// written and the focus moves on, so the number typed next lands in 身份证号. The stored row
// has every value.
TEST_F(EmployeeCard, EnterMovesOnAndNothingTypedIsLost)
{
    // The three fields fill neighbouring slots 3, 4 and 5, so each Enter has exactly one expected
    // next stop: pick list, date, plain text.
    fields({{"EMPLOYEE_TEXT_FIELD1", "DT", 3, "性别"},
            {"EMPLOYEE_DATE_FIELD1", "D", 4, "出生日期"},
            {"EMPLOYEE_TEXT_FIELD2", "T", 5, "身份证号"}});
    // Types into whatever has the focus in the window, or into the window itself if the focus is
    // elsewhere, and returns the receiver's name. The short wait lets pending focus changes happen
    // first. Text that lands in the wrong slot thus shows up in the list of names.
    auto typeHere = [](QWidget* window, const QString& text) {
        QTest::qWait(20);
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == window ? focus : window;
        formtest::TypeText(target, text);
        return target->objectName();
    };
    // Returns the name of the editor that has the focus after Enter, or an empty string when the
    // focus has left the card.
    auto enterHere = [](QWidget* window) {
        QTest::qWait(20);
        formtest::Press(window, Qt::Key_Return);
        QTest::qWait(20);
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == window ? focus->objectName() : QString();
    };
    // Collects four names in order: typed, after Enter, after Enter, typed. Chained << evaluates
    // its left side first since C++17, so the typing really comes before the Enter on the same
    // line.
    QStringList where;
    QString today;
    stafftest::ClickNode(*form->ZQTreeView, QStringLiteral("001"));
    throughRegister(Qt::Key_F5, [&](TEditEmployeeForm& c) {
        type(c.KeyEditor, QStringLiteral("00003"));
        type(c.NameEditor, QStringLiteral("王出纳"));
        QWidget* sex = c.Editor(QStringLiteral("ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1"));
        ASSERT_TRUE(sex);
        QTest::mouseClick(sex, Qt::LeftButton, Qt::NoModifier, QPoint(5, sex->height() / 2));
        where << typeHere(&c, QStringLiteral("男")) << enterHere(&c);
        // Registered only after the first Enter, which must open nothing. Had it been waiting
        // then, a pick list opening by mistake would have met this handler.
        answers.onDialog([&](QDialog& d) {
            auto& calendar = dynamic_cast<TDateForm&>(d);
            today = calendar.Calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
            QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
        });
        where << enterHere(&c);
        where << typeHere(&c, QStringLiteral("110101199005010011"));
        formtest::Press(&c, Qt::Key_F8);
        EXPECT_FALSE(c.CardQuery->Editing());
    });
    // Nothing may be left waiting: an unused calendar handler would mean that Enter on the empty
    // date opened no dialog.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(where, (QStringList{"ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1", "ZQDBComboEdit_EMPLOYEE_DATE_FIELD1",
                                  "ZQDBEdit_EMPLOYEE_TEXT_FIELD2", "ZQDBEdit_EMPLOYEE_TEXT_FIELD2"}));
    EXPECT_EQ(today, WorkDate);
    EXPECT_EQ(employee("EMPLOYEE_TEXT_FIELD1", QStringLiteral("00003")), QStringLiteral("男"));
    // Only the first ten characters, yyyy-MM-dd, are compared, so a time part in the stored value
    // makes no difference.
    EXPECT_EQ(employee("EMPLOYEE_DATE_FIELD1", QStringLiteral("00003")).left(10), WorkDate);
    EXPECT_EQ(employee("EMPLOYEE_TEXT_FIELD2", QStringLiteral("00003")), QStringLiteral("110101199005010011"));
}

// The department comes from the tree node selected before F5, not from anything typed. The card
// shows its name as the header, and the save writes its code to COMPANY_ID.
TEST_F(EmployeeCard, AnEmployeeAddedTakesTheRegistersDepartment)
{
    stafftest::ClickNode(*form->ZQTreeView, QStringLiteral("001"));
    throughRegister(Qt::Key_F5, [&](TEditEmployeeForm& c) {
        EXPECT_TRUE(c.CardQuery->Editing());
        EXPECT_EQ(c.HeaderText(), QStringLiteral("财务部"));
        EXPECT_EQ(QApplication::focusWidget(), c.KeyEditor);
        type(c.KeyEditor, QStringLiteral("00003"));
        type(c.NameEditor, QStringLiteral("王出纳"));
        type(c.ZQDBEdit1, QStringLiteral("7"));
        formtest::Press(&c, Qt::Key_F8);
        EXPECT_FALSE(c.CardQuery->Editing());
        EXPECT_EQ(c.HeaderText(), QStringLiteral("财务部")) << "the save keeps the header";
    });
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("00003")), QStringLiteral("王出纳"));
    EXPECT_EQ(employee("COMPANY_ID", QStringLiteral("00003")), QStringLiteral("001"));
    // Compared as a number, because the text of a stored 7 may carry decimals.
    EXPECT_EQ(employee("EMPLOYEE_ORDER_ID", QStringLiteral("00003")).toDouble(), 7.0);
    EXPECT_EQ(employee("CREATE_NAME", QStringLiteral("00003")), QStringLiteral("管理员"));
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("COMPANY_DEPT_NAME")).AsString(), QStringLiteral("财务部"))
        << "the register shows the new row with its department";
}

// Each case leaves out one of the two values, and blanks alone count as left out. A refusal gives
// one message, puts the focus on the editor concerned and keeps the card editing, so that the
// clerk can go on.
TEST_F(EmployeeCard, TheNumberAndTheNameMustBeGiven)
{
    struct Case {
        const char* name;
        const char* number;
        const char* person;
        const char* message;
        const char* focus; // "key" or "name"
    };
    const Case cases[] = {
        {"a number of blanks", "   ", "王五", "必须输入员工编号", "key"},
        {"no name", "00009", "", "必须输入员工姓名", "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        throughRegister(Qt::Key_F5, [&](TEditEmployeeForm& card) {
            type(card.KeyEditor, QString::fromUtf8(c.number));
            type(card.NameEditor, QString::fromUtf8(c.person));
            formtest::Press(&card, Qt::Key_F8);
            EXPECT_TRUE(card.CardQuery->Editing()) << "nothing is saved";
            // The cast gives both arms of the choice the common type QWidget*.
            EXPECT_EQ(QApplication::focusWidget(),
                      QLatin1String(c.focus) == QLatin1String("key") ? static_cast<QWidget*>(card.KeyEditor) : card.NameEditor);
        });
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_TABLE")), 2);
    }
}

// A date the slot refuses stops the save before anything else is asked: its refusal
// alone, the focus on it, nothing written.
TEST_F(EmployeeCard, ARefusedDateStopsTheSaveBeforeTheOtherChecks)
{
    throughRegister(Qt::Key_F5, [&](TEditEmployeeForm& card) {
        // No name is typed. If the save went on to the other checks after the bad date, the
        // missing name would add a second message.
        type(card.KeyEditor, QStringLiteral("00009"));
        QWidget* date = card.Editor(QStringLiteral("ZQDBComboEdit_EMPLOYEE_DATE_FIELD1"));
        ASSERT_TRUE(date);
        type(date, QStringLiteral("2026-13-45"));
        // Cleared right before F8, so the count of one covers the messages of the save alone.
        answers.clear();
        formtest::Press(&card, Qt::Key_F8);
        ASSERT_EQ(answers.texts().size(), 1) << answers.texts().join(u'|').toStdString();
        EXPECT_TRUE(answers.texts().front().startsWith(QStringLiteral("出生日期"))) << answers.texts().front().toStdString();
        EXPECT_TRUE(card.CardQuery->Editing());
        EXPECT_EQ(QApplication::focusWidget(), date);
    });
    EXPECT_EQ(Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_TABLE")), 2);
}

// Follows the header over a row whose department exists, one whose department does not, and a new
// row. Moving onto the unknown department inside an open card empties the header, whereas opening
// the card on that row shows the name of the register's node.
TEST_F(EmployeeCard, ADoubleClickBrowsesAndTheHeaderFollowsTheRow)
{
    // Written straight to the table: no department 009 exists, so the join finds no name for this
    // employee.
    f.db().Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET COMPANY_ID = '009' WHERE EMPLOYEE_ID = '00002'"));
    // The list is read again.
    stafftest::ClickNode(*form->ZQTreeView, QStringLiteral("001"));
    // The root lists the employees of all departments, including the one whose department is
    // unknown; hence the count of two below.
    stafftest::ClickNode(*form->ZQTreeView, QStringLiteral("G001"));
    ASSERT_EQ(form->Query.RecordCount(), 2);
    form->Query.First();
    throughRegister(0, [&](TEditEmployeeForm& c) {
        EXPECT_FALSE(c.CardQuery->Editing()) << "browsing";
        EXPECT_EQ(c.HeaderText(), QStringLiteral("财务部")) << "the row's own department";
        QTest::mouseClick(c.button1_next, Qt::LeftButton);
        EXPECT_TRUE(c.HeaderText().isEmpty()) << "a department that has no row";
        // The current row belongs to 009 at this moment, so G001 in the new row can only come from
        // the register's node.
        QTest::mouseClick(c.Button_add, Qt::LeftButton);
        EXPECT_EQ(c.CardQuery->FieldByName(QStringLiteral("COMPANY_ID")).AsString(), QStringLiteral("G001"))
            << "the register's node, whatever row was current";
        EXPECT_EQ(c.HeaderText(), QStringLiteral("金桥物业"));
        QTest::mouseClick(c.button_cancel, Qt::LeftButton);
        EXPECT_EQ(c.HeaderText(), QStringLiteral("金桥物业")) << "a cancel keeps the header";
    });
    // Shown on a row whose department is not found: the register's node stands in.
    form->Query.Last();
    throughRegister(0, [&](TEditEmployeeForm& c) { EXPECT_EQ(c.HeaderText(), QStringLiteral("金桥物业")); });
}

// A refusal has to send the focus to the card that is open now. The first card is opened and
// closed before the second, so a check still bound to the first card's editor would put the focus
// in the wrong place.
TEST_F(EmployeeCard, ADuplicateFromALaterCardIsRefusedWithoutTheFirstCardsEditor)
{
    // Nothing is typed here; throughRegister cancels the open record by the button before it
    // returns.
    throughRegister(Qt::Key_F5, [](TEditEmployeeForm& c) { EXPECT_TRUE(c.CardQuery->Editing()); });
    form->Query.First();
    throughRegister(Qt::Key_F6, [&](TEditEmployeeForm& c) {
        ASSERT_TRUE(c.CardQuery->Editing());
        // Employee 00001 is being edited, and 00002 is taken by the other row from the setup.
        type(c.KeyEditor, QStringLiteral("00002"));
        formtest::Press(&c, Qt::Key_F8);
        EXPECT_TRUE(c.CardQuery->Editing());
        EXPECT_EQ(QApplication::focusWidget(), c.KeyEditor) << "this card's key editor";
    });
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("员工编号重复")});
    EXPECT_EQ(employee("EMPLOYEE_NAME", QStringLiteral("00001")), QStringLiteral("张会计"));
}

} // namespace
