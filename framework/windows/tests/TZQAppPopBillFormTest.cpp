/*
 * These tests drive a bill window, a master query of bills with a detail query of lines, through
 * its function keys: F3 new bill, F5 next line, F6 edit, F7 delete, F8 save, F9 cancel and F12
 * close. Both queries cache their updates, so each test compares the rows held in the queries with
 * the rows counted in the database to tell what has really been written. Rows are inserted before
 * the window is opened, because the queries read them at that moment.
 */
#include "framework/windows/TZQAppPopBillForm.h"

#include "core/TZQQuery.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A bill of numbered bills and their lines; the lines query shows every line.
class TTestBillForm : public TZQAppPopBillForm {
public:
    TTestBillForm() : Bills(this), Lines(this)
    {
        setWindowTitle(QStringLiteral("收费单据"));
        MasterCaption = QStringLiteral("单据");
        DetailCaption = QStringLiteral("收费项目");
        setUp(Bills, "Bills", "ZQ_TBILL_TABLE", {QStringLiteral("BILL_NO"), QStringLiteral("NOTE")}, "BILL_NO",
              billUpdate);
        setUp(Lines, "Lines", "ZQ_TLINE_TABLE",
              {QStringLiteral("LINE_NO"), QStringLiteral("BILL_NO"), QStringLiteral("ITEM"),
               QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")},
              "LINE_NO", lineUpdate);
        // New bills are numbered by this rule with four digits: after '0002' comes '0003', and an
        // empty table starts at '0001'.
        TInsertData billNo;
        billNo.FieldName = QStringLiteral("BILL_NO");
        billNo.Caption = QStringLiteral("单据编号");
        billNo.Kind = QStringLiteral("C");
        billNo.Length = 4;
        Bills.SetInsertData(MakeRules<TInsertData>({billNo}));
        // Copied from the bill's rule, so the lines are numbered the same way; only the field
        // differs.
        TInsertData lineNo = billNo;
        lineNo.FieldName = QStringLiteral("LINE_NO");
        // A fixed value put into each new line. A line holding only its number and this name still
        // counts as blank, which the F5 test relies on.
        TInsertData creator;
        creator.FieldName = QStringLiteral("CREATE_NAME");
        creator.Kind = QStringLiteral("A");
        creator.Value = QStringLiteral("张三");
        Lines.SetInsertData(MakeRules<TInsertData>({lineNo, creator}));
        // The base window works through these two pointers to the members of this class.
        MasterQuery = &Bills;
        DetailQuery = &Lines;
    }
    // Bills and Lines are destroyed before the base destructor runs, so the base has to let go of
    // them here.
    ~TTestBillForm() override { ReleaseQueries(); }

    TZQQuery Bills;
    TZQQuery Lines;

private:
    void setUp(TZQQuery& q, const char* name, const char* table, const QStringList& columns, const char* key,
               zq::UpdateSql& update)
    {
        q.Name = QString::fromLatin1(name);
        q.SetTableName(QString::fromLatin1(table));
        // Sorting by the key makes First() the lowest number, which the tests use to choose the
        // current row.
        q.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QString::fromLatin1(table), QString::fromLatin1(key)));
        update = zq::UpdateSql::ForTable(QString::fromLatin1(table), columns, {QString::fromLatin1(key)});
        // The parameter refers to a member of the form, so the address stays valid after this
        // method returns.
        q.UpdateObject = &update;
        q.CachedUpdates = true;
    }
    zq::UpdateSql billUpdate, lineUpdate;
};

class BillForm : public ::testing::Test {
protected:
    // The two tables belong to these tests alone, so their counts start at zero.
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {QStringLiteral(
            "CREATE TABLE ZQ_TBILL_TABLE (BILL_NO VARCHAR(10) NOT NULL PRIMARY KEY, NOTE VARCHAR(20));"
            "CREATE TABLE ZQ_TLINE_TABLE (LINE_NO VARCHAR(10) NOT NULL PRIMARY KEY, BILL_NO VARCHAR(10),"
            " ITEM VARCHAR(20), CREATE_NAME VARCHAR(10), CREATE_DATE VARCHAR(10));")});
    }
    // Runs before the fixture's database and stub are destroyed. Deleting null is harmless when a
    // test ends before open().
    void TearDown() override { delete form; }

    // Call it after the rows are inserted. The window is shown without being modal, so the test
    // body itself can press keys and look at the queries between them.
    void open()
    {
        form = CreateForm<TTestBillForm>();
        form->resize(700, 400);
        form->Bills.OpenWithHooks();
        form->Lines.OpenWithHooks();
        ASSERT_TRUE(formtest::ShowActive(form));
    }
    void exec(const char* sql) { t.db().Exec(QString::fromUtf8(sql)); }
    // Asks the database and not the query, so rows that wait in the cache are not counted.
    qint64 count(const char* table)
    {
        return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
    void press(int key) { formtest::Press(form, key); }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    TTestBillForm* form = nullptr;
};

TEST_F(BillForm, CancellingANewBillWithoutLinesRemovesItAndReturns)
{
    exec("INSERT INTO ZQ_TBILL_TABLE (BILL_NO, NOTE) VALUES ('0001', 'a')");
    exec("INSERT INTO ZQ_TBILL_TABLE (BILL_NO, NOTE) VALUES ('0002', 'b')");
    open();
    zqtest::ScopedResponder answers;
    // Stands on '0001', not on the last bill, so that the return after the cancel can be told from
    // merely landing on the row next to the removed one.
    form->Bills.First();
    press(Qt::Key_F3);
    ASSERT_TRUE(form->NewBill);
    EXPECT_EQ(form->Bills.RecordCount(), 3);
    EXPECT_EQ(form->Bills.FieldByName(QStringLiteral("BILL_NO")).AsString(), QStringLiteral("0003"));
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Insert);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 2) << "the new bill waits in the cache";

    // The new bill has no saved line, so the cancel drops it from the cache: three bills become
    // two, and the lines query is left closed.
    press(Qt::Key_F9);
    EXPECT_FALSE(form->NewBill);
    EXPECT_EQ(form->Bills.RecordCount(), 2);
    EXPECT_EQ(form->Bills.FieldByName(QStringLiteral("BILL_NO")).AsString(), QStringLiteral("0001"))
        << "back on the bill that was current";
    EXPECT_FALSE(form->Lines.Active());
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 2);
    EXPECT_TRUE(answers.texts().isEmpty());

    press(Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(main.Delivered().empty()) << "a bill window tells the shell nothing";
}

TEST_F(BillForm, CancellingANewBillWithLinesKeepsIt)
{
    open();
    zqtest::ScopedResponder answers;
    press(Qt::Key_F3);
    // Filling one field turns the blank line into a real one; F5 then saves it and begins a
    // second, and F9 finds a bill that has a line. Only the second line is dropped, and bill
    // '0001' stays.
    form->Lines.FieldByName(QStringLiteral("ITEM")).SetAsString(QStringLiteral("水费"));
    press(Qt::Key_F5);
    ASSERT_EQ(form->Lines.State(), zq::DatasetState::Insert) << "the next line is begun";
    press(Qt::Key_F9);
    EXPECT_FALSE(form->NewBill);
    EXPECT_EQ(form->Bills.RecordCount(), 1);
    EXPECT_EQ(form->Bills.FieldByName(QStringLiteral("BILL_NO")).AsString(), QStringLiteral("0001"));
    EXPECT_FALSE(form->Bills.Editing());
    ASSERT_TRUE(form->Lines.Active());
    EXPECT_EQ(form->Lines.RecordCount(), 1) << "only the blank line is cancelled";
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(BillForm, AddLineKeepsABlankLineAndSavesAFilledOne)
{
    open();
    zqtest::ScopedResponder answers;
    // There is no bill yet, so a line cannot be added and the hint names the key to use.
    press(Qt::Key_F5);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请按[新单F3]按钮增加一个新单据")});
    // Forgets the hint, so the empty list checked at the end covers the remaining steps only.
    answers.clear();

    press(Qt::Key_F3);
    ASSERT_EQ(form->Lines.State(), zq::DatasetState::Insert);
    press(Qt::Key_F5);
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Insert) << "a blank line stays in editing";
    EXPECT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_EQ(count("ZQ_TLINE_TABLE"), 0);

    form->Lines.FieldByName(QStringLiteral("ITEM")).SetAsString(QStringLiteral("水费"));
    press(Qt::Key_F5);
    EXPECT_EQ(count("ZQ_TLINE_TABLE"), 1) << "the filled line is saved";
    EXPECT_EQ(form->Lines.RecordCount(), 2) << "and exactly one new line begun";
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Insert);

    // The second line, begun by the last F5, is filled and saved together with the bill, which
    // makes two lines in the table.
    form->Lines.FieldByName(QStringLiteral("ITEM")).SetAsString(QStringLiteral("电费"));
    press(Qt::Key_F8);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 1) << "saving writes the bill";
    EXPECT_EQ(count("ZQ_TLINE_TABLE"), 2) << "and then its line";
    EXPECT_FALSE(form->Bills.Editing() || form->Lines.Editing());
    EXPECT_FALSE(form->NewBill);
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(BillForm, SavingStopsAtAnInvalidLineBeforeAnythingIsWritten)
{
    TFieldsData item;
    item.FieldName = QStringLiteral("ITEM");
    item.Caption = QStringLiteral("收费项目");
    item.Required = true;
    open();
    // The rule is set after opening and before F3; the line that F3 begins has no ITEM and so
    // breaks it.
    form->Lines.SetFieldsData(MakeRules<TFieldsData>({item}));
    zqtest::ScopedResponder answers;
    press(Qt::Key_F3);
    // The line must be checked before the bill is written: both tables stay empty, and the window
    // remains in its new-bill state so that the same bill can be mended.
    press(Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("收费项目必须有一个值")});
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 0) << "neither the bill";
    EXPECT_EQ(count("ZQ_TLINE_TABLE"), 0) << "nor its line";
    EXPECT_TRUE(form->NewBill);
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Insert);

    form->Lines.FieldByName(QStringLiteral("ITEM")).SetAsString(QStringLiteral("水费"));
    // The same key now saves the same bill and line, with no second F3.
    press(Qt::Key_F8);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 1);
    EXPECT_EQ(count("ZQ_TLINE_TABLE"), 1);
    EXPECT_FALSE(form->NewBill);
}

TEST_F(BillForm, EditingEditsTheBillAndItsLineOrBeginsOne)
{
    exec("INSERT INTO ZQ_TBILL_TABLE (BILL_NO, NOTE) VALUES ('0001', 'a')");
    exec("INSERT INTO ZQ_TLINE_TABLE (LINE_NO, BILL_NO, ITEM) VALUES ('0001', '0001', '电费')");
    open();
    zqtest::ScopedResponder answers;
    press(Qt::Key_F6);
    EXPECT_EQ(form->Bills.State(), zq::DatasetState::Edit);
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Edit) << "the current line";
    press(Qt::Key_F9);
    EXPECT_FALSE(form->Bills.Editing() || form->Lines.Editing());
    EXPECT_EQ(form->Lines.RecordCount(), 1) << "cancelling an edited bill keeps its line";

    // The row is removed behind the query's back, so the query is closed and opened again to
    // notice it.
    exec("DELETE FROM ZQ_TLINE_TABLE");
    form->Lines.CloseQuery();
    form->Lines.OpenWithHooks();
    press(Qt::Key_F6);
    EXPECT_EQ(form->Bills.State(), zq::DatasetState::Edit);
    EXPECT_EQ(form->Lines.State(), zq::DatasetState::Insert) << "a bill without lines begins one";
    press(Qt::Key_F9);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 1) << "an old bill is never removed by a cancel";
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(BillForm, DeletingABillAsksOrOffersTheOptionList)
{
    exec("INSERT INTO ZQ_TBILL_TABLE (BILL_NO) VALUES ('0001')");
    exec("INSERT INTO ZQ_TLINE_TABLE (LINE_NO, BILL_NO, ITEM) VALUES ('0001', '0001', '电费')");
    exec("INSERT INTO ZQ_TLINE_TABLE (LINE_NO, BILL_NO, ITEM) VALUES ('0002', '0001', '水费')");
    open();
    // The bill's lines go with it, as the bill registers have them.
    form->Bills.DetailTable = QStringLiteral("ZQ_TLINE_TABLE");
    // BILL_NO is the column that ties the lines to their bill.
    form->Bills.KeyValue = QStringLiteral("BILL_NO");
    struct Case {
        const char* name;
        int choice; // 0: the list is closed
        qint64 bills, lines;
        bool billDeleted;
    };
    // The cases build on each other and must keep their order: one bill with two lines is left
    // alone, then loses one line, then goes with the line that remains.
    const Case cases[] = {
        {"list closed deletes nothing", 0, 1, 2, false},
        {"one line", 1, 1, 1, false},
        {"the whole bill", 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        answers.onDialog([&c](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("删除选择窗口"));
            // The cast throws if another dialog appears, so a plain question in place of the list
            // cannot pass unnoticed.
            auto& pick = dynamic_cast<TSelectItemQueryForm&>(d);
            if (c.choice == 0) return d.reject();
            // The options count from 0, so choice 1 is the first option, one line, and choice 2
            // the second, the whole bill.
            pick.RadioGroup->SetItemIndex(c.choice - 1);
            pick.Button_ok->click();
        });
        // The previous case may have removed the current line, so each starts again from the first
        // one.
        form->Lines.First();
        press(Qt::Key_F7);
        EXPECT_EQ(count("ZQ_TBILL_TABLE"), c.bills);
        EXPECT_EQ(count("ZQ_TLINE_TABLE"), c.lines);
        EXPECT_EQ(form->BillDeleted, c.billDeleted);
        EXPECT_FALSE(form->NewBill);
        EXPECT_TRUE(answers.texts().isEmpty()) << "the option list asks nothing more";
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(BillForm, DeletingABillWithoutLinesAsks)
{
    exec("INSERT INTO ZQ_TBILL_TABLE (BILL_NO) VALUES ('0001')");
    open();
    zqtest::ScopedResponder answers;
    // The answer is queued before the key press, because the question is asked while the key is
    // being handled. No keeps the bill; Yes, on the second press, deletes it, so the same question
    // is expected twice.
    answers.answerNo();
    press(Qt::Key_F7);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 1);
    answers.answerYes();
    press(Qt::Key_F7);
    EXPECT_EQ(count("ZQ_TBILL_TABLE"), 0);
    EXPECT_TRUE(form->BillDeleted);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("是否删除该单据 ?"), QStringLiteral("是否删除该单据 ?")}));
}

} // namespace
