/*
 * Clicks through the room form's buttons and checks what each one opens, passes on, refuses or
 * leaves behind. Stub windows and pickers are registered under the names the form asks for, so a
 * test sees the context a window received without its module. Dialogs are modal: the handler that
 * answers one is queued in `answers` before the click that opens it, and the click returns once
 * the dialog has closed. Tests that expect dialogs then check that no queued answer is left over.
 * Rights, parameters, field tables and a few globals are set up per test, since the form's
 * behaviour depends on them.
 */
#include "rooms/TRoomForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"
#include "rooms/TSelectRoomFieldForm.h"
#include "rooms/TSetRoomAwokeDateForm.h"
#include "rooms/TSetRoomFieldForm.h"
#include "rooms/tests/RoomCardFixture.h"
#include "rooms/tests/RoomCardSupport.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A picker that reports code C001 on level 1 with an empty name, whatever is done in its window.
// The dialog is a member, so the reference from `Window()` is valid only as long as the picker
// lives.
class StandInTreePicker : public TTreePicker {
public:
    QDialog& Window() override { return dialog_; }
    QString SelectedCode() const override { return QStringLiteral("C001"); }
    QString SelectedName() const override { return {}; }
    int SelectedLevel() const override { return 1; }

private:
    QDialog dialog_;
};

// The row counterpart of the tree picker: it gives an empty text for whichever column is asked.
class StandInRowPicker : public TRowPicker {
public:
    QDialog& Window() override { return dialog_; }
    QString ChosenText(const QString&) const override { return {}; }

private:
    QDialog dialog_;
};

// The names under which the stubs are registered. The refusal tests walk the same list to prove
// that nothing opened, so a launcher's window missing here would escape both.
const char* const kWindows[] = {"SelectRoomChargeItemEditForm", "SelectClientOughtChargeItemEditForm",
                                "SelectClientPayMoneyBillForm", "SelectClientPayMoneyForm", "SelectClientDetailForm",
                                "SelectClientDemandForm",       "SelectClientTruckForm",    "SetNoteForm"};

class RoomLaunchers : public roomtest::RoomCardFixture {
protected:
    // Every other module's window as a stand-in that closes at once, and their pickers.
    void standIns(std::function<void(const TWindowContext&)> whileShown = {})
    {
        // Each name gets a factory of its own. `whileShown` is copied into it, but whatever that
        // callback captured by reference must still exist when a button is clicked.
        for (const char* name : kWindows) {
            const QString window = QString::fromLatin1(name);
            // The callback runs when the form requests the window, just before the dialog is
            // created. What it reads, such as a button's enabled state, is therefore the state the
            // launcher set before showing anything.
            windows.modal(window, TModalWindow{[whileShown](const TWindowContext& c) -> QDialog* {
                                                   if (whileShown) whileShown(c);
                                                   return new QDialog;
                                               },
                                               {}});
        }
        windows.picker(QStringLiteral("SelectChargeTypeForm"), [](const TWindowContext&) {
            return std::unique_ptr<TModulePicker>(new StandInTreePicker);
        });
        for (const char* name : {"SelectChargeItemEditForm", "SelectEmployeeForm"})
            windows.picker(QString::fromLatin1(name),
                           [](const TWindowContext&) { return std::unique_ptr<TModulePicker>(new StandInRowPicker); });
    }
    // The stand-ins close unanswered: each shown window is answered by rejecting it.
    void closeNext(int windows = 1)
    {
        // Queues one rejecting handler per expected window. Call it before the click, because the
        // click does not return while a modal dialog is open.
        for (int i = 0; i < windows; ++i) answers.onDialog([](QDialog& d) { d.reject(); });
    }
    // Answers the settings menu with its n-th entry.
    void chooseSetting(int n)
    {
        // Entries count from 1 here while the radio group counts from 0: `chooseSetting(2)`
        // selects index 1, the reminder date. Further dialogs opened by that entry need their
        // handlers queued after this one.
        answers.onDialog([n](QDialog& d) {
            auto& menu = dynamic_cast<TSelectItemQueryForm&>(d);
            EXPECT_EQ(menu.windowTitle(), QStringLiteral("操作选择"));
            menu.RadioGroup->SetItemIndex(n - 1);
            QTest::mouseClick(menu.Button_ok, Qt::LeftButton);
        });
    }
};

// Runs in two halves: first a form opened with no module registered, then a new form with the
// stubs in place, whose launchers are clicked one by one.
TEST_F(RoomLaunchers, EachOtherModulesWindowOpensOnTheRoomAndStaysDisabledUntilRegistered)
{
    openOn(QStringLiteral("001"));
    for (QPushButton* b : {form->Button_ChargeItem, form->Button_Ought, form->Button_Bill, form->Button_BillDetail,
                           form->Button_Family, form->Button_Demand, form->Button_Truck})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << ": its module is not there";
    for (QPushButton* b : {form->Button_Picture, form->Button_File, form->Button_Note}) EXPECT_TRUE(b->isEnabled());
    // The form is discarded so that the next one is built with the stubs already registered.
    delete form.data();

    // Both locals are captured by reference and set anew for each case. The null check in the
    // callback covers the time before the first case picks its button.
    QPushButton* shownButton = nullptr;
    bool disabledWhileShown = false;
    standIns([&](const TWindowContext&) { disabledWhileShown = shownButton && !shownButton->isEnabled(); });
    answers.clear();
    // The fourth letter is the right to browse and the fifth the right to print, as the refusal
    // and printing tests below also use them. This user may browse the register but not print.
    openOn(QStringLiteral("001"), "YNNYNNN");
    struct Case {
        const char* name;
        // A pointer to member, so the table names a button without holding on to a particular
        // form; `form->*c.button` resolves it on the one open now.
        QPushButton* TRoomForm::*button;
        const char* window;
        int mode;
        QStringList pickers;
        bool ownRights; // the rights of its own program, not the register's
    };
    const Case cases[] = {
        {"fixed charge items", &TRoomForm::Button_ChargeItem, "SelectRoomChargeItemEditForm", 0,
         {"SelectChargeTypeForm", "SelectChargeItemEditForm"}, false},
        {"charges due", &TRoomForm::Button_Ought, "SelectClientOughtChargeItemEditForm", 0,
         {"SelectChargeTypeForm", "SelectChargeItemEditForm"}, true},
        {"bills", &TRoomForm::Button_Bill, "SelectClientPayMoneyBillForm", 0, {"SelectEmployeeForm", "SelectChargeItemEditForm"},
         true},
        {"bill lines", &TRoomForm::Button_BillDetail, "SelectClientPayMoneyForm", 1,
         {"SelectChargeTypeForm", "SelectChargeItemEditForm"}, false},
        {"family members", &TRoomForm::Button_Family, "SelectClientDetailForm", 0, {}, false},
        {"repair requests", &TRoomForm::Button_Demand, "SelectClientDemandForm", 0, {}, true},
        {"complaints", &TRoomForm::Button_Truck, "SelectClientTruckForm", 0, {}, true},
    };
    // Group and program of charges due, bills, repair requests and complaints, the cases marked
    // `ownRights`. They are granted with the form already open, so the print right seen below
    // shows that a launcher reads them at the click.
    roomtest::GrantRights(t.db(), 2, 1, "YYYYYYY");
    roomtest::GrantRights(t.db(), 1, 3, "YYYYYYY");
    roomtest::GrantRights(t.db(), 3, 1, "YYYYYYY");
    roomtest::GrantRights(t.db(), 3, 2, "YYYYYYY");
    // Holds the first charge item picker met. Four of the windows list it, and each must be handed
    // this same object.
    TModulePicker* chargeItem = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString window = QString::fromLatin1(c.window);
        shownButton = form->*c.button;
        disabledWhileShown = false;
        EXPECT_TRUE(shownButton->isEnabled());
        closeNext();
        QTest::mouseClick(shownButton, Qt::LeftButton);
        ASSERT_EQ(windows.opened(window), 1);
        EXPECT_TRUE(disabledWhileShown);
        // The button is disabled only for the time its window is open; left disabled, it could not
        // launch a second time.
        EXPECT_TRUE(shownButton->isEnabled());
        const TWindowContext& ctx = windows.contexts(window).back();
        EXPECT_EQ(ctx.RoomDataSet, &form->Query);
        EXPECT_EQ(ctx.DataSet, &form->Query);
        EXPECT_EQ(ctx.Mode, c.mode);
        // The print right tells the two sources apart: the register's fifth letter is N and gives
        // false, while the programs' own rights are all Y and give true.
        EXPECT_EQ(ctx.Rights.Print, c.ownRights) << "the register's user may not print rooms";
        for (const QString& p : c.pickers) {
            EXPECT_TRUE(ctx.Pickers.value(p)) << p.toStdString();
            if (p == QLatin1String("SelectChargeItemEditForm")) {
                if (!chargeItem) chargeItem = ctx.Pickers.value(p);
                EXPECT_EQ(ctx.Pickers.value(p), chargeItem) << "one kept picker for every window";
            }
        }
    }
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Three windows were handed this picker, yet its factory ran once.
    EXPECT_EQ(windows.opened(QStringLiteral("SelectChargeTypeForm")), 1) << "made once, on first use";
}

// Only the fourth letter is N in each grant, so the refusal hangs on the browse right alone. No
// dialog handler is queued, because the launcher must stop at its message.
TEST_F(RoomLaunchers, WithoutTheBrowseRightOfItsProgramALauncherRefuses)
{
    standIns();
    struct Case {
        const char* name;
        QPushButton* TRoomForm::*button;
        int group;
        int program;
        const char* message;
    };
    // Group and program must be the pair the launcher itself looks up, and the message quotes that
    // program's title.
    const Case cases[] = {
        {"charges due", &TRoomForm::Button_Ought, 2, 1, "您没有在程序\"物业应收费用录入编辑\"中的权限"},
        {"bills", &TRoomForm::Button_Bill, 1, 3, "您没有在程序\"物业收费单据录入编辑\"中的权限"},
        {"repair requests", &TRoomForm::Button_Demand, 3, 1, "您没有在程序\"物业报修管理\"中的权限"},
        {"complaints", &TRoomForm::Button_Truck, 3, 2, "您没有在程序\"物业投诉管理\"中的权限"},
    };
    openOn(QStringLiteral("001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roomtest::GrantRights(t.db(), c.group, c.program, "YYYNYYY");
        answers.clear();
        QTest::mouseClick(form->*c.button, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)}) << "even with every right in the register";
    }
    for (const char* name : kWindows) EXPECT_EQ(windows.opened(QString::fromLatin1(name)), 0) << name;
}

TEST_F(RoomLaunchers, OnAnEmptyGridTheChargeLaunchersDoNothingAndTheOthersSaySo)
{
    standIns();
    // This node has no rooms, which the next line makes sure of before the launchers are tried.
    openOn(QStringLiteral("001004"));
    ASSERT_TRUE(form->Query.IsEmpty());
    for (QPushButton* b : {form->Button_ChargeItem, form->Button_Ought, form->Button_Bill, form->Button_BillDetail})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The clicks go repair, complaint, family, and the messages below are expected in that order.
    for (QPushButton* b : {form->Button_Demand, form->Button_Truck, form->Button_Family}) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有物业记录,不能有物业报修"), QStringLiteral("没有物业记录,不能有物业投诉"),
                                            QStringLiteral("没有物业或住户记录,不能有家庭成员")}));
    for (const char* name : kWindows) EXPECT_EQ(windows.opened(QString::fromLatin1(name)), 0) << name;
}

TEST_F(RoomLaunchers, TheRepairLauncherTakesTheTitleCurrentWhenItsWindowCloses)
{
    // `RepairTitle` is a global that outlives the test, so it is put back at the end. The button's
    // caption is this title plus 录入编辑, which is how 维修申请 becomes 维修申请录入编辑.
    const QString saved = RepairTitle;
    // The title changes while the launcher is at work, so the new caption can only appear if the
    // form reads the title again after the window closes.
    standIns([](const TWindowContext&) { RepairTitle = QStringLiteral("维修申请"); });
    roomtest::GrantRights(t.db(), 3, 1, "YYYYYYY");
    openOn(QStringLiteral("001"));
    EXPECT_EQ(form->Button_Demand->text(), QStringLiteral("物业报修录入编辑"));
    closeNext();
    QTest::mouseClick(form->Button_Demand, Qt::LeftButton);
    EXPECT_EQ(form->Button_Demand->text(), QStringLiteral("维修申请录入编辑"));
    RepairTitle = saved;
}

// Each case starts with the reminder switched on and ROOM_DATE_FIELD9 stored, a column the dialog
// does not offer. A stored column that is still FIELD9 afterwards was therefore left untouched.
TEST_F(RoomLaunchers, TheReminderDateColumnIsChosenAmongTheDateColumns)
{
    struct Case {
        const char* name;
        bool dates;
        const char* choice; // nullptr: no dialog
        const char* reminder;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"a date column", true, "合同止日", "是", "ROOM_DATE_FIELD2", nullptr},
        {"the empty entry keeps the stored column", true, "", "否", "ROOM_DATE_FIELD9", nullptr},
        {"no date column", false, nullptr, "否", "ROOM_DATE_FIELD9", "物业资料没有日期字段,不能设置物业日期提醒"},
    };
    CurrentUserIsAdmin = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("是"));
        SetParameter(QStringLiteral("物业日期提醒字段"), QStringLiteral("ROOM_DATE_FIELD9"));
        // An empty table is not a table without dates: opened on an empty one, the form still
        // offers two date columns. The last case therefore seeds the table and then deletes its
        // date rows.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        if (!c.dates) SeedRoomFieldTable();
        if (!c.dates) t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_TYPE = 'Date'"));
        answers.clear();
        openOn(QStringLiteral("001"));
        // Set after opening, so the value checked at the end comes from the settings step and not
        // from the form's start. FIELD1 is no case's expected result, so a value left alone would
        // show.
        ReminderDateField = QStringLiteral("ROOM_DATE_FIELD1");
        chooseSetting(2);
        QStringList offered;
        // Queued behind the menu's handler, as this dialog opens second. The case without date
        // columns queues nothing, since an unused handler would fail the pending check.
        if (c.choice)
            answers.onDialog([&](QDialog& d) {
                auto& dialog = dynamic_cast<TSetRoomAwokeDateForm&>(d);
                ASSERT_TRUE(formtest::ShowActive(&dialog));
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("物业日期提醒字段选择设置窗口"));
                EXPECT_EQ(dialog.ZQComboBox1->currentIndex(), -1) << "nothing chosen at first";
                for (int i = 0; i < dialog.ZQComboBox1->count(); ++i) offered << dialog.ZQComboBox1->itemText(i);
                // The empty choice looks for the blank entry that ends the list, at index 2.
                // Picking it switches the reminder off but keeps the stored column name.
                dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QString::fromUtf8(c.choice)));
                QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            });
        QTest::mouseClick(form->button_set, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        if (c.choice) {
            EXPECT_EQ(offered, (QStringList{QStringLiteral("合同起日"), QStringLiteral("合同止日"), QString()}));
        }
        EXPECT_EQ(GetParameter(QStringLiteral("物业日期提醒")), QString::fromUtf8(c.reminder));
        EXPECT_EQ(GetParameter(QStringLiteral("物业日期提醒字段")), QString::fromLatin1(c.field));
        // A null choice (no dialog) and an empty one both lead to an empty column. Only the first
        // case, with 合同止日, expects ROOM_DATE_FIELD2.
        EXPECT_EQ(ReminderDateField, c.choice && *c.choice ? QStringLiteral("ROOM_DATE_FIELD2") : QString())
            << "the reminder column of the running program";
        // The next case rewrites the parameters and the field table, and needs a form opened on
        // them.
        delete form.data();
    }
}

TEST_F(RoomLaunchers, AChangedFieldTableRebuildsTheGridAndDropsEveryUsersLayout)
{
    CurrentUserIsAdmin = true;
    // Layout rows of two users, so that a deletion limited to one user would leave a row and fail
    // the count below.
    for (const char* user : {"T01", "T02"})
        t.db().Exec(QStringLiteral("INSERT INTO SYS_ROOM_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                   "FIELD_WIDTH, FIELD_ORDER) VALUES (:U, 'RoomForm', 'DBGrid1', 'ROOM_ID', 30, 1)"),
                    {{QStringLiteral("U"), QString::fromLatin1(user)}});
    openOn(QStringLiteral("001"));
    chooseSetting(1);
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetRoomFieldForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&setup));
        EXPECT_EQ(setup.SpeedButton(3)->text(), QStringLiteral("未定义")) << "the rental list leaves slot 3 free";
        // Queued from inside the outer handler, right before the click on the slot that opens this
        // inner dialog. That click returns after the inner dialog closes, so the caption can be
        // checked straight afterwards.
        answers.onDialog([](QDialog& s) {
            auto& slot = dynamic_cast<TSelectRoomFieldForm&>(s);
            ASSERT_TRUE(formtest::ShowActive(&slot));
            slot.ZQEdit1->setText(QStringLiteral("朝向"));
            slot.ZQComboBox1->setCurrentText(QStringLiteral("5字符字段"));
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(3), Qt::LeftButton);
        EXPECT_EQ(setup.SpeedButton(3)->text(), QStringLiteral("朝向"));
        EXPECT_TRUE(setup.Changed);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_set, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_DBGRID_TABLE")).toInt(), 0)
        << "every user's saved layout is gone";
    // Slot 3 of the setup window ends up as ROOM_TEXT_FIELD5, so a slot's number is not its
    // column's number.
    const TFieldsData* rule = ruleOf(QStringLiteral("ROOM_TEXT_FIELD5"));
    ASSERT_TRUE(rule) << "the grid follows the field table";
    EXPECT_EQ(rule->Caption, QStringLiteral("朝向"));
    EXPECT_TRUE(form->Query.Active());
    // The rebuild must also load the node's rooms again, not just leave the query open.
    EXPECT_EQ(rooms(), (QStringList{"101", "201", "301"}));
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_TEXT_FIELD5")).DisplayLabel, QStringLiteral("朝向"));
}

// The checks run inside the dialog handler, while the catalogue is open, because the disabled
// state of the query's controls can only be seen then.
TEST_F(RoomLaunchers, PrintingHandsTheRoomListToTheTemplateCatalogue)
{
    // The field table as the enrolment writes it: the note is one of its columns.
    roomtest::SetFields(t.db(), {{"ROOM_ID", "T", 1, "房号"}, {"CLIENT_NAME", "T", 2, "住户名称"},
                                 {"ROOM_TEXT_NOTE", "T", 21, "备注"}});
    openOn(QStringLiteral("001"));
    EXPECT_TRUE(form->button_print->isEnabled());
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(select.PrintIndex, QStringLiteral("RoomForm"));
        EXPECT_EQ(select.NewTemplateKind, 1);
        EXPECT_EQ(select.MasterCaption, QStringLiteral("设置物业资料报表(报表模版)"));
        EXPECT_EQ(select.DataSetStatement2, QStringLiteral("M,RoomForm.Query"));
        EXPECT_EQ(select.TemplateFolder, DataRootFolder) << "beside DataFile";
        EXPECT_EQ(select.ZQExcel.ReportName, QStringLiteral("物业资料报表"));
        EXPECT_EQ(select.ZQExcel.DataSet, &form->Query);
        EXPECT_TRUE(select.ExcelSerial);
        EXPECT_EQ(select.MasterFields.size(), form->PrintFields->size());
        EXPECT_EQ(select.ExcelColumns.size(), select.MasterFields.size());
        // The sheet's headers are the grid's: each column once, under the grid's caption.
        QStringList fields, captions;
        for (const TExcelFieldName& c : select.ExcelColumns) {
            EXPECT_FALSE(fields.contains(c.Value)) << c.Value.toStdString() << " twice";
            EXPECT_FALSE(captions.contains(c.Caption)) << c.Caption.toStdString() << " twice";
            fields << c.Value;
            captions << c.Caption;
            // A column without a grid rule is passed over here; it still has to be unique in name
            // and caption.
            if (const TFieldsData* rule = ruleOf(c.Value)) {
                EXPECT_EQ(c.Caption, rule->Caption) << c.Value.toStdString();
            }
        }
        EXPECT_TRUE(fields.contains(QStringLiteral("ROOM_TEXT_NOTE")));
        EXPECT_TRUE(select.Button_Excel->isEnabled());
        EXPECT_TRUE(form->Query.ControlsDisabled()) << "the grid waits while the catalogue is open";
        d.reject();
    });
    formtest::Press(form, Qt::Key_F11);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Rejecting the catalogue must release the controls too, otherwise the grid would no longer
    // follow the query.
    EXPECT_FALSE(form->Query.ControlsDisabled());
    delete form.data();

    // The same rights with only the fifth letter, printing, taken away.
    open(roomtest::FindAllData(), "YYYYNYY");
    EXPECT_FALSE(form->button_print->isEnabled()) << "without the print right";
}

} // namespace
