/*
 * Drives a room's fixed charge item window as a clerk would, by keys, clicks and typed text, then
 * checks what was stored, shown or handed to the next window. The fixture tests start from a
 * seeded catalogue and three rooms, put fixed items on them and open the window over the shared
 * room list. A modal dialog blocks the call that opens it, so the reaction is queued on the
 * answers object before the key or click that raises it. Messages gather in that same object until
 * it is cleared. The last test needs no window and checks the reminder rule directly on dataset
 * rows.
 */
#include "fees/FixedItems.h"
#include "fees/TSelectChargeItemCalculateExpForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"
#include "fees/TSelectRoomChargeItemEditForm.h"
#include "fees/TShowRoomPayChargeItemForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/Screens.h"
#include "tests/support/StandInWindows.h"

#include <QDate>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;

// The expected numbers in the tests below rest on the items, prices and bands seeded here. The
// window keeps only a pointer to the room list of the base class, so stepping through rooms in the
// window moves that list too, and the list must outlive the window.
class RoomFixedItems : public FixedItemTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the rows added below go into the database it
        // works on.
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddRoom(t.db(), "R01", "001", "阳光小区1栋", "101", "1", "88.5");
        fixedtest::AddRoom(t.db(), "R02", "001", "阳光小区1栋", "102", "2");
        fixedtest::AddRoom(t.db(), "R03", "001", "阳光小区2栋", "201", "3");
        // This item has an empty formula code: its amount is simply the total times the price, and
        // the formula button has nothing to open for it.
        feetest::AddItem(t.db(), "水费", "", "2");
        tieredId = feetest::AddItem(t.db(), "阶梯水费", "106", "1");
        // The two bands meet at 5: the first 5 units cost 1 each and the rest 2 each, as the empty
        // upper bound leaves the second band open. Ten units therefore cost 5 * 1 + 5 * 2 = 15.
        feetest::AddBand(t.db(), tieredId, "0", "5", "1");
        feetest::AddBand(t.db(), tieredId, "5", "", "2");
        feetest::AddItem(t.db(), "排污费", "101203", "1");
        feetest::AddItem(t.db(), "面积费", "107204", "1.5", "001", "0", "3");
        // Opened last, so that the list already holds the three rooms when it is read. Rows
        // changed later in the table show up only after the list is closed and opened again.
        openRooms();
    }
    // A test may already have deleted its window. The QPointer is null by then and deleting null
    // does nothing, so this covers both the normal end and a test that stopped early on a failed
    // assertion. The room list the window points to is still alive at this point.
    void TearDown() override { delete form.data(); }

    // The window of one room, as the room register opens it, with every right.
    void open(const QString& room)
    {
        // A failed ASSERT leaves only this helper and not the calling test, which would then go on
        // with a null or earlier form.
        ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {room}));
        form = CreateForm<TSelectRoomChargeItemEditForm>();
        // The room list and the rights are assigned before show(), so the window comes up with its
        // room and its buttons already decided.
        form->RoomQuery = &rooms;
        form->Rights.Add = form->Rights.Print = form->Rights.Verify = true;
        show(form);
    }
    // Makes the item's row the current one. Edit, delete, the formula button and the payments
    // button act on the current row, so tests with several items call this first.
    bool locate(const QString& item) { return form->Query.Locate("CHARGE_ITEM_NAME", {item}); }

    // Record id of the tiered item, kept because the bands window is later checked to have been
    // opened for exactly this item.
    QString tieredId;
    // Not an owner: the tests delete the window by hand, and the pointer then turns null by
    // itself.
    QPointer<TSelectRoomChargeItemEditForm> form;
};

TEST_F(RoomFixedItems, TheAmountsFollowWhatIsTypedAndTheSave)
{
    using Input = TZQDBEdit* TFixedItemInputs::*;
    // An input is named by a pointer to member because the table is built before any window exists
    // and a new window is made for each case. It is resolved against the current form when the
    // text is typed.
    struct Typed {
        Input input;
        const char* text;
    };
    // The stored columns are in the row before the window opens, the texts are typed in the order
    // given, and the expected values are read back from the table after the save.
    struct Case {
        const char* name;
        const char* item;
        QList<Column> stored;
        std::vector<Typed> typed;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // With these columns the total is (larger of usage and minimum + wear) * times. Usage 6 gives
    // (10 + 1) * 2 = 22 and, at price 2, the amount 44. Usage 12 gives (12 + 1) * 2 = 26 and 52.
    // Usage 10 sits on the boundary and gives 22 again.
    const QList<Column> minimumTen{{"CHARGE_MIN_NUMBER", 10}, {"CHARGE_WEAR", 1}, {"CHARGE_MONTH_NUMBER", 2},
                                   {"CHARGE_PRICE", 2}};
    // Readings 1500 to 1530.5 give usage 30.5 and amount 61. With times 0 the total is 10 + 1 =
    // 11, not 0, and the amount 22. The coefficient 0.04567 on usage 12 gives 0.54804, kept as
    // wear 0.548, so the total is 12.548 and the amount 12.5. The tiered item with minimum 10
    // costs 5 * 1 + 5 * 2 = 15. In the last case the usage stays 7 although the readings differ by
    // 50, since an unrelated input must not trigger a recalculation.
    const Case cases[] = {
        {"a minimum above the usage counts in its place",
         "水费",
         minimumTen,
         {{&TFixedItemInputs::ZQDBEdit81, "6"}},
         {{"CHARGE_MOVE_DATA", "6"}, {"CHARGE_SUM_DATA", "22"}, {"CHARGE_MONEY", "44"}}},
        {"a usage above the minimum counts itself",
         "水费",
         minimumTen,
         {{&TFixedItemInputs::ZQDBEdit81, "12"}},
         {{"CHARGE_SUM_DATA", "26"}, {"CHARGE_MONEY", "52"}}},
        {"a usage equal to the minimum gives the same",
         "水费",
         minimumTen,
         {{&TFixedItemInputs::ZQDBEdit81, "10"}},
         {{"CHARGE_SUM_DATA", "22"}}},
        {"the readings give the usage",
         "水费",
         {{"CHARGE_START_DATA", 1500}, {"CHARGE_MONTH_NUMBER", 1}, {"CHARGE_PRICE", 2}},
         {{&TFixedItemInputs::ZQDBEdit80, "1530.5"}},
         {{"CHARGE_MOVE_DATA", "30.5"}, {"CHARGE_SUM_DATA", "30.5"}, {"CHARGE_MONEY", "61"}}},
        {"times 0 adds the wear without multiplying and is stored as 1",
         "水费",
         {{"CHARGE_MIN_NUMBER", 10}, {"CHARGE_WEAR", 1}, {"CHARGE_MONTH_NUMBER", 0}, {"CHARGE_PRICE", 2}},
         {{&TFixedItemInputs::ZQDBEdit81, "6"}},
         {{"CHARGE_SUM_DATA", "11"}, {"CHARGE_MONTH_NUMBER", "1"}, {"CHARGE_MONEY", "22"}}},
        {"a price typed over a total of 0 gives 0",
         "水费",
         {{"CHARGE_MOVE_DATA", 0}, {"CHARGE_SUM_DATA", 0}, {"CHARGE_MONTH_NUMBER", 1}, {"CHARGE_PRICE", 2},
          {"CHARGE_MONEY", 5}},
         {{&TFixedItemInputs::ZQDBEdit83, "3"}},
         {{"CHARGE_PRICE", "3"}, {"CHARGE_MONEY", "0"}}},
        {"a typed coefficient reaches the wear at once",
         "排污费",
         {{"CHARGE_MOVE_DATA", 12}, {"CHARGE_MODULUS", 0}, {"CHARGE_MONTH_NUMBER", 1}, {"CHARGE_PRICE", 1}},
         {{&TFixedItemInputs::ZQDBEdit7, "0.04567"}},
         {{"CHARGE_WEAR", "0.548"}, {"CHARGE_SUM_DATA", "12.548"}, {"CHARGE_MONEY", "12.5"}}},
        {"a tiered item below its minimum is priced on the minimum and keeps its usage",
         "阶梯水费",
         {{"CHARGE_MIN_NUMBER", 10}, {"CHARGE_MONTH_NUMBER", 1}, {"CHARGE_PRICE", 1}},
         {{&TFixedItemInputs::ZQDBEdit81, "6"}},
         {{"CHARGE_MOVE_DATA", "6"}, {"CHARGE_SUM_DATA", "10"}, {"CHARGE_MONEY", "15"}}},
        {"the order number leaves the usage alone",
         "水费",
         {{"CHARGE_START_DATA", 100}, {"CHARGE_END_DATA", 150}, {"CHARGE_MOVE_DATA", 7}, {"CHARGE_MONTH_NUMBER", 1}},
         {{&TFixedItemInputs::ZQDBEdit2, "5"}},
         {{"CHARGE_MOVE_DATA", "7"}, {"CHARGE_ITEM_ORDER", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the table with the row of this case alone, which the record count below and the
        // lookups by room and item rely on.
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        fixedtest::AddFixed(t.db(), "R01", c.item,
                            c.stored + QList<Column>{{"CHARGE_CYCLE", QStringLiteral("1个月")}, {"CHARGE_TYPE_ID", "001"}});
        open("R01");
        ASSERT_EQ(form->Query.RecordCount(), 1);
        press(form, Qt::Key_F6);
        ASSERT_TRUE(form->Query.Editing());
        // Each text goes through the real input, so the recalculation runs after every entry just
        // as it does for a clerk, and a later entry works on the result of an earlier one.
        for (const Typed& typed : c.typed) retype(form->*typed.input, QString::fromUtf8(typed.text));
        press(form, Qt::Key_F8);
        // A refused save would leave the row in edit state, so the collected messages are printed
        // as the likely reason.
        EXPECT_FALSE(form->Query.Editing()) << answers.texts().join(' ').toStdString();
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(fixed(column, "R01", c.item), QString::fromUtf8(value)) << column;
        // The next case opens a window of its own. Without this the old one would be lost, as the
        // QPointer does not delete what it pointed to.
        delete form.data();
    }
    // The messages are not cleared between the cases, so this single check covers all of them.
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
}

TEST_F(RoomFixedItems, APickedItemBringsItsCatalogueValuesAndFormula)
{
    // The row lies in another room on purpose: the new row in R01 must get order number 8, which
    // shows that the highest number is sought across rooms and not just in the room being edited.
    fixedtest::AddFixed(t.db(), "R02", "水费", {{"CHARGE_ITEM_ORDER", 7}});
    open("R01");
    EXPECT_EQ(form->windowTitle(), "物业固定收费项目录入编辑窗口");
    EXPECT_EQ(form->Label_Title->text(), "阳光小区1栋101 住户101");
    press(form, Qt::Key_F5);
    ASSERT_EQ(form->Query.State(), zq::DatasetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQDBComboEdit13);
    // While a row is being typed the cycle is chosen from the combo box, and the plain edit is
    // hidden. After the save the edit is visible again, as checked at the end.
    EXPECT_TRUE(form->ZQDBComboBox1->isVisible());
    EXPECT_FALSE(form->ZQDBEdit3->isVisible());

    // Enter in the empty item input picks; the focus then waits on the start date.
    answers.onDialog(fixedtest::PickItem("面积费"));
    press(form, Qt::Key_Return);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQDBComboEdit6);
    struct Expect {
        TZQDBEdit* input;
        const char* text;
    };
    // Formula 107: the room's building area; 204: the coefficient as wear; times still 0.
    const Expect shown[] = {{form->ZQDBEdit83, "1.5"}, {form->ZQDBEdit7, "3"},       {form->ZQDBEdit81, "88.5"},
                            {form->ZQDBEdit82, "3"},   {form->ZQDBEdit101, "91.5"},  {form->ZQDBEdit99, "137.3"},
                            {form->ZQDBEdit1, "说明"}};
    // The area 88.5 plus the wear 3 gives 91.5, since times 0 does not multiply. At price 1.5 that
    // is 137.25, shown as 137.3 because the amount is rounded to one decimal here.
    for (const Expect& e : shown) EXPECT_EQ(e.input->text(), QString::fromUtf8(e.text)) << e.input->objectName().toStdString();
    EXPECT_EQ(form->ZQDBComboEdit9->text(), "水电类");
    EXPECT_EQ(form->ZQDBComboEdit13->text(), "面积费");
    // The cycle is one of the list's: a text typed into it is no cycle and joins no list.
    form->ZQDBComboBox1->setFocus();
    // The typed letter must change neither the selected cycle nor the entries of the list, so both
    // are checked.
    QTest::keyClicks(form->ZQDBComboBox1, QStringLiteral("x"));
    EXPECT_EQ(form->ZQDBComboBox1->currentText(), "1个月");
    EXPECT_EQ(form->ZQDBComboBox1->findText(QStringLiteral("x")), -1);

    press(form, Qt::Key_F8);
    ASSERT_FALSE(form->Query.Editing()) << answers.texts().join(' ').toStdString();
    EXPECT_EQ(fixed("CHARGE_TYPE_ID", "R01", "面积费"), "001");
    EXPECT_EQ(fixed("CHARGE_CYCLE", "R01", "面积费"), "1个月");
    // The times were 0 while typing and are stored as 1. The amount stays 137.3, because
    // multiplying by 1 gives the same total as leaving the multiplication out.
    EXPECT_EQ(fixed("CHARGE_MONTH_NUMBER", "R01", "面积费"), "1");
    EXPECT_EQ(fixed("CHARGE_MONEY", "R01", "面积费"), "137.3");
    EXPECT_EQ(fixed("CHARGE_ITEM_ORDER", "R01", "面积费"), "8") << "one more than the highest of any room";
    EXPECT_EQ(fixed("CREATE_NAME", "R01", "面积费"), "测试员");
    EXPECT_EQ(fixed("CREATE_DATE", "R01", "面积费"), WorkDate);
    EXPECT_TRUE(form->ZQDBEdit3->isVisible());
}

// Another workstation verifies a charge due of the item while the list is open, which moves
// the item's paid-up period and reminder date; the clerk's price change keeps them. A price
// stored meanwhile refuses the clerk's, with nothing written.
TEST_F(RoomFixedItems, APriceChangeKeepsThePeriodAVerifyMovedMeanwhile)
{
    // The meanwhile statement runs on the second connection between the start of the edit and the
    // save. The remaining fields are what the table must hold afterwards, whichever side won.
    struct Case {
        const char* name;
        const char* meanwhile;
        bool refused;
        const char* price;
        const char* priorStart;
        const char* priorEnd;
        const char* reminder;
    } cases[] = {
        {"the period moved by a verify elsewhere",
         "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = '2024-02-01', PRIOR_END_DATE = '2024-02-29', "
         "CHARGE_AWAKE_DATE = '2024-03-01' WHERE ROOM_RECORD_ID = 'R01'",
         false, "2.8", "2024-02-01", "2024-02-29", "2024-03-01"},
        {"the price changed elsewhere", "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 3 WHERE ROOM_RECORD_ID = 'R01'",
         true, "3", "2024-01-01", "2024-01-31", "2024-02-01"},
    };
    // A second connection to the same data plays the other workstation, so its change reaches the
    // table without passing through the window's own dataset.
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages are compared exactly for each case, so those of the case before must be
        // gone.
        answers.clear();
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        fixedtest::AddFixed(t.db(), "R01", "水费",
                            {{"CHARGE_CYCLE", QStringLiteral("1个月")}, {"CHARGE_TYPE_ID", "001"}, {"CHARGE_PRICE", 2.5},
                             {"CHARGE_MONTH_NUMBER", 1}, {"PRIOR_START_DATE", "2024-01-01"}, {"PRIOR_END_DATE", "2024-01-31"},
                             {"CHARGE_AWAKE_DATE", "2024-02-01"}});
        open("R01");
        press(form, Qt::Key_F6);
        ASSERT_TRUE(form->Query.Editing());
        retype(form->ZQDBEdit83, QStringLiteral("2.8"));
        // The timing matters here: the window has already read the row with price 2.5 and the old
        // period, so the save works from outdated values.
        other.Exec(QString::fromUtf8(c.meanwhile));
        press(form, Qt::Key_F8);
        // After a refusal the row stays in edit state and the clerk's typing is not lost. After an
        // accepted save the list is back to browsing.
        EXPECT_EQ(form->Query.Editing(), c.refused);
        EXPECT_EQ(answers.texts(), c.refused ? QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")}
                                             : QStringList{});
        // In the first case the typed 2.8 is stored beside the period moved to February, so the
        // save must not write back the January dates it had read. In the second the price 3 set
        // elsewhere remains.
        EXPECT_EQ(fixed("CHARGE_PRICE", "R01", "水费"), QString::fromUtf8(c.price));
        EXPECT_EQ(fixed("PRIOR_START_DATE", "R01", "水费"), QString::fromUtf8(c.priorStart));
        EXPECT_EQ(fixed("PRIOR_END_DATE", "R01", "水费"), QString::fromUtf8(c.priorEnd));
        EXPECT_EQ(fixed("CHARGE_AWAKE_DATE", "R01", "水费"), QString::fromUtf8(c.reminder));
        // A refused row is still being edited, and F9 drops it before the window is deleted.
        if (form->Query.Editing()) press(form, Qt::Key_F9);
        delete form.data();
    }
}

TEST_F(RoomFixedItems, RefusalsKeepTheRowBeingTyped)
{
    fixedtest::AddFixed(t.db(), "R01", "水费", {{"CHARGE_CYCLE", QStringLiteral("1个月")}, {"CHARGE_TYPE_ID", "001"}});
    open("R01");

    // The fill step enters whatever leads to the refusal. A null focus means that the place of the
    // focus is not checked for that case.
    struct Case {
        const char* name;
        std::function<void()> fill;
        const char* message;
        QWidget* focus;
    };
    // Built only after open(), because the focus entries read the inputs of the window that is
    // already there.
    const Case cases[] = {
        {"the room's own item again", [&] {
             // The pick is queued first, since ButtonClick() opens the picker and does not return
             // until it is closed.
             answers.onDialog(fixedtest::PickItem("水费"));
             form->ZQDBComboEdit13->ButtonClick();
         },
         "收费项目重复,该物业已有该收费项目记录", form->ZQDBComboEdit13},
        {"no item", [] {}, "收费项目必须有一个值", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        press(form, Qt::Key_F5);
        c.fill();
        press(form, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        // Insert state after the refused save shows that the new row is still there to be
        // corrected.
        EXPECT_EQ(form->Query.State(), zq::DatasetState::Insert);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus);
        }
        // Cancels the refused row, so the next case can start a new one. The count after the loop
        // confirms that neither attempt reached the table.
        press(form, Qt::Key_F9);
    }
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), 1);

    // Editing the row without touching its item is no duplicate.
    answers.clear();
    // The duplicate check must leave out the row being edited, or no existing row could be saved
    // again. The edit therefore changes just the note and leaves the item as it is.
    ASSERT_TRUE(locate("水费"));
    press(form, Qt::Key_F6);
    type(form->ZQDBEdit18, "月底抄表");
    press(form, Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
    EXPECT_EQ(fixed("NOTE", "R01", "水费"), "月底抄表");
    EXPECT_EQ(fixed("EDIT_NAME", "R01", "水费"), "测试员");

    // Deleting asks first and takes only that row.
    fixedtest::AddFixed(t.db(), "R02", "水费");
    answers.clear();
    // The confirmation comes up during the key press below, so the yes has to be waiting already.
    answers.answerYes();
    press(form, Qt::Key_F7);
    EXPECT_EQ(answers.texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE", "ROOM_RECORD_ID = 'R01'"), 0);
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE", "ROOM_RECORD_ID = 'R02'"), 1);
}

TEST_F(RoomFixedItems, TheRoomButtonsStepThroughTheOpenersRooms)
{
    fixedtest::AddFixed(t.db(), "R01", "水费");
    fixedtest::AddFixed(t.db(), "R02", "水费");
    fixedtest::AddFixed(t.db(), "R02", "排污费");
    open("R01");
    // The number of items tells the rooms apart: R01 has 1, R02 has 2 and R03 has none. A null
    // message means the step must be silent.
    struct Step {
        QPushButton* TSelectRoomChargeItemEditForm::*button;
        const char* room;
        int items;
        const char* message;
    };
    // The steps build on one another and cannot be reordered: each starts in the room where the
    // one before ended. At either end the room stays as it is and a message appears.
    const Step steps[] = {
        {&TSelectRoomChargeItemEditForm::button1_prior, "R01", 1, "已到第一个纪录"},
        {&TSelectRoomChargeItemEditForm::button1_next, "R02", 2, nullptr},
        {&TSelectRoomChargeItemEditForm::button1_last, "R03", 0, nullptr},
        {&TSelectRoomChargeItemEditForm::button1_next, "R03", 0, "已到最后一个纪录"},
        {&TSelectRoomChargeItemEditForm::button1_first, "R01", 1, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.room);
        answers.clear();
        Click(form->*s.button);
        // The window has no room position of its own. It moves the list it was given, and its
        // items and title must follow.
        EXPECT_EQ(rooms.FieldByName("ROOM_RECORD_ID").AsString(), s.room) << "the opener's list moves";
        EXPECT_EQ(form->Query.RecordCount(), s.items);
        EXPECT_TRUE(form->Label_Title->text().contains(rooms.FieldByName("ROOM_ID").AsString()));
        EXPECT_EQ(answers.texts(), s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList());
    }
    // While a row is typed the room stays.
    press(form, Qt::Key_F6);
    // Changing the room would pull the list from under the row being typed, so stepping is
    // disabled until the row is saved or cancelled.
    EXPECT_FALSE(form->button1_next->isEnabled());
    press(form, Qt::Key_F9);

    // An empty room list: nothing to step through and nothing to add to.
    delete form.data();
    t.db().Exec("DELETE FROM ZQ_ROOM_TABLE");
    // The list still holds the deleted rooms until it is read again.
    rooms.Close();
    rooms.Open();
    // The window is built by hand here, as open() first looks for a room and would fail on an
    // empty list.
    form = CreateForm<TSelectRoomChargeItemEditForm>();
    form->RoomQuery = &rooms;
    show(form);
    answers.clear();
    for (QPushButton* b : {form->button1_first, form->button1_next, form->button1_last}) Click(b);
    press(form, Qt::Key_F5);
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_FALSE(form->Query.Editing());
}

TEST_F(RoomFixedItems, TheRoomRegisterOpensItThroughTheRegistry)
{
    fixedtest::AddFixed(t.db(), "R02", "水费", {{"CHARGE_MONEY", 12.5}});
    ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {"R02"}));
    // The context carries all that the register passes to the window: the room list, the rights,
    // the rounding and the pickers. The window is created by its registered name and not by its
    // type.
    TWindowContext c;
    c.DataSet = c.RoomDataSet = &rooms;
    c.Rights.Print = true; // no add right
    c.Decimals = {2, QStringLiteral("四舍五入")};
    // The context gets a bare pointer and the picker stays owned here, so it must live until
    // ShowModalWindow() returns.
    std::unique_ptr<TRowPicker> items = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    c.Pickers.insert("SelectChargeItemEditForm", items.get());
    bool shown = false;
    // Runs while the modal window is open, the one time it can be inspected. The flag records that
    // it ran, since otherwise the checks inside could be skipped unnoticed.
    answers.onDialog([&](QDialog& d) {
        // The cast to a reference throws if the registry opened another kind of window, so a wrong
        // type cannot pass silently.
        auto& w = dynamic_cast<TSelectRoomChargeItemEditForm&>(d);
        shown = true;
        EXPECT_EQ(w.ChargeItemPicker, items.get());
        EXPECT_EQ(w.Money.decimals, 2);
        EXPECT_EQ(w.Query.RecordCount(), 1);
        EXPECT_EQ(w.Query.FieldAt(0).FieldName(), "CHARGE_ITEM_NAME") << "the columns in the list's order";
        EXPECT_EQ(w.Query.FieldAt(1).FieldName(), "CHARGE_TYPE_NAME");
        EXPECT_EQ(w.DBGrid->FooterValue(w.DBGrid->ColumnOfField("CHARGE_MONEY")), "12.5");
        // Only the print right was granted, so adding and editing are disabled while printing
        // stays available.
        EXPECT_FALSE(w.button_add->isEnabled());
        EXPECT_FALSE(w.button_edit->isEnabled());
        EXPECT_TRUE(w.Button_Print->isEnabled());
        EXPECT_FALSE(w.button_find->isVisible());
        EXPECT_FALSE(w.button_Ok->isVisible());
        // The bill lines belong to the payments, which are not there.
        EXPECT_FALSE(w.button_Pay->isEnabled());
    });
    EXPECT_TRUE(IsWindowRegistered("SelectRoomChargeItemEditForm"));
    ShowModalWindow("SelectRoomChargeItemEditForm", c);
    EXPECT_TRUE(shown);
}

TEST_F(RoomFixedItems, TheBillLinesOfTheItemOpenOnceThePaymentsAreThere)
{
    fixedtest::AddFixed(t.db(), "R01", "水费");
    fixedtest::AddFixed(t.db(), "R01", "排污费", {{"CHARGE_ITEM_ORDER", 2}});
    // A plain dialog is registered under the payments window's name before the form opens. With
    // that name registered the button is enabled; in the registry test above, without it, the
    // button is disabled.
    zqtest::ScopedWindows windows;
    windows.modal("SelectClientPayMoneyForm", TModalWindow{[](const TWindowContext& c) { return new QDialog(c.Owner); }, {}});
    open("R01");
    ASSERT_TRUE(form->button_Pay->isEnabled());
    // The list has two items and this one has the higher order number, so the check on the current
    // row below would fail if the first row were passed on.
    ASSERT_TRUE(locate("排污费"));
    // This runs inside the click, while the dialog is open. The disabled button prevents a second
    // one, and the last line of the test checks that it is enabled again.
    answers.onDialog([&](QDialog&) { EXPECT_FALSE(form->button_Pay->isEnabled()) << "disabled while shown"; });
    Click(form->button_Pay);
    ASSERT_EQ(windows.opened("SelectClientPayMoneyForm"), 1);
    const TWindowContext& c = windows.contexts("SelectClientPayMoneyForm").front();
    EXPECT_EQ(c.RoomDataSet, &rooms);
    // The payments window gets the list itself and not a copy of the row, and takes the item from
    // the list's current row.
    EXPECT_EQ(c.DataSet, &form->Query);
    EXPECT_EQ(c.Mode, 0) << "one item, not the whole room";
    EXPECT_EQ(c.DataSet->FieldByName("CHARGE_ITEM_NAME").AsString(), "排污费");
    EXPECT_TRUE(form->button_Pay->isEnabled());
}

TEST_F(RoomFixedItems, TheFormulaShownIsTheCataloguesAndThePrintIsMasterAndDetail)
{
    // The rows are added without any formula, so what the button shows has to come from the
    // catalogue.
    for (const char* item : {"水费", "阶梯水费", "排污费"}) fixedtest::AddFixed(t.db(), "R01", item);
    open("R01");
    // An entry has either a check for the window it opens or a message when it opens none.
    struct Case {
        const char* item;
        std::function<void(QDialog&)> check;
        const char* message;
    };
    const Case cases[] = {
        {"水费", nullptr, "该物业收费项目没有计算公式"},
        {"阶梯水费",
         [&](QDialog& d) {
             auto& bands = dynamic_cast<TSelectChargeItemPriceEditForm&>(d);
             EXPECT_EQ(bands.ItemRecordId, tieredId);
             // The clerk's window was opened with the add right, so this shows that the right is
             // not passed on to the bands.
             EXPECT_FALSE(bands.Rights.Add) << "shown only";
             EXPECT_EQ(bands.Query.RecordCount(), 2);
         },
         nullptr},
        {"排污费", [](QDialog& d) { EXPECT_EQ(dynamic_cast<TSelectChargeItemCalculateExpForm&>(d).FormulaCode, "101203"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        answers.clear();
        // Queued only where a window is expected. A leftover answer would be counted as pending
        // below and reveal that the window did not open.
        if (c.check) answers.onDialog(c.check);
        ASSERT_TRUE(locate(QString::fromUtf8(c.item)));
        Click(form->Button_Exp);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_TRUE(form->Button_Exp->isEnabled());
    }

    // The master fields describe the room and are supplied from outside the window, while the
    // detail fields come from its own list. Two are set here, and the print window must receive
    // two.
    form->RoomPrintFields = MakeRules<TPrintFields>({{"ROOM_ADD", "物业位置", "", true, true}, {"ROOM_ID", "房号", "", true, true}});
    answers.onDialog([&](QDialog& d) {
        auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(print.PrintIndex, "SelectRoomChargeItemEdit");
        EXPECT_EQ(print.NewTemplateKind, 2);
        EXPECT_EQ(print.DataSetStatement1, "M,RoomForm.Query");
        EXPECT_EQ(print.DataSetStatement2, "D,SelectRoomChargeItemEditForm.Query");
        EXPECT_TRUE(print.Button_Excel->isVisible()) << "the export is offered";
        EXPECT_EQ(print.TemplateFolder, DatabaseFolder);
        ASSERT_EQ(print.DetailFields.size(), 20u);
        EXPECT_EQ(print.DetailFields.front().Caption, "收费项目");
        EXPECT_EQ(print.DetailFields.back().Caption, "备注");
        ASSERT_EQ(print.MasterFields.size(), 2u);
        EXPECT_EQ(print.MasterFields[1].Alias, "M");
        EXPECT_EQ(print.ExcelColumns.size(), 20u);
        EXPECT_EQ(print.ZQExcel.ReportName, "物业固定收费项目");
        EXPECT_EQ(print.ExtraVarValue, "阳光小区1栋101 住户101");
        // The list's controls are cut off while the print window is open, so that walking the rows
        // does not move the grid. They must be connected again afterwards, or the grid would stop
        // following the list.
        EXPECT_TRUE(form->Query.ControlsDisabled());
    });
    Click(form->Button_Print);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_FALSE(form->Query.ControlsDisabled());
}

TEST_F(RoomFixedItems, ARowDueForItsReminderIsPaintedUnlessSelected)
{
    // The reminder dates are set relative to the current day, as the painting compares them with
    // it.
    const QDate today = QDate::currentDate();
    fixedtest::AddFixed(t.db(), "R01", "水费", {{"CHARGE_ITEM_ORDER", 1}, {"CHARGE_AWAKE_DATE", today.toString("yyyy-MM-dd")}});
    fixedtest::AddFixed(t.db(), "R01", "电费", {{"CHARGE_ITEM_ORDER", 2}, {"CHARGE_AWAKE_DATE", today.addDays(1).toString("yyyy-MM-dd")}});
    // Long overdue, so only the selection can keep this row from being painted.
    fixedtest::AddFixed(t.db(), "R01", "排污费", {{"CHARGE_ITEM_ORDER", 3}, {"CHARGE_AWAKE_DATE", "2020-01-01"}});
    open("R01");
    // Selects the third row. The events are then processed so that the grid has taken up the
    // selection before the picture is taken.
    form->Query.Last();
    QApplication::processEvents();
    const QImage shown = form->DBGrid->viewport()->grab().toImage();
    // A cell left empty (终止日期) of each row.
    const int column = form->DBGrid->ColumnOfField("CHARGE_END_DATE");
    auto colourAt = [&](int row) {
        const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(row, column));
        // The grabbed image is in device pixels and the cell rectangle in logical ones. On a
        // screen with ratio 2 the point (50, 10) lies at (100, 20) in the image.
        return QColor(shown.pixel(cell.center() * shown.devicePixelRatio()));
    };
    EXPECT_EQ(colourAt(0), QColor(0xFE, 0xD3, 0xCB)) << "due today";
    EXPECT_NE(colourAt(1), QColor(0xFE, 0xD3, 0xCB)) << "due tomorrow";
    EXPECT_NE(colourAt(2), QColor(0xFE, 0xD3, 0xCB)) << "selected: the highlight stays";
}

// In the program's typeface on either screen, the inputs' captions and the list's column
// captions show whole, in the room's list and in the read-only view of one item.
TEST_F(RoomFixedItems, EveryCaptionShowsWhole)
{
    // Stays in scope for the whole test, so both windows are measured in the same typeface.
    const formtest::ProgramTypeface typeface;
    fixedtest::AddFixed(t.db(), "R01", "水费", {{"PRIOR_START_DATE", "2024-01-01"}, {"PRIOR_END_DATE", "2024-01-31"}});
    for (const QRect& screen : {zqtest::kScreen1280x1024, zqtest::kScreen1366x768}) {
        SCOPED_TRACE(screen.width());
        ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {"R01"}));
        form = CreateForm<TSelectRoomChargeItemEditForm>();
        form->RoomQuery = &rooms;
        // Placed before it is shown, so the layout is already that of the given screen when the
        // captions are measured.
        zqtest::PlaceOnScreen(form, screen);
        show(form);
        EXPECT_EQ(formtest::CutCaptions(form), QStringList());

        std::unique_ptr<TShowRoomPayChargeItemForm> view(CreateForm<TShowRoomPayChargeItemForm>());
        view->RoomQuery = &rooms;
        // The view shows the item from the list of the window opened above, so that window has to
        // be open first.
        view->SourceQuery = &form->Query;
        zqtest::PlaceOnScreen(view.get(), screen);
        show(view.get());
        EXPECT_EQ(formtest::CutCaptions(view.get()), QStringList());
        delete form.data();
    }
}

TEST(FixedItemReminders, ARowIsDueOnItsReminderDateAndAfter)
{
    // The case name doubles as the item name in the table, which is how the row of each case is
    // found again.
    struct Case {
        const char* name;
        QString date;
        bool due;
    };
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"yesterday", today.addDays(-1).toString("yyyy-MM-dd"), true},
        {"today", today.toString("yyyy-MM-dd"), true},
        {"tomorrow", today.addDays(1).toString("yyyy-MM-dd"), false},
        {"no reminder", {}, false},
    };
    zqtest::TestDatabase t;
    for (const Case& c : cases)
        fixedtest::AddFixed(t.db(), "R01", QString::fromUtf8(c.name),
                            {{"CHARGE_AWAKE_DATE", c.date.isEmpty() ? zq::Value() : zq::Value(c.date)}});
    zq::Dataset ds;
    ds.SetSQL("SELECT * FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
    ds.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ds.Locate("CHARGE_ITEM_NAME", {QString::fromUtf8(c.name)}));
        // The rule reads the given row of the dataset, so Locate() must have moved to it first.
        EXPECT_EQ(ReminderDue(ds, ds.CurrentRow()), c.due);
    }
}

} // namespace
