/*
 * Checks the picker for charges due and the window that shows a single charge. SetUp gives one
 * room three charges that differ in status and deadline; picker() hands the form an opened query,
 * and a handler queued in answers plays the user while ExecModal blocks. The caller learns the
 * outcome from three things together: the dialog result, AllRows, and the row the query stands on.
 * An unverified row is refused when taken singly but not when the whole list is taken, which
 * leaves that check to the caller.
 */
#include "charges/TSelectOughtChargeItemForm.h"
#include "charges/TShowClientOughtChargeItemForm.h"

#include "charges/ChargeDue.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "core/Colors.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QLabel>

namespace {

const QString kRoom = QStringLiteral("R00000000001");

class OughtPicker : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddRoom(t.db(), {kRoom, "001", "101", "张三", {}, {}, {}});
        // D1 is given no status and so is unverified by default, which the later checks see as
        // 未审核.
        chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom, .month = "2024年01月"});
        chargetest::AddChargeDue(t.db(), {.id = "D2", .room = kRoom, .month = "2024年02月", .status = "已审核"});
        chargetest::AddChargeDue(t.db(), {.id = "D3", .room = kRoom, .month = "2024年03月", .status = "已审核"});
        // Deadlines are set relative to the working date, not the computer's clock, so due today
        // and due tomorrow hold whenever the tests run.
        const QDate today = QDate::fromString(WorkDate, Qt::ISODate);
        for (const auto& [id, date] : {std::pair{"D1", today}, std::pair{"D2", today}, std::pair{"D3", today.addDays(1)}})
            t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_LIMIT_DATE = :D WHERE CHARGE_OUGHT_ID = :ID",
                        {{"D", date.toString(Qt::ISODate)}, {"ID", id}});
    }
    // The condition is appended with AND, so the base select must already contain a WHERE clause;
    // 1 = 1 keeps its rows and 1 = 0 gives an empty list. Ordered by month, the rows are D1, D2,
    // D3.
    std::unique_ptr<TSelectOughtChargeItemForm> picker(const QString& where = QStringLiteral("1 = 1"))
    {
        std::unique_ptr<TSelectOughtChargeItemForm> p(CreateForm<TSelectOughtChargeItemForm>());
        p->Query_Select.SetSQL(ChargeDueListSelect() + QStringLiteral(" AND ") + where +
                               QStringLiteral(" ORDER BY A.CHARGE_MONTH, A.CHARGE_ITEM_NAME"));
        p->Query_Select.OpenWithHooks();
        return p;
    }
};

TEST_F(OughtPicker, NoWayReturnsASingleUnverifiedRow)
{
    using Act = std::function<void(TSelectOughtChargeItemForm&)>;
    struct Case {
        const char* name;
        Act act;
    };
    const Case cases[] = {
        {"确认[F3]", [this](TSelectOughtChargeItemForm& p) { click(p.Button_OK); }},
        {"F3", [this](TSelectOughtChargeItemForm& p) { press(&p, Qt::Key_F3); }},
        {"Enter", [this](TSelectOughtChargeItemForm& p) { press(&p, Qt::Key_Return); }},
        {"double click", [](TSelectOughtChargeItemForm& p) {
             // The signal is emitted for the row the query stands on, so the charge must have been
             // located before this way is tried.
             emit p.DBGrid->doubleClicked(p.DBGrid->model()->index(p.Query_Select.CurrentRow(), 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One picker serves both rows, so D2 also shows that the form can be run again after a
        // refusal and F12.
        std::unique_ptr<TSelectOughtChargeItemForm> p = picker();
        for (const char* id : {"D1", "D2"}) {
            answers.clear();
            const bool verified = QString(id) == "D2";
            bool open = true;
            answers.onDialog([&](QDialog&) {
                show(p.get());
                ASSERT_TRUE(p->Query_Select.Locate("CHARGE_OUGHT_ID", {QString(id)}));
                c.act(*p);
                open = p->isVisible();
                // After a refusal the dialog is still running; without this key ExecModal would
                // not return.
                if (open) press(p.get(), Qt::Key_F12);
            });
            const int result = ExecModal(*p);
            EXPECT_EQ(result == QDialog::Accepted, verified) << id;
            EXPECT_EQ(open, !verified) << id;
            if (!verified) {
                EXPECT_EQ(answers.texts(), QStringList{"状态是未审核的物业应收费用不可以进行收款操作"});
            } else {
                // With AllRows false the caller takes the row under the cursor, so the cursor must
                // still be on D2 after the dialog has closed.
                EXPECT_FALSE(p->AllRows);
                EXPECT_EQ(p->Query_Select.FieldByName("CHARGE_OUGHT_ID").AsString(), "D2");
            }
        }
    }
}

TEST_F(OughtPicker, AllRowsAreTakenUncheckedAndAnEmptyListGivesNothing)
{
    std::unique_ptr<TSelectOughtChargeItemForm> p = picker();
    answers.onDialog([&](QDialog&) {
        show(p.get());
        click(p->BitBtn1);
    });
    ASSERT_EQ(ExecModal(*p), QDialog::Accepted) << "the list holds an unverified row; the caller keeps the verified";
    EXPECT_TRUE(p->AllRows);
    EXPECT_TRUE(answers.texts().isEmpty());

    // Both ways of taking rows report the empty list and leave the form open, hence two equal
    // messages and F12 to close it.
    std::unique_ptr<TSelectOughtChargeItemForm> none = picker(QStringLiteral("1 = 0"));
    answers.onDialog([&](QDialog&) {
        show(none.get());
        click(none->BitBtn1);
        click(none->Button_OK);
        press(none.get(), Qt::Key_F12);
    });
    EXPECT_NE(ExecModal(*none), QDialog::Accepted);
    EXPECT_EQ(answers.texts(), (QStringList{"没有物业应收费用", "没有物业应收费用"}));
}

TEST_F(OughtPicker, RowsAreColouredByStatusAndDeadline)
{
    std::unique_ptr<TSelectOughtChargeItemForm> p = picker();
    struct Case {
        const char* id;
        QColor colour;
    } cases[] = {
        {"D1", ColorFromBgr(0x00FFD2FF)}, // unverified
        {"D2", ColorFromBgr(0x00CBD3FE)}, // verified, owing, due today
        {"D3", QColor()},                 // due tomorrow: the grid's own colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(p->Query_Select.Locate("CHARGE_OUGHT_ID", {QString(c.id)}));
        EXPECT_EQ(ChargeDueRowColour(p->Query_Select, p->Query_Select.CurrentRow()), c.colour);
    }
    show(p.get());
    shot(p.get(), "picker");
}

TEST_F(OughtPicker, TheViewShowsTheLinesChargeDueWithItsStatus)
{
    zq::Dataset room;
    room.SetSQL("SELECT * FROM ZQ_ROOM_TABLE");
    room.Open();
    for (const auto& [id, colour] : {std::pair{"D1", ColorFromBgr(0x000000FF)}, std::pair{"D2", QColor()}}) {
        SCOPED_TRACE(id);
        zq::Dataset line;
        // This row holds nothing but the charge id, so the status and amount checked below must be
        // looked up by the view itself.
        line.SetSQL(QStringLiteral("SELECT '%1' AS CHARGE_OUGHT_ID").arg(QString::fromLatin1(id)));
        line.Open();
        std::unique_ptr<TShowClientOughtChargeItemForm> view(CreateForm<TShowClientOughtChargeItemForm>());
        // The view is given pointers, so both datasets are declared before it and outlive it.
        view->RoomDataSet = &room;
        view->LineDataSet = &line;
        answers.onDialog([&](QDialog&) {
            show(view.get());
            EXPECT_EQ(view->Label24->text(), "东区101");
            EXPECT_EQ(view->Panel_Status->text(), id == QString("D1") ? "未审核" : "已审核");
            if (colour.isValid()) {
                EXPECT_EQ(view->Panel_Status->palette().color(QPalette::Window), colour);
                shot(view.get(), "view-unverified");
            }
            EXPECT_EQ(view->ZQDBEdit99->text(), "10");
            EXPECT_FALSE(view->button_Pay->isEnabled()) << "the bill lines come with the payments";
            view->reject();
        });
        ExecModal(*view);
    }
}

} // namespace
