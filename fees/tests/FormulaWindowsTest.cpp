/*
 * Checks how formula codes are chosen, stored and displayed, and how the price bands of a charge
 * item are kept. A stored code is the charge code followed by the wear code, or by 0 where no wear
 * formula applies: 102 with 203 is 102203, 101 is 1010. FormulaChoosers works the two choosers and
 * the display; TierTable works the band window, which leads back to them on closing, asking for
 * the wear formula or, without the add right, showing the whole formula. Refusals are followed
 * through to the message, the open edit, the focused box and the rows left in the database.
 */
#include "fees/TDefineSelectFieldForm.h"
#include "fees/FormulaPanels.h"
#include "fees/TSelectChargeItemCalculateExpForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"

#include "core/Colors.h"
#include "core/MessageHooks.h"
#include "fees/tests/FeeWindowFixture.h"
#include "framework/inputs/TZQDBEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// What the user does in the charge chooser and, when it opens, in the wear chooser.
struct ChooserCase {
    const char* name;
    const char* preset;
    int tick;      // 0: leave the chooser's own preset
    int wearTick;  // in the wear chooser; -1: it must not open; 0: leave it without OK
    bool cancel;   // leave the charge chooser with 关闭 after the OK
    const char* stored; // "none" when nothing is stored
};

class FormulaChoosers : public FeeWindowTest {};

TEST_F(FormulaChoosers, TheCodeTheChoosersStore)
{
    // Only 102 leads on to the wear chooser here; 101 and 108 finish at once with a 0 behind the
    // charge code. So 102203 changed to 108 becomes 1080, and the old 203 is gone.
    const ChooserCase cases[] = {
        {"101 stores 1010", "", 101, -1, false, "1010"},
        {"102 with 203 stores 102203", "", 102, 203, false, "102203"},
        {"an item of 1080 keeps 108 when OK is pressed at once", "1080", 0, -1, false, "1080"},
        {"102 keeps its wear preset", "102204", 0, 204, false, "102204"},
        {"108 drops a wear code", "102203", 108, -1, false, "1080"},
        {"the wear chooser left without OK keeps the charge chooser open", "", 102, 0, true, "none"},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        bool stillOpen = false;
        answers.onDialog([&](QDialog& d) {
            auto& chooser = dynamic_cast<TDefineSelectFieldForm&>(d);
            EXPECT_EQ(chooser.windowTitle(), "物业收费计算公式选择窗口");
            if (c.tick) chooser.SetTicked(c.tick, true);
            Click(chooser.Button_ok);
            if (c.cancel) {
                // Read while the handler runs, before the chooser is closed. A wear chooser left
                // without OK has to bring the user back here rather than store 102 without its
                // wear formula.
                stillOpen = chooser.isVisible();
                Click(chooser.Button_Close);
            }
        });
        // Queued second because the wear chooser opens from the OK of the first. Where none is
        // expected no answer is queued, and one that fails to open is caught by the pending count
        // below.
        if (c.wearTick >= 0)
            answers.onDialog([&](QDialog& d) {
                auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                EXPECT_EQ(wear.windowTitle(), "计量仪表耗损计算公式选择窗口");
                if (c.wearTick == 0) return Click(wear.Button_Close);
                if (wear.WearCode != c.wearTick) wear.SetTicked(c.wearTick, true);
                Click(wear.Button_ok);
            });
        const std::optional<QString> stored = ChooseChargeFormula(nullptr, c.preset);
        EXPECT_EQ(stored.value_or("none"), c.stored);
        if (c.cancel) {
            EXPECT_TRUE(stillOpen);
        }
        EXPECT_EQ(answers.pendingAnswers(), 0) << "the wear chooser opened exactly when expected";
    }
}

TEST_F(FormulaChoosers, TickingPanelsAndRefusals)
{
    std::unique_ptr<TDefineSelectFieldForm> charge(CreateForm<TDefineSelectFieldForm>());
    charge->ChargeCode = 107;
    charge->show();
    EXPECT_TRUE(charge->CheckBox(107)->isChecked());
    EXPECT_EQ(charge->Panel(107)->palette().color(QPalette::Window), ColorFromBgr(0x00E7FCD3));
    EXPECT_EQ(charge->Panel(101)->palette().color(QPalette::Window), ColorFromBgr(0x00DDFFFF));
    // Ticking moves ChargeCode as well as the tick and the panel colour, so the three are checked
    // together: 107 gives way to 101.
    charge->SetTicked(101, true);
    EXPECT_EQ(charge->ChargeCode, 101);
    EXPECT_FALSE(charge->CheckBox(107)->isChecked()) << "one box at a time";
    EXPECT_EQ(charge->Panel(101)->palette().color(QPalette::Window), ColorFromBgr(0x00E7FCD3));
    charge->SetTicked(101, false);
    EXPECT_EQ(charge->ChargeCode, 0) << "unticking the ticked box chooses nothing";
    Click(charge->Button_ok);
    EXPECT_EQ(answers.texts(), QStringList{"必须选择一个物业收费计算公式"});
    EXPECT_TRUE(charge->isVisible());
    QTest::mouseClick(charge->Panel(108), Qt::LeftButton);
    EXPECT_EQ(charge->ChargeCode, 108) << "clicking a panel ticks its box";

    std::unique_ptr<TDefineSelectWearFieldForm> wear(CreateForm<TDefineSelectWearFieldForm>());
    wear->show();
    answers.clear();
    Click(wear->Button_ok);
    EXPECT_EQ(answers.texts(), QStringList{"必须选择一个物业耗损计算公式"});
    QTest::mouseClick(wear->Panel(204), Qt::LeftButton);
    EXPECT_EQ(wear->WearCode, 204);
    wear->SetTicked(203, true);
    Click(wear->Button_ok);
    EXPECT_EQ(wear->result(), QDialog::Accepted);
    EXPECT_EQ(wear->WearCode, 203);
}

TEST_F(FormulaChoosers, TheDisplayShowsTheCodesPanelsOnly)
{
    struct Case {
        const char* code;
        QList<int> shown;
    };
    // 106203 splits into 106 and 203, while the 0 after 101 in 1010 names no wear panel. A code of
    // 0, an empty code and the unknown 999 show no panel.
    const Case cases[] = {{"106203", {106, 203}}, {"1010", {101}}, {"102201", {102, 201}},
                          {"0", {}},              {"", {}},        {"999", {}}};
    std::unique_ptr<TSelectChargeItemCalculateExpForm> display(CreateForm<TSelectChargeItemCalculateExpForm>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        display->FormulaCode = c.code;
        show(display.get());
        EXPECT_EQ(display->FormulaPanels->ShownCodes(), c.shown);
        press(display.get(), Qt::Key_F12);
        EXPECT_FALSE(display->isVisible());
    }
}

// Opens the band window on one item charged by 1020 and works it by keys: F5 starts a band, F8
// saves it, F9 gives it up and F12 closes the window.
class TierTable : public FeeWindowTest {
protected:
    // Replaces the window of an earlier case. The item's values are set before show, since the
    // window gets them from its caller and not by typing; a minimum of 0 means that there is none,
    // and editing false takes the add right away.
    void open(const char* minimum, bool editing = true, const char* wear = "")
    {
        table.reset(CreateForm<TSelectChargeItemPriceEditForm>());
        table->ItemRecordId = id;
        table->ItemName = "水费";
        table->MinNumber = minimum;
        table->ItemPrice = "2";
        table->WearCode = wear;
        table->Rights.Add = editing;
        show(table.get());
    }
    // An empty start keeps the one the window proposes; otherwise selectAll makes the typed text
    // replace it. An empty end gives a band without upper limit.
    void addBand(const QString& start, const QString& end, const QString& price)
    {
        press(table.get(), Qt::Key_F5);
        if (!start.isEmpty()) {
            table->ZQDBEdit1->selectAll();
            type(table->ZQDBEdit1, start);
        }
        type(table->ZQDBEdit2, end);
        type(table->ZQDBEdit3, price);
        press(table.get(), Qt::Key_F8);
    }
    // Reads the table and not the grid, so a band still in edit or refused does not appear. Sorted
    // by START_DATA, the list can be compared with a fixed order.
    QStringList starts()
    {
        QStringList out;
        zq::Dataset q;
        q.SetSQL("SELECT START_DATA FROM ZQ_CHARGE_ITEM_PRICE_TABLE ORDER BY START_DATA");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldAt(0).AsString();
        return out;
    }

    // Runs while the fixture is being constructed, ahead of SetUp; t belongs to the base class and
    // so exists by then.
    QString id = feetest::AddItem(t.db(), "水费", "1020", "2");
    std::unique_ptr<TSelectChargeItemPriceEditForm> table;
};

TEST_F(TierTable, ABandMayNotStartBelowTheMinimum)
{
    struct Case {
        const char* name;
        const char* minimum;
        const char* start;
        bool stored;
    };
    const Case cases[] = {
        {"30 below a minimum of 50", "50", "30", false},
        {"50 at the minimum", "50", "50", true},
        {"any start without a minimum", "0", "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CHARGE_ITEM_PRICE_TABLE");
        open(c.minimum);
        answers.clear();
        addBand(c.start, "100", "1.5");
        if (c.stored) {
            EXPECT_TRUE(answers.texts().isEmpty());
            EXPECT_EQ(starts(), QStringList{c.start});
        } else {
            EXPECT_EQ(answers.texts(), QStringList{"最小用量:50\n起始用量:30\n最小用量不能大于起始用量"});
            EXPECT_TRUE(table->Query.Editing());
            EXPECT_EQ(QApplication::focusWidget(), table->ZQDBEdit1);
            EXPECT_TRUE(starts().isEmpty());
            press(table.get(), Qt::Key_F9);
        }
    }
}

TEST_F(TierTable, BandsJoinEndToStartAndAStartIsTakenOnce)
{
    open("0");
    press(table.get(), Qt::Key_F5);
    EXPECT_EQ(table->ZQDBEdit1->text(), "0") << "an empty table proposes a start of no usage";
    press(table.get(), Qt::Key_F9);
    addBand("0", "100", "1.5");
    press(table.get(), Qt::Key_F5);
    EXPECT_EQ(table->ZQDBEdit1->text(), "100") << "the next band starts where the last one ends";
    // Only the price is typed: the start stays at the proposed 100 and the end stays empty, so
    // this band has no upper limit.
    type(table->ZQDBEdit3, "3");
    press(table.get(), Qt::Key_F8);
    EXPECT_EQ(starts(), (QStringList{"0", "100"}));
    EXPECT_EQ(text("SELECT CREATE_NAME FROM ZQ_CHARGE_ITEM_PRICE_TABLE WHERE START_DATA = 100"), "测试员");

    answers.clear();
    addBand("100", "200", "4");
    EXPECT_EQ(answers.texts(), QStringList{"数据重复,重新输入\"用量大于\"数据"});
    EXPECT_EQ(starts(), (QStringList{"0", "100"}));
}

// The proposed start is typed over, not added to; a band must end above its start, or be
// left open with no end.
TEST_F(TierTable, TheProposedStartIsTypedOverAndABandEndsAboveItsStart)
{
    open("0");
    addBand("0", "20", "1.5");
    struct Case {
        const char* name;
        const char* end;
        bool stored;
    };
    // A band takes usage greater than its start and up to its end, so 20 to 20 would hold nothing.
    // The stored case comes last, as it moves the next proposed start from 20 to 40.
    const Case cases[] = {
        {"an end below the start", "10", false},
        {"an end at the start", "20", false},
        {"an end above the start", "40", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        press(table.get(), Qt::Key_F5);
        ASSERT_EQ(QApplication::focusWidget(), table->ZQDBEdit1);
        EXPECT_EQ(table->ZQDBEdit1->selectedText(), "20") << "the start where the last band ends, selected";
        // Typed without selecting first: were the proposal not already selected, the box would not
        // read 20 but both texts together.
        formtest::TypeText(table->ZQDBEdit1, "20");
        EXPECT_EQ(table->ZQDBEdit1->text(), "20");
        type(table->ZQDBEdit2, c.end);
        type(table->ZQDBEdit3, "3");
        press(table.get(), Qt::Key_F8);
        if (c.stored) {
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
            EXPECT_EQ(starts(), (QStringList{"0", "20"}));
        } else {
            EXPECT_EQ(answers.texts(), QStringList{"“小于等于”的用量必须大于“用量大于”的用量"});
            EXPECT_TRUE(table->Query.Editing());
            EXPECT_EQ(QApplication::focusWidget(), table->ZQDBEdit2);
            press(table.get(), Qt::Key_F9);
            EXPECT_EQ(starts(), (QStringList{"0"}));
        }
    }
    answers.clear();
    addBand("40", "", "4");
    EXPECT_TRUE(answers.texts().isEmpty()) << "an open band";
    EXPECT_EQ(starts(), (QStringList{"0", "20", "40"}));
}

// The first band starts at no usage unless the clerk types another start; a band whose
// start is wiped is refused by the start's caption, and nothing is stored.
TEST_F(TierTable, TheFirstBandStartsAtNoughtAndAStartIsNeverLeftEmpty)
{
    open("0");
    press(table.get(), Qt::Key_F5);
    ASSERT_EQ(QApplication::focusWidget(), table->ZQDBEdit1);
    EXPECT_EQ(table->ZQDBEdit1->selectedText(), "0");
    type(table->ZQDBEdit2, "20");
    type(table->ZQDBEdit3, "3.5");
    press(table.get(), Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
    EXPECT_FALSE(table->Query.Editing());
    EXPECT_EQ(starts(), QStringList{"0"});

    // The next proposal is wiped by hand; the price is filled in so that the empty start is the
    // one thing wrong, an empty end being allowed.
    press(table.get(), Qt::Key_F5);
    table->ZQDBEdit1->selectAll();
    QTest::keyClick(table->ZQDBEdit1, Qt::Key_Backspace);
    ASSERT_EQ(table->ZQDBEdit1->text(), "");
    type(table->ZQDBEdit3, "4.5");
    press(table.get(), Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{"用量大于必须有一个值"});
    EXPECT_TRUE(table->Query.Editing());
    EXPECT_EQ(QApplication::focusWidget(), table->ZQDBEdit1);
    EXPECT_EQ(starts(), QStringList{"0"});
    // The refused band is still the same edit: filling in the start is enough, and the price typed
    // before is saved with it.
    type(table->ZQDBEdit1, "20");
    answers.clear();
    press(table.get(), Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
    EXPECT_EQ(starts(), (QStringList{"0", "20"}));
}

TEST_F(TierTable, ClosingAsksTheWearFormulaWhenBandsWereEdited)
{
    struct Case {
        const char* name;
        bool bands;
        int wear; // 0: the wear chooser is left without OK; -1: it must not open
        const char* code;
    };
    // Leaving the chooser without OK empties WearCode and does not bring back the 203 it came
    // with. Without bands the question is not asked and 203 stays.
    const Case cases[] = {
        {"bands and wear 204", true, 204, "204"},
        {"bands and the chooser cancelled", true, 0, ""},
        {"no bands: no question", false, -1, "203"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CHARGE_ITEM_PRICE_TABLE");
        // The band is put straight into the table, so what calls for the question at closing is a
        // stored band, not an edit made in this window.
        if (c.bands) feetest::AddBand(t.db(), id, "0", "100", "1.5");
        open("0", true, "203");
        answers.clear();
        if (c.wear >= 0)
            answers.onDialog([&](QDialog& d) {
                auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                EXPECT_EQ(wear.WearCode, 203) << "preset with the item's wear code";
                if (c.wear == 0) return Click(wear.Button_Close);
                wear.SetTicked(c.wear, true);
                Click(wear.Button_ok);
            });
        press(table.get(), Qt::Key_F12);
        EXPECT_FALSE(table->isVisible());
        EXPECT_EQ(table->WearCode, c.code);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(TierTable, ShownOnlyItOffersNoEditingAndShowsTheWholeFormula)
{
    // The window is handed 203 alone, so the 106 expected at the end has to come from the item's
    // stored code.
    t.db().Exec("UPDATE ZQ_CHARGE_ITEM_TABLE SET CALCULATE_EXP = 106203");
    feetest::AddBand(t.db(), id, "0", "100", "1.5");
    open("0", false, "203");
    EXPECT_FALSE(table->button_add->isEnabled());
    EXPECT_FALSE(table->button_edit->isEnabled());
    QList<int> shown;
    // Without the add right F12 leads to the formula display in place of the wear chooser. The
    // codes are copied out in the handler, while the form is sure to exist.
    answers.onDialog([&](QDialog& d) {
        shown = dynamic_cast<TSelectChargeItemCalculateExpForm&>(d).FormulaPanels->ShownCodes();
        d.reject();
    });
    press(table.get(), Qt::Key_F12);
    EXPECT_EQ(shown, (QList<int>{106, 203}));
}

} // namespace
