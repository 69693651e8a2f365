#include "shell/TMainForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/ProgramTitles.h"
#include "core/TreeCodes.h"
#include "core/Registry.h"
#include "core/WindowMessages.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TSelectImesForm.h"
#include "framework/print/TSelectReportForm.h"
#include "framework/windows/TZQChild.h"
#include "framework/inputs/TZQComboBox.h"
#include "platform/db/Dataset.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/TSetTitleNameForm.h"
#include "framework/inputs/TZQEdit.h"
#include "shell/MaintenanceWindows.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/TDM.h"
#include "shell/TZQMain.h"
#include "shell/tests/ShellFixture.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QColorDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <memory>

namespace {

// A module window as the modules build theirs: a window owned by the main window, with its
// controller, freed when closed. Its class name is kept as a property.
class StandInModule : public QWidget {
public:
    // Qt::Window keeps it a window of its own although it has a parent; without the flag it would
    // be drawn inside the main window.
    StandInModule(QWidget* owner, const QString& name) : QWidget(owner, Qt::Window)
    {
        // Closing only posts the deletion, so tests call settle() before they look at the list of
        // open windows.
        setAttribute(Qt::WA_DeleteOnClose);
        setProperty("WindowClass", QStringLiteral("T") + name);
        resize(400, 300);
        (new TZQChild(this))->Attach();
    }
};

// A modal window of a later subsystem, with its controller.
class StandInDialog : public QDialog {
public:
    // Unlike StandInModule it does not delete itself on closing, so a test can see whether the
    // command that showed it frees it.
    StandInDialog(QWidget* owner, const QString& title) : QDialog(owner)
    {
        setWindowTitle(title);
        (new TZQChild(this))->Attach();
    }
};

// Records whose window each message box is owned by, beside the responder's record.
class OwnerRecorder {
public:
    // Puts itself in front of the responder already set and passes each request on. It must
    // therefore be declared after a ScopedResponder: destructors run in reverse order, and this
    // one puts the earlier responder back first.
    OwnerRecorder()
    {
        previous_ = SetMessageResponder([this](const MessageRequest& r) {
            owners.push_back(r.owner);
            return previous_(r);
        });
    }
    ~OwnerRecorder() { SetMessageResponder(std::move(previous_)); }
    // One entry per message box, in order; nullptr stands for a box without an owning window.
    std::vector<QWidget*> owners;

private:
    MessageResponder previous_;
};

// Lets windows show, close and get deleted before a test goes on.
void settle()
{
    // Handling one event can post others, such as a close that posts a deletion, so a single round
    // might stop half way.
    for (int i = 0; i < 3; ++i) {
        // processEvents() leaves deferred deletions waiting when no event loop is running, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The full sentence for a program: refusal("数据修复") gives 您没有在程序"数据修复"中的权限. The title has to match
// the database's current one exactly.
QString refusal(const QString& program) { return QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"); }

const QString kCloseOthers = QStringLiteral("请先关闭其它的窗口");

// Module titles renamed in the database: the commands must check the current names.
const struct {
    // The PROGRAM_ID within group 3. Zero is a valid number here.
    int program;
    const char* name;
} kRenamedTitles[] = {
    {0, "住户家庭查询"}, {1, "客户报修管理"}, {2, "客户投诉管理"}, {3, "客户报修统计"},
    {4, "客户投诉统计"}, {5, "治安事件管理"}, {6, "车位管理"},     {7, "维修项目管理"},
};

// Base of all tests here. SetUp prepares settings, users and titles but opens no window, so a test
// can still change the user or the registrations before it calls open() or openShown().
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        // Settings that follow XDG_CONFIG_HOME go to a temporary folder, which keeps the tests
        // away from the settings of whoever runs them. The old value is kept for TearDown.
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        zq::Database& db = t.db();
        shelltest::AddUser(db, QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
        shelltest::AddUser(db, QStringLiteral("B02"), QStringLiteral("李四"), QStringLiteral("pass2"));
        // Done before a main window exists, so the window is built with the renamed titles and a
        // command that still checked an old name would fail.
        for (const auto& title : kRenamedTitles)
            db.Exec(QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = :NAME WHERE COMPOSE_ID = 3 AND PROGRAM_ID = :ID"),
                    {{QStringLiteral("NAME"), QString::fromUtf8(title.name)}, {QStringLiteral("ID"), title.program}});
        logOn(QStringLiteral("A01"), true);
        CompanyName = QStringLiteral("测试物业公司");
        // A global that another test may have changed; window placement is compared later, so it
        // starts from a known value.
        ChildShowMode = 0;
    }

    void TearDown() override
    {
        // Windows a test left open go before the main window that owns them. topLevelWidgets()
        // returns its own list, so deleting inside the loop does not disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<StandInModule*>(w)) delete w;
        // The reverse of open(): the form goes first, the data module that existed before it
        // second.
        main_.reset();
        delete DM;
        DM = nullptr;
        // A test's handler may refer to that test's local variables, so it must not outlive the
        // test.
        zq::SetShellOpenHandler({});
        CurrentImeName.clear();
        // If the variable was not set before, it comes back empty, which the XDG rules treat like
        // unset.
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    // Sets the globals only, without the logon dialog. It also works while the main window is
    // open, which some tests use to change the user midway.
    static void logOn(const QString& user, bool admin)
    {
        CurrentUserId = user;
        CurrentUserIsAdmin = admin;
    }

    // A browse right on the installed group and program of those names.
    void grant(const QString& user, const QString& group, const QString& program)
    {
        zq::Database& db = t.db();
        // Looks the group up by name, so the tests do not depend on the numbers the installation
        // gives.
        const int g = db.SelectValue(QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = :N"),
                                     {{QStringLiteral("N"), group}})
                          .toInt();
        const zq::Value p = db.SelectValue(
            QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = :G AND PROGRAM_NAME = :N"),
            {{QStringLiteral("G"), g}, {QStringLiteral("N"), program}});
        // The null check is needed because 0 is a real PROGRAM_ID: toInt() alone would make a
        // missing program look like program 0, and the right would go to the wrong row.
        ASSERT_FALSE(p.isNull()) << program.toStdString();
        shelltest::Grant(db, user, g, p.toInt(), true);
    }

    // A stand-in factory for the module window of that name, counting its creations.
    void standInModule(const QString& name)
    {
        // The factory refers to the fixture, which is why windows_ is declared after the map it
        // writes to.
        windows_.module(name, [this, name](const TWindowContext& c) -> QWidget* {
            ++created_[name];
            // The owner from the context becomes the Qt parent, so tests can check ownership
            // through parentWidget().
            return new StandInModule(c.Owner, name);
        });
    }

    // A stand-in modal window, remembering its owner and whether it still exists.
    void standInModal(const QString& name)
    {
        windows_.modal(name, {[this, name](const TWindowContext& c) -> QDialog* {
                                  ++created_[name];
                                  owners_[name] = c.Owner;
                                  auto* dialog = new StandInDialog(c.Owner, name);
                                  // Held in a QPointer, which turns null on deletion. That is how
                                  // tests see that the dialog was freed.
                                  lastModal_ = dialog;
                                  return dialog;
                              },
                              {}});
    }

    // For commands that run a procedure and open no dialog of their own; only the call and its
    // owner are noted.
    void standInAction(const QString& name)
    {
        windows_.command(name, [this, name](const TWindowContext& c) {
            ++created_[name];
            owners_[name] = c.Owner;
        });
    }

    // Creates the global data module first and then the form, and does not show it. TearDown frees
    // both, so a test calls this once unless it frees them itself to imitate a restart.
    TMainForm& open()
    {
        DM = new TDM;
        main_ = std::make_unique<TMainForm>();
        return *main_;
    }

    // The main window shown and active, as when the user works in it.
    TMainForm& openShown()
    {
        TMainForm& main = open();
        main.show();
        // Some messages are owned by the active window, so the main window has to be active before
        // a command runs.
        main.activateWindow();
        settle();
        return main;
    }

    // Searches the shell's own list of open windows, so a window that exists but was not
    // registered there gives nullptr. The handle may also be null if its window is already gone.
    QWidget* window(const QString& name) const
    {
        for (const TOpenWindowEntry& e : main_->ZQMain->Entries())
            if (e.Name == name) return e.Handle.data();
        return nullptr;
    }

    int created(const QString& name) const
    {
        // find() and not the index operator, which would add an entry and could not be used in a
        // const method.
        const auto it = created_.find(name);
        return it == created_.end() ? 0 : it->second;
    }

    zqtest::TestDatabase t;
    std::unique_ptr<TMainForm> main_;
    std::map<QString, int> created_;
    // The pointers are compared and not followed, so it does no harm if the window is gone by
    // then.
    std::map<QString, QWidget*> owners_;
    QPointer<QDialog> lastModal_;

    // Declared after the maps its factories write to, so it is destroyed before them.
    zqtest::ScopedWindows windows_;

private:
    QTemporaryDir config_;
    QByteArray savedConfig_;
};

// ---------------------------------------------------------------------------------------
// The module road, for every module command of the table.

struct ModuleCase {
    // The menu item's name, which RunCommand takes; it also serves as the suffix of the generated
    // test name.
    const char* item;
    const char* windowName;
    // Group and program together pick the row on which the browse right is granted.
    const char* group;
    const char* program; // as the renamed titles above make it
};

// The rows follow the order of MainCommandTable(), because EveryModuleCommandOfTheTableIsCovered
// compares both lists entry by entry. A new module command needs its row at the same place.
const ModuleCase kModuleCases[] = {
    {"N27", "RoomForm", "物业收费管理", "物业资料录入编辑"},
    {"N13", "RoomChargeItemNameForm", "物业收费管理", "物业固定收费抄录修改"},
    {"N17", "ClientPayMoneyForm", "物业收费管理", "物业收费单据录入编辑"},
    {"N102", "SumClientPayMoneyBillForm", "物业收费管理", "物业收费单据统计查询"},
    {"N46", "SumClientPayChargeItemNameForm", "物业收费管理", "物业收费明细统计查询"},
    {"N67", "ClientSumChargeMoneyBillForm", "物业收费管理", "物业收费单据台账管理"},
    {"N55", "RoomPictureForm", "物业收费管理", "物业状态图表显示"},
    {"N57", "RoomSumForm", "物业收费管理", "物业数据统计报表"},
    {"N31", "ClientOughtMoneyForm", "物业应收费用管理", "物业应收费用录入编辑"},
    {"N43", "SumClientOughtMoneyForm", "物业应收费用管理", "物业应收费用统计查询"},
    {"N37", "ClientMoneyAccountForm", "物业应收费用管理", "物业应收费用台帐管理"},
    {"N73", "QueryClientFamilyForm", "物业日常管理", "住户家庭查询"},
    {"N65", "ClientDemandForm", "物业日常管理", "客户报修管理"},
    {"N63", "ClientTruckForm", "物业日常管理", "客户投诉管理"},
    {"N61", "ClientDemandQueryForm", "物业日常管理", "客户报修统计"},
    {"N59", "ClientTruckQueryForm", "物业日常管理", "客户投诉统计"},
    {"N69", "ClientSecurityForm", "物业日常管理", "治安事件管理"},
    {"N71", "ClientParkingSpaceForm", "物业日常管理", "车位管理"},
    {"N75", "RoomProjectForm", "物业日常管理", "维修项目管理"},
    {"N14", "ChargeTypeForm", "基本数据录入编辑", "收费类别资料录入编辑"},
    {"N24", "ChargeItemForm", "基本数据录入编辑", "收费项目资料录入编辑"},
    {"N51", "DecimalForm", "基本数据录入编辑", "金额小数位数修改编辑"},
    {"N26", "DeptForm", "基本数据录入编辑", "单位部门资料录入编辑"},
    {"N11", "EmployeeForm", "基本数据录入编辑", "单位员工资料录入编辑"},
};

// Runs the whole path from refusal to reuse once for each row of kModuleCases.
class ModuleRoad : public MainCommandsTest, public ::testing::WithParamInterface<ModuleCase> {};

// Follows one command through its life as a user without administrator rights sees it: refused,
// then granted and opened, then run again from the menu command and from the open-windows entry.
TEST_P(ModuleRoad, RefusesWithoutTheRightThenOpensOneWindowAndBringsItForward)
{
    const ModuleCase& c = GetParam();
    const QString item = QString::fromLatin1(c.item);
    const QString name = QString::fromLatin1(c.windowName);
    const QString program = QString::fromUtf8(c.program);
    standInModule(name);
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    // The item is enabled as soon as its window is registered; the missing right only shows when
    // the command runs.
    ASSERT_TRUE(main.MenuItem(item)->isEnabled());

    {
        zqtest::ScopedResponder responder;
        OwnerRecorder owners;
        main.RunCommand(item);
        EXPECT_EQ(responder.texts(), QStringList{refusal(program)});
        EXPECT_EQ(owners.owners, std::vector<QWidget*>{nullptr}) << "shown for the application";
        EXPECT_EQ(created(name), 0);
        // A refusal must come before the factory is called, so neither a creation nor a list entry
        // may remain.
        EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    }

    // The right is granted while the main window is open and without a new logon, so it has to be
    // read each time the command runs.
    grant(QStringLiteral("B02"), QString::fromUtf8(c.group), program);
    zqtest::ScopedResponder responder;
    main.RunCommand(item);
    settle();
    EXPECT_TRUE(responder.texts().isEmpty());
    EXPECT_EQ(created(name), 1);
    QWidget* opened = window(name);
    // Asserted because the lines below use the pointer.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->objectName(), name);
    EXPECT_EQ(opened->property("WindowClass").toString(), QStringLiteral("T") + name);
    EXPECT_EQ(opened->parentWidget(), &main);
    EXPECT_TRUE(opened->isVisible());
    TZQChild* child = opened->findChild<TZQChild*>();
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->NotTopShow);
    EXPECT_FALSE(opened->windowFlags() & Qt::WindowStaysOnTopHint);
    // Placed by its controller: the top capped at 90. (Before the first showing the
    // window's frame is not known yet, so only the top is compared here.)
    const QPoint centred = TZQChild::CentredPosition(main.frameGeometry().size(), main.width(), opened->frameGeometry().size());
    // Computed by the controller's own function from the actual frame sizes, so the test does not
    // depend on the size of the main window.
    EXPECT_EQ(opened->pos().y(), centred.y());
    ASSERT_EQ(main.ZQMain->Entries().size(), 1u);
    ASSERT_TRUE(main.ZQMain->Entries().front().MenuEntry);
    EXPECT_EQ(main.ZQMain->Entries().front().MenuEntry->text(), main.MenuItem(item)->text());

    // Again: the window comes forward where the clerk left it, and nothing new is made.
    const QPoint left = QPoint(centred.x() + 37, centred.y() + 23);
    // Moved away from the centred place on purpose: if the command placed the window anew, the
    // position would go back and the later comparison would fail.
    opened->move(left);
    // Minimised as well, so that bringing it forward has to restore the window and not merely
    // raise it.
    opened->showMinimized();
    settle();
    main.RunCommand(item);
    settle();
    EXPECT_EQ(created(name), 1);
    EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
    // The same pointer as before: one creation and one entry could otherwise still hide a replaced
    // window.
    EXPECT_EQ(window(name), opened);
    EXPECT_FALSE(opened->isMinimized());
    EXPECT_EQ(opened->pos(), left);
    EXPECT_TRUE(responder.texts().isEmpty());

    // Its open-windows entry runs the same command.
    opened->move(left + QPoint(5, 5));
    // The entry must not place the window again either, hence another shift of 5 by 5 beforehand.
    main.ZQMain->Entries().front().MenuEntry->trigger();
    EXPECT_EQ(created(name), 1);
    EXPECT_EQ(opened->pos(), left + QPoint(5, 5));
}

// Names each run after its menu item, for example N27. GoogleTest allows only letters, digits and
// underscores here, which the item names satisfy.
INSTANTIATE_TEST_SUITE_P(EveryModuleCommand, ModuleRoad, ::testing::ValuesIn(kModuleCases),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.item); });

// Every module command waits for its window's registration, and the window opens with the
// context of whoever opens it: the main menu, or another module's window for one room.
enum class Opener { Menu, RoomWindow };

// Every row of kModuleCases with both openers: 24 commands in two ways make 48 runs.
class ModuleRegistration : public MainCommandsTest,
                           public ::testing::WithParamInterface<std::tuple<ModuleCase, Opener>> {};

TEST_P(ModuleRegistration, CommandIsDisabledUntilItsWindowIsRegisteredThenOpensWithItsContext)
{
    const auto& [c, opener] = GetParam();
    const QString item = QString::fromLatin1(c.item);
    const QString name = QString::fromLatin1(c.windowName);
    grant(QStringLiteral("A01"), QString::fromUtf8(c.group), QString::fromUtf8(c.program));
    TMainForm& main = openShown();
    // Every control that runs the item follows it.
    std::vector<QWidget*> controls;
    // Taken from the panel and tool tables, so a shortcut added there is checked too. A command
    // with no such control leaves the list empty, and only its menu item is tested.
    for (const TGroupPanel& group : MainGroupPanels())
        for (const TShortcut& shortcut : group.Shortcuts)
            if (shortcut.Runs == item) controls.push_back(main.findChild<QWidget*>(shortcut.Name));
    for (const TToolCommand& tool : MainToolButtons())
        if (tool.Runs == item) controls.push_back(main.findChild<QToolButton*>(tool.Button));

    EXPECT_FALSE(main.MenuItem(item)->isEnabled());
    for (QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    zqtest::ScopedResponder responder;
    // RunCommand does not go through the disabled menu item, so the command itself has to do
    // nothing while no window is registered, and say nothing either.
    main.RunCommand(item);
    EXPECT_FALSE(main.ZQMain->HasOpenWindows());

    standInModule(name);
    // The main window was built before the registration, so its controls are brought up to date by
    // this call.
    main.RefreshCommandStates();
    EXPECT_TRUE(main.MenuItem(item)->isEnabled());
    for (QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    // Serves only as an address to compare; the test does not open it or read from it.
    zq::Dataset rooms;
    // Fields not set below keep their defaults. For the menu this means the room fields, the
    // datasets and the mode have to arrive unset.
    TWindowContext expected;
    if (opener == Opener::Menu) {
        main.RunCommand(item);
        settle();
        ASSERT_TRUE(window(name));
        expected.Owner = &main;
        expected.Caption = main.MenuItem(item)->text();
    } else {
        expected.Owner = &main;
        expected.RoomRecordId = QStringLiteral("E240101120000");
        expected.RoomId = QStringLiteral("101");
        expected.DataSet = &rooms;
        expected.RoomDataSet = &rooms;
        expected.Rights.Browse = true;
        expected.Mode = 1;
        // Goes past the shell and its right check, as one module opening another does. The
        // unique_ptr deletes the window at the end of this block.
        std::unique_ptr<QWidget> opened(CreateModuleWindow(name, expected));
        ASSERT_TRUE(opened);
        EXPECT_FALSE(main.ZQMain->HasOpenWindows()) << "the shell's list is for its own commands";
    }
    EXPECT_TRUE(responder.texts().isEmpty());
    // Exactly one opening, so the earlier run without a registration left no trace and front()
    // below has an element.
    ASSERT_EQ(windows_.opened(name), 1);
    const TWindowContext& got = windows_.contexts(name).front();
    // Compared field by field, so a failure names the field that was lost on the way to the
    // factory.
    EXPECT_EQ(got.Owner, expected.Owner);
    EXPECT_EQ(got.Caption, expected.Caption);
    EXPECT_EQ(got.RoomRecordId, expected.RoomRecordId);
    EXPECT_EQ(got.RoomId, expected.RoomId);
    EXPECT_EQ(got.DataSet, expected.DataSet);
    EXPECT_EQ(got.RoomDataSet, expected.RoomDataSet);
    EXPECT_EQ(got.Rights.Browse, expected.Rights.Browse);
    EXPECT_EQ(got.Mode, expected.Mode);
}

// The names join the item and the opener, for example N27_FromTheMenu and N27_ForOneRoom.
INSTANTIATE_TEST_SUITE_P(EveryModuleCommand, ModuleRegistration,
                         ::testing::Combine(::testing::ValuesIn(kModuleCases), ::testing::Values(Opener::Menu, Opener::RoomWindow)),
                         [](const ::testing::TestParamInfo<std::tuple<ModuleCase, Opener>>& info) {
                             return std::string(std::get<0>(info.param).item) +
                                    (std::get<1>(info.param) == Opener::Menu ? "_FromTheMenu" : "_ForOneRoom");
                         });

// The repair register, repair statistics and complaint register entries of the menu, then
// their shortcut captions.
QStringList repairCaptions(TMainForm& main)
{
    // Six texts in a fixed order, three menu entries and then three captions, so one list
    // comparison shows at once if menu and panel differ.
    QStringList texts;
    for (const char* item : {"N65", "N61", "N63"}) texts << main.MenuItem(QString::fromLatin1(item))->text();
    for (const char* label : {"ImageRepairCaption", "ImageRepairSumCaption", "ImageComplaintCaption"})
        texts << main.findChild<QLabel*>(QString::fromLatin1(label))->text();
    return texts;
}

// Changes the repair title through SetProgramTitle with the main window open, first with a write
// that must fail and then with one that succeeds, and afterwards runs the commands under their new
// names.
TEST_F(MainCommandsTest, ARenamedTitleRenamesItsCommandsAtOnceAndKeepsTheirRights)
{
    standInModule(QStringLiteral("ClientDemandForm"));
    standInModule(QStringLiteral("ClientDemandQueryForm"));
    // The right was given under the old name; it belongs to the program row, not the text.
    grant(QStringLiteral("B02"), QStringLiteral("物业日常管理"), QStringLiteral("客户报修管理"));
    // An ordinary user holding the right for the register but not for the statistics, so the end
    // of the test sees one command open and one refused.
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    auto captions = [&main] { return repairCaptions(main); };
    auto toolHints = [&main] {
        QStringList hints;
        for (const TToolCommand& tool : MainToolButtons()) hints << main.findChild<QToolButton*>(tool.Button)->toolTip();
        return hints;
    };
    const QStringList before = {"客户报修管理", "客户报修统计", "客户投诉管理", "客户报修管理", "客户报修统计", "客户投诉管理"};
    ASSERT_EQ(captions(), before);
    const QStringList hints = toolHints();
    // Each row names a group, a program and the ending put after the title: 业主报修 with 管理 becomes
    // 业主报修管理 on program 1, and with 统计 becomes 业主报修统计 on program 3.
    const std::vector<TProgramTitleRow> repairRows = {{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("管理")},
                                                      {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("统计")}};

    // A write that fails (the statistics row is missing here) renames nothing.
    std::vector<TProgramTitleRow> broken = repairRows;
    // The first row stays valid and only the second points to a missing program, so the failure
    // comes after a row that could have been written. Captions and globals must still show the old
    // title.
    broken[1].Program = QStringLiteral("99");
    EXPECT_FALSE(SetProgramTitle(QStringLiteral("坏标题"), broken));
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(RepairTitle, QStringLiteral("客户报修"));
    EXPECT_EQ(RepairProgramName, QStringLiteral("客户报修管理"));

    // The complaint captions in the expected list stay as they were: only the rows passed in are
    // renamed.
    ASSERT_TRUE(SetProgramTitle(QStringLiteral("业主报修"), repairRows));
    EXPECT_EQ(captions(), (QStringList{"业主报修管理", "业主报修统计", "客户投诉管理", "业主报修管理", "业主报修统计", "客户投诉管理"}));
    EXPECT_EQ(toolHints(), hints) << "no tool button runs a repair command";
    EXPECT_EQ(RepairTitle, QStringLiteral("业主报修"));
    EXPECT_EQ(RepairStatProgramName, QStringLiteral("业主报修统计"));

    zqtest::ScopedResponder responder;
    main.RunCommand(QStringLiteral("N65"));
    settle();
    EXPECT_TRUE(responder.texts().isEmpty());
    // The window opens under the new title with the right granted under the old one.
    EXPECT_TRUE(window(QStringLiteral("ClientDemandForm")));
    main.RunCommand(QStringLiteral("N61"));
    EXPECT_EQ(responder.texts(), QStringList{refusal(QStringLiteral("业主报修统计"))}) << "named by its new title";
    EXPECT_EQ(created(QStringLiteral("ClientDemandQueryForm")), 0);
}

// The road a clerk takes: the repair set-up's title editor renames the module while the
// main window is open.
TEST_F(MainCommandsTest, TheTitleEditorRenamesTheOpenMainWindowsRepairEntries)
{
    standInModule(QStringLiteral("ClientDemandForm"));
    standInModule(QStringLiteral("ClientDemandQueryForm"));
    grant(QStringLiteral("B02"), QStringLiteral("物业日常管理"), QStringLiteral("客户报修管理"));
    grant(QStringLiteral("B02"), QStringLiteral("物业日常管理"), QStringLiteral("客户报修统计"));
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    auto captions = [&main] { return repairCaptions(main); };

    zqtest::ScopedResponder responder;
    // A local editor shown through ExecModal; its title is filled in before showing, since the
    // handler expects to find it in the input.
    TSetTitleNameForm editor;
    editor.Create();
    editor.RepairTitleName = RepairTitle;
    // Set before ExecModal, because that call does not return until the dialog has ended; the
    // handler runs in between and clicks OK.
    responder.onDialog([&editor](QDialog&) {
        EXPECT_EQ(editor.ZQEdit1->text(), QStringLiteral("客户报修"));
        editor.ZQEdit1->setText(QStringLiteral("业主报修"));
        editor.Button_ok->click();
    });
    ASSERT_EQ(ExecModal(editor), QDialog::Accepted);
    EXPECT_EQ(captions(), (QStringList{"业主报修管理", "业主报修统计", "客户投诉管理", "业主报修管理", "业主报修统计", "客户投诉管理"}));
    // Asks for the program names as well, so the change has reached more than the captions of the
    // open window.
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("1"), QString()), QStringLiteral("业主报修管理"));
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("3"), QString()), QStringLiteral("业主报修统计"));
    EXPECT_EQ(RepairTitle, QStringLiteral("业主报修"));

    main.RunCommand(QStringLiteral("N65"));
    main.RunCommand(QStringLiteral("N61"));
    settle();
    // Prints any messages joined by a bar, since a refusal would carry the title that was checked.
    EXPECT_TRUE(responder.texts().isEmpty()) << responder.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window(QStringLiteral("ClientDemandForm")));
    EXPECT_TRUE(window(QStringLiteral("ClientDemandQueryForm")));
}

// Keeps kModuleCases honest: a module command added to the table without a row here would
// otherwise go untested without notice.
TEST_F(MainCommandsTest, EveryModuleCommandOfTheTableIsCovered)
{
    QStringList table;
    // Takes commands that open a window and need a browse right. Commands with other access rules
    // are tested in OtherCommands.
    for (const TMainCommand& c : MainCommandTable())
        if (!c.WindowName.isEmpty() && c.Access == TCommandAccess::BrowseRight) table << c.Item + QLatin1Char('/') + c.WindowName + QLatin1Char('/') + c.Group;
    QStringList cases;
    for (const ModuleCase& c : kModuleCases)
        cases << QString::fromLatin1(c.item) + QLatin1Char('/') + QString::fromLatin1(c.windowName) + QLatin1Char('/') + QString::fromUtf8(c.group);
    // Compares lists and not sets, so order and duplicates count as well.
    EXPECT_EQ(table, cases);
}

// Uses four ways to one command: the tool button with a click, two pictures with a double click
// and the menu item. All must end at the same single window.
TEST_F(MainCommandsTest, RoomRegisterFromMenuToolButtonAndBothPanelsIsOneWindow)
{
    standInModule(QStringLiteral("RoomForm"));
    TMainForm& main = openShown();
    grant(QStringLiteral("A01"), QStringLiteral("物业收费管理"), QStringLiteral("物业资料录入编辑"));
    QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("ToolButton4")), Qt::LeftButton);
    QTest::mouseDClick(main.findChild<QWidget*>(QStringLiteral("ImageRoomPay")), Qt::LeftButton);
    QTest::mouseDClick(main.findChild<QWidget*>(QStringLiteral("ImageRoomOught")), Qt::LeftButton);
    main.MenuItem(QStringLiteral("N27"))->trigger();
    settle();
    EXPECT_EQ(created(QStringLiteral("RoomForm")), 1);
    EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
    EXPECT_TRUE(window(QStringLiteral("RoomForm")));
}

TEST_F(MainCommandsTest, OnlyTheParkingPictureOpensOnASingleClick)
{
    for (const ModuleCase& c : kModuleCases) {
        standInModule(QString::fromLatin1(c.windowName));
        grant(QStringLiteral("A01"), QString::fromUtf8(c.group), QString::fromUtf8(c.program));
    }
    TMainForm& main = openShown();
    int pictures = 0;
    for (const TGroupPanel& group : MainGroupPanels())
        for (const TShortcut& shortcut : group.Shortcuts) {
            const TMainCommand* command = FindMainCommand(shortcut.Runs);
            // Passes over shortcuts without a picture and commands that open no window.
            if (!shortcut.Picture || command->WindowName.isEmpty()) continue;
            SCOPED_TRACE(shortcut.Name.toStdString());
            ++pictures;
            // Brings the picture's panel to the front first, as a user would before clicking it.
            main.SelectGroup(group.Group);
            QWidget* picture = main.findChild<QWidget*>(shortcut.Name);
            ASSERT_TRUE(picture);
            QTest::mouseClick(picture, Qt::LeftButton);
            settle();
            // The expected value is itself a comparison: true for ImageParking and false for the
            // other pictures.
            EXPECT_EQ(main.ZQMain->HasOpenWindows(), shortcut.Name == QLatin1String("ImageParking"));
            QTest::mouseDClick(picture, Qt::LeftButton);
            settle();
            // For the parking picture the window is already open from the single click, so the
            // double click must reuse it; for the others it opens the first one.
            EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
            EXPECT_TRUE(window(command->WindowName));
            // Closed again so that the next picture starts with an empty list.
            window(command->WindowName)->close();
            settle();
            EXPECT_FALSE(main.ZQMain->HasOpenWindows());
        }
    // 23 pictures in all. Without this count the test would also pass if the loop had skipped
    // everything.
    EXPECT_EQ(pictures, 5 + 5 + 8 + 5);
}

TEST_F(MainCommandsTest, ModuleCommandsWaitForTheBackupWindowButTheRoomStatusColoursDoNot)
{
    standInModule(QStringLiteral("RoomForm"));
    standInModal(QStringLiteral("EditRoomStatusForm"));
    grant(QStringLiteral("A01"), QStringLiteral("物业收费管理"), QStringLiteral("物业资料录入编辑"));
    grant(QStringLiteral("A01"), QStringLiteral("基本数据录入编辑"), QStringLiteral("物业状态颜色录入编辑"));
    TMainForm& main = openShown();
    // Set by hand in place of opening the backup window; it is the flag the module commands look
    // at.
    main.ZQMain->BackupWindowOpen = true;
    zqtest::ScopedResponder responder;
    OwnerRecorder owners;
    main.RunCommand(QStringLiteral("N27"));
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口")});
    EXPECT_EQ(owners.owners, std::vector<QWidget*>{nullptr});
    EXPECT_EQ(created(QStringLiteral("RoomForm")), 0);

    responder.onDialog([](QDialog& d) {
        TZQChild* child = d.findChild<TZQChild*>();
        // Looks at the controller from inside the handler, since the dialog exists only while the
        // command is running.
        ASSERT_TRUE(child);
        EXPECT_TRUE(child->NotTopShow);
        d.accept();
    });
    main.RunCommand(QStringLiteral("N29"));
    EXPECT_EQ(created(QStringLiteral("EditRoomStatusForm")), 1);
    EXPECT_EQ(owners_[QStringLiteral("EditRoomStatusForm")], &main);
    EXPECT_EQ(responder.dialogs(), QStringList{QStringLiteral("EditRoomStatusForm")});
    EXPECT_FALSE(lastModal_) << "freed after it was shown";
    // A modal window is gone when its command returns, so it gets no entry in the list of open
    // windows.
    EXPECT_FALSE(main.ZQMain->HasOpenWindows()) << "not registered";
}

TEST_F(MainCommandsTest, AWindowThatFailsToBeCreatedIsNotRegistered)
{
    // The exception must end in the command as one error message. If it passed through RunCommand,
    // the test would fail on the exception itself.
    windows_.module(QStringLiteral("RoomForm"), [](const TWindowContext&) -> QWidget* { throw std::runtime_error("no room table"); });
    grant(QStringLiteral("A01"), QStringLiteral("物业收费管理"), QStringLiteral("物业资料录入编辑"));
    TMainForm& main = openShown();
    zqtest::ScopedResponder responder;
    main.RunCommand(QStringLiteral("N27"));
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].kind, MessageKind::Error);
    EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    // With no window open the item's text is a single space. Finding it unchanged shows the failed
    // opening left no entry in the menu.
    EXPECT_EQ(main.ZQMain->OpenWindowsItem()->text(), QStringLiteral(" "));
}

// ---------------------------------------------------------------------------------------
// The other commands.

class OtherCommands : public MainCommandsTest {
protected:
    void SetUp() override
    {
        MainCommandsTest::SetUp();
        standInModule(QStringLiteral("RoomForm"));
        standInModal(QStringLiteral("EditRoomStatusForm"));
        standInModal(QStringLiteral("DeleteDataForm"));
        standInModal(QStringLiteral("DataRebuildForm"));
        standInAction(QStringLiteral("BackupDatabase"));
        standInAction(QStringLiteral("RestoreDatabase"));
    }

    // Adds up the creations of everything except RoomForm, which the tests open on purpose as an
    // obstacle. Zero therefore means that no tested command got through.
    int opened() const
    {
        int n = 0;
        for (const auto& [name, count] : created_)
            if (name != QLatin1String("RoomForm")) n += count;
        return n;
    }
};

// Starts with all windows registered, takes five registrations away and looks at the menu, one
// picture and one tool button after each state.
TEST_F(OtherCommands, MenuItemsOfUnbuiltWindowsAndCommandsFollowTheirRegistration)
{
    // Both lists run in the same order: N29 belongs to EditRoomStatusForm, N3 to BackupDatabase,
    // N54 to RestoreDatabase, N6 to DeleteDataForm and N15 to DataRebuildForm.
    const char* items[] = {"N29", "N3", "N54", "N6", "N15"};
    const char* names[] = {"EditRoomStatusForm", "BackupDatabase", "RestoreDatabase", "DeleteDataForm", "DataRebuildForm"};
    TMainForm& main = open();
    for (const char* item : items) EXPECT_TRUE(main.MenuItem(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_TRUE(main.findChild<QWidget*>(QStringLiteral("ImageRoomStatus"))->isEnabled());
    EXPECT_TRUE(main.findChild<QToolButton*>(QStringLiteral("ToolButton9"))->isEnabled());
    for (const char* name : names) windows_.forget(QString::fromLatin1(name));
    main.RefreshCommandStates();
    for (const char* item : items) EXPECT_FALSE(main.MenuItem(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_FALSE(main.findChild<QWidget*>(QStringLiteral("ImageRoomStatus"))->isEnabled());
    EXPECT_FALSE(main.findChild<QToolButton*>(QStringLiteral("ToolButton9"))->isEnabled());
    // These stay enabled after the registrations were removed, so they do not depend on the five
    // names above.
    for (const char* item : {"USERMENU", "CHANGEPASSWORDMENU", "N19", "EXITMENU", "F11", "N2"})
        EXPECT_TRUE(main.MenuItem(QString::fromLatin1(item))->isEnabled()) << item;
    // Never shown (their commands run all the same, see below).
    for (const char* item : {"N35", "N5", "N44"}) EXPECT_FALSE(main.MenuItem(QString::fromLatin1(item))->isVisible()) << item;
    for (const char* item : {"USERMENU", "N15", "N19", "EXITMENU"})
        EXPECT_TRUE(main.MenuItem(QString::fromLatin1(item))->isVisible()) << item;
    zqtest::ScopedResponder responder;
    // Without its registration the command must do nothing, silently, even when it is called past
    // the disabled item.
    main.RunCommand(QStringLiteral("N3"));
    EXPECT_TRUE(responder.texts().isEmpty());
    EXPECT_EQ(opened(), 0);
}

TEST_F(OtherCommands, OthersThanAdministratorsAreRefused)
{
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    // The rows below tell a box without an owner from one owned by the active window, which only
    // works if the main window really is active.
    ASSERT_EQ(QApplication::activeWindow(), &main);
    // Two kinds of refusal: the usual sentence about a program, shown without an owner, and a
    // sentence of its own about administrators, owned by the active window.
    const struct {
        const char* item;
        QString text;
        bool forApplication; // else owned by the active window
    } cases[] = {
        {"USERMENU", refusal(QStringLiteral("用户管理")), true},
        {"N54", QStringLiteral("只有系统管理员才能有恢复数据库的权限"), false},
        {"N15", refusal(QStringLiteral("数据修复")), true},
        {"N19", QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        zqtest::ScopedResponder responder;
        OwnerRecorder owners;
        main.RunCommand(QString::fromLatin1(c.item));
        EXPECT_EQ(responder.texts(), QStringList{c.text});
        ASSERT_EQ(owners.owners.size(), 1u);
        // The cast gives both branches of the conditional one type to compare with.
        EXPECT_EQ(owners.owners[0], c.forApplication ? nullptr : static_cast<QWidget*>(&main));
        EXPECT_TRUE(responder.dialogs().isEmpty());
        EXPECT_EQ(opened(), 0);
        EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    }
}

// Checks that these three commands go by a granted right and not by administrator status: B02 is
// refused first and let through after the grant.
TEST_F(OtherCommands, RightsOfTheSystemGroup)
{
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    const struct {
        const char* item;
        QString program;
        QString opens;
        QString group;
    } cases[] = {
        {"N3", QStringLiteral("数据备份"), QStringLiteral("BackupDatabase"), QStringLiteral("系统管理")},
        {"N6", QStringLiteral("过时数据删除"), QStringLiteral("DeleteDataForm"), QStringLiteral("系统管理")},
        {"N29", QStringLiteral("物业状态颜色录入编辑"), QStringLiteral("EditRoomStatusForm"), QStringLiteral("基本数据录入编辑")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        {
            zqtest::ScopedResponder responder;
            OwnerRecorder owners;
            main.RunCommand(QString::fromLatin1(c.item));
            EXPECT_EQ(responder.texts(), QStringList{refusal(c.program)});
            EXPECT_EQ(owners.owners, std::vector<QWidget*>{nullptr});
            EXPECT_EQ(opened(), 0);
        }
        grant(QStringLiteral("B02"), c.group, c.program);
        zqtest::ScopedResponder responder;
        if (c.opens != QLatin1String("BackupDatabase")) responder.onDialog([](QDialog& d) { d.accept(); });
        main.RunCommand(QString::fromLatin1(c.item));
        EXPECT_TRUE(responder.texts().isEmpty());
        EXPECT_EQ(created(c.opens), 1);
        // Emptied because opened() adds up all names, and the next row starts by expecting zero.
        created_.clear();
    }
    EXPECT_FALSE(main.ZQMain->HasOpenWindows());
}

TEST_F(OtherCommands, AdministratorsRunThemAndModalWindowsTakeTheirOwners)
{
    // Being an administrator is not enough for N6: it also needs the browse right, while N54 and
    // N15 run without a grant.
    grant(QStringLiteral("A01"), QStringLiteral("系统管理"), QStringLiteral("过时数据删除"));
    TMainForm& main = openShown();
    const struct {
        const char* item;
        QString opens;
        // False means the context carries no owner, as for the deletion window; the other two get
        // the main window.
        bool ownedByMain;
        bool modal;
    } cases[] = {
        {"N54", QStringLiteral("RestoreDatabase"), true, false},
        {"N15", QStringLiteral("DataRebuildForm"), true, true},
        {"N6", QStringLiteral("DeleteDataForm"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        zqtest::ScopedResponder responder;
        if (c.modal) responder.onDialog([](QDialog& d) { d.reject(); });
        main.RunCommand(QString::fromLatin1(c.item));
        EXPECT_TRUE(responder.texts().isEmpty());
        EXPECT_EQ(created(c.opens), 1);
        EXPECT_EQ(owners_[c.opens], c.ownedByMain ? static_cast<QWidget*>(&main) : nullptr);
        EXPECT_EQ(responder.dialogs(), c.modal ? QStringList{c.opens} : QStringList());
        // Null for the dialogs because they were freed, and for N54 because no dialog was made.
        EXPECT_FALSE(lastModal_);
    }

    zqtest::ScopedResponder responder;
    QPointer<QDialog> options;
    responder.onDialog([&](QDialog& d) {
        options = &d;
        EXPECT_EQ(d.parentWidget(), &main);
        d.reject();
    });
    main.RunCommand(QStringLiteral("N19"));
    EXPECT_EQ(responder.dialogs(), QStringList{QStringLiteral("编号方式设置窗口")});
    EXPECT_FALSE(options) << "freed";
}

// Opens one module window as an obstacle, tries the three commands as an administrator and as an
// ordinary user, then closes it and runs them again.
TEST_F(OtherCommands, DeletionRepairAndNumberingWaitUntilEveryModuleWindowIsClosed)
{
    grant(QStringLiteral("A01"), QStringLiteral("物业收费管理"), QStringLiteral("物业资料录入编辑"));
    grant(QStringLiteral("A01"), QStringLiteral("系统管理"), QStringLiteral("过时数据删除"));
    TMainForm& main = openShown();
    main.RunCommand(QStringLiteral("N27"));
    settle();
    ASSERT_TRUE(window(QStringLiteral("RoomForm")));
    // The order matters: the texts and dialog titles further down are expected in this sequence.
    const char* items[] = {"N6", "N15", "N19"};
    for (const char* item : items) {
        SCOPED_TRACE(item);
        zqtest::ScopedResponder responder;
        OwnerRecorder owners;
        main.RunCommand(QString::fromLatin1(item));
        EXPECT_EQ(responder.texts(), QStringList{kCloseOthers});
        EXPECT_EQ(owners.owners, std::vector<QWidget*>{nullptr});
        EXPECT_TRUE(responder.dialogs().isEmpty());
        EXPECT_EQ(opened(), 0);
    }
    // Someone without the right hears about the open windows first for the deletion and
    // the repair, about the administrators first for the numbering.
    logOn(QStringLiteral("B02"), false);
    {
        zqtest::ScopedResponder responder;
        for (const char* item : items) main.RunCommand(QString::fromLatin1(item));
        EXPECT_EQ(responder.texts(),
                  (QStringList{kCloseOthers, kCloseOthers, QStringLiteral("只有系统管理员才能有设置修改编号方式的权限")}));
        EXPECT_EQ(opened(), 0);
    }
    // Back to the administrator for the last part, where all three commands are to succeed.
    logOn(QStringLiteral("A01"), true);

    window(QStringLiteral("RoomForm"))->close();
    // The closed window is removed only when its deletion has been processed; before that, the
    // commands could still count it as open.
    settle();
    ASSERT_FALSE(main.ZQMain->HasOpenWindows());
    zqtest::ScopedResponder responder;
    // One handler for each of the three dialogs, used up in the order they appear.
    for (int i = 0; i < 3; ++i) responder.onDialog([](QDialog& d) { d.accept(); });
    for (const char* item : items) main.RunCommand(QString::fromLatin1(item));
    EXPECT_TRUE(responder.texts().isEmpty());
    EXPECT_EQ(responder.dialogs(),
              (QStringList{QStringLiteral("DeleteDataForm"), QStringLiteral("DataRebuildForm"), QStringLiteral("编号方式设置窗口")}));
}

TEST_F(OtherCommands, NoModuleWindowOpensWhileTheDeletionOrTheRepairIsShown)
{
    for (const char* name : {"DeleteDataForm", "DataRebuildForm"}) windows_.forget(QString::fromLatin1(name));
    RegisterMaintenanceWindows();
    grant(QStringLiteral("A01"), QStringLiteral("物业收费管理"), QStringLiteral("物业资料录入编辑"));
    grant(QStringLiteral("A01"), QStringLiteral("系统管理"), QStringLiteral("过时数据删除"));
    TMainForm& main = openShown();
    const struct {
        const char* item;
        const char* title;
    } cases[] = {{"N6", "数据删除选择窗口"}, {"N15", "数据修复管理窗口"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        zqtest::ScopedResponder responder;
        // Runs while the dialog is open. It tries a module command in the middle, which must be
        // refused, and then closes the dialog so that the outer RunCommand can return.
        responder.onDialog([&main](QDialog& d) {
            EXPECT_TRUE(main.ZQMain->BackupWindowOpen);
            main.RunCommand(QStringLiteral("N27"));
            d.reject();
        });
        main.RunCommand(QString::fromLatin1(c.item));
        EXPECT_EQ(responder.dialogs(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口")});
        EXPECT_EQ(created(QStringLiteral("RoomForm")), 0);
        // If the flag stayed set, every later module command would be refused.
        EXPECT_FALSE(main.ZQMain->BackupWindowOpen) << "put back when the window closes";
    }
    // These registrations were not made through windows_, so the test removes them itself and
    // leaves the registry to the next test as it was.
    for (const char* name : {"DeleteDataForm", "DataRebuildForm"}) UnregisterWindow(QString::fromLatin1(name));
}

// Runs each command twice to show that these windows are reused like module windows, first for an
// ordinary user and then for an administrator in the same main window.
TEST_F(OtherCommands, UsersWindowForAdministratorsPasswordChangeForEveryone)
{
    logOn(QStringLiteral("B02"), false);
    TMainForm& main = openShown();
    zqtest::ScopedResponder responder;
    main.RunCommand(QStringLiteral("CHANGEPASSWORDMENU"));
    // The second run has to find the first window again; the single entry checked below proves it.
    main.RunCommand(QStringLiteral("CHANGEPASSWORDMENU"));
    settle();
    EXPECT_TRUE(responder.texts().isEmpty());
    EXPECT_TRUE(responder.dialogs().isEmpty()) << "shown, not modal";
    QWidget* password = window(QStringLiteral("PasswordChangeForm"));
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->isVisible());
    EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
    // Exactly one controller, so neither the window nor the command has attached a second.
    EXPECT_EQ(password->findChildren<TZQChild*>().size(), 1);
    EXPECT_TRUE(password->findChild<TZQChild*>()->NotTopShow);

    logOn(QStringLiteral("A01"), true);
    main.RunCommand(QStringLiteral("USERMENU"));
    main.RunCommand(QStringLiteral("USERMENU"));
    settle();
    EXPECT_TRUE(responder.texts().isEmpty());
    QWidget* users = window(QStringLiteral("UserForm"));
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->isVisible());
    // Two entries now: the password window opened by the first user is still in the list beside
    // the new one.
    EXPECT_EQ(main.ZQMain->Entries().size(), 2u);
    EXPECT_EQ(users->parentWidget(), &main);
    users->close();
    password->close();
    settle();
}

TEST_F(OtherCommands, InputMethodChoiceIsKeptAndStored)
{
    TMainForm& main = openShown();
    // A marker value: if it is still there after the dialog was closed, nothing was taken over.
    CurrentImeName = QStringLiteral("先前");
    zqtest::ScopedResponder responder;
    responder.onDialog([](QDialog& d) {
        auto& f = static_cast<TSelectImesForm&>(d);
        // Chooses an entry and then leaves with the close button, so the test covers a dropped
        // choice and not just an untouched dialog.
        f.ZQComboBox1->setCurrentIndex(f.ZQComboBox1->count() - 1);
        f.Button_Close->click();
    });
    main.RunCommand(QStringLiteral("N35"));
    EXPECT_EQ(CurrentImeName, QStringLiteral("先前"));
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomImes")), QString());

    responder.onDialog([](QDialog& d) {
        auto& f = static_cast<TSelectImesForm&>(d);
        // The first entry is expected to be the default method, whose name is compared both in the
        // global and in the stored setting.
        f.ZQComboBox1->setCurrentIndex(0);
        f.Button_ok->click();
    });
    main.RunCommand(QStringLiteral("N35"));
    EXPECT_EQ(CurrentImeName, DefaultInputMethodName());
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomImes")), DefaultInputMethodName());
    EXPECT_EQ(responder.dialogs(), (QStringList{QStringLiteral("输入法选择窗口"), QStringLiteral("输入法选择窗口")}));
    EXPECT_TRUE(responder.texts().isEmpty());
}

// First cancels the colour dialog, then accepts it, then builds the main window anew to see the
// stored colour read back.
TEST_F(OtherCommands, ColourChangesThePanelAtOnceAndAgainOnTheNextStart)
{
    const QColor chosen(0x12, 0x34, 0x56);
    {
        TMainForm& main = openShown();
        const QColor before = main.Panel1->palette().color(QPalette::Window);
        zqtest::ScopedResponder responder;
        responder.onDialog([&](QDialog& d) {
            // The colour is set even though the dialog is then cancelled, so an unchanged panel
            // shows that the result was respected.
            static_cast<QColorDialog&>(d).setCurrentColor(chosen);
            d.reject();
        });
        main.RunCommand(QStringLiteral("N44"));
        EXPECT_EQ(main.Panel1->palette().color(QPalette::Window), before);
        EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomColor")), QString());
        EXPECT_TRUE(responder.texts().isEmpty());

        OwnerRecorder owners;
        responder.onDialog([&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(chosen);
            d.accept();
        });
        main.RunCommand(QStringLiteral("N44"));
        EXPECT_EQ(responder.texts(),
                  QStringList{QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色")});
        EXPECT_EQ(owners.owners, std::vector<QWidget*>{&main});
        EXPECT_EQ(main.Panel1->palette().color(QPalette::Window), chosen);
        // Blue in the high byte, as the stored colours are written.
        EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomColor")), QString::number(0x563412));
    }
    // Imitates a restart: form and data module are freed while the settings folder stays. The
    // reference named main was confined to the block above, so it cannot be used after this.
    main_.reset();
    delete DM;
    DM = nullptr;
    TMainForm& next = open();
    EXPECT_EQ(next.Panel1->palette().color(QPalette::Window), chosen);
}

TEST_F(OtherCommands, AStoredColourThatIsNoColourKeepsThePanelsOwn)
{
    // Notes the panel's colour while nothing is stored, as the value to expect later.
    const QColor own = open().Panel1->palette().color(QPalette::Window);
    main_.reset();
    delete DM;
    DM = nullptr;
    // Text that is no number. A plain conversion would give 0, which is black.
    WriteRegStringB(QStringLiteral("ZQRoomColor"), QStringLiteral("蓝色"));
    TMainForm& next = open();
    EXPECT_EQ(next.Panel1->palette().color(QPalette::Window), own);
    // Guards the test itself: if the panel were black anyway, the comparison above could not tell
    // a kept colour from a wrongly converted one.
    EXPECT_NE(own, QColor(Qt::black));
}

TEST_F(OtherCommands, BackgroundPictureIsSetAndCleared)
{
    QTemporaryDir pictures;
    const QString file = pictures.filePath(QStringLiteral("back.jpg"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));
    TMainForm& main = openShown();
    // The count is noted after the first showing, and later checks are relative to it.
    const int showings = main.ShowingCount();
    zqtest::ScopedResponder responder;

    // Makes a handler for the choice window: false keeps the preset first option, a new picture;
    // true switches to the second, clearing. Either way it confirms with OK.
    auto choose = [](bool second) {
        return [second](QDialog& d) {
            auto& f = static_cast<TSelectReportForm&>(d);
            EXPECT_EQ(f.RadioButton1->text(), QStringLiteral("设置新的窗口背景图像"));
            EXPECT_EQ(f.RadioButton2->text(), QStringLiteral("清除窗口背景图像"));
            EXPECT_TRUE(f.RadioButton1->isChecked());
            if (second) f.RadioButton2->setChecked(true);
            f.Button_ok->click();
        };
    };
    // Two handlers in a row, since this choice opens a second dialog for the file; they are used
    // in the order given.
    responder.onDialog(choose(false)).onDialog([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(file);
        d.accept();
    });
    main.RunCommand(QStringLiteral("N5"));
    EXPECT_EQ(responder.dialogs().first(), QStringLiteral("操作选择窗口"));
    EXPECT_EQ(responder.dialogs().size(), 2);
    EXPECT_TRUE(main.Image1->isVisibleTo(&main));
    EXPECT_EQ(main.Image1->pixmap().size(), QSize(40, 30));
    // The setting holds the picture's path and not the picture, so the absolute form is needed to
    // find it again from another working folder.
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQCharge")), QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.ShowingCount(), showings + 1) << "hidden and shown again";

    // Choosing no file changes nothing.
    responder.onDialog(choose(false)).onDialog([](QDialog& d) { d.reject(); });
    main.RunCommand(QStringLiteral("N5"));
    EXPECT_TRUE(main.Image1->isVisibleTo(&main));
    // Still one more than at the start, so cancelling did not hide and show the window either.
    EXPECT_EQ(main.ShowingCount(), showings + 1);

    // Only one handler this time, because clearing asks for no file.
    responder.onDialog(choose(true));
    main.RunCommand(QStringLiteral("N5"));
    EXPECT_FALSE(main.Image1->isVisibleTo(&main));
    // An empty setting means no picture.
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQCharge")), QString());
    EXPECT_EQ(main.ShowingCount(), showings + 1);
    EXPECT_TRUE(responder.texts().isEmpty());
}

// The desktop may have nothing that opens the help file: it opens in a window of the
// program, by the menu or by F1, and a missing file is said.
TEST_F(OtherCommands, HelpOpensTheHelpFileInAWindowOfTheProgram)
{
    std::vector<zq::ShellOpenRequest> requests;
    // Would record any request to the desktop and report it as done, so the test can prove at the
    // end that there was none.
    zq::SetShellOpenHandler([&](const zq::ShellOpenRequest& r) {
        requests.push_back(r);
        return true;
    });
    TMainForm& main = openShown();
    // The path has to be set before the test removes and writes a file there.
    ASSERT_FALSE(HelpFilePath.isEmpty());
    auto helpWindow = [&] { return main.findChild<QDialog*>(QStringLiteral("HelpWindow")); };

    // Without the help file beside the program the clerk is told so.
    QFile::remove(HelpFilePath);
    zqtest::ScopedResponder missing;
    main.RunCommand(QStringLiteral("F11"));
    ASSERT_EQ(missing.texts().size(), 1);
    EXPECT_EQ(missing.texts()[0], QStringLiteral("帮助文件不存在"));
    EXPECT_FALSE(helpWindow());

    QFile help(HelpFilePath);
    // Writes a small page with a title and a heading, so the window's title and its text can be
    // told apart in the checks.
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><head><title>物业管理系统 帮助</title></head><body><h1>日常收费</h1></body></html>");
    // Closing writes out the buffer; otherwise the help window might read an empty file.
    help.close();
    EXPECT_EQ(main.MenuItem(QStringLiteral("F11"))->shortcut(), QKeySequence(Qt::Key_F1));
    main.MenuItem(QStringLiteral("F11"))->trigger();
    QDialog* shown = helpWindow();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("物业管理系统 帮助"));
    EXPECT_TRUE(shown->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("日常收费")));
    // A second run while the window is open must reuse it, which the count of dialogs by that name
    // confirms.
    main.RunCommand(QStringLiteral("F11"));
    EXPECT_EQ(main.findChildren<QDialog*>(QStringLiteral("HelpWindow")).size(), 1) << "one help window";
    EXPECT_TRUE(requests.empty()) << "nothing left to the desktop";
    // The file lies at the program's real help path, so it is removed again and does not affect
    // other tests.
    QFile::remove(HelpFilePath);
    shown->close();
}

} // namespace
