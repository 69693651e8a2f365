// The size, the size limits and the title-bar buttons of the cards, lists, set-up windows and
// small dialogs, each opened as a clerk opens it: the cards from their registers by 增加 and
// 编辑, the documents from the register's button, the lists of one room as the room register
// opens them. Each window is measured once shown (on a desktop, once the window manager has
// framed it), with the real main window maximised and then un-maximised. On a desktop the
// test also reads what the window manager was told and was left to offer (xprop), and reads
// the caption off the frame's title bar.

#include "tests/program/RegisterTree.h"
#include "core/CaptionRoom.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TSetAutoIDForm.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TFormMemo.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/TEditEdificeForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "records/buildings/TSetEdificeFieldForm.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "residents/FamilyDescriptor.h"
#include "residents/TEditClientDetailForm.h"
#include "roomboard/TShowEditRoomForm.h"
#include "rooms/RoomFields.h"
#include "rooms/TEditRoomForm.h"
#include "rooms/TSelectRoomAttachmentForm.h"
#include "rooms/TSetRoomFieldForm.h"
#include "rooms/TShowRoomForm.h"
#include "staff/EmployeeCard.h"
#include "staff/TEditEmployeeForm.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "records/complaints/ClientTruckDescriptor.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/tests/MainWindowHost.h"
#include "records/tests/ModuleFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/TMainForm.h"
#include "tests/support/Desktop.h"
#include "tests/support/Responders.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// What a window's Part gives it.
struct Frame {
    QSize client;
    bool fixed;    // minimum and maximum are the client size
    bool minimise; // a minimise button in the title bar
    bool maximise; // a maximise button (never on a window of fixed size)
    bool close = true;
};

// A record card: its size given, left resizable, with the buttons of a plain window.
Frame card(int height) { return {QSize(807, height), false, true, true}; }
Frame fixedWindow(QSize size, bool minimise = true) { return {size, true, minimise, false}; }
// A dialog without any title-bar button.
Frame bareDialog() { return {QSize(), true, false, false, false}; }

std::string text(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// What xprop reads of one window's property, "" when it has none.
QString xprop(const QWidget& w, const char* property)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()), QString::fromLatin1(property)});
    if (!p.waitForFinished(5000)) return {};
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return out.contains(QLatin1Char('=')) ? out.section(QLatin1Char('='), 1).trimmed() : QString();
}

// The pixels of the caption's letters in the title bar of the framed window: those that stand
// out from the bar's colour (the row's middle value) between the bar's icon and its buttons.
int captionPixels(const QWidget& w, const QString& keep = {})
{
    // The platform window's frame: the widget's own is brought up to date only by a move.
    const QWindow* handle = w.windowHandle();
    const QRect frame = handle ? handle->frameGeometry() : w.frameGeometry();
    const int bar = (handle ? handle->geometry().top() : w.geometry().top()) - frame.top();
    if (bar <= 4) return -1;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), bar).toImage();
    if (!keep.isEmpty()) shot.save(keep);
    int letters = 0;
    for (int y = 2; y < shot.height() - 2; ++y) {
        std::vector<int> row;
        for (int x = 24; x < shot.width() - 64; ++x) row.push_back(qGray(shot.pixel(x, y)));
        if (row.empty()) continue;
        std::vector<int> sorted = row;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const int middle = sorted[sorted.size() / 2];
        for (int g : row)
            if (std::abs(g - middle) > 60) ++letters;
    }
    return letters;
}

// Makes the shown window the active one, as a clerk's click on it does.
void activate(QWidget& w)
{
    w.raise();
    w.activateWindow();
    for (int i = 0; i < 50 && !w.isActiveWindow(); ++i) zqtest::SettleDesktop(20);
    zqtest::SettleDesktop(150);
}

// The caption's pixels in a window wide enough for any caption, as the reference.
int wholeCaptionPixels(const QString& caption)
{
    QDialog wide;
    wide.setWindowTitle(caption);
    wide.setFixedSize(640, 80);
    // Modal, so that it can be the active window over a modal one, its title bar drawn alike.
    wide.setWindowModality(Qt::ApplicationModal);
    // At the foot of the screen, clear of the window measured (a message box stays on top).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    wide.move(screen.left(), screen.bottom() - 160);
    wide.show();
    EXPECT_TRUE(zqtest::WaitUntilFramed(&wide));
    activate(wide);
    return captionPixels(wide, QDir::temp().filePath(caption + QStringLiteral("-whole.png")));
}

// The window as shown against what its Part gives.
void expectFrame(QWidget& w, const Frame& f)
{
    SCOPED_TRACE(w.objectName().toStdString() + " \"" + w.windowTitle().toStdString() + "\"");
    if (zqtest::OnDesktop()) {
        EXPECT_TRUE(zqtest::WaitUntilFramed(&w));
        zqtest::SettleDesktop(150);
    }
    const QSize size = w.size();
    if (f.client.isValid()) {
        EXPECT_EQ(text(size), text(f.client)) << "client size";
    }
    if (f.fixed) {
        EXPECT_EQ(text(w.minimumSize()), text(size)) << "the size is fixed: minimum";
        EXPECT_EQ(text(w.maximumSize()), text(size)) << "the size is fixed: maximum";
    } else {
        EXPECT_LE(w.minimumWidth(), size.width()) << "the given size is one the window can take";
        EXPECT_LE(w.minimumHeight(), size.height()) << "the given size is one the window can take";
    }
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), f.minimise) << "minimise button";
    EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), f.maximise) << "maximise button";
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), f.close) << "close button";
    EXPECT_GE(size.width(), CaptionClientWidth(w.windowTitle())) << "room for the caption";
    if (!zqtest::OnDesktop()) return;

    // What the window manager was told and lets the clerk do.
    const QString actions = xprop(w, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), !f.fixed) << actions.toStdString();
    EXPECT_EQ(actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ")), !f.fixed && f.maximise)
        << actions.toStdString();
    // _MOTIF_WM_HINTS: flags, functions, decorations; minimise is bit 0x20 of the decorations.
    const QStringList motif = xprop(w, "_MOTIF_WM_HINTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (motif.size() >= 3 && (motif[0].trimmed().toUInt(nullptr, 16) & 0x2)) {
        const uint decorations = motif[2].trimmed().toUInt(nullptr, 16);
        EXPECT_EQ(bool(decorations & 0x20), f.minimise) << "told a minimise button";
        EXPECT_EQ(bool(decorations & 0x40), f.maximise) << "told a maximise button";
    }
    // The caption read off the title bar: as many letter pixels as in a wide window.
    const QString caption = w.windowTitle();
    activate(w);
    const int shown = captionPixels(w, QDir::temp().filePath(w.windowTitle() + QStringLiteral("-shown.png")));
    const int whole = wholeCaptionPixels(caption);
    activate(w);
    EXPECT_GE(shown * 100, whole * 95) << "the caption is cut in the title bar: " << shown << " of " << whole
                                       << " letter pixels";
}

struct ModuleCase {
    const char* name;
    const TRecordCardDescriptor& (*descriptor)();
    const char* owner;    // the owner link of the stored record: an estate or a room
    const char* treeNode; // the register's node the clerk stands on
    bool roomList;        // the room register opens a list of the module's records of one room
    bool cardButtons;     // the document card has minimise and maximise buttons
};

const ModuleCase kModules[] = {
    {"repairs", &ClientDemandDescriptor, "R1", "001", true, true},
    {"complaints", &ClientTruckDescriptor, "R1", "001", true, true},
    {"security", &ClientSecurityDescriptor, "001", "001", false, false},
    {"parking", &ClientParkingSpaceDescriptor, "001", "001", false, false},
};

class WindowSizes : public moduletest::ModuleFixture, public ::testing::WithParamInterface<bool> {
protected:
    WindowSizes()
        : ModuleFixture({&ClientDemandDescriptor(), &ClientTruckDescriptor(), &ClientSecurityDescriptor(),
                         &ClientParkingSpaceDescriptor()})
    {
        for (int group = 1; group <= 3; ++group)
            for (int program = 0; program <= 8; ++program) roomtest::GrantRights(t.db(), group, program, "YYYYYYY");
    }

    void SetUp() override
    {
        mainForm = &mainWindow.Open();
        if (!GetParam()) {
            mainForm->showNormal();
            ASSERT_TRUE(zqtest::WaitUntilFramed(mainForm));
            zqtest::SettleDesktop(300);
            ASSERT_FALSE(mainForm->isMaximized());
        }
    }

    // Every modal window met on the way: the register's find is answered, the sort dialog
    // and every window named in `frames` measured; `then` runs inside a measured window
    // before it is left (an edit cancelled, the window rejected).
    void answerWindows()
    {
        SetModalResponder([this](QDialog& d) {
            if (qobject_cast<TZQFindForm*>(&d)) {
                rctest::AllRecords(d);
                return;
            }
            if (auto* sort = dynamic_cast<TSelectItemQueryForm*>(&d)) {
                ++sorts;
                expectFrame(d, bareDialog());
                moduletest::SortBy(1)(*sort);
                return;
            }
            auto it = frames.find(d.objectName());
            if (it == frames.end()) {
                ADD_FAILURE() << "window not expected: " << d.objectName().toStdString();
                d.reject();
                return;
            }
            seen.insert(d.objectName());
            EXPECT_TRUE(rctest::Activate(&d));
            expectFrame(d, it->second);
            if (auto step = inside.find(d.objectName()); step != inside.end() && step->second) step->second(d);
            if (auto* c = dynamic_cast<TZQBasePopEditShowForm*>(&d); c && c->CardQuery && c->CardQuery->Editing())
                QTest::mouseClick(c->button_cancel, Qt::LeftButton);
            d.reject();
        });
    }

    moduletest::MainWindowHost mainWindow;
    TMainForm* mainForm = nullptr;
    std::map<QString, Frame> frames;
    std::map<QString, std::function<void(QDialog&)>> inside;
    std::set<QString> seen;
    int sorts = 0;
};

TEST_P(WindowSizes, CardsDocumentsSetUpAndListsOfTheRecordModules)
{
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.name);
        const TRecordCardDescriptor& d = m.descriptor();
        Seed(d);
        QList<QPair<QString, zq::Value>> more;
        if (!d.DateTimePairs.empty()) more << qMakePair(d.DateTimePairs.front().DateColumn, zq::Value(QStringLiteral("2024-05-01")));
        AddRecord(d, QStringLiteral("A1"), QString::fromUtf8(m.owner), QStringLiteral("K001"), QStringLiteral("未审核"), more);

        const TAttachmentDescriptor& files = d.FileStore();
        frames = {
            {d.CardName(), card(333)},
            {files.ListName, fixedWindow(QSize(790, 360))},
            {files.CardName, m.cardButtons ? fixedWindow(QSize(807, 183)) : fixedWindow(QSize(807, 183), false)},
            {QStringLiteral("Set") + d.Stem + QStringLiteral("FieldForm"), fixedWindow(QSize(809, 304))},
        };
        if (m.roomList) {
            frames[d.OwnerListName()] = fixedWindow(QSize(900, 520));
            frames[d.StatisticsListName()] = fixedWindow(QSize(900, 520));
        }
        inside = {
            {files.ListName,
             [&](QDialog& list) { QTest::mouseClick(dynamic_cast<TSelectAttachmentForm&>(list).button_add, Qt::LeftButton); }},
            {d.OwnerListName(),
             [&](QDialog& list) {
                 auto& l = dynamic_cast<TSelectRecordCardForm&>(list);
                 QTest::mouseClick(l.button_add, Qt::LeftButton);
                 if (l.Query.RecordCount() > 0) QTest::mouseClick(l.button_edit, Qt::LeftButton);
             }},
        };
        seen.clear();
        zqtest::ScopedResponder answers;
        answerWindows();

        std::unique_ptr<TRecordCardRegisterForm> form = Open<TRecordCardRegisterForm>(d.RegisterName());
        ASSERT_TRUE(form);
        programtest::SelectNode(*form, QString::fromUtf8(m.treeNode));
        ASSERT_TRUE(form->Query.Locate(d.RecordIdColumn, {zq::Value(QStringLiteral("A1"))}));
        for (QToolButton* b : {form->button_add, form->button_edit, form->button_File, form->Button_Set}) {
            SCOPED_TRACE(b->text().toStdString());
            QTest::mouseClick(b, Qt::LeftButton);
        }
        if (m.roomList) {
            zq::Dataset rooms;
            rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM "
                                        "ZQ_ROOM_TABLE ORDER BY ROOM_ORDER"));
            rooms.Open();
            TWindowContext context;
            context.Owner = &main;
            context.RoomDataSet = &rooms;
            context.Rights.Add = context.Rights.Edit = context.Rights.Verify = context.Rights.Print = true;
            ShowModalWindow(d.OwnerListName(), context);

            std::unique_ptr<TSelectRecordCardForm> shown = MakeRecordList(d, TRecordListKind::StatisticsList, &main);
            shown->RoomDataSet = &rooms;
            shown->Create();
            ExecModal(*shown);
        }
        for (const auto& [name, frame] : frames) EXPECT_TRUE(seen.count(name)) << "never opened: " << name.toStdString();
        form.reset();
        moduletest::Settle();
    }
    EXPECT_GT(sorts, 0) << "the sort dialog";
}

// The cards, lists and set-up windows of the rooms, the board, the employees, the buildings,
// the works and the families, each made as its opener makes it, over an open query of its
// table, and shown.
TEST_P(WindowSizes, CardsListsAndSetUpOfTheOtherModules)
{
    auto query = [this](const QString& sql) {
        auto q = std::make_unique<TZQQuery>();
        q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        q->SetSQL(sql);
        q->OpenWithHooks();
        return q;
    };
    const auto rooms = query(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE ORDER BY ROOM_ORDER"));
    const auto roomFields = query(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    const auto statuses = query(QStringLiteral("SELECT  *  FROM  ZQ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    const auto employees = query(QStringLiteral("SELECT * FROM ZQ_EMPLOYEE_TABLE"));
    const auto employeeFields = query(QStringLiteral("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"));
    const auto buildings = query(QStringLiteral("SELECT * FROM ZQ_EDIFICE_TABLE"));
    const auto buildingFields = query(QStringLiteral("SELECT * FROM SYS_EDIFICE_FIELD_TABLE ORDER BY FIELD_ORDER"));
    const auto projects = query(QStringLiteral("SELECT * FROM ZQ_EDIFICE_PROJECT_TABLE"));
    const auto projectFields = query(QStringLiteral("SELECT * FROM SYS_EDIFICE_PROJECT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    const auto members = query(QStringLiteral("SELECT * FROM ZQ_CLIENT_FAMILY_TABLE"));
    const auto memberFields = query(QStringLiteral("SELECT * FROM SYS_CLIENT_FAMILY_FIELD_TABLE ORDER BY FIELD_ORDER"));

    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        Frame frame;
    };
    auto cardOver = [](TEditRecordCardForm* c, TZQQuery& rows, TZQQuery& fields) {
        c->Create();
        c->CardQuery = &rows;
        c->FieldQuery = &fields;
        return c;
    };
    auto created = [](auto* w) {
        w->Create();
        return w;
    };
    auto list = [&](TSelectAttachmentForm* l) {
        l->Create();
        if (auto* r = dynamic_cast<TSelectRoomAttachmentForm*>(l)) r->RoomDataSet = rooms.get();
        return l;
    };
    const TAttachmentDescriptor roomFiles = RoomFieldDescriptor().FileStore();
    const TAttachmentDescriptor roomPictures = RoomFieldDescriptor().PictureStore();
    const Case cases[] = {
        {"the room card", [&] { return cardOver(new TEditRoomForm, *rooms, *roomFields); }, card(302)},
        {"the read-only room card", [&] { return created(new TShowRoomForm); }, card(300)},
        {"the board's room card",
         [&] {
             auto* c = CreateForm<TShowEditRoomForm>(nullptr);
             c->RoomRecordId = QStringLiteral("R1");
             c->FieldQuery = roomFields.get();
             c->StatusQuery = statuses.get();
             return c;
         },
         card(325)},
        {"the employee card",
         [&] {
             auto* c = new TEditEmployeeForm;
             cardOver(c, *employees, *employeeFields);
             c->CompanyId = QStringLiteral("001");
             return c;
         },
         card(250)},
        {"the building card", [&] { return cardOver(new TEditEdificeForm(EdificeDescriptor()), *buildings, *buildingFields); },
         card(348)},
        {"the works card",
         [&] { return cardOver(new TEditEdificeProjectForm(ProjectDescriptor()), *projects, *projectFields); }, card(333)},
        {"a works document", [&] { return created(new TEditAttachmentForm(ProjectDescriptor().FileStore())); },
         fixedWindow(QSize(807, 183))},
        {"the family member card", [&] { return cardOver(new TEditClientDetailForm, *members, *memberFields); }, card(244)},
        {"the room documents", [&] { return list(new TSelectRoomFileForm); }, fixedWindow(QSize(790, 450))},
        {"the room pictures", [&] { return list(new TSelectRoomPictureForm); }, fixedWindow(QSize(790, 450))},
        {"a room document", [&] { return created(new TEditRoomFileForm(roomFiles)); }, fixedWindow(QSize(807, 177))},
        {"a room picture", [&] { return created(new TEditRoomPictureForm(roomPictures)); }, fixedWindow(QSize(807, 185))},
        {"the employee documents", [&] { return list(new TSelectAttachmentForm(EmployeeFileStore())); },
         fixedWindow(QSize(790, 450))},
        {"an employee document", [&] { return created(new TEditAttachmentForm(EmployeeFileStore())); },
         fixedWindow(QSize(807, 177))},
        {"an employee picture", [&] { return created(new TEditAttachmentForm(EmployeePictureStore())); },
         fixedWindow(QSize(807, 185))},
        {"the building documents", [&] { return list(new TSelectEdiFiceFileForm(EdificeDescriptor().FileStore())); },
         fixedWindow(QSize(790, 450))},
        {"the works of one building",
         [&] {
             auto l = MakeRecordList(ProjectDescriptor(), TRecordListKind::OwnerList, &main);
             l->RoomDataSet = buildings.get();
             return static_cast<QWidget*>(l.release());
         },
         fixedWindow(QSize(900, 520))},
        {"the room set-up",
         [&] {
             auto* w = created(new TSetRoomFieldForm);
             w->FieldQuery = roomFields.get();
             return w;
         },
         fixedWindow(QSize(809, 230))},
        {"the employee set-up",
         [&] {
             auto* w = created(new TSetEmployeeFieldForm);
             w->FieldQuery = employeeFields.get();
             return w;
         },
         fixedWindow(QSize(809, 230))},
        {"the building set-up",
         [&] {
             auto* w = created(new TSetEdificeFieldForm(EdificeDescriptor()));
             w->FieldQuery = buildingFields.get();
             return w;
         },
         fixedWindow(QSize(809, 304))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        ASSERT_TRUE(w);
        // Shown modally, as its opener shows it, and measured there.
        auto* dialog = qobject_cast<QDialog*>(w.get());
        ASSERT_TRUE(dialog);
        bool shown = false;
        const ModalResponder previous = SetModalResponder([&](QDialog& d) {
            if (&d != dialog) {
                d.reject();
                return;
            }
            shown = true;
            EXPECT_TRUE(rctest::Activate(&d));
            expectFrame(d, c.frame);
            d.reject();
        });
        ExecModal(*dialog);
        SetModalResponder(previous);
        EXPECT_TRUE(shown);
        w.reset();
        moduletest::Settle();
    }
}

// The small dialogs of the framework: the option lists, the numbering switches, the memo window
// of a grid cell, and a message box.
TEST_P(WindowSizes, SmallDialogsAreFixedAndShowTheirCaptionsWhole)
{
    zqtest::ScopedResponder answers;
    answers.onDialog([](QDialog& d) {
        expectFrame(d, bareDialog());
        d.accept();
    });
    PickOneOfTwo(QStringLiteral("操作选择"), QStringLiteral("浏览"), QStringLiteral("导出"));
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("排序方式选择"));
        expectFrame(d, bareDialog());
        d.accept();
    });
    PickOrderBy({QStringLiteral("编号")}, {QStringLiteral("DEMAND_ID")}, QString(), QStringLiteral("排序方式选择"));

    answers.onDialog([](QDialog& d) {
        expectFrame(d, bareDialog());
        d.reject();
    });
    TSetAutoIDForm numbering;
    ExecModal(numbering);

    TFormMemo memo;
    memo.show();
    expectFrame(memo, {QSize(461, 161), true, false, false});
    memo.hide();
}

// A real message box, shown without a responder, answered by a click on its button.
TEST_P(WindowSizes, AMessageBoxShowsItsCaptionWhole)
{
    const MessageResponder previous = SetMessageResponder({});
    bool measured = false;
    QTimer::singleShot(0, [&] {
        QTimer* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            measured = true;
            EXPECT_EQ(box->windowTitle(), HintCaption);
            expectFrame(*box, {QSize(), true, false, false});
            box->button(QMessageBox::Ok)->click();
        });
        poll->start(50);
    });
    ShowHintBox(QStringLiteral("已保存"));
    SetMessageResponder(previous);
    EXPECT_TRUE(measured);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, WindowSizes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Maximised" : "Unmaximised"; });

} // namespace
