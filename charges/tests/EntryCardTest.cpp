#include "charges/TClientOughtMoneyForm.h"
#include "charges/TEditChargeBatchForm.h"
#include "charges/TEditClientOughtMoneyForm.h"

#include "charges/ChargeWindowSupport.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "core/Colors.h"
#include "core/MoneyText.h"
#include "core/SaveTexts.h"
#include "fees/ChargeCalculation.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QTreeWidgetItem>

namespace {

const QString kRoom1 = QStringLiteral("R00000000001");

// The register over one estate with a charge due of room 101, from which the single-entry
// card and the batch window open.
class EntryCard : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddRoom(t.db(), {kRoom1, "001", "101", "张三", {}, {}, {}});
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        windows.picker("SelectChargeItemEditForm", [](const TWindowContext&) {
            return std::unique_ptr<TModulePicker>(new StandInRowPicker({{"CHARGE_ITEM_NAME", "水费"},
                                                                        {"CHARGE_TYPE_ID", "001"},
                                                                        {"CHARGE_TYPE_NAME", "水电类"},
                                                                        {"CHARGE_PRICE", "2"}}));
        });
    }
    void TearDown() override { delete form.data(); }
    void open()
    {
        answers.onDialog(roomtest::FindAllData());
        answers.onDialog(reject());
        form = static_cast<TClientOughtMoneyForm*>(CreateModuleWindow("ClientOughtMoneyForm", {}));
        show(form);
        QTreeWidgetItem* root = form->ZQTreeView->topLevelItem(0);
        root->setExpanded(true);
        form->ZQTreeView->setCurrentItem(root->child(0));
    }
    // The card as "增加F5" or "编辑F6" opens it; `work` drives it.
    void onCard(int key, const std::function<void(TEditClientOughtMoneyForm&)>& work)
    {
        bool ran = false;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditClientOughtMoneyForm&>(d);
            show(&card);
            work(card);
            ran = true;
            if (card.CardQuery->Editing()) click(card.button_cancel);
            press(&card, Qt::Key_F12);
        });
        press(form, key);
        EXPECT_TRUE(ran);
    }

    QPointer<TClientOughtMoneyForm> form;
};

TEST_F(EntryCard, ANewRowTakesTheCurrentRowsRoomAndPeriodAndTheStatusPanelFollowsTheVerify)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .item = "电费", .month = "2024年03月", .client = "张三"});
    open();
    ASSERT_EQ(form->Query.RecordCount(), 1);
    onCard(Qt::Key_F6, [&](TEditClientOughtMoneyForm& card) {
        EXPECT_EQ(card.Label_Title->text(), "东区101");
        EXPECT_EQ(card.Panel_Status->text(), "未审核");
        EXPECT_EQ(card.Panel_Status->palette().color(QPalette::Window), ColorFromBgr(0x000000FF));
        EXPECT_EQ(card.Button_Room->text(), "物业资料");
        shot(&card, "card");
        press(&card, Qt::Key_F5);
        EXPECT_EQ(card.Button_Room->text(), "物业选择");
        EXPECT_EQ(card.ZQDBComboEdit3->text(), "2024年03月");
        EXPECT_EQ(card.ZQDBEdit4->text(), "张三");
        EXPECT_EQ(QApplication::focusWidget(), card.ZQDBEdit4);
        answers.onDialog(choose(2));
        answers.onDialog(accept());
        card.ZQDBComboEdit13->ButtonClick();
        type(card.ZQDBEdit81, "4");
        press(&card, Qt::Key_F8);
        EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE", "ROOM_RECORD_ID = :R AND CHARGE_MONTH = '2024年03月' AND "
                                                      "CHARGE_ITEM_NAME = '水费'",
                        {{"R", kRoom1}}),
                  1);
        EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_ITEM_NAME = '水费'"), "8");

        // The same room, resident, period and item once more: refused, the row stays in edit.
        press(&card, Qt::Key_F5);
        answers.onDialog(choose(2));
        answers.onDialog(accept());
        card.ZQDBComboEdit13->ButtonClick();
        answers.clear();
        press(&card, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{"收费项目重复,该费用年月该物业已有该收费项目记录"});
        EXPECT_TRUE(card.CardQuery->Editing());
        click(card.button_cancel);
        card.CardQuery->Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")});
        answers.onDialog(status("已审核"));
        click(card.button_Check);
        EXPECT_EQ(card.Panel_Status->text(), "已审核");
        EXPECT_EQ(card.Panel_Status->palette().color(QPalette::Window), ColorFromBgr(0x00FFC246));
    });
}

// The amounts a clerk types on the card take the fee name's decimals key by key: a third is
// refused with a message naming the input, and the charge due is stored to the fen.
TEST_F(EntryCard, ItsAmountsTakeTheFeeNamesDecimals)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .item = "电费", .month = "2024年03月", .client = "张三"});
    t.db().Exec(QStringLiteral("UPDATE ZQ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '物业收费管理'"));
    open();
    onCard(Qt::Key_F6, [&](TEditClientOughtMoneyForm& card) {
        press(&card, Qt::Key_F6);
        ASSERT_TRUE(card.CardQuery->Editing());
        answers.clear();
        type(card.ZQDBEdit99, "12.345");
        EXPECT_EQ(card.ZQDBEdit99->text(), "12.34");
        EXPECT_EQ(answers.texts(), QStringList{"收费金额最多只能有2位小数"});
        press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'D1'"), "12.34");
}

// An amount the card refuses that was pasted, not typed key by key, stops the save: the
// refusal is shown once, the card stays in edit with the focus on that input, and nothing of
// the edit is written, neither the amount nor the other inputs.
TEST_F(EntryCard, ARefusedAmountStopsTheSave)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .item = "电费", .month = "2024年03月", .client = "张三"});
    t.db().Exec(QStringLiteral("UPDATE ZQ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '物业收费管理'"));
    const QString stored = QStringLiteral("SELECT CHARGE_MONEY || '|' || COALESCE(NOTE, '') FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                                          "WHERE CHARGE_OUGHT_ID = 'D1'");
    const QString before = text(stored);
    open();
    onCard(Qt::Key_F6, [&](TEditClientOughtMoneyForm& card) {
        press(&card, Qt::Key_F6);
        ASSERT_TRUE(card.CardQuery->Editing());
        type(card.ZQDBEdit18, "月结");
        card.ZQDBEdit99->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("12.345"));
        QTest::keyClick(card.ZQDBEdit99, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(card.ZQDBEdit99, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(card.ZQDBEdit99->text(), "12.345");
        answers.clear();
        press(&card, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{"收费金额最多只能有2位小数"});
        EXPECT_TRUE(card.CardQuery->Editing()) << "the card stays in edit";
        EXPECT_EQ(QApplication::focusWidget(), card.ZQDBEdit99);
        EXPECT_EQ(text(stored), before) << "nothing written";
        // Mended, the save goes through.
        QTest::keyClick(card.ZQDBEdit99, Qt::Key_End);
        QTest::keyClick(card.ZQDBEdit99, Qt::Key_Backspace);
        answers.clear();
        press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    EXPECT_EQ(NumberText(MoneyTextToNumber(
                  text(QStringLiteral("SELECT CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'D1'")))),
              "12.34");
    EXPECT_EQ(text(QStringLiteral("SELECT NOTE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'D1'")), "月结");
}

// A deadline in the batch window that is no date is refused when the run starts, named by
// the input's caption in the clerk's language; the run waits until it is mended.
TEST_F(EntryCard, TheBatchRefusesADeadlineThatIsNoDateByItsCaption)
{
    feetest::AddFixedItem(t.db(), kRoom1, "水费");
    open();
    bool ran = false;
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
        fillJanuary(b);
        type(b.ZQDBComboEdit2, "1");
        answers.clear();
        click(b.button_Check);
        EXPECT_EQ(answers.texts(), QStringList{"交费期限的值\"1\"不是有效的日期"});
        EXPECT_EQ(QApplication::focusWidget(), b.ZQDBComboEdit2);
        EXPECT_TRUE(b.isVisible());
        EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 0) << "no run";
        type(b.ZQDBComboEdit2, "2024-02-10");
        answers.clear();
        answers.onDialog(reject()); // the register's order, asked once it reloads
        click(b.button_Check);
        EXPECT_EQ(answers.texts(), QStringList{"应收费用批量生成完成"});
        ran = true;
    });
    click(form->button_save);
    EXPECT_TRUE(ran);
    EXPECT_EQ(text("SELECT CHARGE_LIMIT_DATE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "2024-02-10");
}

TEST_F(EntryCard, AFixedItemWantsARoomAndAnEmptyRegisterAsksForOne)
{
    open();
    ASSERT_EQ(form->Query.RecordCount(), 0);
    onCard(Qt::Key_F5, [&](TEditClientOughtMoneyForm& card) {
        // Added on an empty register: the room picker comes at once.
        answers.onDialog(reject());
        press(&card, Qt::Key_F5);
        EXPECT_TRUE(card.CardQuery->Editing());
        EXPECT_TRUE(card.CardQuery->FieldByName("ROOM_RECORD_ID").AsString().isEmpty());
        answers.onDialog(choose(1));
        answers.onDialog(reject()); // the room picker once more
        card.ZQDBComboEdit13->ButtonClick();
        EXPECT_EQ(answers.texts().last(), "必须选择一个物业");
        EXPECT_TRUE(card.ZQDBComboEdit13->text().isEmpty());
    });
    EXPECT_EQ(answers.dialogs().count(QStringLiteral("物业选择窗口")), 2);
}

// The register is inserting while its card adds a row: the register's kept room picker, a
// child window of the register, still takes the mouse.
TEST_F(EntryCard, TheKeptRoomPickerTakesTheMouseWhileTheCardAdds)
{
    open();
    onCard(Qt::Key_F5, [&](TEditClientOughtMoneyForm& card) {
        // Added on an empty register: the room picker comes at once.
        answers.onDialog(roomtest::PickRoomWithMouse("001", 0, 1));
        press(&card, Qt::Key_F5);
        ASSERT_TRUE(card.CardQuery->Editing());
        EXPECT_EQ(card.CardQuery->FieldByName("ROOM_RECORD_ID").AsString(), kRoom1);
        EXPECT_EQ(card.Label_Title->text(), "东区101");
    });
    EXPECT_EQ(answers.dialogs().count(QStringLiteral("物业选择窗口")), 1);
}

// The batch window's refusals before a run, and a run that finds no fixed item.
TEST_F(EntryCard, TheBatchWindowWantsItsFourParametersAndAFixedItemBelowTheNode)
{
    open();
    bool ran = false;
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
        show(&b);
        struct Step {
            QLineEdit* input;
            const char* value;
            const char* refusal; // with the inputs before it filled
        } steps[] = {
            {b.ZQDBComboEdit3, "2024年01月", "必须有要批量生成的费用年月"},
            {b.ZQDBComboEdit13, nullptr, "必须有要批量生成的物业收费项目"},
            {b.ZQDBComboEdit6, "2024-01-01", "必须有要批量生成的物业收费项目的起始日期"},
            {b.ZQDBComboEdit14, "2024-01-31", "必须有要批量生成的物业收费项目的终止日期"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.refusal);
            answers.clear();
            click(b.button_Check);
            EXPECT_EQ(answers.texts(), QStringList{s.refusal});
            EXPECT_EQ(QApplication::focusWidget(), s.input);
            if (s.value) {
                type(s.input, s.value);
            } else {
                answers.onDialog(accept());
                b.ZQDBComboEdit13->ButtonClick();
            }
        }
        answers.clear();
        click(b.button_Check);
        EXPECT_EQ(answers.texts(), QStringList{"收费项目：水费\n\r物业的固定收费项目里没有该名称的收费项目"});
        EXPECT_TRUE(b.isVisible()) << "the window stays open";
        EXPECT_EQ(b.ZQDBEdit13->text(), "1") << "times 0 became 1";
        ran = true;
        press(&b, Qt::Key_F12);
    });
    click(form->button_save);
    EXPECT_TRUE(ran);
    EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 0);
    EXPECT_EQ(text("SELECT CHARGE_MONTH || '|' || CHARGE_ITEM_NAME FROM ZQ_CLIENT_BATCH_OUGHT_MONEY_TABLE"), "2024年01月|水费")
        << "closing keeps the parameters";
}

// A run the database refuses says what the clerk can mend, once, and leaves the window on
// it; a run of a month another workstation is generating says so and writes nothing.
TEST_F(EntryCard, TheBatchNamesWhatItCannotSaveAndTheMonthGeneratedElsewhere)
{
    feetest::AddFixedItem(t.db(), kRoom1, "水费");
    // A resident's name wider than a charge due takes, as a database brought up from an
    // earlier version may hold in its rooms.
    auto widenRoomsName = [this] {
        if (zqtest::UsePostgres()) {
            t.db().ExecRaw(QStringLiteral("ALTER TABLE ZQ_ROOM_TABLE DROP CONSTRAINT IF EXISTS zqsize_zq_room_table_client_name"));
            t.db().ExecRaw(QStringLiteral("ALTER TABLE ZQ_ROOM_TABLE ALTER COLUMN CLIENT_NAME TYPE VARCHAR(40)"));
        } else {
            t.db().ExecRaw(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        }
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_NAME = :N"), {{QStringLiteral("N"), QString(16, QChar(0x540D))}});
        if (!zqtest::UsePostgres()) t.db().ExecRaw(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    };
    struct Case {
        const char* name;
        QString explain; // as pasted into 收费说明
        bool elsewhere;  // another workstation holds the month's item
        bool wideName;   // the room's resident's name is wider than a charge due takes
        QString said;
    } const cases[] = {
        {"a NUL in the explanation", QStringLiteral("水") + QChar(0) + QStringLiteral("费"), false, false,
         QStringLiteral("收费说明里有无效的字符(NUL),数据不能保存")},
        {"the month generated on another workstation", {}, true, false,
         QStringLiteral("2024年01月的水费应收费用正在其它工作站生成,请等它生成完成后再生成")},
        {"a room's resident's name wider than a charge due takes", {}, false, true,
         RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")) +
             QStringLiteral("最多只能输入30个字符(一个汉字算两个字符),数据不能保存")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wideName) widenRoomsName();
        delete form.data();
        open();
        zq::Database& other = t.openSecond();
        if (c.elsewhere) {
            other.StartTransaction();
            ASSERT_TRUE(other.Claim(QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE 2024年01月/水费")));
        }
        QStringList said;
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& d) {
            auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
            fillJanuary(b);
            b.ZQDBEdit1->setFocus();
            b.ZQDBEdit1->insert(c.explain);
            answers.clear();
            click(b.button_Check);
            said = answers.texts();
            EXPECT_TRUE(b.isVisible()) << "the window stays open";
            // Mended, or the other workstation done: the window closes keeping its parameters.
            if (c.elsewhere) other.Rollback();
            b.ZQDBEdit1->clear();
            press(&b, Qt::Key_F12);
        });
        click(form->button_save);
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), c.said.toStdString());
        EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 0);
    }
}

// The card's save that the database refuses for a pasted text names the input by the
// caption the clerk sees it under, once, whichever text of the charge due it is (the
// inputs themselves take no more than their columns' widths).
TEST_F(EntryCard, TheCardNamesTheInputItCannotSave)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .item = "电费", .month = "2024年03月", .client = "张三"});
    struct Case {
        const char* name;
        const char* column;
        QString text; // what a paste gives the record
        const char* said;
    } const cases[] = {
        {"a NUL in the note", "NOTE", QStringLiteral("月") + QChar(0) + QStringLiteral("结"), "备注里有无效的字符(NUL),数据不能保存"},
        {"a NUL in the resident's name", "CLIENT_NAME", QStringLiteral("张") + QChar(0) + QStringLiteral("三"),
         "<client>里有无效的字符(NUL),数据不能保存"},
        {"a NUL in the explanation", "CHARGE_EXPLAIN", QStringLiteral("按") + QChar(0) + QStringLiteral("表"),
         "收费说明里有无效的字符(NUL),数据不能保存"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onCard(Qt::Key_F6, [&](TEditClientOughtMoneyForm& card) {
            press(&card, Qt::Key_F5);
            answers.onDialog(choose(2));
            answers.onDialog(accept());
            card.ZQDBComboEdit13->ButtonClick();
            type(card.ZQDBEdit81, "4");
            card.CardQuery->FieldByName(QString::fromLatin1(c.column)).SetAsString(c.text);
            answers.clear();
            press(&card, Qt::Key_F8);
            // The resident's caption is the one the room field table gives, as the card shows it.
            EXPECT_EQ(answers.texts().join(QLatin1Char('|')),
                      QString::fromUtf8(c.said).replace(QStringLiteral("<client>"), card.Label_Client->text()));
            EXPECT_TRUE(card.CardQuery->Editing()) << "the row stays in edit";
            if (QString::fromLatin1(c.name) == QLatin1String("a NUL in the note")) shot(&card, "card-refused");
        });
    }
    EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 1);
}

// A batch the loss of the server's connection cuts says so and that nothing was saved;
// run again once the connection is back it generates the month's charges due once.
TEST_F(EntryCard, ABatchCutByALostConnectionSavesNothingAndIsRunAgainOnce)
{
    if (!t.loseConnectionAtWrite(QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE")))
        GTEST_SKIP() << "SQLite has no server whose connection is lost";
    feetest::AddFixedItem(t.db(), kRoom1, "水费");
    open();
    QStringList said;
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
        fillJanuary(b);
        answers.clear();
        click(b.button_Check);
        said = answers.texts();
        EXPECT_TRUE(b.isVisible()) << "the window stays open on its parameters";
        EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 0);
        answers.clear();
        // The register asks for its order again once the run is done.
        answers.onDialog(reject());
        click(b.button_Check);
        EXPECT_EQ(answers.texts(), QStringList{"应收费用批量生成完成"});
    });
    click(form->button_save);
    EXPECT_EQ(said, QStringList{LostConnectionText});
    EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 1);
}

} // namespace
