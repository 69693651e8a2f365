// Where the windows open on the main window, as a clerk opens them from its menu, each measured
// once the window manager has framed it, with the main window maximised and un-maximised:
// the module windows below its menu and tool bars (their captions stay readable), inside its
// client area, at the size fixed to that area where theirs is fixed; the cards a register
// opens (增加 and 编辑) centred on the main window, their top at 50 where they keep one; the
// main window itself on the screen after every change of its state. On a desktop (the tests
// labelled desktop) the window manager frames the windows some time after they are shown.

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/find/TFindSimpleFormDialog.h"
#include "framework/windows/TZQAppPopBillForm.h"
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQBasePopEditShowForm.h"
#include "framework/windows/WindowKeeper.h"
#include "recordcard/RecordCardDescriptor.h"
#include "records/complaints/ClientTruckDescriptor.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/tests/MainWindowHost.h"
#include "records/tests/ModuleFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"
#include "tests/support/Desktop.h"
#include "tests/support/Responders.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct ModuleCase {
    const char* name;
    const char* command;
    const char* window;
    // The margin by which a fixed size falls short of the main window's client area; a
    // window whose size is free has none.
    bool fixed;
    int lessWidth = 10;
    int lessHeight = 35;
};

// The room register, the board, the room statistics and the maintenance manager fill the main
// window's client area but for a margin.
const ModuleCase kModules[] = {
    {"the room register", "N27", "RoomForm", true},
    {"the bill register", "N17", "ClientPayMoneyForm", true},
    {"the room board", "N55", "RoomPictureForm", true},
    {"the room statistics", "N57", "RoomSumForm", true},
    {"the maintenance manager", "N75", "RoomProjectForm", true},
};

// Every module window of the menu.
const ModuleCase kMenu[] = {
    {"the room register", "N27", "RoomForm", true},
    {"the fixed charges register", "N13", "RoomChargeItemNameForm", true},
    {"the bill register", "N17", "ClientPayMoneyForm", true},
    {"the bill statistics", "N102", "SumClientPayMoneyBillForm", true},
    {"the bill-line statistics", "N46", "SumClientPayChargeItemNameForm", true},
    {"the receipt ledger", "N67", "ClientSumChargeMoneyBillForm", true},
    {"the room board", "N55", "RoomPictureForm", true},
    {"the room statistics", "N57", "RoomSumForm", true},
    {"the charges-due register", "N31", "ClientOughtMoneyForm", false},
    {"the charges-due statistics", "N43", "SumClientOughtMoneyForm", true},
    {"the charges-due ledger", "N37", "ClientMoneyAccountForm", true},
    {"the family query", "N73", "QueryClientFamilyForm", true},
    {"the repair register", "N65", "ClientDemandForm", true},
    {"the complaint register", "N63", "ClientTruckForm", true},
    {"the repair statistics", "N61", "ClientDemandQueryForm", true},
    {"the complaint statistics", "N59", "ClientTruckQueryForm", true},
    {"the security register", "N69", "ClientSecurityForm", true},
    {"the parking register", "N71", "ClientParkingSpaceForm", true},
    {"the maintenance manager", "N75", "RoomProjectForm", true},
    {"the charge categories", "N14", "ChargeTypeForm", false},
    {"the charge item register", "N24", "ChargeItemForm", true},
    {"the decimal rules", "N51", "DecimalForm", false},
    {"the departments", "N26", "DeptForm", false},
    {"the employee register", "N11", "EmployeeForm", true, 10, 30},
};

// A card a register opens, and the record it is opened on for 编辑.
struct CardCase {
    const char* name;
    const char* command;
    const char* window;
    // The module whose record 编辑 opens; null: a row the fixture holds already (the rooms).
    const TRecordCardDescriptor* (*module)();
    const char* owner;
    // The frame's top on the screen; -1: centred on the main window both ways.
    int top;
    // The buttons that open it.
    std::vector<const char*> buttons = {"button_add", "button_edit"};
};

const TRecordCardDescriptor* repairs() { return &ClientDemandDescriptor(); }
const TRecordCardDescriptor* complaints() { return &ClientTruckDescriptor(); }
const TRecordCardDescriptor* security() { return &ClientSecurityDescriptor(); }
const TRecordCardDescriptor* parking() { return &ClientParkingSpaceDescriptor(); }

const CardCase kCards[] = {
    {"the room card", "N27", "RoomForm", nullptr, "", 50},
    {"the repair card", "N65", "ClientDemandForm", repairs, "R1", -1},
    {"the complaint card", "N63", "ClientTruckForm", complaints, "R1", 50},
    {"the security card", "N69", "ClientSecurityForm", security, "001", 50},
    {"the parking card", "N71", "ClientParkingSpaceForm", parking, "001", 50},
    {"the employee card", "N11", "EmployeeForm", nullptr, "", -1},
    {"the bill editor", "N17", "ClientPayMoneyForm", nullptr, "", 50, {"button_add"}},
};

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A window's frame as the window system has it: a widget learns of the frame only with its
// next move or resize, which may have come before the frame did.
QRect frameOf(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    return handle ? handle->frameGeometry() : w->frameGeometry();
}

// Answers every window a module window asks on its way as a clerk does (the find dialog with
// 全部数据, the sort choice with its first entry, any other with OK) and hands a card or a
// bill to the test's handler; questions are answered No. Installed for the test's life.
class ClerkAnswers {
public:
    ClerkAnswers()
    {
        previousModal_ = SetModalResponder([this](QDialog& d) { answer(d); });
        previousMessage_ = SetMessageResponder([this](const MessageRequest& r) {
            texts << r.text;
            return r.kind == MessageKind::Question ? MessageAnswer::No : MessageAnswer::Ok;
        });
    }
    ~ClerkAnswers()
    {
        SetModalResponder(std::move(previousModal_));
        SetMessageResponder(std::move(previousMessage_));
    }
    ClerkAnswers(const ClerkAnswers&) = delete;
    ClerkAnswers& operator=(const ClerkAnswers&) = delete;

    std::function<void(QDialog&)> onCard;
    // A list of documents or pictures, while the test asks for it.
    std::function<void(QDialog&)> onList;
    QStringList texts;
    int cards = 0;

private:
    void answer(QDialog& d)
    {
        if (auto* find = qobject_cast<TZQFindForm*>(&d)) {
            QTest::mouseClick(find->AllDataButton, Qt::LeftButton);
        } else if (auto* simple = qobject_cast<TZQFindSimpleForm*>(&d)) {
            QTest::mouseClick(simple->AllDataButton, Qt::LeftButton);
        } else if (auto* sort = qobject_cast<TSelectItemQueryForm*>(&d)) {
            sort->RadioGroup->SetItemIndex(0);
            QTest::mouseClick(sort->Button_ok, Qt::LeftButton);
        } else if (onList && qobject_cast<TZQAppPopForm*>(&d)) {
            onList(d);
        } else if (qobject_cast<TZQBasePopEditShowForm*>(&d) || qobject_cast<TZQAppPopBillForm*>(&d)) {
            ++cards;
            if (onCard) onCard(d);
        } else {
            d.accept();
        }
    }

    ModalResponder previousModal_;
    MessageResponder previousMessage_;
};

class WindowPlacement : public moduletest::ModuleFixture {
protected:
    WindowPlacement() : ModuleFixture({repairs(), complaints(), security(), parking()})
    {
        // The windows kept as the program keeps them from its start.
        KeepWindowsInPlace();
        // Every right of every program: each command opens its window.
        const zq::ResultRows programs = t.db().Select(QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID FROM SYS_PROGRAM_TABLE"));
        for (const std::vector<zq::Value>& p : programs.rows)
            roomtest::GrantRights(t.db(), int(p[0].toInt()), int(p[1].toInt()), "YYYYYYY");
    }

    // The main window's client area below its menu and tool bars, on screen.
    QRect workArea() const
    {
        QWidget* client = mainForm->centralWidget();
        return {client->mapToGlobal(QPoint(0, 0)), client->size()};
    }
    int barsBottom() const { return mainForm->ToolBar1->mapToGlobal(QPoint(0, mainForm->ToolBar1->height())).y(); }

    void openMainWindow(bool maximised)
    {
        mainForm = &mainWindow.Open();
        ASSERT_TRUE(mainForm->isMaximized());
        if (maximised) return;
        mainForm->showNormal();
        ASSERT_TRUE(zqtest::WaitUntilFramed(mainForm));
        zqtest::SettleDesktop(500);
        ASSERT_FALSE(mainForm->isMaximized());
    }

    // The module window a menu command opens, framed where it stays.
    QWidget* open(const char* command, const char* name)
    {
        mainForm->RunCommand(QString::fromLatin1(command));
        moduletest::Settle();
        QWidget* window = mainWindow.Opened<QWidget>(QString::fromLatin1(name));
        EXPECT_TRUE(window) << name;
        if (window) {
            EXPECT_TRUE(zqtest::WaitUntilFramed(window));
        }
        zqtest::SettleDesktop(200);
        return window;
    }
    QWidget* open(const ModuleCase& c) { return open(c.command, c.window); }

    // The frame of the window below the bars and inside the client area.
    void expectInWorkArea(QWidget* window)
    {
        const QRect frame = window->frameGeometry();
        const QRect work = workArea();
        SCOPED_TRACE(("frame " + text(frame) + ", client area " + text(work)).toStdString());
        EXPECT_GE(frame.top(), barsBottom()) << "over the tool bar";
        EXPECT_TRUE(work.contains(frame)) << "beyond the main window's client area";
    }

    // A shown card, once the window manager has framed it and it has been placed by its frame:
    // on the screen, centred across the main window, its top at `top` or centred down it too.
    void expectCardPlace(QDialog& card, int top)
    {
        EXPECT_TRUE(zqtest::WaitUntilFramed(&card));
        zqtest::SettleDesktop(300);
        const QRect frame = frameOf(&card);
        const QRect main = frameOf(mainForm);
        SCOPED_TRACE(("card " + text(frame) + ", main window " + text(main)).toStdString());
        EXPECT_TRUE(screenArea().contains(frame)) << "beyond the screen";
        EXPECT_LE(std::abs(frame.center().x() - main.center().x()), 1) << "not centred across the main window";
        if (top >= 0)
            EXPECT_EQ(frame.top(), top);
        else
            EXPECT_LE(std::abs(frame.center().y() - main.center().y()), 1) << "not centred down the main window";
    }

    void close(QWidget* window)
    {
        window->close();
        zqtest::SettleDesktop(200);
    }

    // Clicks a button of the window by its name; false when it has none or it is disabled.
    static bool click(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!button || !button->isEnabled() || !button->isVisible()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // The first node under the root of the window's tree clicked (an estate, a department),
    // with its records listed.
    static void chooseFirstNode(QWidget* window)
    {
        auto* tree = window->findChild<QTreeWidget*>();
        if (!tree || !tree->topLevelItem(0)) return;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        root->setExpanded(true);
        moduletest::Settle();
        QTreeWidgetItem* node = root->childCount() > 0 ? root->child(0) : root;
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        moduletest::Settle();
    }

    // The main window as the test's round has it: maximised first, then un-maximised.
    void mainWindowFor(bool maximised)
    {
        if (!mainForm) {
            openMainWindow(true);
            if (maximised) return;
        }
        if (!maximised) {
            mainForm->showNormal();
            zqtest::SettleDesktop(800);
        }
    }

    moduletest::MainWindowHost mainWindow;
    TMainForm* mainForm = nullptr;
};

TEST_F(WindowPlacement, ModuleWindowsOpenBelowTheBarsOfTheMaximisedMainWindow)
{
    zqtest::ScopedResponder answers;
    mainForm = &mainWindow.Open();
    ASSERT_TRUE(mainForm->isMaximized());
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) answers.onDialog([](QDialog& d) { d.accept(); });
        QWidget* window = open(c);
        answers.clear();
        if (!window) continue;
        expectInWorkArea(window);
        close(window);
    }
}

TEST_F(WindowPlacement, TheMaintenanceManagerTakesTheMainWindowsClientAreaLessItsMargins)
{
    zqtest::ScopedResponder answers;
    for (int i = 0; i < 4; ++i) answers.onDialog([](QDialog& d) { d.accept(); });
    mainForm = &mainWindow.Open();
    QWidget* manager = open(kModules[4]);
    ASSERT_TRUE(manager);
    const QSize client = mainForm->centralWidget()->size();
    EXPECT_EQ(manager->size(), QSize(client.width() - 10, client.height() - 35)) << "not its design's 1011 x 651";
    EXPECT_EQ(manager->minimumSize(), manager->maximumSize()) << "the size is fixed";
    close(manager);
}

TEST_F(WindowPlacement, AfterTheMainWindowIsUnmaximisedModuleWindowsFollowIt)
{
    zqtest::ScopedResponder answers;
    openMainWindow(false);
    for (const ModuleCase& c : {kModules[0], kModules[2], kModules[4]}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) answers.onDialog([](QDialog& d) { d.accept(); });
        QWidget* window = open(c);
        answers.clear();
        if (!window) continue;
        EXPECT_GE(window->frameGeometry().top(), barsBottom()) << "over the tool bar";
        EXPECT_TRUE(screenArea().contains(window->frameGeometry())) << text(window->frameGeometry()).toStdString();
        EXPECT_GE(window->frameGeometry().left(), workArea().intersected(screenArea()).left());
        close(window);
    }
}

// The main window made to cover the screen returns, un-maximised, to the place it was given
// at its start (its borders past the screen's edges, its title bar above the screen): it is
// put on the screen, whole, each time, so that its title bar can be grabbed.
TEST_F(WindowPlacement, TheUnmaximisedMainWindowStaysOnTheScreen)
{
    ClerkAnswers answers;
    mainForm = &mainWindow.Open();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "un-maximised" : "maximised and un-maximised again");
        if (round > 0) {
            mainForm->showMaximized();
            zqtest::SettleDesktop(500);
        }
        mainForm->showNormal();
        zqtest::SettleDesktop(800);
        ASSERT_FALSE(mainForm->isMaximized());
        const QRect frame = mainForm->frameGeometry();
        EXPECT_TRUE(screenArea().contains(frame)) << "frame " << text(frame).toStdString() << " on "
                                                 << text(screenArea()).toStdString();
    }
}

// Every module window of the menu, with the main window maximised and un-maximised: inside the
// main window's client area (on the screen), at the size fixed to that area where its size is
// fixed, its minimum and maximum alike.
TEST_F(WindowPlacement, EveryModuleWindowTakesItsSizeInsideTheMainWindow)
{
    ClerkAnswers answers;
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "main window maximised" : "main window un-maximised");
        mainWindowFor(maximised);
        for (const ModuleCase& c : kMenu) {
            SCOPED_TRACE(c.name);
            QWidget* window = open(c);
            if (!window) continue;
            const QRect frame = window->frameGeometry();
            SCOPED_TRACE(("frame " + text(frame) + ", client area " + text(workArea())).toStdString());
            EXPECT_TRUE(screenArea().contains(frame)) << "beyond the screen";
            EXPECT_GE(frame.top(), barsBottom()) << "over the tool bar";
            EXPECT_GE(frame.left(), workArea().intersected(screenArea()).left());
            if (c.fixed) {
                const QSize client = mainForm->centralWidget()->size();
                EXPECT_EQ(window->size(), QSize(client.width() - c.lessWidth, client.height() - c.lessHeight))
                    << window->width() << " x " << window->height();
                EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a size that can be changed";
            }
            close(window);
        }
    }
}

// The cards a register opens for 增加 and for 编辑, with the main window maximised and
// un-maximised: centred across the main window, their top at 50 (the repair and employee
// cards centred down it too), on the screen; the bill editor likewise, its top at 50.
TEST_F(WindowPlacement, CardsOpenCentredOnTheMainWindow)
{
    for (const CardCase& c : kCards)
        if (c.module) AddRecord(*c.module(), QStringLiteral("T1"), QString::fromLatin1(c.owner), QStringLiteral("K1"));
    // A department of the company with one employee.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    t.db().Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME)"
                               " VALUES ('G001', 'G002', 1, '测试物业公司'), ('001', 'G001', 1, '工程部')"));
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME,"
                               " EMPLOYEE_ORDER_ID) VALUES ('001', 'R1', '1', '张三', 0)"));
    ClerkAnswers answers;
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "main window maximised" : "main window un-maximised");
        mainWindowFor(maximised);
        for (const CardCase& c : kCards) {
            SCOPED_TRACE(c.name);
            QWidget* window = open(c.command, c.window);
            if (!window) continue;
            chooseFirstNode(window);
            for (const char* button : c.buttons) {
                SCOPED_TRACE(button);
                const int before = answers.cards;
                answers.onCard = [&](QDialog& card) {
                    expectCardPlace(card, c.top);
                    click(&card, "button_cancel");
                };
                EXPECT_TRUE(click(window, button)) << "no usable button";
                moduletest::Settle();
                EXPECT_EQ(answers.cards, before + 1) << "no card opened; said: " << answers.texts.join(u'|').toStdString();
                answers.onCard = nullptr;
            }
            close(window);
        }
    }
}

} // namespace

namespace {

// The document card a register's documents list opens for 新增: centred across the main
// window, its top at 50, with the main window maximised and un-maximised.
TEST_F(WindowPlacement, DocumentCardsOpenCentredAcrossTheMainWindowAtTop50)
{
    const CardCase* registers[] = {&kCards[2], &kCards[3], &kCards[4]};
    for (const CardCase* c : registers)
        AddRecord(*c->module(), QStringLiteral("T1"), QString::fromLatin1(c->owner), QStringLiteral("K1"));
    ClerkAnswers answers;
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "main window maximised" : "main window un-maximised");
        mainWindowFor(maximised);
        for (const CardCase* c : registers) {
            SCOPED_TRACE(c->name);
            QWidget* window = open(c->command, c->window);
            if (!window) continue;
            chooseFirstNode(window);
            int lists = 0;
            const int before = answers.cards;
            answers.onList = [&](QDialog& list) {
                ++lists;
                answers.onCard = [&](QDialog& card) {
                    expectCardPlace(card, 50);
                    click(&card, "button_cancel");
                };
                EXPECT_TRUE(click(&list, "button_add")) << "no usable 新增";
                moduletest::Settle();
                answers.onCard = nullptr;
            };
            EXPECT_TRUE(click(window, "button_File")) << "no usable documents button";
            moduletest::Settle();
            answers.onList = nullptr;
            EXPECT_EQ(lists, 1) << "no list opened; said: " << answers.texts.join(u'|').toStdString();
            EXPECT_EQ(answers.cards, before + 1) << "no card opened; said: " << answers.texts.join(u'|').toStdString();
            close(window);
        }
    }
}

} // namespace
