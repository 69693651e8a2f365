// The installer's default templates previewed as a clerk has them: from a window's print
// button, over the rows that window holds and hands its catalogue.
#include "fees/TRoomChargeItemNameForm.h"
#include "fees/TSelectEditTotalMeterForm.h"
#include "fees/tests/FixedItemFixture.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQAppForm.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"
#include "charges/tests/ChargeRows.h"
#include "payments/tests/StatisticsFixture.h"
#include "records/complaints/ClientTruckDescriptor.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/tests/ModuleFixture.h"
#include "shell/Enrolment.h"
#include "staff/TEmployeeForm.h"
#include "staff/tests/StaffSupport.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/program/EveryTemplatePreviewed.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/SavedGlobals.h"

#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

namespace {

using programtest::EveryTemplatePreviewed;
using Column = QPair<QString, zq::Value>;

// The meter register over two estates' rooms with their fixed items, three total meters
// and two months of one meter's history, on an installation whose defaults are laid out.
class MeterDefaults : public FixedItemTest {
protected:
    // The base is set up first because the rows below go into its database. The values are chosen
    // so that the sums on the page can be told from the single rows.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        // Both folders point into the test's own installation, so the templates are laid out and
        // read there.
        DataRootFolder = t.programFolder();
        DatabaseFolder = t.databaseFolder();
        CompanyName = QStringLiteral("阳光物业管理公司");
        zqtest::InstallEnrolledCatalogue(t.db());
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddNode(t.db(), "001001", "1栋");
        fixedtest::AddRoom(t.db(), "R01", "001001", "阳光小区1栋", "101");
        fixedtest::AddRoom(t.db(), "R02", "001001", "阳光小区1栋", "102");
        feetest::AddItem(t.db(), "水费", "", "2");
        const QList<Column> common{{"CHARGE_TYPE_ID", "001"}, {"CHARGE_PRICE", 2}, {"CHARGE_MONTH_NUMBER", 1}};
        // R01 uses 10 and R02 uses 25, at price 2 giving 20 and 50 in money. The fixed-item case
        // looks for the usage total, 10 + 25 = 35.
        for (const auto& [room, usage] : {std::pair{"R01", 10}, std::pair{"R02", 25}})
            fixedtest::AddFixed(t.db(), room, QStringLiteral("水费"),
                                common + QList<Column>{{"CHARGE_MOVE_DATA", usage}, {"CHARGE_SUM_DATA", usage},
                                                       {"CHARGE_MONEY", usage * 2}, {"CHARGE_END_DATE", "2024-01-31"}});
        // The meter's own usage of 100 is the cell the total-meter case looks for.
        zqtest::InsertRow(t.db(), "ZQ_TOTAL_METER_TABLE",
                          {{"ROOM_TYPE_ID", "001"}, {"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"},
                           {"CHARGE_MOVE_DATA", 100}});
        // Each month runs from 100 to 160, a usage of 60; the two months together give the 120 the
        // history case expects.
        for (const char* month : {"2024年01月", "2024年02月"})
            zqtest::InsertRow(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE",
                              {{"ROOM_TYPE_ID", "001"}, {"CHARGE_MONTH", QString::fromUtf8(month)},
                               {"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"}, {"CHARGE_START_DATA", 100},
                               {"CHARGE_END_DATA", 160}, {"CHARGE_MOVE_DATA", 60}, {"STATUS", "未审核"}});
    }
    // The window goes before the fixture's members, so it does not outlive the database it reads.
    // If it has already been deleted the pointer is null, and deleting null does nothing.
    void TearDown() override { delete form.data(); }

    // Answers the catalogue: its one template previewed, the preview's cells kept in `page`.
    std::function<void(QDialog&)> previewTheDefault(QStringList& names, QStringList& page)
    {
        // The function returned writes through references to the caller's lists, so both must live
        // until the print is over.
        return [this, &names, &page](QDialog& d) {
            auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(d);
            show(&catalogue);
            // The titles are taken before the preview opens, so the test can also tell that the
            // catalogue offers no second template.
            names = catalogue.TemplateNames();
            catalogue.SetItemIndex(0);
            // Queued before the click, because the preview blocks the call that opens it.
            answers.onDialog([&page](QDialog& p) {
                auto& preview = dynamic_cast<TPreviewForm&>(p);
                // Lines are split into cells so that a later search matches a whole cell: "60" is
                // not found inside "160".
                for (const QString& line : zqtest::PreviewLines(preview)) page << line.split(u'|');
                preview.close();
            });
            fixedtest::Click(catalogue.Button_Pre);
            // The catalogue is still open after the preview; closing it returns control to the
            // print button's handler.
            catalogue.reject();
        };
    }

    // A guarded pointer, which turns null if the window is deleted by something other than
    // TearDown.
    QPointer<TRoomChargeItemNameForm> form;
    // Initialised when the fixture is constructed, before SetUp changes the three globals, so the
    // earlier values are the ones kept.
    const zqtest::SavedGlobals saved{DataRootFolder, DatabaseFolder, CompanyName};
};

// Each of the register's lists and a total meter's history prints its rows from its
// default: the page shows them and their sums, and no error is shown.
TEST_F(MeterDefaults, EachListOfTheMeterRegisterPreviewsItsRowsFromItsDefault)
{
    // The register asks for its rows while it opens, so the answer is ready beforehand; the
    // pending count further down proves it was used.
    answers.onDialog(fixedtest::AllData);
    form = static_cast<TRoomChargeItemNameForm*>(CreateModuleWindow("RoomChargeItemNameForm", {}));
    ASSERT_NE(form.data(), nullptr);
    show(form);
    ASSERT_EQ(answers.pendingAnswers(), 0);
    // The way to the catalogue differs between the cases, so each queues the given answer itself
    // at the moment its own path needs it.
    struct Case {
        const char* name;
        // Presses the print button that opens the catalogue `answer` answers.
        std::function<void(const std::function<void(QDialog&)>& answer)> print;
        QString title;
        QStringList shown; // cells the page holds
    };
    const Case cases[] = {
        {"the fixed items",
         [&](const auto& answer) {
             // The list is chosen before the answer is queued and F11 pressed, because the print
             // button prints the list in view.
             fixedtest::Click(form->RadioButton1);
             answers.onDialog(answer);
             press(form, Qt::Key_F11);
         },
         QStringLiteral("物业收费项目"),
         {QStringLiteral("阳光小区1栋"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("水费"),
          QStringLiteral("35")}},
        {"the total meters",
         [&](const auto& answer) {
             fixedtest::Click(form->RadioButton2);
             answers.onDialog(answer);
             press(form, Qt::Key_F11);
         },
         QStringLiteral("总表走表量"), {QStringLiteral("阳光小区"), QStringLiteral("水费"), QStringLiteral("100")}},
        {"a total meter's history",
         [&](const auto& answer) {
             fixedtest::Click(form->RadioButton2);
             // The history opens for the current total meter, so the row is found first.
             ASSERT_TRUE(form->QyTotalMeter.Locate(QStringLiteral("ROOM_TYPE_ID"), {QStringLiteral("001")}));
             // One level deeper than the other cases: the catalogue opens from the history window,
             // so its answer is queued inside that window's answer.
             answers.onDialog([&](QDialog& d) {
                 auto& history = dynamic_cast<TSelectEditTotalMeterForm&>(d);
                 show(&history);
                 answers.onDialog(answer);
                 press(&history, Qt::Key_F11);
                 // The history window is modal and must be closed for the click on SpeedButton3 to
                 // return.
                 history.reject();
             });
             fixedtest::Click(form->SpeedButton3);
         },
         QStringLiteral("总表历史数据"),
         {QStringLiteral("2024年01月"), QStringLiteral("2024年02月"), QStringLiteral("60"), QStringLiteral("120")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the case before left behind, so a message found below belongs to this case.
        answers.clear();
        QStringList names, page;
        // The function made by previewTheDefault is a temporary that lives until this statement
        // ends, which covers the windows opened within it.
        c.print(previewTheDefault(names, page));
        // Zero here shows that the catalogue was reached; otherwise the two lists would just be
        // empty.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Compares the whole list, so a second template or a different title fails as well.
        EXPECT_EQ(names, QStringList{c.title});
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        EXPECT_TRUE(page.contains(c.title)) << page.join(u'|').toStdString();
        for (const QString& cell : c.shown)
            EXPECT_TRUE(page.contains(cell)) << cell.toStdString() << " in " << page.join(u'|').toStdString();
    }
}

// The registers of rooms, charge items, charges due and bills over the rows of two estates,
// on an installation whose defaults are laid out; every window a register asks on its way is
// answered as a clerk who wants every row would answer it.
class RegisterDefaults : public StatisticsTest {
protected:
    // Lays out few rows with round totals, so that the sums expected in the cases can be checked
    // by hand against the amounts given here.
    void SetUp() override
    {
        StatisticsTest::SetUp();
        DataRootFolder = t.programFolder();
        DatabaseFolder = t.databaseFolder();
        CompanyName = QStringLiteral("阳光物业管理公司");
        zqtest::InstallEnrolledCatalogue(t.db());
        addBills();
        // The three lines come to 60 + 40 + 40 = 140, the total both cases of the line statistics
        // look for.
        for (const stattest::Line& l : {stattest::Line{"B1", 1, "水费", "001", "60", {}, "12"},
                                        stattest::Line{"B1", 2, "电费", "001", "40", {}, "30"},
                                        stattest::Line{"B6", 1, "水费", "001", "40", {}, "8"}})
            stattest::AddLine(t.db(), l);
        stattest::AddChargeType(t.db(), "001", "水电类", 1);
        feetest::AddItem(t.db(), "水费", "", "2");
        // The two charges come to 86.45 + 13.55 = 100.00, which the charges-due cases expect to be
        // printed as "100".
        chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .client = "张三", .money = "86.45"});
        chargetest::AddChargeDue(t.db(), {.id = "D2", .room = kRoom3, .client = "王五", .money = "13.55"});
        // The clerk holds every right of every program.
        for (const TProgramPair& p : EnrolRightPairs()) roomtest::GrantRights(t.db(), p.Group, p.Program, "YYYYYYY");
    }
    // Covers a test left early by a failed assertion; after a full run the loop has deleted the
    // window and the pointer is null.
    void TearDown() override { delete form.data(); }

    // Held as a plain QWidget because the cases open windows of different classes.
    QPointer<QWidget> form;
    // Works through the base fixture's `answers`, which exists before this member is built.
    EveryTemplatePreviewed previews{answers};
    const zqtest::SavedGlobals saved{DataRootFolder, DatabaseFolder, CompanyName};
};

// Each register's print button previews its rows from its defaults: every template the
// catalogue lists shows the register's rows, and no error is shown.
TEST_F(RegisterDefaults, EachRegisterPreviewsItsRowsFromItsDefaults)
{
    // An empty `view` prints the window as it opens, and an empty `shown` leaves the titles to be
    // checked without particular cells.
    struct Case {
        const char* name;
        const char* window;
        std::function<void(QWidget&)> view; // the view printed
        QStringList titles;
        QStringList shown; // cells every page holds
    };
    const Case cases[] = {
        {"the room register", "RoomForm", {}, {QStringLiteral("物业登记表"), QStringLiteral("物业资料报表")},
         {QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("王五")}},
        {"the charge items", "ChargeItemForm", {}, {QStringLiteral("物业收费项目报表")}, {QStringLiteral("水费")}},
        {"the charges due", "ClientOughtMoneyForm", {},
         {QStringLiteral("物业应收费用单据"), QStringLiteral("物业应收费用资料")},
         {QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("100")}},
        {"the charges-due statistics", "SumClientOughtMoneyForm", {}, {QStringLiteral("物业应收费用统计报表")},
         {QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("100")}},
        {"the room statistics", "RoomSumForm", {}, {QStringLiteral("物业数据统计报表")}, {}},
        {"the bill register", "ClientPayMoneyForm", {}, {QStringLiteral("物业收费单据")},
         {QStringLiteral("B1"), QStringLiteral("B6"), QStringLiteral("王五")}},
        {"the bill statistics", "SumClientPayMoneyBillForm", {}, {QStringLiteral("物业收费单据统计报表")},
         {QStringLiteral("东区1栋"), QStringLiteral("王五")}},
        {"the line statistics", "SumClientPayChargeItemNameForm", {}, {QStringLiteral("物业收费明细统计报表")},
         {QStringLiteral("电费"), QStringLiteral("王五"), QStringLiteral("140")}},
        {"the line statistics' lines", "SumClientPayChargeItemNameForm",
         [this](QWidget& w) { click(static_cast<TSumClientPayChargeItemNameForm&>(w).RadioButton4); },
         {QStringLiteral("物业收费明细报表")}, {QStringLiteral("B1"), QStringLiteral("电费"), QStringLiteral("140")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up again for each case and before the window is made, as a register asks its
        // questions while it opens.
        previews.answerAll();
        form = CreateModuleWindow(QString::fromLatin1(c.window), {});
        ASSERT_NE(form.data(), nullptr);
        show(form);
        // Switches the list in view before printing: the same window serves two cases, once with
        // its statistics and once with its lines.
        if (c.view) c.view(*form);
        previews.printAndCheck(*form, c.titles, c.shown);
        // Deleted at the end of the turn so that two registers are not open together; the guarded
        // pointer becomes null and TearDown has nothing left to do.
        delete form.data();
    }
}

// The statistics' drill-downs, the bills behind a row of the bill statistics and the lines
// behind a row of the line statistics, preview what they list from their defaults.
TEST_F(RegisterDefaults, TheStatisticsDrillDownsPreviewTheirRowsFromTheirDefaults)
{
    // The rows are reached through a function because the two windows keep their statistics in
    // different members, Query and QySum.
    struct Case {
        const char* name;
        const char* window;
        std::function<zq::Dataset&(QWidget&)> rows; // the statistics' rows
        // Field names are separated by semicolons, and `row` gives the values in the same order:
        // kRoom1 for ROOM_RECORD_ID, 张三 for CLIENT_NAME.
        QString keys;                               // of the row drilled into
        QList<zq::Value> row;
        QString title;
        QStringList shown;
    };
    // The second case finds the 水费 line of bill B1, whose last value in SetUp is "12"; that is the
    // cell expected on its page.
    const Case cases[] = {
        {"the bills of a room and resident", "SumClientPayMoneyBillForm",
         [](QWidget& w) -> zq::Dataset& { return static_cast<TSumClientPayMoneyBillForm&>(w).Query; },
         QStringLiteral("ROOM_RECORD_ID;CLIENT_NAME"), {kRoom1, QStringLiteral("张三")}, QStringLiteral("物业收费单据资料"),
         {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("150")}},
        {"the lines of a room and item", "SumClientPayChargeItemNameForm",
         [](QWidget& w) -> zq::Dataset& { return static_cast<TSumClientPayChargeItemNameForm&>(w).QySum; },
         QStringLiteral("ROOM_RECORD_ID;CHARGE_ITEM_NAME"), {kRoom1, QStringLiteral("水费")}, QStringLiteral("物业收费明细资料"),
         {QStringLiteral("B1"), QStringLiteral("水费"), QStringLiteral("12")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        previews.answerAll();
        form = CreateModuleWindow(QString::fromLatin1(c.window), {});
        ASSERT_NE(form.data(), nullptr);
        show(form);
        // The drill-down works from the current row, so a row that is not found ends the test
        // before the button is pressed.
        ASSERT_TRUE(c.rows(*form).Locate(c.keys, c.row));
        // The general answers served to open the window. They are dropped so that the next window
        // goes to the answer queued below.
        answers.clear();
        // The checks sit inside the answer, so without this flag a button that opened nothing
        // would pass unnoticed.
        bool drilled = false;
        answers.onDialog([&](QDialog& drill) {
            show(&drill);
            drilled = true;
            previews.printAndCheck(drill, {c.title}, c.shown);
            // The drill-down is modal; closing it lets the click below return.
            drill.reject();
        });
        // Found by object name, since `form` is a plain QWidget here and the two windows are of
        // different classes.
        click(form->findChild<QPushButton*>(QStringLiteral("SpeedButton2")));
        EXPECT_TRUE(drilled);
        delete form.data();
    }
}

// The record registers over records of the fixture's rooms and estates, on an installation
// whose defaults are laid out.
class RecordDefaults : public moduletest::ModuleFixture {
protected:
    // The descriptors go to the base first; this body then sets the titles and rights and installs
    // the catalogue before it seeds each module. The saved globals below are already taken when
    // the body starts.
    RecordDefaults()
        : moduletest::ModuleFixture({&ClientDemandDescriptor(), &ClientTruckDescriptor(), &ClientSecurityDescriptor(),
                                     &ClientParkingSpaceDescriptor()})
    {
        DatabaseFolder = t.databaseFolder();
        CompanyName = QStringLiteral("阳光物业管理公司");
        // The module titles the program's rows name.
        RepairTitle = QStringLiteral("物业报修");
        ComplaintTitle = QStringLiteral("物业投诉");
        // With the rights of every enrolled program granted, a print button is not refused for
        // want of a right.
        for (const TProgramPair& p : EnrolRightPairs()) roomtest::GrantRights(t.db(), p.Group, p.Program, "YYYYYYY");
        zqtest::InstallEnrolledCatalogue(t.db());
        for (const TRecordCardDescriptor* d : {&ClientDemandDescriptor(), &ClientTruckDescriptor(), &ClientSecurityDescriptor(),
                                               &ClientParkingSpaceDescriptor()})
            Seed(*d);
    }

    // Initialised after the base and before the constructor's body, so it keeps the values from
    // before the assignments there.
    const zqtest::SavedGlobals saved{DatabaseFolder, CompanyName, RepairTitle, ComplaintTitle};
    zqtest::ScopedResponder answers;
    // Declared after `answers`, which it is built on, and so destroyed before it.
    EveryTemplatePreviewed previews{answers};
};

TEST_F(RecordDefaults, EachRecordRegisterPreviewsItsRowsFromItsDefaults)
{
    // The owner also names the record: for "R1" the loop stores identifier "AR1" and key "KR1",
    // and "KR1" is the cell looked for on the page.
    struct Case {
        const char* name;
        const TRecordCardDescriptor& module;
        const char* window;
        QString owner; // a room, or an estate
        QStringList titles;
        QStringList shown;
    };
    // The cases share one database and their records add up. The statistics therefore use room R2:
    // a second record for R1 in the same module would repeat "AR1" and "KR1".
    const Case cases[] = {
        {"the repairs", ClientDemandDescriptor(), "ClientDemandForm", QStringLiteral("R1"),
         {QStringLiteral("客户报修单"), QStringLiteral("客户报修单资料")}, {QStringLiteral("KR1"), QStringLiteral("张三")}},
        {"the complaints", ClientTruckDescriptor(), "ClientTruckForm", QStringLiteral("R1"),
         {QStringLiteral("客户投诉单"), QStringLiteral("客户投诉单资料")}, {QStringLiteral("KR1"), QStringLiteral("张三")}},
        {"the repair statistics", ClientDemandDescriptor(), "ClientDemandQueryForm", QStringLiteral("R2"),
         {QStringLiteral("客户报修统计报表")}, {QStringLiteral("李四")}},
        {"the complaint statistics", ClientTruckDescriptor(), "ClientTruckQueryForm", QStringLiteral("R2"),
         {QStringLiteral("客户投诉统计报表")}, {QStringLiteral("李四")}},
        {"the security events", ClientSecurityDescriptor(), "ClientSecurityForm", QStringLiteral("001"),
         {QStringLiteral("保安事件资料报表")}, {QStringLiteral("K001")}},
        {"the parking spaces", ClientParkingSpaceDescriptor(), "ClientParkingSpaceForm", QStringLiteral("001"),
         {QStringLiteral("停车位资料报表")}, {QStringLiteral("K001")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is stored before the window opens, so the register reads it on its first
        // query.
        AddRecord(c.module, QStringLiteral("A") + c.owner, c.owner, QStringLiteral("K") + c.owner);
        previews.answerAll();
        // Owned by the turn of the loop, so the window is gone before the next case adds its
        // record.
        std::unique_ptr<QWidget> form(OpenModuleWindow(QString::fromLatin1(c.window)));
        ASSERT_TRUE(form);
        previews.printAndCheck(*form, c.titles, c.shown);
    }
}

// The employee register over one department's staff, on an installation whose default is
// laid out: each employee with the telephone number of the office.
class StaffDefaults : public ::testing::Test {
protected:
    // Comes first, so it is built before `saved` and destroyed after it. The saved company name is
    // thus the fixture's own, put back at the end and then cleared by the fixture's destructor.
    stafftest::StaffFixture f;
    const zqtest::SavedGlobals saved{DatabaseFolder, CompanyName};
    zqtest::ScopedResponder answers;
    EveryTemplatePreviewed previews{answers};
};

TEST_F(StaffDefaults, TheEmployeeRegisterPreviewsItsRowsFromItsDefault)
{
    // These assignments come after the fixture has set its own values, so the page is printed
    // under this company name and not the fixture's.
    DatabaseFolder = f.t.databaseFolder();
    CompanyName = QStringLiteral("阳光物业管理公司");
    zqtest::InstallEnrolledCatalogue(f.db());
    // Both employees belong to the root itself, which is why the root's node is clicked before
    // printing.
    stafftest::AddEmployee(f.db(), QStringLiteral("G001"), QStringLiteral("00001"), QStringLiteral("王总"), 1);
    stafftest::AddEmployee(f.db(), QStringLiteral("G001"), QStringLiteral("00002"), QStringLiteral("张会计"), 2);
    // Without a condition the update reaches both employees, so the number stands in both printed
    // rows.
    f.db().Exec(QStringLiteral("UPDATE ZQ_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD6 = '0755-12345678'"));
    // Comes before the form is created, so the questions asked while it opens are already covered.
    previews.answerAll();
    std::unique_ptr<TEmployeeForm> form(CreateForm<TEmployeeForm>());
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    // Puts the root's employees into the register; the print takes the rows the window holds.
    stafftest::ClickNode(*form->ZQTreeView, QStringLiteral("G001"));
    previews.printAndCheck(*form, {QStringLiteral("员工资料")},
                           {QStringLiteral("王总"), QStringLiteral("张会计"), QStringLiteral("0755-12345678")});
}

} // namespace
