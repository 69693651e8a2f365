/*
 * Checks the search conditions that pick rooms by paid or unpaid charge items, from the bare SQL
 * up to the register's own search. The first tests run the condition builders against a small set
 * of rooms, fixed items and bills; the dialog tests then cover input checks, cancelling and
 * conversion errors. The last test drives the register by keyboard and mouse. Windows opened on
 * the way are answered by responses queued beforehand, so each answer has to be registered before
 * the click or key that opens its window.
 */
#include "rooms/ChargeFilters.h"

#include "framework/find/TFindFormDialog.h"
#include "framework/find/TZQFindBaseForm.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "rooms/RoomRegisterQueries.h"
#include "rooms/TSelectClientOweMoneyForm.h"
#include "rooms/tests/RegisterFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;
using roomtest::Column;

// The values are bound, so an item name holding quotes is stored exactly as given.
void fixedItem(zq::Database& db, const QString& room, const QString& item)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME) VALUES (:R, :I)"),
            {{QStringLiteral("R"), room}, {QStringLiteral("I"), item}});
}

// A bill of one line for the item, covering start to end.
void bill(zq::Database& db, const QString& pay, const QString& room, const QString& status, const QString& item,
          const char* start, const char* end)
{
    // The status sits on the master row, the item and its period on the detail row, and the two
    // are tied by PAY_RECORD_ID. The detail number is fixed at 1, so each call needs a pay
    // identifier of its own.
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, STATUS) VALUES (:P, :R, :S)"),
            {{QStringLiteral("P"), pay}, {QStringLiteral("R"), room}, {QStringLiteral("S"), status}});
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                           "CHARGE_START_DATE, CHARGE_END_DATE) VALUES (:P, 1, :I, :A, :B)"),
            {{QStringLiteral("P"), pay},
             {QStringLiteral("I"), item},
             {QStringLiteral("A"), QString::fromLatin1(start)},
             {QStringLiteral("B"), QString::fromLatin1(end)}});
}

const QString kFee = QStringLiteral("物业管理费");
// One quote here and two in E5's item make a pair that is easily confused: a condition that does
// not escape the quote breaks, and one that escapes it twice would find the wrong room.
const QString kQuoted = QStringLiteral("O'Neil费");

// R1 paid March's fee; R2's bill for it waits to be collected; R3 paid it but has no fixed
// items; R4 paid an item with a quote, R5 an item spelt with two quotes; R6 holds the fee
// and paid only its water.
void addBills(zq::Database& db)
{
    AddNode(db, QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    // Record identifiers run from E1 to E6 and room numbers from R1 to R6. Fixed items and bills
    // refer to the E values, while the expected lists below hold the R values.
    for (int i = 1; i <= 6; ++i)
        AddRoom(db, {QStringLiteral("E%1").arg(i), "001", QStringLiteral("R%1").arg(i), QStringLiteral("住户%1").arg(i), {}, {}, {}});
    // E3 is left out on purpose, so that its paid bill stands without a fixed item.
    for (const char* room : {"E1", "E2", "E6"}) fixedItem(db, QString::fromLatin1(room), kFee);
    fixedItem(db, QStringLiteral("E4"), kQuoted);
    fixedItem(db, QStringLiteral("E5"), QStringLiteral("O''Neil费"));
    bill(db, "P1", "E1", "已付款", kFee, "2024-03-01", "2024-03-31");
    bill(db, "P2", "E2", "待收款", kFee, "2024-03-01", "2024-03-31");
    bill(db, "P3", "E3", "已付款", kFee, "2024-03-01", "2024-03-31");
    bill(db, "P4", "E4", "已付款", kQuoted, "2024-03-01", "2024-03-31");
    bill(db, "P5", "E5", "已付款", QStringLiteral("O''Neil费"), "2024-03-01", "2024-03-31");
    bill(db, "P6", "E6", "已付款", QStringLiteral("水费"), "2024-03-01", "2024-03-31");
}

// The rooms the register lists for a search holding the condition.
QStringList listed(const QString& condition)
{
    zq::Dataset ds;
    ds.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    // The brackets keep an OR inside the condition from mixing with the rest of the register's
    // statement.
    ds.SetSQL(RoomRegisterStatement(QStringLiteral("(") + condition + QStringLiteral(")"), QString()));
    ds.Open();
    return Column(ds, QStringLiteral("ROOM_ID"));
}

// Runs both conditions for the same item and date, so each case shows how the rooms holding the
// item are split. R1, R2 and R6 hold the fee, and in each fee case every one of them is in exactly
// one of the two lists.
TEST(ChargeFilters, PaidAndUnpaidRoomsOnADate)
{
    zqtest::TestDatabase t;
    addBills(t.db());
    struct Case {
        const char* name;
        QString item;
        QDate date;
        QStringList paid;
        QStringList unpaid;
    };
    // The bills run from 1 to 31 March and both ends count as covered. 2024 is a leap year, so 29
    // February is the day just before the period.
    const Case cases[] = {
        // R2's waiting bill leaves it unpaid; R3 has paid but holds no fixed item.
        {"a day inside the period", kFee, {2024, 3, 15}, {"R1"}, {"R2", "R6"}},
        {"a day after it", kFee, {2024, 4, 15}, {}, {"R1", "R2", "R6"}},
        {"its first day", kFee, {2024, 3, 1}, {"R1"}, {"R2", "R6"}},
        {"its last day", kFee, {2024, 3, 31}, {"R1"}, {"R2", "R6"}},
        {"the day before it", kFee, {2024, 2, 29}, {}, {"R1", "R2", "R6"}},
        {"an item with a quote, exactly", kQuoted, {2024, 3, 15}, {"R4"}, {}},
        {"an item spelt with two quotes", QStringLiteral("O''Neil费"), {2024, 3, 15}, {"R5"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder receives the raw item name, and quoting it is the builder's task. The two
        // quoted cases fail if that goes wrong.
        const QString paid = PaidItemCondition(c.item, c.date);
        EXPECT_TRUE(HasChargeItemFilter(paid)) << "the register joins the fixed items";
        EXPECT_EQ(listed(paid), c.paid);
        const QString unpaid = UnpaidItemCondition(c.item, c.date);
        EXPECT_TRUE(HasChargeItemFilter(unpaid));
        EXPECT_EQ(listed(unpaid), c.unpaid);
    }
    // With another condition of the search, joined by OR: the filter stands on its own.
    EXPECT_EQ(listed(UnpaidItemCondition(kFee, {2024, 3, 15}) + QStringLiteral(" OR A.ROOM_ID = 'R4'")),
              (QStringList{"R2", "R4", "R6"}));
}

// Looks at single fixed items, not rooms: an item is kept when no bill line for the same room and
// item covers the date. The bill's status does not matter here, since waiting and unaudited bills
// cover an item just as paid ones do.
TEST(ChargeFilters, FixedItemsNoBillLineCoversOnTheDate)
{
    zqtest::TestDatabase t;
    zq::Database& db = t.db();
    // E1 with "2水费" and E12 with "水费" join to the same text; only E12's is billed.
    fixedItem(db, QStringLiteral("E1"), QStringLiteral("2水费"));
    // A condition that compared room and item glued together would take E1's item as billed and
    // drop it from the results.
    fixedItem(db, QStringLiteral("E12"), QStringLiteral("水费"));
    bill(db, "P1", "E12", "待收款", QStringLiteral("水费"), "2024-03-01", "2024-03-31");
    // E7's fee is billed for April only; E8's for March by an unpaid bill.
    fixedItem(db, QStringLiteral("E7"), kFee);
    fixedItem(db, QStringLiteral("E8"), kFee);
    bill(db, "P7", "E7", "已付款", kFee, "2024-04-01", "2024-04-30");
    bill(db, "P8", "E8", "未审核", kFee, "2024-03-10", "2024-03-15");
    // The condition refers to the fixed item table by the alias A, so the statement around it has
    // to use that alias. No rooms are inserted, as the query reads the item table without joining
    // them.
    auto kept = [&](const QDate& d) {
        QStringList out;
        for (const auto& r : db.Select(QStringLiteral("SELECT A.ROOM_RECORD_ID, A.CHARGE_ITEM_NAME FROM ZQ_ROOM_CHARGE_ITEM_TABLE A "
                                                      "WHERE ") +
                                       UnpaidFixedItemCondition(d) + QStringLiteral(" ORDER BY A.ROOM_RECORD_ID"))
                                .rows)
            out << r[0].toString() + QLatin1Char('/') + r[1].toString();
        return out;
    };
    // On 15 March E12 is covered by its month and E8 by the last day of its bill, which leaves E1
    // and E7, whose bill starts in April.
    EXPECT_EQ(kept({2024, 3, 15}), (QStringList{"E1/2水费", "E7/物业管理费"}));
    // 30 April is the last day of E7's bill, so E7 drops out, while the March bills of E12 and E8
    // have ended. The order is that of text, which puts E12 before E7.
    EXPECT_EQ(kept({2024, 4, 30}), (QStringList{"E1/2水费", "E12/水费", "E8/物业管理费"}));
}

// The charge-item picker of the fee catalogue, standing in: its window is accepted and
// hands back one item.
class StandInItemPicker : public TRowPicker {
public:
    explicit StandInItemPicker(QString item) : item_(std::move(item)) { dialog_.setWindowTitle(QStringLiteral("收费项目选择")); }
    QDialog& Window() override { return dialog_; }
    // Only the item's name column has an answer. Another column gives an empty string, so code
    // that asks for the wrong one shows up as an empty input.
    QString ChosenText(const QString& column) const override
    {
        return column == QLatin1String("CHARGE_ITEM_NAME") ? item_ : QString();
    }

private:
    QDialog dialog_;
    QString item_;
};

void registerItemPicker(zqtest::ScopedWindows& windows, const QString& item)
{
    windows.picker(QStringLiteral("SelectChargeItemEditForm"), [item](const TWindowContext&) -> std::unique_ptr<TModulePicker> {
        return std::make_unique<StandInItemPicker>(item);
    });
}

// Goes through the dialog in the order a clerk meets its checks: first no item, then an item
// without a date, then both.
TEST(ChargeFilterDialogs, TheItemComesOnlyFromThePickerAndBothInputsAreRequired)
{
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
    TSelectClientOweMoneyForm& form = *CreateForm<TSelectClientOweMoneyForm>();
    // Takes ownership of the form, so it is freed even when an assertion ends the test early. The
    // reference is there for shorter access.
    std::unique_ptr<TSelectClientOweMoneyForm> owner(&form);
    ASSERT_TRUE(formtest::ShowActive(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("住户未收费项目输入窗口"));
    EXPECT_EQ(QApplication::focusWidget(), form.ZQEdit_Item);
    formtest::TypeText(form.ZQEdit_Item, QStringLiteral("水费"));
    EXPECT_TRUE(form.ZQEdit_Item->text().isEmpty()) << "the item cannot be typed";

    // No charge-item picker registered yet: the button does nothing.
    form.ZQEdit_Item->ButtonClick();
    EXPECT_TRUE(answers.dialogs().isEmpty());
    // Both inputs are empty, yet one message is expected: the item is checked first and its
    // failure ends the confirmation.
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须输入要查找的收费项目")});
    EXPECT_TRUE(form.isVisible());

    // The picker: cancelled keeps the text, accepted fills it.
    registerItemPicker(windows, kFee);
    std::unique_ptr<TRowPicker> picker = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), nullptr);
    // The form is given a plain pointer, and the test keeps the picker alive through the
    // unique_ptr.
    form.ChargeItemPicker = picker.get();
    // Queued before the button is clicked, because the picker's window has to be answered while
    // the click is still being handled.
    answers.onDialog([](QDialog& d) { d.reject(); });
    form.ZQEdit_Item->ButtonClick();
    EXPECT_TRUE(form.ZQEdit_Item->text().isEmpty());
    answers.onDialog([](QDialog& d) { d.accept(); });
    form.ZQEdit_Item->ButtonClick();
    EXPECT_EQ(form.ZQEdit_Item->text(), kFee);

    // Drops the message recorded earlier, so the next comparison sees the date message alone.
    answers.clear();
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须输入要查找的费用日期")});
    EXPECT_EQ(QApplication::focusWidget(), form.ZQEdit_Date);
    formtest::TypeText(form.ZQEdit_Date, QStringLiteral("2024-03-15"));
    // Esc confirms, as "确定" is the dialog's cancel button.
    QTest::keyClick(form.ZQEdit_Date, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.DateText(), QStringLiteral("2024-03-15"));
}

// Covers what the builders return and what they do to the two strings: true and no change after a
// cancel, false and new texts after a confirmation, and an exception for a date that cannot be
// read.
TEST(ChargeFilterDialogs, BuildersLeaveTheTextsOfACancelledDialogAndRefuseAWrongDate)
{
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TSelectClientOweMoneyForm> form(CreateForm<TSelectClientOweMoneyForm>());
    // Recognisable starting values, so that an unwanted write by a cancelled dialog would be seen.
    QString caption = QStringLiteral("before"), condition = QStringLiteral("(1 = 1)");
    answers.onDialog([](QDialog& d) { QTest::mouseClick(static_cast<TSelectClientOweMoneyForm&>(d).Button_Close, Qt::LeftButton); });
    EXPECT_TRUE(BuildPaidItemFilter(caption, condition, *form));
    EXPECT_EQ(caption, QStringLiteral("before"));
    EXPECT_EQ(condition, QStringLiteral("(1 = 1)"));

    form->ZQEdit_Item->setText(kFee);
    // Month and day without leading zeros are accepted. The caption repeats the text as typed,
    // while the condition equals the one built for 5 March 2024.
    form->ZQEdit_Date->setText(QStringLiteral("2024-3-5"));
    answers.onDialog([](QDialog& d) { QTest::mouseClick(static_cast<TSelectClientOweMoneyForm&>(d).Button_ok, Qt::LeftButton); });
    EXPECT_FALSE(BuildUnpaidItemFilter(caption, condition, *form));
    EXPECT_EQ(caption, kFee + QStringLiteral(" 费用日期: 2024-3-5"));
    EXPECT_EQ(condition, UnpaidItemCondition(kFee, {2024, 3, 5}));

    // The text is not empty, so the dialog itself accepts it, and the failure comes when the
    // builder converts it to a date.
    form->ZQEdit_Date->setText(QStringLiteral("三月"));
    answers.onDialog([](QDialog& d) { QTest::mouseClick(static_cast<TSelectClientOweMoneyForm&>(d).Button_ok, Qt::LeftButton); });
    EXPECT_THROW(BuildPaidItemFilter(caption, condition, *form), zq::ConvertError);
    // The caption still holds the text of the previous, successful call, so the builder must
    // convert the date before it writes the caption.
    EXPECT_EQ(caption, kFee + QStringLiteral(" 费用日期: 2024-3-5"));

    std::unique_ptr<TSelectChargeOweMoneyForm> dates(CreateForm<TSelectChargeOweMoneyForm>());
    answers.onDialog([](QDialog& d) {
        auto& f = static_cast<TSelectChargeOweMoneyForm&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("未收费项目费用日期输入窗口"));
        // The first confirmation meets an empty date and must leave the dialog open. The second,
        // with a date filled in, ends it, so one queued answer covers both.
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "an empty date is refused";
        f.ZQEdit_Date->setText(QStringLiteral("2024-03-15"));
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_FALSE(BuildUnpaidFixedItemFilter(caption, condition, *dates));
    EXPECT_EQ(caption, QStringLiteral("费用日期: 2024-03-15"));
    // This filter takes a date and no item, so its caption has no item name in front.
    EXPECT_EQ(condition, UnpaidFixedItemCondition({2024, 3, 15}));
    EXPECT_TRUE(answers.texts().contains(QStringLiteral("必须输入要查找的费用日期")));
}

using ChargeFilterSearch = roomtest::RegisterFixture;

// The register's search with the paid filter: the clerk picks "已收费住户", its value
// button asks for the item and the date, and the grid lists the rooms that paid.
TEST_F(ChargeFilterSearch, TheRegisterFindsTheRoomsThatPaidAnItemOnADate)
{
    addBills(t.db());
    registerItemPicker(windows, kFee);
    open();
    // Runs one whole search: choose the field, fill its value through the filter's dialog, then
    // confirm or cancel. The dialogs are nested, so each answer registers the next one just before
    // the click that opens it.
    auto ask = [&](const char* field, const char* date, bool confirm) {
        answers.onDialog([=, this](QDialog& d) {
            auto& find = dynamic_cast<TZQFindForm&>(d);
            // A new search: the conditions of the last one go first.
            while (confirm && find.ListBox1->count() > 0) {
                // Rows are removed from the top until the list is empty. A cancelled search skips
                // this, so that it touches nothing.
                find.ListBox1->setCurrentRow(0);
                QTest::mouseClick(find.ClearButton, Qt::LeftButton);
            }
            find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(QString::fromUtf8(field)));
            // The filter's dialog, then the charge-item picker inside it.
            answers.onDialog([=, this](QDialog& filter) {
                auto& f = dynamic_cast<TSelectClientOweMoneyForm&>(filter);
                // Closes the filter without a value. No picker answer is queued on this path,
                // because the picker is not opened.
                if (!confirm) return QTest::mouseClick(f.Button_Close, Qt::LeftButton);
                answers.onDialog([](QDialog& picker) { picker.accept(); });
                f.ZQEdit_Item->ButtonClick();
                f.ZQEdit_Date->setText(QString::fromLatin1(date));
                QTest::mouseClick(f.Button_ok, Qt::LeftButton);
            });
            // Kept for the cancelled case, where the value must be the same after the filter's
            // dialog as before it.
            const QString before = find.DateEdit->text();
            find.DateEdit->ButtonClick();
            if (confirm) EXPECT_EQ(find.DateEdit->text(), kFee + QStringLiteral(" 费用日期: ") + QString::fromLatin1(date));
            else EXPECT_EQ(find.DateEdit->text(), before) << "a cancelled filter leaves the value";
            // A cancelled filter is followed by closing the search itself, so the grid should keep
            // its rows.
            if (!confirm) return QTest::mouseClick(find.CloseButton, Qt::LeftButton);
            QTest::mouseClick(find.DownButton, Qt::LeftButton);
            QTest::mouseClick(find.SureButton, Qt::LeftButton);
        });
        formtest::Press(form, Qt::Key_F10);
        // An answer left over would mean that an expected dialog never opened, and its checks
        // would have been skipped unnoticed.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    };
    ask("已收费住户", "2024-03-15", true);
    // R3 paid as well but holds no fixed item, so it is not listed.
    EXPECT_EQ(rooms(), QStringList{"R1"});
    ask("未收费住户", "2024-03-15", true);
    EXPECT_EQ(rooms(), (QStringList{"R2", "R6"}));
    ask("已收费住户", "2024-03-15", false);
    // These are the rows of the second search, although the cancelled one chose the paid filter.
    EXPECT_EQ(rooms(), (QStringList{"R2", "R6"})) << "a cancelled search changes nothing";
    // The kept dialog remembers the item and the date.
    ASSERT_TRUE(form->OweMoneyForm);
    // The cancelled round typed nothing, so the values are those of the second search.
    EXPECT_EQ(form->OweMoneyForm->Item(), kFee);
    EXPECT_EQ(form->OweMoneyForm->DateText(), QStringLiteral("2024-03-15"));
}

} // namespace
