/*
 * Drives the window that takes meter readings over the register's list of fixed items with key
 * presses and clicks, and compares what it shows with what the table holds after the save. A test
 * writes rows with addRead, opens the cached list and then the window bound to it, and starts a
 * reading pass with F6 or a plain edit with F5. Typed values change usage, total and amount on the
 * window, and the save button or Enter stores them. The list and the window are shared through the
 * fixture, so the window has to go before the list is closed.
 */
#include "fees/MeterRegister.h"
#include "fees/TEditRoomChargeItemNameForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <optional>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;

// The meter register's list of fixed items, as the reading window gets it.
class MeterReading : public FixedItemTest {
protected:
    // Three rooms of one building with the record ids R101 to R103, and three items that reach
    // their amount in different ways: a plain price, a price by bands, and a formula that adds a
    // wear to the usage.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        for (const char* room : {"101", "102", "103"})
            fixedtest::AddRoom(t.db(), QStringLiteral("R") + room, "001", "阳光小区1栋", room);
        feetest::AddItem(t.db(), "水费", "", "2");
        const QString tiered = feetest::AddItem(t.db(), "阶梯水费", "106", "1");
        // The upper bound of the first band is the lower bound of the second, so 30 units cost 20
        // × 1 + 10 × 3 = 50.
        feetest::AddBand(t.db(), tiered, "0", "20", "1");
        feetest::AddBand(t.db(), tiered, "20", "", "3");
        feetest::AddItem(t.db(), "排污费", "101203", "1");
    }
    // The window holds the address of list, so it is deleted here, while the fixture's members
    // still exist. After a test that deleted it already the QPointer is null and the delete does
    // nothing.
    void TearDown() override { delete form.data(); }

    // The update object, the cached updates and the query's own set-up are all in place before the
    // list opens, as the window edits through this dataset and its save has to reach the table.
    void openList()
    {
        list.UpdateObject = &update;
        list.CachedUpdates = true;
        SetUpFixedItemListQuery(list);
        StampQueryFor(list);
        list.OpenWithHooks();
    }
    // The list is open before the window gets it as CardQuery, and the rights and the decimal rule
    // are set before the window is shown. A test that wants its own rule therefore sets money
    // before it calls this.
    void open()
    {
        openList();
        form = CreateForm<TEditRoomChargeItemNameForm>();
        form->CardQuery = &list;
        form->Rights.Add = true;
        if (money) form->Money = *money;
        show(form);
    }
    // A row of room `room` read on 2024-01-01 … 2024-01-31 up to 1530.
    void addRead(const QString& room, const QString& item = "水费", const QList<Column>& more = {})
    {
        // The usage of 30 fits the readings, 1530 - 1500. Total, amount, minimum and wear are not
        // written unless the caller gives them in more.
        QList<Column> row{{"CHARGE_START_DATE", "2024-01-01"}, {"CHARGE_END_DATE", "2024-01-31"},
                          {"CHARGE_START_DATA", 1500},         {"CHARGE_END_DATA", 1530},
                          {"CHARGE_MOVE_DATA", 30},            {"CHARGE_PRICE", 2},
                          {"CHARGE_MONTH_NUMBER", 1}};
        // A column given by the caller replaces the default one. The old entry is removed first,
        // as the column would otherwise stand twice in the row to be inserted.
        for (const Column& c : more) {
            row.removeIf([&](const Column& r) { return r.first == c.first; });
            row << c;
        }
        fixedtest::AddFixed(t.db(), room, item, row);
    }
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // when a parent is not on the screen.
    bool readingShown() const { return !form->RadioButton1->isHidden(); }

    // Declared before list, which keeps a pointer to it: members are destroyed in reverse order,
    // so the list goes first.
    zq::UpdateSql update;
    TZQQuery list;
    QPointer<TEditRoomChargeItemNameForm> form;
    std::optional<DecimalRule> money; // the register's rule when set, else the window's own
};

// A case runs one row through F6, an optional end reading and the save button. F6 makes the old
// end the new start: the end date 2024-01-31 becomes the start date 2024-02-01, the end reading
// 1530 becomes the start reading, and the usage falls to 0.
TEST_F(MeterReading, AReadingOpensTheNextPeriodAndTheSaveKeepsTheUsageRead)
{
    struct Case {
        const char* name;
        const char* item;
        QList<Column> row; // over the read period of addRead
        // Null when nothing is typed: the row is then saved as F6 left it, with an empty end date
        // and an amount of 0.
        const char* typedEnd;
        // After 抄表: start date, start reading, end date, usage, where the focus is.
        const char* start;
        const char* startData;
        const char* usage;
        bool focusOnEndDate;
        // Stored after the save.
        std::vector<std::pair<const char*, const char*>> stored;
    };
    // Typing 1550 gives a usage of 1550 - 1530 = 20, which stays in CHARGE_MOVE_DATA whatever the
    // minimum is. With a minimum of 10 the charge is 20 × 2 = 40. With a minimum of 30 and a wear
    // of 1 the total is 31 and the amount 62. The formula with the modulus takes its wear from the
    // minimum, 30 × 0.1 = 3, for a total of 33. The tiered item prices 30 units by its bands,
    // which makes 50.
    const Case cases[] = {
        {"a period that ended rolls forward", "水费", {}, nullptr, "2024-02-01", "1530", "0", true,
         {{"CHARGE_START_DATE", "2024-02-01"}, {"CHARGE_START_DATA", "1530"}, {"CHARGE_END_DATE", ""},
          {"CHARGE_MOVE_DATA", "0"}, {"CHARGE_MONEY", "0"}, {"EDIT_NAME", "测试员"}}},
        {"an empty end date leaves the start empty", "水费", {{"CHARGE_END_DATE", zq::Value()}}, nullptr, "", "1530", "0",
         true, {{"CHARGE_START_DATE", ""}, {"CHARGE_START_DATA", "1530"}}},
        {"a reading above the minimum is charged as read", "水费", {{"CHARGE_MIN_NUMBER", 10}}, "1550", "2024-02-01",
         "1530", "0", true, {{"CHARGE_MOVE_DATA", "20"}, {"CHARGE_SUM_DATA", "20"}, {"CHARGE_MONEY", "40"}}},
        {"a reading below the minimum keeps its usage and is charged on the minimum", "水费",
         {{"CHARGE_MIN_NUMBER", 30}, {"CHARGE_WEAR", 1}}, "1550", "2024-02-01", "1530", "0", true,
         {{"CHARGE_MOVE_DATA", "20"}, {"CHARGE_SUM_DATA", "31"}, {"CHARGE_MONEY", "62"}}},
        {"the wear of a reading below the minimum follows the minimum", "排污费",
         {{"CHARGE_MIN_NUMBER", 30}, {"CHARGE_MODULUS", 0.1}, {"CHARGE_PRICE", 1}}, "1550", "2024-02-01", "1530", "0",
         true, {{"CHARGE_MOVE_DATA", "20"}, {"CHARGE_WEAR", "3"}, {"CHARGE_SUM_DATA", "33"}, {"CHARGE_MONEY", "33"}}},
        {"a tiered reading below the minimum is priced on the minimum", "阶梯水费",
         {{"CHARGE_MIN_NUMBER", 30}, {"CHARGE_PRICE", 1}}, "1550", "2024-02-01", "1530", "0", true,
         {{"CHARGE_MOVE_DATA", "20"}, {"CHARGE_SUM_DATA", "30"}, {"CHARGE_MONEY", "50"}}},
        {"times 0 is stored as 1", "水费", {{"CHARGE_MONTH_NUMBER", 0}}, "1540", "2024-02-01", "1530", "0", true,
         {{"CHARGE_MONTH_NUMBER", "1"}, {"CHARGE_SUM_DATA", "10"}, {"CHARGE_MONEY", "20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and use the same room, so the row of the case before has to
        // go, or fixed() could read that one.
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        addRead("R101", c.item, c.row);
        open();
        EXPECT_EQ(form->windowTitle(), "物业固定收费数据抄录修改窗口");
        EXPECT_EQ(form->Label_Title->text(), "阳光小区1栋101 住户101");
        EXPECT_FALSE(readingShown());
        press(form, Qt::Key_F6);
        ASSERT_TRUE(list.Editing());
        EXPECT_TRUE(readingShown());
        EXPECT_TRUE(form->RadioButton1->isChecked());
        EXPECT_EQ(form->ZQDBComboEdit6->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(form->ZQDBEdit79->text(), QString::fromUtf8(c.startData));
        EXPECT_EQ(form->ZQDBComboEdit14->text(), "");
        EXPECT_EQ(form->ZQDBEdit81->text(), QString::fromUtf8(c.usage));
        EXPECT_EQ(QApplication::focusWidget(), c.focusOnEndDate ? static_cast<QWidget*>(form->ZQDBComboEdit14)
                                                                : static_cast<QWidget*>(form->ZQDBEdit80));
        if (c.typedEnd) {
            retype(form->ZQDBEdit80, QString::fromUtf8(c.typedEnd));
            // The window shows the difference of the readings even where the minimum is higher;
            // only the total and the amount take the minimum in.
            EXPECT_EQ(form->ZQDBEdit81->text(), QString::number(QString::fromUtf8(c.typedEnd).toInt() - 1530))
                << "the usage shows as it is read";
        }
        Click(form->button_save);
        EXPECT_FALSE(list.Editing()) << answers.texts().join(' ').toStdString();
        EXPECT_FALSE(readingShown()) << "the button's save ends the pass";
        EXPECT_EQ(list.RecNo(), 1);
        for (const auto& [column, value] : c.stored)
            EXPECT_EQ(fixed(column, "R101", c.item), QString::fromUtf8(value)) << column;
        // The window goes before its list is closed, and both are made ready again by the next
        // open().
        delete form.data();
        list.Close();
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
}

// A pass over three rows in which the end date is typed once. Enter on the end reading saves the
// row, moves to the next one and puts that into edit, with the end date carried over and the focus
// back on the end reading. After the last row a message comes up and no row is in edit any more.
TEST_F(MeterReading, EnterOnTheEndReadingSavesAndReadsTheNextRowWithTheSameEndDate)
{
    for (const char* room : {"R101", "R102", "R103"}) addRead(room);
    open();
    press(form, Qt::Key_F6);
    // Typed on the first row only. The later rows must get it from the window, and the loop at the
    // end finds it stored on all three.
    retype(form->ZQDBComboEdit14, "2024-02-29");
    struct Step {
        const char* room;
        const char* reading;
    };
    // All rows start from 1530, so the usages stored are 20, 70 and 1.
    const Step steps[] = {{"R101", "1550"}, {"R102", "1600"}, {"R103", "1531"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.room);
        ASSERT_TRUE(list.Editing());
        EXPECT_EQ(list.FieldByName("ROOM_RECORD_ID").AsString(), s.room);
        // The first row is left out because its end date was typed by the test and not carried
        // over.
        if (QString::fromLatin1(s.room) != QLatin1String("R101")) {
            EXPECT_EQ(form->ZQDBComboEdit14->text(), "2024-02-29") << "the end date of the row before";
            EXPECT_EQ(QApplication::focusWidget(), form->ZQDBEdit80);
            EXPECT_TRUE(form->Label_Title->text().contains(QString::fromLatin1(s.room).mid(1)));
        }
        retype(form->ZQDBEdit80, QString::fromLatin1(s.reading));
        press(form, Qt::Key_Return);
    }
    EXPECT_EQ(answers.texts(), QStringList{"已到最后一条记录"});
    EXPECT_FALSE(list.Editing());
    EXPECT_TRUE(readingShown()) << "until the next save or cancel";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.room);
        EXPECT_EQ(fixed("CHARGE_START_DATE", s.room, "水费"), "2024-02-01");
        EXPECT_EQ(fixed("CHARGE_END_DATE", s.room, "水费"), "2024-02-29");
        EXPECT_EQ(fixed("CHARGE_END_DATA", s.room, "水费"), QString::fromLatin1(s.reading));
        EXPECT_EQ(fixed("CHARGE_MOVE_DATA", s.room, "水费"),
                  QString::number(QString::fromLatin1(s.reading).toInt() - 1530));
    }
}

// Enter saves and moves on only in the input that the chosen option names: the end reading under
// RadioButton1, the wear under RadioButton2, neither under RadioButton3. In the other cases Enter
// just passes the focus on, and the row stays the current one.
TEST_F(MeterReading, TheOptionsDecideWhatEnterDoes)
{
    for (const char* room : {"R101", "R102"}) addRead(room, "水费", {{"CHARGE_WEAR", 0}});
    open();
    struct Case {
        const char* name;
        // Members of two classes: the options belong to the reading window, the number inputs to
        // TFixedItemInputs. Both are reached through the same form pointer.
        QRadioButton* TEditRoomChargeItemNameForm::*option;
        TZQDBEdit* TFixedItemInputs::*input;
        bool saves;
    };
    const Case cases[] = {
        {"the end reading under its option", &TEditRoomChargeItemNameForm::RadioButton1, &TFixedItemInputs::ZQDBEdit80, true},
        {"the wear under the end reading's option", &TEditRoomChargeItemNameForm::RadioButton1,
         &TFixedItemInputs::ZQDBEdit82, false},
        {"the wear under its option", &TEditRoomChargeItemNameForm::RadioButton2, &TFixedItemInputs::ZQDBEdit82, true},
        {"no saving on Enter", &TEditRoomChargeItemNameForm::RadioButton3, &TFixedItemInputs::ZQDBEdit80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that saves leaves the list on R102, so each case goes back to R101 before it
        // starts its pass.
        list.First();
        press(form, Qt::Key_F6);
        (form->*c.option)->setChecked(true);
        retype(form->*c.input, "1");
        press(form, Qt::Key_Return);
        if (c.saves) {
            EXPECT_EQ(list.FieldByName("ROOM_RECORD_ID").AsString(), "R102") << "on to the next row";
            EXPECT_TRUE(list.Editing());
        } else {
            EXPECT_EQ(list.FieldByName("ROOM_RECORD_ID").AsString(), "R101");
            EXPECT_NE(QApplication::focusWidget(), form->*c.input) << "Enter moved on";
        }
        // After a save it is R102 that is in edit here, otherwise still R101. The cancel drops
        // that edit and hides the options.
        press(form, Qt::Key_F9);
        EXPECT_FALSE(readingShown()) << "a cancel ends the pass";
        // The option is put back so that the next case does not start from the one chosen here.
        form->RadioButton1->setChecked(true);
    }

    // 编辑 edits the row as it is.
    list.First();
    // Unlike F6, F5 moves no date or reading: the start date shown is still the one stored, and
    // the reading options stay hidden.
    press(form, Qt::Key_F5);
    ASSERT_TRUE(list.Editing());
    EXPECT_FALSE(readingShown());
    EXPECT_EQ(form->ZQDBComboEdit6->text(), fixed("CHARGE_START_DATE", "R101", "水费"));
    press(form, Qt::Key_F9);
}

// All steps type into one edit of the same row, so each builds on the values left by the one
// before; their order matters.
TEST_F(MeterReading, APriceOverANoughtTotalIsTheAmountAndATotalWithoutPriceLeavesIt)
{
    addRead("R101", "水费", {{"CHARGE_PRICE", 0}, {"CHARGE_MONEY", 9}});
    open();
    press(form, Qt::Key_F5);
    struct Case {
        const char* name;
        TZQDBEdit* TFixedItemInputs::*input;
        const char* typed;
        const char* total;
        const char* money;
    };
    // With price 0 the stored amount of 9 stays, for a total of 60 as for 0. The price 12.345 over
    // a total of 0 becomes the amount itself, rounded to 12.3. The price keeps its decimals for
    // the product: 3 × 12.345 = 37.035 gives 37, where 12.3 would have given 36.9. The minimum of
    // 500 replaces the usage of 3, and 500 × 12.345 = 6172.5.
    const Case cases[] = {
        {"a total without a price leaves the amount", &TFixedItemInputs::ZQDBEdit80, "1560", "60", "9"},
        {"the reading back to the start", &TFixedItemInputs::ZQDBEdit80, "1500", "0", "9"},
        {"a price over a total of 0 is the amount, to the fee name's decimals", &TFixedItemInputs::ZQDBEdit83, "12.345",
         "0", "12.3"},
        {"a price with a total multiplies and rounds", &TFixedItemInputs::ZQDBEdit80, "1503", "3", "37"},
        {"a minimum above the usage counts in the total", &TFixedItemInputs::ZQDBEdit4, "500", "500", "6172.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retype(form->*c.input, QString::fromUtf8(c.typed));
        EXPECT_EQ(form->ZQDBEdit101->text(), QString::fromUtf8(c.total));
        EXPECT_EQ(form->ZQDBEdit99->text(), QString::fromUtf8(c.money));
    }
    press(form, Qt::Key_F9);
}

// 合计用量, 分摊耗损 and 收费金额 follow the usage, the minimum and the wear at every change, and
// the save stores what was shown beside the usage as read.
TEST_F(MeterReading, TheTotalFollowsTheMinimumAndTheWearAsTypedAndIsStoredAsShown)
{
    using Input = TZQDBEdit* TFixedItemInputs::*;
    struct Typed {
        Input input;
        const char* text;
    };
    struct Case {
        const char* name;
        const char* item;
        QList<Column> row; // over the read period of addRead: 1500 to 1530, price 2, times 1
        int key;           // F6 抄表 from 1530 on, or F5 编辑 of the row as it is
        std::vector<Typed> typed;
        const char* usage; // shown and stored
        const char* wear;  // null: not looked at
        const char* total;
        const char* money;
    };
    const Input end = &TFixedItemInputs::ZQDBEdit80;
    const Input minimum = &TFixedItemInputs::ZQDBEdit4;
    const Input wear = &TFixedItemInputs::ZQDBEdit82;
    // The total is the larger of usage and minimum plus the wear. A minimum of 35 over a usage of
    // 20 gives 35 and 70, and clearing it brings back 20 and 40. The times multiply the minimum as
    // well, 30 × 2 = 60, while the usage shown stays 20. Under formula 203 the wear is the modulus
    // times the larger of the two: 3 for a minimum of 30, but 2 for a usage of 20 over a minimum
    // of 10.
    const Case cases[] = {
        {"a reading below the stored minimum", "水费", {{"CHARGE_MIN_NUMBER", 35}}, Qt::Key_F6, {{end, "1550"}}, "20",
         nullptr, "35", "70"},
        {"a minimum typed above the reading", "水费", {}, Qt::Key_F6, {{end, "1550"}, {minimum, "35"}}, "20", nullptr, "35",
         "70"},
        {"a minimum typed below the reading", "水费", {{"CHARGE_MIN_NUMBER", 35}}, Qt::Key_F6,
         {{end, "1550"}, {minimum, "10"}}, "20", nullptr, "20", "40"},
        {"the minimum cleared on a row charged on it", "水费",
         {{"CHARGE_END_DATA", 1520}, {"CHARGE_MOVE_DATA", 20}, {"CHARGE_MIN_NUMBER", 35}, {"CHARGE_SUM_DATA", 35},
          {"CHARGE_MONEY", 70}},
         Qt::Key_F5, {{minimum, ""}}, "20", nullptr, "20", "40"},
        {"the wear typed over a usage below the minimum", "水费", {{"CHARGE_MIN_NUMBER", 30}}, Qt::Key_F6,
         {{end, "1550"}, {wear, "1"}}, "20", "1", "31", "62"},
        {"times 2 multiply the minimum", "水费", {{"CHARGE_MIN_NUMBER", 30}, {"CHARGE_MONTH_NUMBER", 2}}, Qt::Key_F6,
         {{end, "1550"}}, "20", nullptr, "60", "120"},
        {"the wear of formula 203 is the minimum's", "排污费",
         {{"CHARGE_MIN_NUMBER", 30}, {"CHARGE_MODULUS", 0.1}, {"CHARGE_PRICE", 1}}, Qt::Key_F6, {{end, "1550"}}, "20",
         "3", "33", "33"},
        {"a minimum typed reaches the wear of formula 203", "排污费", {{"CHARGE_MODULUS", 0.1}, {"CHARGE_PRICE", 1}},
         Qt::Key_F6, {{end, "1550"}, {minimum, "30"}}, "20", "3", "33", "33"},
        {"a usage above the minimum keeps its own wear", "排污费",
         {{"CHARGE_MIN_NUMBER", 10}, {"CHARGE_MODULUS", 0.1}, {"CHARGE_PRICE", 1}}, Qt::Key_F6, {{end, "1550"}}, "20",
         "2", "22", "22"},
    };
    // Set ahead of the loop because open() hands the rule to the window before showing it.
    money = DecimalRule{2, QStringLiteral("四舍五入")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        addRead("R101", c.item, c.row);
        open();
        press(form, c.key);
        ASSERT_TRUE(list.Editing());
        // Typed in the order given, so a minimum entered after the reading has to work back on a
        // total already shown.
        for (const Typed& typed : c.typed) retype(form->*typed.input, QString::fromUtf8(typed.text));
        EXPECT_EQ(form->ZQDBEdit81->text(), QString::fromUtf8(c.usage)) << "the usage as read";
        if (c.wear) {
            EXPECT_EQ(form->ZQDBEdit82->text(), QString::fromUtf8(c.wear));
        }
        EXPECT_EQ(form->ZQDBEdit101->text(), QString::fromUtf8(c.total)) << "合计用量 shown";
        EXPECT_EQ(form->ZQDBEdit99->text(), QString::fromUtf8(c.money)) << "收费金额 shown";
        Click(form->button_save);
        ASSERT_FALSE(list.Editing()) << answers.texts().join(' ').toStdString();
        EXPECT_EQ(fixed("CHARGE_MOVE_DATA", "R101", c.item), QString::fromUtf8(c.usage));
        if (c.wear) {
            EXPECT_EQ(fixed("CHARGE_WEAR", "R101", c.item), QString::fromUtf8(c.wear));
        }
        EXPECT_EQ(fixed("CHARGE_SUM_DATA", "R101", c.item), QString::fromUtf8(c.total)) << "合计用量 stored";
        EXPECT_EQ(fixed("CHARGE_MONEY", "R101", c.item), QString::fromUtf8(c.money)) << "收费金额 stored";
        delete form.data();
        list.Close();
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
}

} // namespace
