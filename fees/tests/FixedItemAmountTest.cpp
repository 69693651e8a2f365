// The 收费金额 of a fixed item, on the rooms' fixed-item list and in the meter reading window,
// takes the fee name's decimals as a bill line's and a charge due's do, and a save stores
// the amount the clerk typed.
#include "fees/MeterRegister.h"
#include "fees/TEditRoomChargeItemNameForm.h"
#include "fees/TSelectRoomChargeItemEditForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;

// Room R0101 with a plain 水费 at 2, and either window opened on it with the fee name's
// rule of two decimals.
class FixedItemAmount : public FixedItemTest {
protected:
    // Database rows come first and openRooms() last, so that the opened list of rooms holds R0101
    // when openAndEdit() looks for it.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddRoom(t.db(), "R0101", "001", "阳光小区1栋", "0101", "1");
        feetest::AddItem(t.db(), "水费", "", "2");
        openRooms();
    }
    // Also closes a window that a failed ASSERT left open, before the datasets it points to are
    // destroyed as members.
    void TearDown() override { closeWindow(); }

    enum class Window { RoomList, MeterReading };

    // The window on the room's one row, that row being edited (编辑).
    void openAndEdit(Window w)
    {
        const DecimalRule money{2, QStringLiteral("四舍五入")};
        if (w == Window::RoomList) {
            ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {"R0101"}));
            auto* form = CreateForm<TSelectRoomChargeItemEditForm>();
            form->RoomQuery = &rooms;
            form->Money = money;
            form->Rights.Add = true;
            window = form;
            // Both windows share the base TFixedItemInputs, through which the test reaches the
            // amount field without knowing which window is open.
            inputs = form;
            // In this window the edited row belongs to the form's own Query, so row dangles once
            // the form is deleted; for the meter reading it is the fixture's list.
            row = &form->Query;
            save = [form] { Click(form->button_save); };
            show(form);
            press(form, Qt::Key_F6);
        } else {
            // The meter reading window edits a dataset of its opener, so the fixture plays the
            // opener: it prepares and opens list, then passes it as CardQuery.
            list.UpdateObject = &update;
            list.CachedUpdates = true;
            SetUpFixedItemListQuery(list);
            StampQueryFor(list);
            list.OpenWithHooks();
            auto* form = CreateForm<TEditRoomChargeItemNameForm>();
            form->CardQuery = &list;
            form->Money = money;
            form->Rights.Add = true;
            window = form;
            inputs = form;
            row = &list;
            save = [form] { Click(form->button_save); };
            show(form);
            press(form, Qt::Key_F5);
        }
    }
    void closeWindow()
    {
        // The window goes before its dataset is closed. Deleting it sets the QPointer to null, so
        // the second call from TearDown() deletes nothing.
        delete window.data();
        list.Close();
    }

    QPointer<QWidget> window;
    TFixedItemInputs* inputs = nullptr;
    zq::Dataset* row = nullptr;
    std::function<void()> save;
    // Declared before list, which holds its address: members are destroyed in reverse order, so
    // update outlives list.
    zq::UpdateSql update;
    TZQQuery list;
};

TEST_F(FixedItemAmount, TheAmountTakesTheFeeNamesDecimalsAndIsStoredAsTyped)
{
    struct Case {
        const char* name;
        QList<Column> row; // over a row of 10 at 2 (20), read 100 to 110 in November 2026
        const char* entered;
        bool pasted;
        const char* shown;   // after the entry
        bool saveRefused;    // the first save refused, then the last decimal taken off
        const char* stored;
    };
    const QList<Column> noTotal{{"CHARGE_SUM_DATA", zq::Value()}, {"CHARGE_MONTH_NUMBER", zq::Value()}};
    // Refusing the digit differs from rounding: 12.345 rounded half up would be 12.35, but the
    // expected amount is 12.34. The calculated 20 must not come back either, even where the total,
    // times or price behind it are null.
    const Case cases[] = {
        {"a third decimal typed is refused", {}, "12.345", false, "12.34", false, "12.34"},
        {"a third decimal pasted stops the save", {}, "12.345", true, "12.345", true, "12.34"},
        {"typed over an empty total and times", noTotal, "12.34", false, "12.34", false, "12.34"},
        {"typed over an empty total, times and price", noTotal + QList<Column>{{"CHARGE_PRICE", zq::Value()}}, "8.5",
         false, "8.5", false, "8.5"},
    };
    for (Window w : {Window::RoomList, Window::MeterReading}) {
        SCOPED_TRACE(w == Window::RoomList ? "the room's list" : "the meter reading");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
            QList<Column> stored{{"CHARGE_CYCLE", QStringLiteral("1个月")}, {"CHARGE_TYPE_ID", "001"},
                                 {"CHARGE_START_DATE", "2026-11-01"},         {"CHARGE_END_DATE", "2026-11-30"},
                                 {"CHARGE_START_DATA", 100},                  {"CHARGE_END_DATA", 110},
                                 {"CHARGE_MOVE_DATA", 10},                    {"CHARGE_SUM_DATA", 10},
                                 {"CHARGE_MONTH_NUMBER", 1},                  {"CHARGE_PRICE", 2},
                                 {"CHARGE_MONEY", 20}};
            // An override replaces the column of the same name, so a column appears once in the
            // insert: noTotal takes out the total 10 and the times 1, which leaves nine columns,
            // and appends two nulls, eleven as before.
            for (const Column& v : c.row) {
                stored.removeIf([&](const Column& r) { return r.first == v.first; });
                stored << v;
            }
            fixedtest::AddFixed(t.db(), "R0101", "水费", stored);
            openAndEdit(w);
            ASSERT_TRUE(row && row->Editing());
            TZQDBEdit* amount = inputs->ZQDBEdit99;
            answers.clear();
            if (c.pasted) {
                // Pasting puts the whole text in at once and raises no message yet; the extra
                // decimal is reported when the save is tried.
                amount->setFocus();
                QApplication::clipboard()->setText(QString::fromUtf8(c.entered));
                QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
                EXPECT_TRUE(answers.texts().isEmpty()) << "refused when it is left";
            } else {
                // Typing goes key by key, so the 5 of 12.345 is turned down on its own and 12.34
                // stays in the field, with one message.
                retype(amount, QString::fromUtf8(c.entered));
                const QStringList refused = QString::fromUtf8(c.entered) == QString::fromUtf8(c.shown)
                                                ? QStringList()
                                                : QStringList{"收费金额最多只能有2位小数"};
                EXPECT_EQ(answers.texts(), refused);
            }
            EXPECT_EQ(amount->text(), QString::fromUtf8(c.shown));
            answers.clear();
            save();
            if (c.saveRefused) {
                EXPECT_EQ(answers.texts(), QStringList{"收费金额最多只能有2位小数"});
                EXPECT_TRUE(row->Editing()) << "the row stays in edit";
                EXPECT_EQ(QApplication::focusWidget(), amount);
                EXPECT_EQ(fixed("CHARGE_MONEY", "R0101", "水费"), "20") << "nothing written";
                // Moves behind the last digit so that Backspace turns 12.345 into 12.34, which
                // meets the two decimals.
                QTest::keyClick(amount, Qt::Key_End);
                QTest::keyClick(amount, Qt::Key_Backspace);
                // Drops the refusal just checked, as the check after the second save expects no
                // message.
                answers.clear();
                save();
            }
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
            EXPECT_FALSE(row->Editing());
            EXPECT_EQ(fixed("CHARGE_MONEY", "R0101", "水费"), QString::fromUtf8(c.stored));
            closeWindow();
        }
    }
}

} // namespace
