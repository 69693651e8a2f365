#include "shell/TMainForm.h"

#include "core/Globals.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "core/WindowMessages.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQButton.h"
#include "platform/db/AliasConfig.h"
#include "shell/ShellState.h"
#include "shell/TDM.h"
#include "shell/TZQMain.h"
#include "shell/tests/ShellFixture.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestRows.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QMenu>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A module window as the per-form controller makes it behave towards the shell: it posts
// the hide and show messages when minimised and restored, the close message once its close
// is allowed, and frees itself.
class StandInWindow : public QWidget {
public:
    // Qt::Window makes this a top-level window although it has a parent. The owner still deletes
    // it as a child, and TearDown can find it among the top-level widgets.
    explicit StandInWindow(QWidget* owner) : QWidget(owner, Qt::Window)
    {
        // An accepted close frees the object through a deferred delete, so a raw pointer to the
        // window must not be used after close() followed by settle().
        setAttribute(Qt::WA_DeleteOnClose);
        resize(400, 300);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // changeEvent also arrives for font, palette, enabled and other changes; without this test
        // each of those would send the shell a show or hide message.
        if (event->type() != QEvent::WindowStateChange) return;
        // Only minimising counts as hiding. Any other state change, maximising included, sends the
        // show message.
        const char* name = isMinimized() ? "TZQHideFormMessage" : "TZQShowFormMessage";
        PostWindowMessage(RegisterWindowMessage(QString::fromLatin1(name)), 0, this);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Sent while the widget still exists, since its pointer travels with the message. The base
        // handler then accepts the close, which leads to the deletion.
        PostWindowMessage(RegisterWindowMessage(QStringLiteral("TZQCloseFormMessage")), 0, this);
        QWidget::closeEvent(event);
    }
};

// Brings the shell and the module windows to rest after an action. Deferred deletes are sent
// explicitly because processEvents() does not carry them out when no event loop is running. The
// passes repeat because handling one event can post another, for example a message that changes a
// menu.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

const QString kPay = QStringLiteral("物业收费管理");
const QString kDaily = QStringLiteral("物业日常管理");

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Database& db = t.db();
        shelltest::AddUser(db, QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
        shelltest::AddUser(db, QStringLiteral("B02"), QStringLiteral("李四"), QStringLiteral("pass2"));
        // These are the stored group numbers, which differ from the numbers of the group buttons:
        // the daily management group is 3 here, while its button selects group 4.
        shelltest::AddGroup(db, 1, kPay);
        shelltest::AddGroup(db, 3, kDaily);
        shelltest::AddProgram(db, 1, 0, QStringLiteral("物业资料录入编辑"));
        shelltest::AddProgram(db, 1, 1, QStringLiteral("物业固定收费抄录修改"));
        shelltest::Grant(db, QStringLiteral("A01"), 1, 0, true);
        shelltest::Grant(db, QStringLiteral("A01"), 1, 1, true);
        // B02 has a rights row that says no for program 0 and no row at all for program 1, so both
        // kinds of refusal can be tested.
        shelltest::Grant(db, QStringLiteral("B02"), 1, 0, false);
        CurrentUserId = QStringLiteral("A01");
        CompanyName = QStringLiteral("测试物业公司");
        // Only these modules can open a window in the tests: N27 opens RoomForm, N13 opens
        // RoomChargeItemNameForm and N65 opens ClientDemandForm. N17 and the other commands
        // without a module stay disabled.
        for (const char* name : {"RoomForm", "RoomChargeItemNameForm", "ClientDemandForm"})
            windows_.module(QString::fromLatin1(name), [](const TWindowContext& c) -> QWidget* { return new StandInWindow(c.Owner); });
    }

    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so deleting windows inside the loop does
        // not disturb it. The cast is dynamic_cast because StandInWindow has no Q_OBJECT macro for
        // qobject_cast to use.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<StandInWindow*>(w)) delete w;
        // The reverse of the order in open(): the window goes while the data module still exists.
        // Tests that already cleaned up leave both pointers null, and then these lines do nothing.
        main_.reset();
        delete DM;
        DM = nullptr;
    }

    // The main window as start-up creates it, after the rows above are in.
    TMainForm& open()
    {
        // A test that opens more than once must first reset main_ and delete DM. Otherwise the old
        // data module would leak, and the new window would be built while the old one is still
        // alive, because make_unique finishes before the assignment destroys the old window.
        DM = new TDM;
        main_ = std::make_unique<TMainForm>();
        return *main_;
    }

    // Looks the window up in the shell's list, so it needs open() to have run. The result is null
    // when the name has no entry, and callers assert on it before using it.
    QWidget* window(const QString& name) const
    {
        for (const TOpenWindowEntry& e : main_->ZQMain->Entries())
            if (e.Name == name) return e.Handle.data();
        return nullptr;
    }

    // Captions in menu order, which is the order the tests compare. The oldest window comes first
    // here, while Entries() has the newest at the front.
    QStringList openWindowsMenu() const
    {
        QStringList captions;
        for (QAction* a : main_->ZQMain->OpenWindowsItem()->menu()->actions()) captions << a->text();
        return captions;
    }

    zqtest::TestDatabase t;
    zqtest::ScopedWindows windows_;
    std::unique_ptr<TMainForm> main_;
};

// SetUp stores program rows for group 1 only, so the items below have no stored title and must
// show their built-in captions.
TEST_F(MainWindowTest, DefaultTitlesGiveTheMenuCaptions)
{
    TMainForm& main = open();
    const struct {
        const char* item;
        QString caption;
    } cases[] = {
        {"N73", QStringLiteral("家庭成员查询")}, {"N65", QStringLiteral("物业报修管理")}, {"N63", QStringLiteral("物业投诉管理")},
        {"N61", QStringLiteral("物业报修统计")}, {"N59", QStringLiteral("物业投诉统计")}, {"N69", QStringLiteral("保安事件管理")},
        {"N71", QStringLiteral("停车位管理")},   {"N75", QStringLiteral("维修工程管理")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Stops the test on an unknown item name, because the next line dereferences the result.
        ASSERT_TRUE(main.MenuItem(QString::fromLatin1(c.item)));
        EXPECT_EQ(main.MenuItem(QString::fromLatin1(c.item))->text(), c.caption);
    }
    EXPECT_EQ(RepairProgramName, QStringLiteral("物业报修管理"));
}

// The two rows are stored before open() because the captions are set from them at creation.
// Program 1 of group 3 names N65 and program 3 names N61; N63 gets no row and keeps its default,
// which shows that each title is looked up separately.
TEST_F(MainWindowTest, RenamedTitleChangesCaptionAndCheckedProgram)
{
    shelltest::AddProgram(t.db(), 3, 1, QStringLiteral("客户报修管理"));
    shelltest::AddProgram(t.db(), 3, 3, QStringLiteral("客户报修统计"));
    TMainForm& main = open();
    EXPECT_EQ(main.MenuItem(QStringLiteral("N65"))->text(), QStringLiteral("客户报修管理"));
    EXPECT_EQ(main.MenuItem(QStringLiteral("N61"))->text(), QStringLiteral("客户报修统计"));
    EXPECT_EQ(main.MenuItem(QStringLiteral("N63"))->text(), QStringLiteral("物业投诉管理"));
    // The captions under the shortcut pictures follow the titles too.
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("ImageRepairCaption"))->text(), QStringLiteral("客户报修管理"));
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("ImageRepairSumCaption"))->text(), QStringLiteral("客户报修统计"));
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("ImageComplaintCaption"))->text(), QStringLiteral("物业投诉管理"));

    {
        zqtest::ScopedResponder responder;
        // A01 has no right to the renamed program yet, so the command must name the new title in
        // its refusal and open nothing. The block ends this responder before the next one is made.
        main.RunCommand(QStringLiteral("N65"));
        EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("您没有在程序\"客户报修管理\"中的权限")});
        EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    }
    // Granted while the main window is already open: the next command must succeed, so rights are
    // read when a command runs and not kept from creation.
    shelltest::Grant(t.db(), QStringLiteral("A01"), 3, 1, true);
    zqtest::ScopedResponder responder;
    main.RunCommand(QStringLiteral("N65"));
    EXPECT_TRUE(responder.texts().isEmpty());
    ASSERT_TRUE(window(QStringLiteral("ClientDemandForm")));
    EXPECT_EQ(openWindowsMenu(), QStringList{QStringLiteral("客户报修管理")});
}

TEST_F(MainWindowTest, BrowseRightLookups)
{
    TMainForm& main = open();
    // An empty message means that nothing may be shown. A missing or negative right is refused
    // silently, while a group or program name that cannot be found is refused with a message.
    // Program number 0 is a valid number and must not be taken for "not found", and a program
    // counts only within its own group.
    const struct {
        const char* name;
        QString group;
        QString program;
        QString user;
        bool granted;
        QString message;
    } cases[] = {
        {"granted, program number 0", kPay, QStringLiteral("物业资料录入编辑"), QStringLiteral("A01"), true, {}},
        {"right row says no", kPay, QStringLiteral("物业资料录入编辑"), QStringLiteral("B02"), false, {}},
        {"no rights row", kPay, QStringLiteral("物业固定收费抄录修改"), QStringLiteral("B02"), false, {}},
        {"unknown group", QStringLiteral("无此组"), QStringLiteral("物业资料录入编辑"), QStringLiteral("A01"), false,
         QStringLiteral("无此组程序组找不到")},
        {"program of another group", kDaily, QStringLiteral("物业资料录入编辑"), QStringLiteral("A01"), false,
         QStringLiteral("物业资料录入编辑程序找不到")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder responder;
        EXPECT_EQ(main.ZQMain->HasBrowseRight(c.group, c.program, c.user), c.granted);
        EXPECT_EQ(responder.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(MainWindowTest, CommandsWithoutAModuleAreDisabled)
{
    TMainForm& main = open();
    EXPECT_TRUE(main.MenuItem(QStringLiteral("N27"))->isEnabled());
    EXPECT_FALSE(main.MenuItem(QStringLiteral("N17"))->isEnabled());
    EXPECT_FALSE(main.MenuItem(QStringLiteral("N3"))->isEnabled());
    EXPECT_TRUE(main.MenuItem(QStringLiteral("USERMENU"))->isEnabled());
    EXPECT_TRUE(main.MenuItem(QStringLiteral("EXITMENU"))->isEnabled());
    zqtest::ScopedResponder responder;
    // Called directly, so the disabled menu item does not stop it. The command itself must do
    // nothing and show no message when its module is missing.
    main.RunCommand(QStringLiteral("N17"));
    EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    EXPECT_TRUE(responder.texts().isEmpty());
    // The shortcut pictures follow the same rule as the menu items: no module, no enabled picture.
    EXPECT_FALSE(main.findChild<QWidget*>(QStringLiteral("ImagePayPay"))->isEnabled());
    EXPECT_TRUE(main.findChild<QWidget*>(QStringLiteral("ImageRoomPay"))->isEnabled());
}

TEST_F(MainWindowTest, RegisterMinimiseRestoreAndCloseSequence)
{
    TMainForm& main = open();
    main.show();
    QAction* openWindows = main.ZQMain->OpenWindowsItem();
    ASSERT_TRUE(openWindows);
    // Before the first window is registered the item holds a single space. After the last one
    // closes its text is empty and the item is hidden, as the end of the loop below checks.
    EXPECT_EQ(openWindows->text(), QStringLiteral(" "));

    // Menu, picture on the first panel, picture on the second: one window.
    main.RunCommand(QStringLiteral("N27"));
    QTest::mouseDClick(main.findChild<QWidget*>(QStringLiteral("ImageRoomPay")), Qt::LeftButton);
    QTest::mouseDClick(main.findChild<QWidget*>(QStringLiteral("ImageRoomOught")), Qt::LeftButton);
    settle();
    QWidget* room = window(QStringLiteral("RoomForm"));
    ASSERT_TRUE(room);
    EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
    EXPECT_TRUE(openWindows->isVisible());
    EXPECT_EQ(openWindows->text(), QStringLiteral("打开的窗口"));
    EXPECT_EQ(openWindowsMenu(), QStringList{QStringLiteral("物业资料录入编辑")});

    main.RunCommand(QStringLiteral("N13"));
    settle();
    QWidget* fixed = window(QStringLiteral("RoomChargeItemNameForm"));
    ASSERT_TRUE(fixed);
    // A new window goes to the front of the list, so RoomForm, opened first, is the last entry
    // from here on. The loop relies on this when it reads back().
    EXPECT_EQ(main.ZQMain->Entries().front().Name, QStringLiteral("RoomChargeItemNameForm"));

    // The steps build on each other and must run in this order. roomShown is the shell's own flag
    // and roomVisible is Qt's isVisible(); they differ for a minimised window, which Qt still
    // counts as visible, so the first step expects false and true. A minimised window also keeps
    // its entry and its menu line.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool roomShown;
        bool roomVisible;
        size_t entries;
        QStringList menu;
    } steps[] = {
        {"minimise the room register", [&] { room->showMinimized(); }, false, true, 2,
         {QStringLiteral("物业资料录入编辑"), QStringLiteral("物业固定收费抄录修改")}},
        {"its open-windows entry restores it", [&] { main.ZQMain->OpenWindowsItem()->menu()->actions().first()->trigger(); },
         true, true, 2, {QStringLiteral("物业资料录入编辑"), QStringLiteral("物业固定收费抄录修改")}},
        {"close the fixed charges", [&] { fixed->close(); }, true, true, 1, {QStringLiteral("物业资料录入编辑")}},
        {"close the room register", [&] { room->close(); }, false, false, 0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        settle();
        EXPECT_EQ(main.ZQMain->Entries().size(), s.entries);
        // After the last step the room window has been deleted, so it may only be examined while
        // an entry is left. Going through the entry's handle also avoids the raw pointers captured
        // by the steps.
        if (s.entries > 0) {
            const TOpenWindowEntry& last = main.ZQMain->Entries().back();
            EXPECT_EQ(last.Name, QStringLiteral("RoomForm"));
            EXPECT_EQ(last.Shown, s.roomShown);
            ASSERT_TRUE(last.Handle);
            EXPECT_EQ(last.Handle->isMinimized(), !s.roomShown);
            EXPECT_EQ(last.Handle->isVisible(), s.roomVisible);
            EXPECT_TRUE(openWindows->isVisible());
        } else {
            EXPECT_FALSE(openWindows->isVisible());
            EXPECT_TRUE(openWindows->text().isEmpty());
        }
        EXPECT_EQ(openWindowsMenu(), s.menu);
    }
}

TEST_F(MainWindowTest, CloseGuardChecksEveryRegisteredWindow)
{
    TMainForm& main = open();
    main.show();
    main.RunCommand(QStringLiteral("N27"));
    main.RunCommand(QStringLiteral("N13"));
    settle();
    // The newest window vanishes without its close message: the older one still counts.
    delete window(QStringLiteral("RoomChargeItemNameForm"));
    {
        zqtest::ScopedResponder responder;
        // close() returns false when the window ignores its close event. The guard must find
        // RoomForm even though the newer entry's window is gone.
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("请先关闭打开的全部子程序后,才能退出系统")});
    }
    // An ordinary close sends the close message, and settle() lets the shell act on it. The entry
    // of the window deleted earlier must not hold up the exit either.
    window(QStringLiteral("RoomForm"))->close();
    settle();
    EXPECT_FALSE(main.ZQMain->HasOpenWindows());
    zqtest::ScopedResponder responder;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_F(MainWindowTest, StaleEntryIsDroppedAndTheWindowOpenedAgain)
{
    TMainForm& main = open();
    main.RunCommand(QStringLiteral("N27"));
    QWidget* first = window(QStringLiteral("RoomForm"));
    // Deleting directly skips closeEvent, so the shell gets no close message and its entry is left
    // without a window. The next N27 has to replace that entry; the single entry and single menu
    // line show that it did not just add another.
    delete first;
    main.RunCommand(QStringLiteral("N27"));
    EXPECT_EQ(main.ZQMain->Entries().size(), 1u);
    EXPECT_TRUE(window(QStringLiteral("RoomForm")));
    EXPECT_EQ(openWindowsMenu().size(), 1);
}

TEST_F(MainWindowTest, RoomReminderUsesOnlyARealDateColumn)
{
    zq::Database& db = t.db();
    // Two of the three dates lie in the past and 2999 does not, hence the count of 2 in the
    // expected text. The text column holds a past date in all three rows, so it would raise a
    // reminder if its type were not checked.
    for (const char* day : {"2001-01-01", "2002-05-01", "2999-01-01"})
        zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TABLE"), {{QStringLiteral("ROOM_DATE_FIELD1"), day}, {QStringLiteral("ROOM_TEXT_FIELD1"), "2001-01-01"}});
    ASSERT_TRUE(SetParameter(QStringLiteral("物业日期提醒"), QStringLiteral("是")));
    // Called before WorkDate is read, as the expected texts carry that date written out in Chinese
    // form.
    ServerToday();
    const QString today = QDate::fromString(WorkDate, Qt::ISODate).toString(QStringLiteral("yyyy'年'MM'月'dd'日'"));
    const QString roomText = QStringLiteral("今天日期：") + today + QStringLiteral("\n有 2 个物业的 ROOM_DATE_FIELD1 到期或超期");
    const QString chargeText = QStringLiteral("今天日期：") + today + QStringLiteral("\n有 1 个物业收费项目的 收费提醒日期 到期或超期");
    // The configured field counts only if it names a real date column, in upper or lower case;
    // anything else gives no room reminder and no error. The charge reminder does not depend on
    // the field, but it does need the browse right: B02 has a charge due and still sees nothing.
    const struct {
        const char* name;
        QString field;
        bool chargeDue;
        QString user;
        QStringList texts;
    } cases[] = {
        {"date column", QStringLiteral("ROOM_DATE_FIELD1"), false, QStringLiteral("A01"), {roomText}},
        {"lower case name", QStringLiteral("room_date_field1"), false, QStringLiteral("A01"), {roomText}},
        {"text column", QStringLiteral("ROOM_TEXT_FIELD1"), false, QStringLiteral("A01"), {}},
        {"not a column", QStringLiteral("ROOM_DATE_FIELD1; DELETE FROM ZQ_ROOM_TABLE"), false, QStringLiteral("A01"), {}},
        {"charge reminder whatever the field", QStringLiteral("ROOM_TEXT_FIELD1"), true, QStringLiteral("A01"), {chargeText}},
        {"no browse right of the rooms", QStringLiteral("ROOM_DATE_FIELD1"), true, QStringLiteral("B02"), {}},
    };
    TMainForm& main = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetParameter(QStringLiteral("物业日期提醒字段"), c.field));
        // Empties the charge table so that a due charge of one case does not carry over into the
        // next.
        db.ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE"));
        if (c.chargeDue) zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"), {{QStringLiteral("CHARGE_AWAKE_DATE"), "2001-01-01"}});
        // Changed after the window was created, so the right must be checked at each showing and
        // not once at creation.
        CurrentUserId = c.user;
        zqtest::ScopedResponder responder;
        // Reminders belong to a showing, so one window serves all the cases. The hide() at the end
        // makes the next show() a real one again.
        main.show();
        EXPECT_EQ(responder.texts(), c.texts);
        main.hide();
    }
    // All three rooms must still be there after the case whose field name contains a DELETE
    // statement.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE")).toInt(), 3);
}

TEST_F(MainWindowTest, BackupOfferAndRemindersComeOncePerRealShowing)
{
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"), {{QStringLiteral("CHARGE_AWAKE_DATE"), "2001-01-01"}});
    TMainForm& main = open();
    int backups = 0;
    main.AutoBackup = [&] { ++backups; };
    zqtest::ScopedResponder responder;
    // The first showing takes Yes, the second takes No, and the third answer must stay unused
    // because the parameter set further down suppresses the question. The reminder messages take
    // no answers from this queue.
    responder.answerYes().answerNo().answerYes();
    main.show();
    settle();
    // Minimising and restoring must not count as a new showing, or the backup question and the
    // reminders would come again.
    main.showMinimized();
    settle();
    // The window system restoring it sends a spontaneous show event.
    QShowEvent restored;
    // Marks the hand-made event as coming from the window system, which an ordinary sendEvent()
    // would not do. This uses the helper class that QtTest has for its own simulated events.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QApplication::sendEvent(&main, &restored);
    main.showNormal();
    settle();
    EXPECT_EQ(main.ShowingCount(), 1);
    EXPECT_EQ(backups, 1);
    main.hide();
    main.show(); // the background-picture command shows the window again: a real showing
    EXPECT_EQ(main.ShowingCount(), 2);
    EXPECT_EQ(backups, 1); // answered No
    // filter() keeps the texts that contain the phrase, so this counts one question for each of
    // the two real showings.
    EXPECT_EQ(responder.texts().filter(QStringLiteral("是否备份数据")).size(), 2);
    EXPECT_EQ(responder.texts().filter(QStringLiteral("收费提醒日期")).size(), 2);

    ASSERT_TRUE(SetParameter(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    main.hide();
    main.show();
    // Still 2 after a third showing: the question was not asked, and the third answer is therefore
    // still pending.
    EXPECT_EQ(responder.texts().filter(QStringLiteral("是否备份数据")).size(), 2);
    EXPECT_EQ(responder.pendingAnswers(), 1);
    responder.clear();
}

TEST_F(MainWindowTest, ShowingSetsCaptionGroupAndStatusBar)
{
    // Stored before open() so that the company name read from the table replaces the one SetUp put
    // into CompanyName.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_PHONE) VALUES ('G001', :N, '0755-1')"),
                {{QStringLiteral("N"), QStringLiteral("金桥花园")}});
    TMainForm& main = open();
    main.show();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("金桥花园物业管理系统"));
    EXPECT_EQ(CompanyPhone, QStringLiteral("0755-1"));
    // Group 3 is the one chosen by the first showing, before any button is clicked.
    EXPECT_EQ(main.SelectedGroup(), 3);
    EXPECT_EQ(main.StatusPanel1->text(), QDate::currentDate().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")));
    EXPECT_EQ(main.StatusPanel0->text(), CreditText);
    // Three fifths of the primary screen's width: for 1920 pixels, 1920 / 5.0 * 3 gives 1152. The
    // division is in floating point, so nothing is lost before the rounding.
    EXPECT_EQ(main.StatusPanel0->minimumWidth(), qRound(QGuiApplication::primaryScreen()->geometry().width() / 5.0 * 3));
    EXPECT_TRUE(main.Timer->isActive());
    EXPECT_EQ(main.Timer->interval(), 100000);
    // Each tick writes today's date, and only the date, into the second panel.
    main.StatusPanel1->setText(QStringLiteral("x"));
    // Emits the timer's signal at once instead of waiting out the interval of 100000 ms, which is
    // 100 seconds. The "x" written before shows that the tick really sets the text.
    ASSERT_TRUE(QMetaObject::invokeMethod(main.Timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(main.StatusPanel1->text(), QDate::currentDate().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")));
    QTest::mouseClick(main.findChild<QWidget*>(QStringLiteral("ZQButton1")), Qt::LeftButton);
    EXPECT_EQ(main.SelectedGroup(), 1);
    const QImage image = main.grab().toImage();
    EXPECT_TRUE(image.save(QStringLiteral(ZQ_ARTIFACT_DIR "/main-window.png")));
}

// Tool captions whole, every tool picture at one size, and the shortcut labels of commands
// that are not there look like plain text.
TEST_F(MainWindowTest, ToolButtonsAndShortcutLabelsReadAsTheyAre)
{
    TMainForm& main = open();
    main.show();
    // Lets the layout run first, so that the widths measured below are the final ones.
    QApplication::processEvents();
    QSize iconSize;
    for (QToolButton* button : main.ToolBar1->findChildren<QToolButton*>()) {
        // Tool buttons without text have no caption to measure.
        if (button->text().isEmpty()) continue;
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
        const QSize actual = button->icon().actualSize(button->iconSize());
        // The first button's picture sets the size that the others are compared with. A default
        // QSize is empty, so this assignment happens on the first pass.
        if (iconSize.isEmpty()) iconSize = actual;
        EXPECT_EQ(actual, iconSize);
    }
    const QImage whole = main.grab().toImage();
    EXPECT_TRUE(whole.save(QStringLiteral(ZQ_ARTIFACT_DIR "/main-window-tools.png")));
    int plainLabels = 0;
    for (QLabel* label : main.findChildren<QLabel*>()) {
        // Picks the disabled labels whose style sheet mentions the link colour. The colour may
        // stand in the style sheet, but on a disabled label it must not reach the screen, which
        // the pixel loop checks.
        if (label->isEnabled() || !label->styleSheet().contains(QStringLiteral("#0000C0"))) continue;
        SCOPED_TRACE(label->text().toStdString());
        ++plainLabels;
        EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
        EXPECT_FALSE(label->font().underline());
        const QImage shot = label->grab().toImage();
        // The mask removes the alpha byte, so an opaque pixel 0xFF0000C0 is compared as 0x0000C0.
        // Only an exact match of the link colour fails.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) ASSERT_NE(shot.pixelColor(x, y).rgb() & 0xFFFFFF, 0x0000C0u);
    }
    // Without this check the test would also pass if the filter above matched no label at all.
    EXPECT_GT(plainLabels, 0) << "no module is there, so every shortcut label is disabled";
}

TEST_F(MainWindowTest, CreationLoadsTheWorkingState)
{
    // The cases cover missing, complete and odd values. A bill line source of 2.6 is rounded to 3,
    // and a missing one or 0 becomes 1. The finance setting is stored the other way round: a yes
    // to the non-finance format makes FinanceFormat false. The empty caption stored for
    // CLIENT_NAME falls back to the default instead of blanking it.
    const struct {
        const char* name;
        QString company;
        QStringList settings; // name, value, name, value, ...
        QStringList fieldCaptions; // ROOM_ID, CLIENT_NAME, EMPLOYEE_ID, EMPLOYEE_NAME as stored
        QString caption;
        QString phone;
        int billLineSource;
        bool financeFormat;
        bool autoLateFee, jiao, fen;
        double lateFeeRate;
        QStringList captions; // room number, resident, employee number, employee name
    } cases[] = {
        {"nothing stored", {}, {}, {}, QStringLiteral("物业管理系统"), {}, 1, true, false, false, false, 0.0,
         {QStringLiteral("房号"), QStringLiteral("住户名称"), QStringLiteral("员工编号"), QStringLiteral("员工姓名")}},
        {"everything stored", QStringLiteral("金桥花园"),
         {QStringLiteral("物业收费项目选择"), QStringLiteral("2.6"), QStringLiteral("非财务格式"), QStringLiteral("是"),
          QStringLiteral("自动计算滞纳金"), QStringLiteral("是"), QStringLiteral("角零钱自动结转"), QStringLiteral("是"),
          QStringLiteral("分零钱自动结转"), QStringLiteral("否"), QStringLiteral("滞纳率"), QStringLiteral("0.005")},
         {QStringLiteral("房间编号"), QString(), QStringLiteral("工号"), QStringLiteral("职员姓名")},
         QStringLiteral("金桥花园物业管理系统"), QStringLiteral("0755-1"), 3, false, true, true, false, 0.005,
         {QStringLiteral("房间编号"), QStringLiteral("住户名称"), QStringLiteral("工号"), QStringLiteral("职员姓名")}},
        {"a bill line source of 0 is 1", {}, {QStringLiteral("物业收费项目选择"), QStringLiteral("0")}, {},
         QStringLiteral("物业管理系统"), {}, 1, true, false, false, false, 0.0,
         {QStringLiteral("房号"), QStringLiteral("住户名称"), QStringLiteral("员工编号"), QStringLiteral("员工姓名")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data module of the last case disconnected the database.
        zq::Database& db = zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
        // The tables are emptied because the database lives through all the cases, and rows of the
        // previous case would otherwise show up in this one.
        db.ExecRaw(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
        db.ExecRaw(QStringLiteral("DELETE FROM SYS_ID_TABLE"));
        db.ExecRaw(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        db.ExecRaw(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        if (!c.company.isEmpty())
            db.Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_PHONE) VALUES ('G001', :N, '0755-1')"),
                    {{QStringLiteral("N"), c.company}});
        for (int i = 0; i + 1 < c.settings.size(); i += 2) ASSERT_TRUE(SetParameter(c.settings[i], c.settings[i + 1]));
        // In the order of fieldCaptions, because the loop below pairs the two by index.
        const char* fields[][2] = {{"SYS_ROOM_FIELD_TABLE", "ROOM_ID"},
                                   {"SYS_ROOM_FIELD_TABLE", "CLIENT_NAME"},
                                   {"SYS_EMPLOYEE_FIELD_TABLE", "EMPLOYEE_ID"},
                                   {"SYS_EMPLOYEE_FIELD_TABLE", "EMPLOYEE_NAME"}};
        for (int i = 0; i < c.fieldCaptions.size(); ++i)
            zqtest::InsertRow(db, QString::fromLatin1(fields[i][0]),
                              {{QStringLiteral("FIELD_NAME"), QString::fromLatin1(fields[i][1])}, {QStringLiteral("FIELD_DISPLAY_NAME"), c.fieldCaptions[i]}});
        // What an earlier run left in the working state must not survive the creation.
        CompanyName = QStringLiteral("旧公司");
        CompanyPhone = QStringLiteral("旧电话");
        // 9 is not expected in any case, so a value left untouched by creation would be noticed.
        BillLineSource = 9;
        RoomIdCaption = QStringLiteral("旧");

        zqtest::ScopedResponder responder;
        TMainForm& main = open();
        main.show();
        EXPECT_EQ(responder.texts(), QStringList());
        EXPECT_EQ(main.windowTitle(), c.caption);
        EXPECT_EQ(CompanyName, c.company);
        EXPECT_EQ(CompanyPhone, c.phone);
        EXPECT_EQ(BillLineSource, c.billLineSource);
        EXPECT_EQ(FinanceFormat, c.financeFormat);
        EXPECT_EQ(AutoLateFee, c.autoLateFee);
        EXPECT_EQ(CarryForwardJiao, c.jiao);
        EXPECT_EQ(CarryForwardFen, c.fen);
        EXPECT_DOUBLE_EQ(LateFeeRate, c.lateFeeRate);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((QStringList{RoomIdCaption, ClientNameCaption, EmployeeIdCaption, EmployeeNameCaption}), c.captions);
        main_.reset();
        delete DM;
        DM = nullptr;
    }
}

TEST_F(MainWindowTest, GroupButtonsShowTheChosenGroup)
{
    TMainForm& main = open();
    main.show();
    // The order makes each click change the group: showing starts at 3, then come 1, 2, 4 and 3
    // again.
    const struct {
        const char* button;
        int group;
        const char* panel;
        QString heading;
    } groups[] = {
        {"ZQButton1", 1, "PanelPay", QStringLiteral("物业收费管理")},
        {"ZQButton2", 2, "PanelOught", QStringLiteral("物业应收费用管理")},
        {"ZQButton4", 4, "PanelServer", QStringLiteral("物业日常管理")},
        {"ZQButton3", 3, "PanelBase", QStringLiteral("基本数据录入编辑")},
    };
    // raise() moves a widget to the end of its parent's child list, so the last child that is a
    // widget is the one on top. Children that are not widgets, such as a layout, are skipped.
    auto panelOnTop = [&] {
        QString top;
        for (QObject* child : main.PanelShow->children())
            if (child->isWidgetType()) top = child->objectName();
        return top;
    };
    // The first showing chooses the basic-data group.
    EXPECT_EQ(panelOnTop(), QStringLiteral("PanelBase"));
    for (const auto& chosen : groups) {
        SCOPED_TRACE(chosen.button);
        auto* button = main.findChild<TZQButton*>(QString::fromLatin1(chosen.button));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(main.SelectedGroup(), chosen.group);
        EXPECT_EQ(panelOnTop(), QString::fromLatin1(chosen.panel));
        // The four buttons act as one choice, so after each click the other three are checked too:
        // one lowered with yellow text, the rest raised with white.
        for (const auto& other : groups) {
            SCOPED_TRACE(other.button);
            const bool isChosen = other.group == chosen.group;
            auto* b = main.findChild<TZQButton*>(QString::fromLatin1(other.button));
            EXPECT_EQ(b->BevelStyle(), isChosen ? bbLowered : bbRaised);
            EXPECT_EQ(b->palette().color(QPalette::ButtonText), isChosen ? QColor(Qt::yellow) : QColor(Qt::white));
            EXPECT_EQ(b->text(), other.heading);
        }
        // Headings are found by the panel's name plus "Heading", for example PanelPayHeading.
        auto* heading = main.findChild<TZQ3DLabel*>(QString::fromLatin1(chosen.panel) + QStringLiteral("Heading"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->Caption(), chosen.heading);
    }
}

TEST_F(MainWindowTest, CreationSetsTheDateFormatAndTheFolders)
{
    // The program folder is the one that holds the database folder, however the alias
    // writes its folder; only the program folder is cleaned.
    const QDir program(t.programFolder());
    const QDir database(t.databaseFolder());
    const QString aliasFolder = QDir::cleanPath(t.databaseFolder());
    // The same folder without and with a trailing slash; cleanPath() removes the slash, so the
    // first form is sure to have none.
    for (const QString& configured : {aliasFolder, aliasFolder + QLatin1Char('/')}) {
        SCOPED_TRACE(configured.toStdString());
        std::optional<zq::AliasConfig> alias = zq::ReadAlias();
        ASSERT_TRUE(alias);
        alias->path = configured;
        ASSERT_TRUE(zq::WriteAlias(*alias));
        // Creation must remove OLD.DB and memo.mb, keep SYS_BACK_TABLE.DB although it has the same
        // extension as OLD.DB, and leave notes.txt alone. The files are made anew in each pass
        // because the previous open() deleted two of them.
        for (const QString& name : {QStringLiteral("OLD.DB"), QStringLiteral("memo.mb"), QStringLiteral("SYS_BACK_TABLE.DB"),
                                    QStringLiteral("notes.txt")}) {
            QFile f(program.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Has an extension that is cleaned in the program folder, but lies in the database folder,
        // so it must survive.
        QFile kept(database.filePath(QStringLiteral("KEEP.DB")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.close();
        // Back to the defaults, so that the checks see what this creation sets and not what an
        // earlier window left.
        DateFormatSettings() = TDateFormatSettings();

        TMainForm& main = open();
        EXPECT_EQ(DateFormatSettings().DateSeparator, QLatin1Char('-'));
        EXPECT_EQ(DateFormatSettings().ShortDateFormat, QStringLiteral("yyyy-mm-dd"));
        EXPECT_EQ(DateFormatSettings().TwoDigitYearCenturyWindow, 70);
        // Compared as QDir and not as text, so a difference such as a trailing slash does not
        // matter.
        EXPECT_EQ(QDir(DataRootFolder), program);
        EXPECT_EQ(QDir(DatabaseFolder), database);
        EXPECT_FALSE(program.exists(QStringLiteral("OLD.DB")));
        EXPECT_FALSE(program.exists(QStringLiteral("memo.mb")));
        EXPECT_TRUE(program.exists(QStringLiteral("SYS_BACK_TABLE.DB")));
        EXPECT_TRUE(program.exists(QStringLiteral("notes.txt")));
        EXPECT_TRUE(database.exists(QStringLiteral("KEEP.DB")));
        // Shows that the database can still be queried after the cleaning, with the alias folder
        // written in this form.
        EXPECT_TRUE(main.ZQMain->HasBrowseRight(kPay, QStringLiteral("物业资料录入编辑"), QStringLiteral("A01")));
        main_.reset();
        delete DM;
        DM = nullptr;
    }
}

TEST_F(MainWindowTest, SecondCopyIsRefusedAndTheRunningOneAskedForward)
{
    TMainForm& main = open();
    // Must be listening before Start() runs, or a request that arrives during that call would be
    // missed.
    QSignalSpy raised(main.ZQMain, &TZQMain::RaiseRequested);
    QMainWindow later;
    // Sits on a main window of its own, so the refusal comes from the copy already running and not
    // from two shells sharing one window.
    TZQMain shell(&later);
    zqtest::ScopedResponder responder;
    EXPECT_FALSE(shell.Start());
    EXPECT_TRUE(shell.SecondCopy());
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("程序已经运行")});
    // wait() sees only signals that arrive after it is called, so the count is checked first. The
    // request may take a moment, up to 5 seconds here.
    EXPECT_TRUE(raised.count() > 0 || raised.wait(5000));
    EXPECT_FALSE(main.ZQMain->SecondCopy());
}

TEST_F(MainWindowTest, BackgroundPictureOfTheRegistry)
{
    // The registry values of this test in a folder of its own, out of other tests' way.
    struct OwnConfigFolder {
        QTemporaryDir folder;
        // Member initialisers run before the constructor body, so this holds the value from before
        // the change. A null array means that the variable was not set, and the destructor then
        // unsets it instead of leaving it empty.
        QByteArray before = qgetenv("XDG_CONFIG_HOME");
        OwnConfigFolder() { qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit()); }
        ~OwnConfigFolder()
        {
            if (before.isNull()) {
                qunsetenv("XDG_CONFIG_HOME");
            } else {
                qputenv("XDG_CONFIG_HOME", before);
            }
        }
    } config;
    QTemporaryDir pictures;
    const QString file = pictures.filePath(QStringLiteral("back.png"));
    const QString gone = pictures.filePath(QStringLiteral("gone.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(file));
    // Saving succeeds first and the file is then removed, so the path is known to be usable and
    // only the file is missing.
    ASSERT_TRUE(image.save(gone));
    ASSERT_TRUE(QFile::remove(gone));

    const struct {
        const char* name;
        QString stored;
        QString path;
    } cases[] = {
        {"picture there", file, file},
        {"picture deleted since", gone, {}},
        {"nothing stored", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the empty value too, which replaces the path left by the previous case.
        WriteRegString(QStringLiteral("ZQCharge"), c.stored);
        TMainForm& main = open();
        // A value other than empty, so that the check below proves the call clears the path when
        // it returns false.
        QString path = QStringLiteral("x");
        EXPECT_EQ(main.ZQMain->GetBackgroundPicture(path), !c.path.isEmpty());
        EXPECT_EQ(path, c.path);
        // The main window is not shown in this test, so isVisible() would be false in each case.
        // isVisibleTo() tells whether the picture would appear along with its window.
        EXPECT_EQ(main.Image1->isVisibleTo(&main), !c.path.isEmpty());
        if (!c.path.isEmpty()) {
            EXPECT_EQ(main.Image1->pixmap().size(), QSize(40, 30));
        }
        main_.reset();
        delete DM;
        DM = nullptr;
    }

    // A chosen file that is gone by the time it is read is refused and nothing is stored.
    WriteRegString(QStringLiteral("ZQCharge"), file);
    TMainForm& main = open();
    // The file must exist again so that the dialog can accept it; the handler removes it right
    // after accept(), before the chosen path is read.
    ASSERT_TRUE(image.save(gone));
    zqtest::ScopedResponder responder;
    responder.onDialog([&](QDialog& d) {
        // The cast is unchecked and relies on the dialog opened here being a QFileDialog.
        static_cast<QFileDialog&>(d).selectFile(gone);
        d.accept();
        QFile::remove(gone);
    });
    QString path = QStringLiteral("x");
    EXPECT_FALSE(main.ZQMain->ChooseBackgroundPicture(path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("图像文件不存在")});
    // The earlier picture stays stored, so a failed choice does not lose the previous setting.
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQCharge")), file);

}

TEST_F(MainWindowTest, SecondShellOnOneWindowIsRefused)
{
    TMainForm& main = open();
    // The main form already carries a shell of its own, and the constructor throws for a second
    // one on the same window. A second copy on another window is instead refused by Start().
    EXPECT_THROW(TZQMain second(&main), std::logic_error);
}

} // namespace
