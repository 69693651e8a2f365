/*
 * Runs the bill register window through opening, finding, ordering, choosing a tree node,
 * deleting, adding and printing. Dialogs are answered by handlers queued in the responder, so a
 * test queues them in the order the dialogs will come and then clicks the button or presses the
 * key that raises them. Outcomes are checked in the window's own query, in the recorded messages
 * and in the stored tables, and a second database connection plays the other workstation.
 */
#include "payments/TClientPayMoneyForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/MoneyText.h"
#include "core/Settings.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/BillLists.h"
#include "payments/tests/RegisterFixture.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

using namespace registertest;

class BillRegister : public RegisterTest {
protected:
    // A test may delete the window itself to open it again; the QPointer is then null and deleting
    // it does nothing.
    void TearDown() override { delete form.data(); }
    // The register as the main menu opens it, its opening find and order answered.
    void open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order = cancel())
    {
        // Both answers are queued before the window is created, the find ahead of the order, as
        // the opening asks for them in that order.
        answers.onDialog(std::move(find));
        answers.onDialog(std::move(order));
        form = static_cast<TClientPayMoneyForm*>(CreateModuleWindow("ClientPayMoneyForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    // Walks down from the root with three characters of the code per level: for "001001" it looks
    // for "001", then "001001". A node is expanded before its children are searched. If a level
    // has no match, the walk stops with null and the assertion names the code.
    void select(const QString& code)
    {
        QTreeWidgetItem* at = form->ZQTreeView->topLevelItem(0);
        for (int level = 1; at && level * 3 <= code.size(); ++level) {
            at->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < at->childCount(); ++i)
                if (form->ZQTreeView->NodeId(at->child(i)) == code.left(level * 3)) next = at->child(i);
            at = next;
        }
        ASSERT_TRUE(at) << code.toStdString();
        form->ZQTreeView->setCurrentItem(at);
    }
    // Gives the column in list order, so one comparison checks both which bills are shown and how
    // they are sorted.
    QStringList listed(const char* field) { return roomtest::Column(form->Query, QString::fromLatin1(field)); }
    void bills()
    {
        // The amounts fit together: 100.25 less the prior 1.5 leaves 98.75 due, and 99 paid leaves
        // a surplus of 0.25. The dates of B1 to B3 run against their numbers, so a list by date
        // cannot pass for one by number.
        AddBill(t.db(), {.id = "B1", .room = kRoom1, .status = "已付款", .date = "2024-01-10", .money = "100.25",
                         .prior = "1.5", .due = "98.75", .real = "99", .surplus = "0.25"});
        AddBill(t.db(), {.id = "B2", .room = kRoom2, .status = "未审核", .date = "2024-01-05", .client = "李四", .money = "20",
                         .due = "20", .real = "20"});
        AddBill(t.db(), {.id = "B3", .room = kRoom3, .status = "待收款", .date = "2024-01-01", .client = "王五", .money = "7.5",
                         .due = "7.5", .real = "7.5"});
        // A bill whose room row is gone.
        AddBill(t.db(), {.id = "B4", .room = "R00000000099", .status = "未审核", .client = "赵六", .money = "1000"});
    }

    QPointer<TClientPayMoneyForm> form;
};

TEST_F(BillRegister, ACancelledOpeningFindShowsNothingAndAnEstateListsExactlyItsRoomsBillsWithTheirSums)
{
    bills();
    open(roomtest::FindCancelled());
    EXPECT_EQ(form->windowTitle(), "物业收费单据录入编辑窗口");
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：不显示资料");
    EXPECT_EQ(answers.dialogs().size(), 2) << "the find, then the order";
    // Cancelling the order dialog still leaves an order, by room first and then by date and
    // number.
    EXPECT_EQ(form->OrderClause.toStdString(), " ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID");

    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(3));
    click(form->button_find);
    EXPECT_EQ(listed("PAY_RECORD_ID"), (QStringList{"B1", "B2", "B3"})) << "by number; B4's room is gone";
    select("001");
    EXPECT_EQ(listed("PAY_RECORD_ID"), (QStringList{"B1", "B2"}));
    EXPECT_EQ(listed("ROOM_ADD").value(0), "东区1栋");
    // Each footer sum is compared with a plain SQL sum over the same estate, where LIKE '001%'
    // takes in the buildings below it. For CLIENT_PAY_MONEY that is 100.25 + 20 = 120.25. Both
    // sides are turned into numbers, so differences in formatting do not matter.
    for (const QString& column : BillAmountColumns()) {
        SCOPED_TRACE(column.toStdString());
        const QString bare = text(QStringLiteral("SELECT SUM(A.%1) FROM ZQ_CLIENT_PAY_MASTER_TABLE A, ZQ_ROOM_TABLE B "
                                                 "WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID AND B.ROOM_TYPE_ID LIKE '001%'")
                                      .arg(column));
        EXPECT_EQ(MoneyTextToNumber(GetFooterSum(*form->DBGrid1, column)), MoneyTextToNumber(bare));
    }
    // Under the bill number the footer counts bills instead of adding them up.
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, "CLIENT_PAY_ID"), "2");
    // A node change asks no order; the node already shown is not read again.
    const int asked = answers.dialogs().size();
    select("002");
    EXPECT_EQ(listed("PAY_RECORD_ID"), QStringList{"B3"});
    select("002");
    EXPECT_EQ(answers.dialogs().size(), asked);
    // No answer left over means that every dialog prepared for did come up.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillRegister, TheOrderIsAskedAfterEachConfirmedFindAndAFindTextWithAnApostropheOrChineseRuns)
{
    bills();
    AddBill(t.db(), {.id = "B5", .room = kRoom1, .status = "未审核", .client = "O'Brien"});
    open(roomtest::FindAllData(), choose(2));
    // B3 is dated the 1st, B2 the 5th and B1 the 10th of January; B5, given no date here, is
    // expected last.
    EXPECT_EQ(listed("PAY_RECORD_ID"), (QStringList{"B3", "B2", "B1", "B5"})) << "by pay date";
    struct Case {
        const char* name;
        const char* value;
        QStringList bills;
    };
    const Case cases[] = {
        {"an apostrophe", "O'Brien", {"B5"}},
        {"Chinese", "李四", {"B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int asked = answers.dialogs().size();
        // The apostrophe would end an SQL text literal early if it were put in unescaped.
        answers.onDialog(findOnly(RoomCaptionOr("CLIENT_NAME", "住户名称"), "等于", QString::fromUtf8(c.value)));
        answers.onDialog(cancel());
        click(form->button_find);
        EXPECT_EQ(answers.dialogs().size(), asked + 2) << "the find, then the order again";
        // A find replaces the one before it and does not narrow it: the second case lists B2
        // although the list held B5 alone.
        EXPECT_EQ(listed("PAY_RECORD_ID"), c.bills) << answers.texts().join("/").toStdString() << form->Query.SQL().toStdString();
        EXPECT_TRUE(form->ZQ3DLabel1->text().contains(QString::fromUtf8(c.value))) << form->ZQ3DLabel1->text().toStdString();
    }
    // A cancelled find keeps the list and its order.
    answers.onDialog(cancel());
    click(form->button_find);
    EXPECT_EQ(listed("PAY_RECORD_ID"), QStringList{"B2"});
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The two cases set every switch to opposite values, so each one is seen both on and off.
TEST_F(BillRegister, SettingsAreForAdministratorsAndTheSwitchesAreReadAtCreation)
{
    struct Case {
        const char* name;
        bool admin;
        const char* yearly;
    };
    const Case cases[] = {{"a clerk", false, "是"}, {"an administrator", true, "否"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUserIsAdmin = c.admin;
        SetParameter("物业单据按年编号", QString::fromUtf8(c.yearly));
        SetParameter("收费日期编号修改", c.admin ? "是" : "否");
        SetParameter("物业收费单据允许欠费", c.admin ? "否" : "是");
        // The parameters have to be stored before this call, because the window reads them when it
        // is created.
        open(roomtest::FindCancelled());
        EXPECT_EQ(form->Button_Other->isVisible(), c.admin);
        EXPECT_EQ(YearlyBillNumbers, !c.admin);
        EXPECT_EQ(LockBillDateAndNumber, c.admin);
        EXPECT_EQ(AllowUnderpayment, !c.admin);
        // Deleted so that the next case creates a new window and reads the switches afresh.
        delete form.data();
    }
    // Put back so that the last case's administrator does not carry over.
    CurrentUserIsAdmin = false;
}

TEST_F(BillRegister, AnUnverifiedBillIsDeletedWithItsLinesAndAStatusStoredMeanwhileRefusesTheDelete)
{
    bills();
    AddBill(t.db(), {.id = "B6", .room = kRoom1, .status = "未审核"});
    AddBill(t.db(), {.id = "B7", .room = kRoom1, .status = "未审核"});
    AddBill(t.db(), {.id = "B8", .room = kRoom1, .status = "未审核"});
    // Two lines per bill, so the checks below can tell bill and lines kept (1 and 2 rows) from
    // both gone (0 and 0) and from a half-done delete.
    for (const char* bill : {"B1", "B2", "B6", "B7", "B8"})
        for (int line : {1, 2}) AddLine(t.db(), {.bill = bill, .line = line, .item = line == 1 ? "水费" : "电费"});
    open(roomtest::FindAllData());
    select("001");
    zq::Database& other = t.openSecond();
    struct Case {
        const char* name;
        const char* bill;
        const char* storedMeanwhile; // by the other workstation; empty: left alone, "-": deleted,
                                     // "->": moved to a room of another estate
        QStringList messages;
        // Whether the rows are gone from the tables afterwards, whoever removed them: for B7 it
        // was the other workstation.
        bool deleted;
        bool listed; // after the delete
    };
    // Each case has a bill of its own, so what happens to one leaves the others as they were set
    // up.
    const Case cases[] = {
        {"a paid bill, by the guard", "B1", "", {}, false, true},
        {"set awaiting meanwhile", "B2", "待收款",
         {"请确认是否删除 ?", "该单据的状态已经被其他用户修改成 待收款，不能删除该单据"}, false, true},
        {"deleted meanwhile, the list lets it go", "B7", "-",
         {"请确认是否删除 ?", "该记录已被其它用户删除或在其它窗口被删除"}, true, false},
        {"moved to another room meanwhile, bill and lines stay", "B8", "->",
         {"请确认是否删除 ?", "该记录已被其它用户修改或删除"}, false, false},
        {"still unverified", "B6", "", {"请确认是否删除 ?"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // Makes the bill current before the other workstation changes it, so the register still
        // shows the old state when F7 is pressed.
        ASSERT_TRUE(form->Query.Locate("PAY_RECORD_ID", {QString::fromLatin1(c.bill)}));
        // Wrapped in QByteArray to compare the characters; two plain char pointers would compare
        // addresses. An empty text matches none of the branches and leaves the bill alone.
        if (QByteArray(c.storedMeanwhile) == "-")
            for (const char* table : {"ZQ_CLIENT_PAY_DETAIL_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE"})
                other.Exec(QStringLiteral("DELETE FROM %1 WHERE PAY_RECORD_ID = :ID").arg(QLatin1String(table)),
                           {{"ID", QString::fromLatin1(c.bill)}});
        else if (QByteArray(c.storedMeanwhile) == "->")
            other.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET ROOM_RECORD_ID = :R WHERE PAY_RECORD_ID = :ID",
                       {{"R", kRoom3}, {"ID", QString::fromLatin1(c.bill)}});
        else if (*c.storedMeanwhile)
            other.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = :S WHERE PAY_RECORD_ID = :ID",
                       {{"S", QString::fromUtf8(c.storedMeanwhile)}, {"ID", QString::fromLatin1(c.bill)}});
        // The paid bill is turned down before any question is put, so no answer is queued for it.
        if (!c.messages.isEmpty()) answers.answerYes();
        press(form, Qt::Key_F7);
        if (!c.messages.isEmpty()) EXPECT_EQ(answers.texts(), c.messages);
        else EXPECT_EQ(answers.texts().size(), 1) << "the guard's own refusal";
        const QString id = QString::fromLatin1(c.bill);
        EXPECT_EQ(count("ZQ_CLIENT_PAY_MASTER_TABLE", "PAY_RECORD_ID = :ID", {{"ID", id}}), c.deleted ? 0 : 1);
        EXPECT_EQ(count("ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :ID", {{"ID", id}}), c.deleted ? 0 : 2);
        // Locate tells whether the bill is in the list. B8 is still stored but now belongs to a
        // room outside estate 001, so it drops out of this list, while B2 stays in it with its new
        // status.
        EXPECT_EQ(form->Query.Locate("PAY_RECORD_ID", {id}), c.listed) << "the list shows the bills as stored";
    }
}

TEST_F(BillRegister, LinesThatCannotBeDeletedKeepTheBill)
{
    AddBill(t.db(), {.id = "B1", .room = kRoom1});
    AddLine(t.db(), {.bill = "B1", .line = 1});
    AddLine(t.db(), {.bill = "B1", .line = 2});
    FailWrites(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "DELETE", "OLD.DETAIL_RECORD_ID = 2");
    open(roomtest::FindAllData());
    answers.answerYes();
    press(form, Qt::Key_F7);
    EXPECT_EQ(answers.texts(), (QStringList{"请确认是否删除 ?", "该单据明细删除过程发生错误，不能删除该单据"}));
    EXPECT_EQ(StoredStatus(t.db(), "B1"), "未审核");
    EXPECT_EQ(count("ZQ_CLIENT_PAY_DETAIL_TABLE"), 2) << "bill and lines, or neither";
    EXPECT_EQ(form->Query.RecordCount(), 1);
}


TEST_F(BillRegister, ABillIsAddedOnlyUnderANodeOfTheTree)
{
    struct Case {
        const char* name;
        bool nodes;
        QStringList messages;
    };
    const Case cases[] = {
        {"no estate yet", false, {"必须先在物业资料录入编辑窗口录入房产项目资料"}},
        {"the root selected", true, {"必须选择一个物业项目节点"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no nodes stored, the tree offers nothing to put a bill under, which has a message
        // of its own.
        if (!c.nodes) t.db().Exec("DELETE FROM ZQ_ROOM_TYPE_TABLE");
        answers.clear();
        open(roomtest::FindAllData());
        // Both keys are refused with the same message, so the expected list is the case's message
        // twice.
        for (int key : {Qt::Key_F5, Qt::Key_F6}) press(form, key);
        EXPECT_EQ(answers.texts(), c.messages + c.messages) << "增加 and 编辑 alike";
        delete form.data();
        // Gives the next case a tree with nodes again, where it is the selection of the root that
        // gets refused.
        if (!c.nodes) {
            roomtest::AddNode(t.db(), "001", "东区", 1);
            roomtest::AddNode(t.db(), "001001", "1栋", 1);
            roomtest::AddNode(t.db(), "002", "西区", 2);
        }
    }
}

// 增加F5 starts a bill while the register inserts: the register's kept room picker, a child
// window of the register, still takes the mouse, and the bill gets the room clicked.
TEST_F(BillRegister, ABillIsStartedWithTheRoomClickedInTheKeptPicker)
{
    open(roomtest::FindAllData());
    // A node below the root has to be selected first, or F5 would be refused as in the test above.
    select("001");
    answers.onDialog(roomtest::PickRoomWithMouse("001001", 0, 1));
    // The expectations sit inside a dialog handler and would pass unnoticed if the dialog never
    // opened; this flag shows that it did.
    bool edited = false;
    answers.onDialog([&](QDialog& d) {
        edited = true;
        // While the bill dialog is open, the register's own query is in edit state and already
        // carries the picked room.
        EXPECT_TRUE(form->Query.Editing());
        EXPECT_EQ(form->Query.FieldByName("ROOM_RECORD_ID").AsString(), kRoom1);
        d.reject();
    });
    press(form, Qt::Key_F5);
    EXPECT_TRUE(edited);
    // The picker came up once; the room was not asked for a second time.
    EXPECT_EQ(answers.dialogs().count(QStringLiteral("物业选择窗口")), 1);
}

TEST_F(BillRegister, PrintHandsTheCatalogueTheBillColumnsAndTheFooterSums)
{
    bills();
    open(roomtest::FindAllData());
    answers.onDialog([&](QDialog& d) {
        // The cast to a reference throws if another kind of dialog comes up.
        auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(print.PrintIndex, "ClientPayMoneyForm");
        EXPECT_EQ(print.MasterCaption, "设置物业收费单据(主从报表模版)");
        EXPECT_EQ(print.NewTemplateKind, 1);
        EXPECT_TRUE(print.ExcelSerial);
        EXPECT_EQ(print.ZQExcel.ReportName, "物业收费单据");
        // Asserted before front() and back(), which must not be called on an empty list.
        ASSERT_EQ(print.DetailFields.size(), 21u);
        EXPECT_EQ(print.DetailFields.front().FieldName, "STATUS");
        EXPECT_EQ(print.DetailFields.back().FieldName, "VERIFY_DATE");
        std::map<QString, QString> sums;
        for (const TExcelFieldName& f : print.ExcelFooters) sums[f.Name] = f.Value;
        // 100.25 + 20 + 7.5 = 127.75. The 1000 of B4 is left out because its room row is gone and
        // the list does not show it.
        EXPECT_EQ(MoneyTextToNumber(sums["CLIENT_PAY_MONEY"]), MoneyTextToNumber("127.75"));
        EXPECT_EQ(MoneyTextToNumber(sums["CLIENT_CURRENTLY_SURPLUS"]), MoneyTextToNumber("0.25"));
        EXPECT_EQ(form->Query.ControlsDisabled(), true) << "the list stays still meanwhile";
        d.reject();
    });
    press(form, Qt::Key_F11);
    // Shows that the print dialog opened and the checks in its handler ran.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
