/*
 * Drives the total-meter card and the monthly history window through key presses, clicks and
 * queued dialog answers, then checks the outcome both on screen and in the database. The
 * TotalMeters fixture adds two nodes and three items, and its one meters query serves as the
 * card's CardQuery and as the history's Master. A test inserts its meters and months first and
 * opens a window afterwards, because opening is what loads the rows. An answer to a dialog has to
 * be queued before the key or click that brings the dialog up.
 */
#include "fees/MeterRegister.h"
#include "fees/TEditTotalMeterForm.h"
#include "fees/TSelectEditTotalMeterForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/TRegionPickerForm.h"
#include "tests/support/StandInWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;

// Answers the region picker with the node of that code.
std::function<void(QDialog&)> PickNode(const QString& code)
{
    // The code is captured by value because the answer runs later, once the dialog is up. The cast
    // is to a reference, so a dialog of another type throws std::bad_cast instead of being
    // answered wrongly.
    return [code](QDialog& d) {
        auto& picker = dynamic_cast<TRegionPickerForm&>(d);
        QTreeWidgetItem* node = FindCategory(*picker.ZQTreeView1, code);
        ASSERT_NE(node, nullptr) << code.toStdString();
        picker.ZQTreeView1->setCurrentItem(node);
        Click(picker.Button_ok);
    };
}

// The register's total-meter list, as the card and the history get it.
class TotalMeters : public FixedItemTest {
public:
    // The base set-up comes first, since t.db() is used right after it. Code 001001 extends 001,
    // which places 1栋 below 阳光小区; the card's title for it later reads 阳光小区1栋.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddNode(t.db(), "001001", "1栋");
        feetest::AddItem(t.db(), "水费", "", "2");
        feetest::AddItem(t.db(), "电费", "", "1");
        feetest::AddItem(t.db(), "燃气费", "", "3");
    }
    // Another workstation verifies every month.
    void verifyElsewhere()
    {
        // The second connection is opened on the first call and reused after that, so a test may
        // verify several times.
        if (!other) other = &t.openSecond();
        // There is no WHERE, so every month row changes. The name differs from 测试员, the user of
        // this side, which lets a test tell whose verification is stored.
        other->Exec("UPDATE ZQ_MONTH_TOTAL_METER_TABLE SET STATUS = '已审核', VERIFY_NAME = '另一用户'");
    }
    // The windows hold the address of the meters member, so they must go before the fixture's
    // members are destroyed. A QPointer turns null once its window is deleted, and deleting null
    // does nothing, so a test may delete a window itself or never open one.
    void TearDown() override
    {
        delete card.data();
        delete history.data();
    }
    void addMeter(const QString& node, const QString& item, const QList<Column>& values)
    {
        // The three key columns come first and the caller's values are appended, so a column that
        // is not passed is absent from the insert.
        QList<Column> all{{"ROOM_TYPE_ID", node}, {"CHARGE_ITEM_NAME", item}, {"CHARGE_TYPE_ID", "001"}};
        zqtest::InsertRow(t.db(), "ZQ_TOTAL_METER_TABLE", all + values);
    }
    // The month belongs to the 水费 meter of node 001 and to no other. Its usage is 160 - 100 = 60,
    // and the note 原记录 lets a test show that a refused save left the row alone.
    void addMonth(const QString& month, const QString& status = "未审核")
    {
        zqtest::InsertRow(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE",
                          {{"ROOM_TYPE_ID", "001"}, {"CHARGE_MONTH", month}, {"CHARGE_ITEM_NAME", "水费"},
                           {"CHARGE_TYPE_ID", "001"}, {"CHARGE_START_DATA", 100}, {"CHARGE_END_DATA", 160},
                           {"CHARGE_MOVE_DATA", 60}, {"STATUS", status}, {"NOTE", "原记录"}});
    }
    void openMeters()
    {
        // The update object and cached mode are set before the query is set up, and opening comes
        // last, so the hooks run on a fully prepared query.
        meters.UpdateObject = &update;
        meters.CachedUpdates = true;
        SetUpTotalMeterQuery(meters);
        StampQueryFor(meters);
        meters.OpenWithHooks();
    }
    // The query, the right to add and the node are handed over before the card is shown. The
    // default node G001 makes a new meter ask for its node; a code such as 001 is taken directly.
    void openCard(const QString& node = "G001")
    {
        openMeters();
        card = CreateForm<TEditTotalMeterForm>();
        card->CardQuery = &meters;
        card->Rights.Add = true;
        card->NodeCode = node;
        show(card);
    }
    void openHistory()
    {
        openMeters();
        // The history window gets the meters query as Master, and its title and months follow that
        // query's current row. The three rights are set before it is shown.
        history = CreateForm<TSelectEditTotalMeterForm>();
        history->Master = &meters;
        history->Rights.Add = history->Rights.Print = history->Rights.Verify = true;
        show(history);
    }
    // Reads the table and not the open query, so a match proves that the value was written. The
    // column name is formatted into the text because SQL cannot bind an identifier; node and item
    // are bound.
    QString meter(const char* column, const QString& node, const QString& item)
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_TOTAL_METER_TABLE WHERE ROOM_TYPE_ID = :N AND CHARGE_ITEM_NAME = :I")
                        .arg(QLatin1String(column)),
                    {{"N", node}, {"I", item}});
    }
    // The month alone picks the row, which is enough as long as a test stores a month for one
    // meter only.
    QString month(const char* column, const QString& month)
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_MONTH_TOTAL_METER_TABLE WHERE CHARGE_MONTH = :M").arg(QLatin1String(column)),
                    {{"M", month}});
    }
    // Answers the status picker with that status.
    std::function<void(QDialog&)> chooseStatus(const QString& status, const QString& offered = {})
    {
        // An empty offered text skips the check of the preselected status. Both texts are captured
        // by value, since the answer outlives this call.
        return [status, offered](QDialog& d) {
            auto& picker = dynamic_cast<TSetStatusForm&>(d);
            if (!offered.isEmpty()) {
                EXPECT_EQ(picker.Chosen(), offered);
            }
            picker.ComboBox1->setCurrentText(status);
            Click(picker.Button_ok);
        };
    }

    using FixedItemTest::answers;
    using FixedItemTest::press;
    using FixedItemTest::retype;
    zq::Database* other = nullptr;
    // Declared before meters, which keeps its address in UpdateObject: members are destroyed in
    // reverse order, so the query goes first.
    zq::UpdateSql update;
    TZQQuery meters;
    QPointer<TEditTotalMeterForm> card;
    QPointer<TSelectEditTotalMeterForm> history;
};

// F11 starts a reading pass. The last end date plus one day becomes the new start date, the last
// end reading becomes the start reading, and Enter on the new end reading saves the row and goes
// on to the next meter.
TEST_F(TotalMeters, EnterOnTheEndReadingReadsTheMetersOneAfterAnother)
{
    addMeter("001", "水费", {{"CHARGE_END_DATE", "2024-01-31"}, {"CHARGE_END_DATA", 500}});
    addMeter("001001", "燃气费", {{"CHARGE_END_DATE", "2024-01-31"}, {"CHARGE_END_DATA", 80.25}});
    // This meter has no earlier end date, so there is no day to continue from and its start date
    // stays empty, as the last step expects.
    addMeter("001", "电费", {{"CHARGE_END_DATA", 1000}});
    openCard();
    EXPECT_EQ(card->windowTitle(), "总表走表量录入编辑窗口");
    EXPECT_EQ(card->Label_Title->text(), "阳光小区");
    EXPECT_FALSE(card->RadioButton1->isVisible());
    press(card, Qt::Key_F11);
    ASSERT_TRUE(meters.Editing());
    EXPECT_TRUE(card->RadioButton1->isVisible());
    // The old period ended on 2024-01-31, so the new one starts a day later, and the old end
    // reading 500 is now the start reading.
    EXPECT_EQ(card->ZQDBComboEdit2->text(), "2024-02-01");
    EXPECT_EQ(card->ZQDBEdit2->text(), "500");
    EXPECT_EQ(card->ZQDBComboEdit3->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), card->ZQDBComboEdit3) << "the first meter asks for its end date";
    retype(card->ZQDBComboEdit3, "2024-02-29");
    struct Step {
        const char* node;
        const char* item;
        const char* reading;
        const char* start;
        const char* usage;
    };
    // The steps follow the order in which the meters were added, so node 001 comes up twice and
    // only node and item together name a row. The usages are 560 - 500 = 60, 100 - 80.25 = 19.75
    // and 0 - 1000 = -1000.
    const Step steps[] = {{"001", "水费", "560", "2024-02-01", "60"},
                          {"001001", "燃气费", "100", "2024-02-01", "19.75"},
                          {"001", "电费", "", "", "-1000"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.node);
        ASSERT_TRUE(meters.Editing());
        EXPECT_EQ(meters.FieldByName("ROOM_TYPE_ID").AsString(), s.node);
        // The loop variable is a reference, so comparing addresses finds the first step. From the
        // second meter on, the end date is carried over from the one before and the focus goes
        // straight to the reading.
        if (&s != &steps[0]) {
            EXPECT_EQ(card->ZQDBComboEdit3->text(), "2024-02-29");
            EXPECT_EQ(QApplication::focusWidget(), card->ZQDBEdit3);
        }
        retype(card->ZQDBEdit3, QString::fromLatin1(s.reading));
        EXPECT_EQ(card->ZQDBEdit4->text(), QString::fromLatin1(s.usage)) << "an empty reading counts 0";
        press(card, Qt::Key_Return);
    }
    // The whole list is compared, so this also shows that no other message came up during the
    // pass.
    EXPECT_EQ(answers.texts(), QStringList{"已到最后一条记录"});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.node);
        EXPECT_EQ(meter("CHARGE_START_DATE", s.node, s.item), QString::fromLatin1(s.start));
        EXPECT_EQ(meter("CHARGE_END_DATE", s.node, s.item), "2024-02-29");
        EXPECT_EQ(meter("CHARGE_MOVE_DATA", s.node, s.item), QString::fromLatin1(s.usage));
        EXPECT_EQ(meter("EDIT_NAME", s.node, s.item), "测试员");
    }

    // A save by the button ends a pass: Enter then only moves on.
    meters.First();
    // The second pass is ended by the save button, which hides the radio button again. The later
    // F6 is therefore a plain edit, where Enter must neither save nor change the row.
    press(card, Qt::Key_F11);
    Click(card->button_save);
    EXPECT_FALSE(card->RadioButton1->isVisible());
    press(card, Qt::Key_F6);
    card->ZQDBEdit3->setFocus();
    press(card, Qt::Key_Return);
    EXPECT_TRUE(meters.Editing());
    EXPECT_EQ(meters.FieldByName("ROOM_TYPE_ID").AsString(), "001");
    EXPECT_NE(QApplication::focusWidget(), card->ZQDBEdit3);
    // F9 drops the edit that the check left open.
    press(card, Qt::Key_F9);
}

TEST_F(TotalMeters, ANewMeterAsksForANodeUnderTheRootAndTakesThePickedItem)
{
    addMeter("001", "水费", {});
    openCard("G001");
    struct Case {
        const char* name;
        std::function<void(QDialog&)> node;
        const char* message;
    };
    // Order matters: the last case leaves an inserted row open, and the rest of the test goes on
    // with it. A null message marks the case that succeeds.
    const Case cases[] = {
        {"the picker closed", [](QDialog& d) { d.reject(); }, "必须选择一个物业项目节点"},
        {"a node chosen", PickNode("001"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages of the case before, so that the comparison below sees this case
        // alone.
        answers.clear();
        answers.onDialog(c.node);
        press(card, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(meters.Editing(), c.message == nullptr);
    }
    ASSERT_EQ(meters.State(), zq::DatasetState::Insert);
    EXPECT_EQ(meters.FieldByName("ROOM_TYPE_ID").AsString(), "001");
    EXPECT_EQ(card->Label_Title->text(), "阳光小区");
    EXPECT_EQ(QApplication::focusWidget(), card->ZQDBComboEdit1);

    // 物业项目选择 moves the new meter to another node; the item comes from its picker.
    answers.onDialog(PickNode("001001"));
    Click(card->Button_RoomType);
    EXPECT_EQ(meters.FieldByName("ROOM_TYPE_ID").AsString(), "001001");
    EXPECT_EQ(card->Label_Title->text(), "阳光小区1栋");
    // The item picker fills in the charge type as well: the card shows its name 水电类, while the
    // table stores the id 001.
    answers.onDialog(fixedtest::PickItem("电费"));
    card->ZQDBComboEdit1->setFocus();
    press(card, Qt::Key_Return);
    EXPECT_EQ(card->ZQDBComboEdit1->text(), "电费");
    EXPECT_EQ(card->ZQDBEdit1->text(), "水电类");
    EXPECT_EQ(QApplication::focusWidget(), card->ZQDBComboEdit2);
    retype(card->ZQDBEdit2, "100.5");
    // An empty end reading counts as 0, so the usage is 0 - 100.5 = -100.5.
    retype(card->ZQDBEdit3, "");
    EXPECT_EQ(card->ZQDBEdit4->text(), "-100.5");
    press(card, Qt::Key_F8);
    ASSERT_FALSE(meters.Editing()) << answers.texts().join(' ').toStdString();
    EXPECT_EQ(meter("CHARGE_TYPE_ID", "001001", "电费"), "001");
    EXPECT_EQ(meter("CREATE_NAME", "001001", "电费"), "测试员");

    // A node holds an item's meter once.
    answers.clear();
    // With a real node in NodeCode, F5 asks for no node, so the next dialog to answer is the item
    // picker.
    card->NodeCode = "001";
    press(card, Qt::Key_F5);
    answers.onDialog(fixedtest::PickItem("水费"));
    card->ZQDBComboEdit1->ButtonClick();
    // Node 001 already has a 水费 meter from the start of the test. The save is refused and the new
    // row stays open for correction.
    press(card, Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{"收费项目重复,已有该收费项目记录"});
    EXPECT_TRUE(meters.Editing());
    press(card, Qt::Key_F9);
    // F9 dropped the refused row, leaving the first meter and the one saved for 001001.
    EXPECT_EQ(count("ZQ_TOTAL_METER_TABLE"), 2);
}

// Only the 水费 meter has a month. That makes the step to 电费 visible as an empty list, and the month
// already stored serves as the duplicate in the first refused save.
TEST_F(TotalMeters, TheHistoryKeepsTheMonthsOfTheMeter)
{
    addMeter("001", "水费", {});
    addMeter("001", "电费", {});
    addMonth("2024年01月", "已审核");
    openHistory();
    EXPECT_EQ(history->windowTitle(), "总表历史数据显示编辑窗口");
    EXPECT_EQ(history->Label_Title->text(), "阳光小区 水费");
    EXPECT_EQ(history->Query.RecordCount(), 1);
    EXPECT_EQ(history->Label_Find->text(), "查找条件：");

    // A new month: the meter's node and item, typed period (the period dialog is not there).
    ASSERT_FALSE(IsWindowRegistered("SelectMonthForm"));
    // With no period dialog registered, Enter on the empty period can only keep the focus; the
    // assertion above guards that condition.
    press(history, Qt::Key_F5);
    ASSERT_EQ(history->Query.State(), zq::DatasetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), history->ZQDBComboEdit1);
    press(history, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), history->ZQDBComboEdit1) << "an empty period keeps the focus";
    struct Case {
        const char* name;
        const char* period;
        const char* message;
    };
    // Both cases work on the same inserted row. The first fills in both dates, so the repeated
    // month is the only reason left to refuse; the second takes a free month and clears the start
    // date, while the end date stays from the first.
    const Case cases[] = {
        {"the month already read", "2024年01月", "收费项目重复,该费用年月该物业已有该收费项目记录"},
        {"no start date", "2024年02月", "起始日期必须有一个值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        retype(history->ZQDBComboEdit1, QString::fromUtf8(c.period));
        if (&c == &cases[0]) {
            for (auto [input, value] : {std::pair{history->ZQDBComboEdit2, "2024-01-01"}, std::pair{history->ZQDBComboEdit3, "2024-01-31"}})
                retype(input, QString::fromLatin1(value));
        } else {
            retype(history->ZQDBComboEdit2, "");
        }
        retype(history->ZQDBEdit1, "160");
        retype(history->ZQDBEdit2, "205.5");
        press(history, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        // A refused save leaves the row in insert state, which the next case and the successful
        // save below rely on.
        EXPECT_EQ(history->Query.State(), zq::DatasetState::Insert);
    }
    answers.clear();
    retype(history->ZQDBComboEdit2, "2024-02-01");
    retype(history->ZQDBComboEdit3, "2024-02-29");
    // The readings 160 and 205.5 remain from the cases above, which gives 205.5 - 160 = 45.5.
    EXPECT_EQ(history->ZQDBEdit3->text(), "45.5");
    press(history, Qt::Key_F8);
    ASSERT_FALSE(history->Query.Editing()) << answers.texts().join(' ').toStdString();
    // Status, node and creator were not typed here: the new row starts unverified, takes the node
    // from the current meter and gets the user's name on saving.
    EXPECT_EQ(month("STATUS", "2024年02月"), "未审核");
    EXPECT_EQ(month("ROOM_TYPE_ID", "2024年02月"), "001");
    EXPECT_EQ(month("CHARGE_MOVE_DATA", "2024年02月"), "45.5");
    EXPECT_EQ(month("CREATE_NAME", "2024年02月"), "测试员");

    // A verified month is neither edited nor deleted.
    ASSERT_TRUE(history->Query.Locate("CHARGE_MONTH", {"2024年01月"}));
    answers.clear();
    press(history, Qt::Key_F6);
    EXPECT_FALSE(history->Query.Editing());
    // Checks that exactly one message came up, not how it is worded.
    EXPECT_EQ(answers.texts().size(), 1);

    // The step buttons follow the register's meters.
    Click(history->button1_next);
    EXPECT_EQ(history->Label_Title->text(), "阳光小区 电费");
    EXPECT_EQ(history->Query.RecordCount(), 0);
    answers.clear();
    // 电费 is the last meter, so a further step has nowhere to go and reports that instead.
    Click(history->button1_next);
    EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
}

TEST_F(TotalMeters, AStatusIsChangedOnlyToAnotherOne)
{
    addMeter("001", "水费", {});
    addMonth("2024年01月");
    openHistory();
    struct Case {
        const char* name;
        const char* chosen;
        const char* stored;
        const char* verifier;
    };
    // The cases share one row, and each starts from the status the previous one left. Choosing the
    // present status writes nothing, so the verifier stays empty in the first case. Going back to
    // 未审核 records the user too and does not empty the name.
    const Case cases[] = {
        {"the status it has", "未审核", "未审核", ""},
        {"verified", "已审核", "已审核", "测试员"},
        {"verified again", "已审核", "已审核", "测试员"},
        {"back to unverified", "未审核", "未审核", "测试员"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        answers.onDialog(chooseStatus(QString::fromUtf8(c.chosen)));
        Click(history->button_check);
        // Choosing the same status again is passed over without a message, just as a real change
        // is.
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
        EXPECT_EQ(month("STATUS", "2024年01月"), QString::fromUtf8(c.stored));
        EXPECT_EQ(month("VERIFY_NAME", "2024年01月"), QString::fromUtf8(c.verifier));
    }
    EXPECT_EQ(month("EDIT_NAME", "2024年01月"), "") << "a status is no edit";
}

// Another workstation verifies the month after this window loaded it.
TEST_F(TotalMeters, AMonthVerifiedElsewhereRefusesEveryChangeHere)
{
    addMeter("001", "水费", {});
    struct Case {
        const char* name;
        std::function<void(TotalMeters&)> act;
        const char* message;
    };
    // Each act receives the fixture and performs one kind of change after the other side has
    // verified. The window still holds 未审核 at that point, so a refusal shows that the stored
    // status was read again.
    const Case cases[] = {
        {"a save",
         [](TotalMeters& f) {
             f.press(f.history, Qt::Key_F6);
             f.retype(f.history->ZQDBEdit4, "改过");
             // The edit is already open when the other side verifies, so the check has to happen
             // at saving and not only when the edit begins.
             f.verifyElsewhere();
             f.press(f.history, Qt::Key_F8);
             EXPECT_TRUE(f.history->Query.Editing()) << "the edit stays";
             f.press(f.history, Qt::Key_F9);
         },
         "该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"},
        {"a delete",
         [](TotalMeters& f) {
             f.verifyElsewhere();
             // The confirmation is answered with yes, so what stops the delete is the status and
             // not the user.
             f.answers.answerYes();
             f.press(f.history, Qt::Key_F7);
             EXPECT_EQ(f.history->Query.RecordCount(), 1);
         },
         "该记录的状态已经被其他用户修改成 已审核，不能被删除"},
        {"a verify",
         [](TotalMeters& f) {
             f.verifyElsewhere();
             // The picker is expected to come up with 已审核 chosen, although the window loaded 未审核.
             // Confirming it must not replace the other user's name.
             f.answers.onDialog(f.chooseStatus("已审核", "已审核"));
             Click(f.history->button_check);
         },
         "该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The verification made in one case would spoil the next, so each case begins with a
        // single fresh, unverified month and a newly opened window.
        t.db().Exec("DELETE FROM ZQ_MONTH_TOTAL_METER_TABLE");
        addMonth("2024年01月");
        openHistory();
        answers.clear();
        c.act(*this);
        QStringList texts = answers.texts();
        // The delete asks for confirmation first. Taking that question out leaves just the
        // refusal, so one comparison fits the three cases.
        texts.removeAll("请确认是否删除 ?");
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count("ZQ_MONTH_TOTAL_METER_TABLE"), 1);
        EXPECT_EQ(month("STATUS", "2024年01月"), "已审核");
        // The note shows that the typed text 改过 did not get through, and the verifier below shows
        // that the other user's entry was not overwritten.
        EXPECT_EQ(month("NOTE", "2024年01月"), "原记录");
        EXPECT_EQ(month("VERIFY_NAME", "2024年01月"), "另一用户");
        // The window goes before the query it uses is closed. Its pointer becomes null, and the
        // next case opens both again.
        delete history.data();
        meters.Close();
    }
}

TEST_F(TotalMeters, ThePeriodComesFromThePeriodDialogOnceItIsThere)
{
    addMeter("001", "水费", {});
    zqtest::ScopedWindows windows;
    // Registers a small dialog under the name the history looks for. The first function builds it,
    // with object names by which its label and box are found; the second copies the box's text
    // into the result once the dialog is done.
    windows.modal("SelectMonthForm",
                  TModalWindow{[](const TWindowContext& c) {
                                   auto* d = new QDialog(c.Owner);
                                   auto* label = new QLabel(d);
                                   label->setObjectName("Label1");
                                   auto* box = new QComboBox(d);
                                   box->setObjectName("ZQComboBox1");
                                   box->setEditable(true);
                                   return d;
                               },
                               [](QDialog& d, TWindowResult& r) { r.Text = d.findChild<QComboBox*>("ZQComboBox1")->currentText(); }});
    openHistory();
    press(history, Qt::Key_F5);
    struct Case {
        const char* name;
        std::function<void(QDialog&)> answer;
        const char* period;
        QWidget* focus;
    };
    // The table stands after openHistory because it stores pointers to that window's inputs.
    // Cancelling leaves the period empty and the focus in place; a chosen text is taken as it is,
    // even one that names a quarter, and the focus moves on.
    const Case cases[] = {
        {"cancelled", [](QDialog& d) { d.reject(); }, "", history->ZQDBComboEdit1},
        {"chosen",
         [](QDialog& d) {
             EXPECT_EQ(d.windowTitle(), "费用年月输入窗口");
             EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(), "费用年月");
             d.findChild<QComboBox*>("ZQComboBox1")->setEditText("2024一季度");
             d.accept();
         },
         "2024一季度", history->ZQDBComboEdit2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history->ZQDBComboEdit1->setFocus();
        answers.onDialog(c.answer);
        press(history, Qt::Key_Return);
        // No answer left over proves that the dialog really opened; otherwise the checks inside
        // the answer would not have run.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(history->ZQDBComboEdit1->text(), QString::fromUtf8(c.period));
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
    press(history, Qt::Key_F9);

    // Outside editing it only moves on.
    history->ZQDBComboEdit1->setFocus();
    press(history, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), history->ZQDBComboEdit2);
    // The two openings are the two cases, so Enter outside editing opened none.
    EXPECT_EQ(windows.opened("SelectMonthForm"), 2);
}

// Two months of 60 each make the usage total of 120 that the footer must carry.
TEST_F(TotalMeters, TheHistoryPrintsAndExportsItsUsageSum)
{
    addMeter("001", "水费", {});
    addMonth("2024年01月");
    addMonth("2024年02月");
    openHistory();
    // Capturing by reference is fine here, since the dialog opens and closes within the key press
    // below.
    answers.onDialog([&](QDialog& d) {
        auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(print.PrintIndex, "SelectEditTotalMeter");
        EXPECT_EQ(print.TemplateTable, "SYS_PRINT_ROOM_TABLE");
        ASSERT_EQ(print.ExcelColumns.size(), 16u);
        EXPECT_EQ(print.ZQExcel.ReportName, "总表历史数据");
        EXPECT_TRUE(print.Button_Excel->isVisible()) << "the export is offered";
        // The usage (column 9) carries its total.
        ASSERT_GE(print.ExcelFooters.size(), 8u);
        EXPECT_EQ(print.ExcelFooters[7].Value, "120");
        // The query's controls are off while the print dialog is up, and the check after the key
        // press makes sure they are switched on again.
        EXPECT_TRUE(history->Query.ControlsDisabled());
    });
    press(history, Qt::Key_F11);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_FALSE(history->Query.ControlsDisabled());
}

} // namespace
