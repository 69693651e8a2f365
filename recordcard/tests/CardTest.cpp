/*
 * Drives the record card against a test database, in part alone and in part opened from the
 * register, and checks both what it asks and what it writes. Tests that need no register open the
 * record set and the field table themselves and hand both to the card. Windows that a click opens
 * are answered from a queue in ScopedResponder, so an answer must be queued before the click that
 * needs it. After each action the tests look at the messages shown, the answers left over, the
 * record buffer or the stored row.
 */
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectEditForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/tests/RecordFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// Seeds the repairs module before each test; the tests add the records and pick-list values they
// need on top of that.
class Card : public rctest::RecordFixture {
protected:
    Card() { SeedRepairs(); }

    // A card on the records of the register's statement, without an owner.
    struct Alone {
        // The order of the members matters: they are destroyed in reverse, so the card goes before
        // the two data sets it points to.
        std::unique_ptr<TZQQuery> records;
        std::unique_ptr<zq::Dataset> fields;
        std::unique_ptr<TEditRecordCardForm> card;
    };
    // Opens the card browsing, or on a new record when add is true. Returning the struct by value
    // is fine because the objects live on the heap, so the raw pointers held by the card keep
    // their targets.
    Alone alone(bool add)
    {
        Alone a;
        a.records = OpenRecords(Repairs());
        // The insert rules are set before the card is shown, because with StartAdd the record set
        // is already in the Insert state once the window is up.
        a.records->SetInsertData(RecordInsertRules(Repairs(), TRecordListKind::Register, false));
        a.fields = OpenFieldTable(Repairs());
        a.card = std::make_unique<TEditRecordCardForm>(Repairs());
        a.card->Create();
        a.card->CardQuery = a.records.get();
        a.card->FieldQuery = a.fields.get();
        a.card->Rights.Add = true;
        a.card->StartAdd = add;
        // An EXPECT and not an ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(formtest::ShowActive(a.card.get()));
        return a;
    }
};

TEST_F(Card, SaveNeedsTheKeyAndARoom)
{
    struct Case {
        const char* name;
        const char* key;
        const char* refusal;
    };
    // The first two cases lack a room as well but expect only the message about the key, so the
    // key is checked first and one refusal is shown at a time. Three blanks count as no key, and
    // "2024009" gets past that check to the one for the room.
    const Case cases[] = {
        {"no key", "", "必须输入报修编号"},
        {"blanks as the key", "   ", "必须输入报修编号"},
        {"a key but no room", "2024009", "必须选择一个物业"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Alone a = alone(true);
        ASSERT_EQ(a.records->State(), zq::DatasetState::Insert);
        EXPECT_EQ(a.card->windowTitle(), QStringLiteral("客户报修资料录入编辑窗口"));
        a.card->KeyEditor->setFocus();
        formtest::TypeText(a.card->KeyEditor, QString::fromUtf8(c.key));
        ScopedResponder answers;
        QTest::mouseClick(a.card->button_save, Qt::LeftButton);
        // Comparing the whole list also proves that no second message followed the first.
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_TRUE(a.records->Editing()) << "nothing saved, the record stays open";
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_DEMAND_TABLE")).toInt(), 0);
        // The refused record is still open for insert; it is dropped here before its card and
        // query go out of scope and the next case opens its own.
        a.records->CancelRecord();
    }
}

TEST_F(Card, ANewRecordTakesTheRoomOfThePickerAndIsWrittenWithItsDefaults)
{
    StandInRoomWindows();
    pickedRoom = {{"ROOM_RECORD_ID", "R3"}, {"ROOM_ADD", "西区"}, {"ROOM_ID", "201"}, {"CLIENT_NAME", "王五"}};
    rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
    ScopedResponder answers;
    // The register asks two things as it opens, which records to load and how to sort them. Both
    // answers are queued in that order before the form is created.
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardRegisterForm> form(CreateForm<TRecordCardRegisterForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(1));
    QString header;
    // Runs inside the click on button_add further down, while the card is open. The header text is
    // copied to a variable outside because the card is gone by the time it is compared.
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        // The same button has two captions: it offers the choice of a room while the record is
        // edited and the room's data once it is saved.
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择"));
        EXPECT_TRUE(card.Button_Room->isEnabled());
        card.KeyEditor->setFocus();
        formtest::TypeText(card.KeyEditor, QStringLiteral("2024009"));
        // Opens the picker from within the card's own answer, which takes the next answer in the
        // queue, the one added after this lambda.
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        header = card.ZQ3DLabel1->Caption();
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业资料")) << "browsing again";
    });
    // Queued second although it is used while the first answer is still running: the card takes
    // the first entry, the picker the next.
    answers.onDialog([](QDialog& picker) {
        EXPECT_TRUE(picker.property("SingleChoice").toBool());
        picker.accept();
    });
    // The click returns only after the card and the picker have been dealt with, so everything
    // below sees the finished state.
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Address and room number are joined directly and the resident follows after a blank: 西区 + 201
    // + blank + 王五.
    EXPECT_EQ(header, QStringLiteral("西区201 王五"));
    const zq::ResultRows r = t.db().Select(QStringLiteral(
        "SELECT ROOM_RECORD_ID, STATUS, CREATE_NAME, DEMAND_RECORD_ID FROM ZQ_TEST_DEMAND_TABLE WHERE DEMAND_ID = '2024009'"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("R3"));
    // The test never enters the status or the creator; both reach the row as defaults of a new
    // record.
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("未审核"));
    EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("测试员"));
    // The record id is generated: the letter A and 12 more characters, 13 in all.
    EXPECT_TRUE(r.rows[0][3].toString().startsWith(QLatin1Char('A')));
    EXPECT_EQ(r.rows[0][3].toString().size(), 13);
}

TEST_F(Card, APickListOpensOnlyWhileTheRecordIsEdited)
{
    // The choices of a pick-list column lie in a table of their own. This one row is what First()
    // lands on later.
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_TEST_DEMAND_TEXT_FIELD1_TABLE (DEMAND_TEXT_FIELD1) VALUES ('王师傅')"));
    rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
    Alone a = alone(false);
    auto* combo = qobject_cast<TZQDBComboEdit*>(a.card->Editor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD1")));
    ASSERT_NE(combo, nullptr);
    ScopedResponder answers;
    // Both ways to the list are tried while browsing, the direct call and the button in the input,
    // and neither may open a window.
    a.card->PickTextField(QStringLiteral("DEMAND_TEXT_FIELD1"));
    combo->ButtonClick();
    EXPECT_TRUE(answers.dialogs().isEmpty()) << "no pick while browsing";

    QTest::mouseClick(a.card->button_edit, Qt::LeftButton);
    ASSERT_TRUE(a.records->Editing());
    answers.onDialog([](QDialog& d) {
        auto& list = dynamic_cast<TSelectEditForm&>(d);
        EXPECT_EQ(list.Caption(), QStringLiteral("维修人员"));
        list.Query.First();
        QTest::mouseClick(list.button_Ok, Qt::LeftButton);
    });
    combo->ButtonClick();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The choice is in the record buffer at this point; only the save below brings it to the
    // table, which the last check reads.
    EXPECT_EQ(a.records->FieldByName(QStringLiteral("DEMAND_TEXT_FIELD1")).AsString(), QStringLiteral("王师傅"));
    QTest::mouseClick(a.card->button_save, Qt::LeftButton);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT DEMAND_TEXT_FIELD1 FROM ZQ_TEST_DEMAND_TABLE")).toString(),
              QStringLiteral("王师傅"));
}

// Enter in a date input (a spare date or a date-time's date) opens the calendar only while
// editing and only when the input is empty, and so does Enter in a pick-list input. A cancel
// keeps the focus in the input, a choice moves on.
TEST_F(Card, EnterInADateOrPickListInputAsksForAValueOnlyWhileEditing)
{
    // Written before the card is opened, because alone() opens the field table that the card is
    // given.
    WriteFieldTable(Repairs(), {{"DEMAND_DATE_FIELD1", "D", 2, "回访日期"},
                                {"DEMAND_DATE_TIME", "D", 3, "报修时间"},
                                {"DEMAND_TEXT_FIELD1", "DT", 4, "维修人员"}});
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_TEST_DEMAND_TEXT_FIELD1_TABLE (DEMAND_TEXT_FIELD1) VALUES ('王师傅')"));
    rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
    Alone a = alone(false);
    // Presses Enter in the named input and tells whether the focus stayed there. A missing input
    // is reported and gives false, as the lambda returns a value and cannot use an ASSERT.
    auto enter = [&](const char* name) {
        auto* input = qobject_cast<TZQDBComboEdit*>(a.card->Editor(QString::fromLatin1(name)));
        EXPECT_NE(input, nullptr) << name;
        if (!input) return false;
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
        return QApplication::focusWidget() == input;
    };
    auto cancel = [](QDialog& d) { d.reject(); };
    auto pickDate = [](QDialog& d) {
        auto& calendar = dynamic_cast<TDateForm&>(d);
        calendar.SetDate(QDate(2024, 5, 1));
        calendar.button_ok->click();
    };
    auto pickFirst = [](QDialog& d) {
        auto& list = dynamic_cast<TSelectEditForm&>(d);
        list.Query.First();
        QTest::mouseClick(list.button_Ok, Qt::LeftButton);
    };
    ScopedResponder answers;
    // ZQDBComboEdit_DEMAND_DATE is the input for the date part of DEMAND_DATE_TIME, so the
    // date-time pair is tested along with the plain date and the pick list.
    for (const char* name : {"ZQDBComboEdit_DATE_FIELD1", "ZQDBComboEdit_DEMAND_DATE", "ZQDBComboEdit_TEXT_FIELD1"})
        EXPECT_FALSE(enter(name)) << name << ": browsing moves on and asks nothing";
    EXPECT_TRUE(answers.dialogs().isEmpty());

    QTest::mouseClick(a.card->button_edit, Qt::LeftButton);
    ASSERT_TRUE(a.records->Editing());
    // Emptied so that Enter has a reason to ask; it can be done only now that the record is being
    // edited.
    a.records->FieldByName(QStringLiteral("DEMAND_DATE")).Clear();
    struct Step {
        const char* input;
        std::function<void(QDialog&)> answer; // empty: no window expected
        bool staysInInput;
    };
    // The steps share one open record and depend on their order. A cancel leaves the input empty,
    // so the next Enter asks again; a choice fills it, so the Enter after that asks nothing.
    const Step steps[] = {
        {"ZQDBComboEdit_DATE_FIELD1", cancel, true},
        {"ZQDBComboEdit_DATE_FIELD1", pickDate, false},
        {"ZQDBComboEdit_DATE_FIELD1", {}, false}, // it holds the date now
        {"ZQDBComboEdit_DEMAND_DATE", cancel, true},
        {"ZQDBComboEdit_DEMAND_DATE", pickDate, false},
        {"ZQDBComboEdit_TEXT_FIELD1", cancel, true},
        {"ZQDBComboEdit_TEXT_FIELD1", pickFirst, false},
        {"ZQDBComboEdit_TEXT_FIELD1", {}, false}, // it holds a value now: Enter moves on
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        // The responder keeps every window since it was created, so a step is judged by the growth
        // of the list and not by its length.
        const qsizetype before = answers.dialogs().size();
        // An empty function is not queued: the step expects no window, and the entry would stay
        // pending and fail the check below.
        if (s.answer) answers.onDialog(s.answer);
        EXPECT_EQ(enter(s.input), s.staysInInput);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.dialogs().size() - before, s.answer ? 1 : 0) << "one window for one Enter";
    }
    EXPECT_EQ(a.records->FieldByName(QStringLiteral("DEMAND_DATE_FIELD1")).AsString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(a.records->FieldByName(QStringLiteral("DEMAND_DATE")).AsString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(a.records->FieldByName(QStringLiteral("DEMAND_TEXT_FIELD1")).AsString(), QStringLiteral("王师傅"));
    // The values were checked in the buffer only; the edit is dropped without a save.
    a.records->CancelRecord();
}

// Covers columns whose value comes from the employee or room window instead of a pick-list table.
// The button must do nothing while browsing, and after an edit and a save the chosen text must be
// in the table.
TEST_F(Card, ASpecialColumnIsFilledFromItsPickerOnlyWhileTheRecordIsEdited)
{
    StandInRoomWindows();
    StandInOwnerPickers();
    rctest::AddBuilding(t.db(), QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"));
    struct Case {
        const char* name;
        const TRecordCardDescriptor* d;
        const char* owner;
        const char* column;
        const char* editor;
        QHash<QString, QString> chosen;
        const char* value;
    };
    // The two modules name their owner differently: an event holds the building's "001", a work
    // its "E1", both given to the one building above. A room's text is the address, a blank and
    // the resident; without a resident the blank is left out too, giving just 东区一号楼.
    const Case cases[] = {
        {"the person of an event", &rctest::Events(), "001", "EVENT_EMPLOYEE_NAME", "ZQDBComboEdit_EMPLOYEE_NAME",
         {{"EMPLOYEE_NAME", "王师傅"}}, "王师傅"},
        {"the room of a work", &rctest::Works(), "E1", "WORK_ROOM_ADD", "ZQDBComboEdit_ROOM_ADD",
         {{"ROOM_ADD", "东区一号楼"}, {"CLIENT_NAME", "张三"}}, "东区一号楼 张三"},
        {"a room without a resident", &rctest::Works(), "E1", "WORK_ROOM_ADD", "ZQDBComboEdit_ROOM_ADD",
         {{"ROOM_ADD", "东区一号楼"}}, "东区一号楼"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecordCardDescriptor& d = *c.d;
        // The cases share one database and two of them use the same module. The final SELECT has
        // no condition, so the table may hold only this case's record.
        t.db().Exec(QStringLiteral("DELETE FROM ") + d.MainTable);
        rctest::AddRecord(t.db(), d, QStringLiteral("A1"), QString::fromLatin1(c.owner), QStringLiteral("K1"));
        WriteFieldTable(d, {{c.column, "DT", 5, "特别"}});
        pickedEmployee = pickedRoom = c.chosen;
        std::unique_ptr<TZQQuery> records = OpenRecords(d);
        std::unique_ptr<zq::Dataset> fields = OpenFieldTable(d);
        // Declared after the record set and the field table, so it is destroyed before them.
        TEditRecordCardForm card(d);
        card.Create();
        card.CardQuery = records.get();
        card.FieldQuery = fields.get();
        card.Rights.Add = true;
        ASSERT_TRUE(formtest::ShowActive(&card));
        auto* combo = qobject_cast<TZQDBComboEdit*>(card.Editor(QString::fromLatin1(c.editor)));
        ASSERT_NE(combo, nullptr);
        ScopedResponder answers;
        combo->ButtonClick();
        EXPECT_TRUE(answers.dialogs().isEmpty()) << "no pick while browsing";
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        answers.onDialog([](QDialog& picker) { picker.accept(); });
        combo->ButtonClick();
        EXPECT_EQ(answers.pendingAnswers(), 0);
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // A refused save would show here with its text, which explains a wrong value in the next
        // check.
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(c.column), d.MainTable)).toString(),
                  QString::fromUtf8(c.value));
    }
}

} // namespace
