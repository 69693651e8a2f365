#include "framework/windows/WindowRegistry.h"

#include "platform/db/Dataset.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A period picker as "SelectMonthForm" is one: the chosen text is its result.
class StandInMonth : public QDialog {
public:
    explicit StandInMonth(QWidget* owner) : QDialog(owner)
    {
        // The responder lists dialogs by this title, and the acceptance test compares that list,
        // so the two texts must stay the same.
        setWindowTitle(QStringLiteral("月份选择窗口"));
        Period = new QLineEdit(this);
    }
    QLineEdit* Period;
};

// Dialog and picker in one object, which is why Window() can return the object itself; the choice
// it reports is fixed.
class StandInTree : public QDialog, public TTreePicker {
public:
    explicit StandInTree(QWidget* owner) : QDialog(owner) {}
    QDialog& Window() override { return *this; }
    QString SelectedCode() const override { return QStringLiteral("G001001"); }
    QString SelectedName() const override { return QStringLiteral("东区"); }
    int SelectedLevel() const override { return 1; }
};

// Qt::Window keeps the widget a top-level window although it has a parent, so the owner still
// deletes it.
QWidget* plainWindow(const TWindowContext& c) { return new QWidget(c.Owner, Qt::Window); }

// Pairs a factory with the function that reads the result. The reader's static_cast holds only
// because the factory beside it builds a StandInMonth; change one and the other must follow.
TModalWindow monthWindow()
{
    return {[](const TWindowContext& c) -> QDialog* { return new StandInMonth(c.Owner); },
            [](QDialog& d, TWindowResult& r) {
                r.Text = static_cast<StandInMonth&>(d).Period->text();
                r.Values.insert(QStringLiteral("PERIOD"), r.Text);
            }};
}

const QString kName = QStringLiteral("RegistryTestForm");

TEST(WindowRegistry, ANameHoldsOneWindowOfOneKind)
{
    ASSERT_FALSE(IsWindowRegistered(kName));
    EXPECT_FALSE(RegisterModuleWindow(kName, {})) << "an empty factory";
    EXPECT_FALSE(RegisterModuleWindow(QString(), plainWindow)) << "an empty name";
    EXPECT_FALSE(IsWindowRegistered(kName));

    ASSERT_TRUE(RegisterModuleWindow(kName, plainWindow));
    struct Case {
        const char* name;
        std::function<bool()> again;
    } cases[] = {
        {"module", [] { return RegisterModuleWindow(kName, plainWindow); }},
        {"modal", [] { return RegisterModalWindow(kName, monthWindow()); }},
        {"command", [] { return RegisterWindowCommand(kName, [](const TWindowContext&) {}); }},
        {"picker", [] { return RegisterModulePicker(kName, [](const TWindowContext& c) { return std::make_unique<StandInTree>(c.Owner); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.again());
        // Starts as a kind the name does not have, so the comparison with Module passes only if
        // RegisteredKind() really wrote its answer.
        TWindowKind kind = TWindowKind::Picker;
        EXPECT_TRUE(RegisteredKind(kName, kind));
        EXPECT_EQ(kind, TWindowKind::Module) << "the first registration stays";
    }
    EXPECT_FALSE(IsModalWindow(kName));
    EXPECT_FALSE(ShowModalWindow(kName, {}).Accepted()) << "not a modal window";
    EXPECT_FALSE(RunWindowCommand(kName, {}));
    EXPECT_EQ(CreateTreePicker(kName, nullptr), nullptr);

    // The static registrar reports the refusal too.
    const ModuleRegistrar twice(kName, plainWindow);
    EXPECT_FALSE(twice.Registered);

    UnregisterWindow(kName);
    EXPECT_FALSE(IsWindowRegistered(kName));
    // The freed name may come back as another kind: here a modal pair is passed to the same
    // registrar class that took a plain factory above.
    const ModuleRegistrar once(kName, monthWindow());
    EXPECT_TRUE(once.Registered);
    EXPECT_TRUE(IsModalWindow(kName));
    UnregisterWindow(kName);
}

TEST(WindowRegistry, AModalWindowHandsItsResultBackOnlyWhenAccepted)
{
    zqtest::ScopedWindows windows;
    windows.modal(QStringLiteral("SelectMonthForm"), monthWindow());
    // A QPointer turns null when its object is destroyed, so the test can tell that the dialog is
    // gone without touching freed memory.
    QPointer<QDialog> shown;
    zqtest::ScopedResponder responder;
    responder.onDialog([&](QDialog& d) {
        shown = &d;
        static_cast<StandInMonth&>(d).Period->setText(QStringLiteral("2024-03"));
        d.accept();
    });
    const TWindowResult chosen = ShowModalWindow(QStringLiteral("SelectMonthForm"), {});
    EXPECT_TRUE(chosen.Accepted());
    EXPECT_EQ(chosen.Text, QStringLiteral("2024-03"));
    EXPECT_EQ(chosen.Values.value(QStringLiteral("PERIOD")), QStringLiteral("2024-03"));
    EXPECT_FALSE(shown) << "freed once its result was read";

    responder.onDialog([](QDialog& d) {
        // Text is typed before the rejection on purpose: the empty result below then shows that a
        // cancelled dialog is not read, not merely that it had nothing to give.
        static_cast<StandInMonth&>(d).Period->setText(QStringLiteral("2024-04"));
        d.reject();
    });
    const TWindowResult cancelled = ShowModalWindow(QStringLiteral("SelectMonthForm"), {});
    EXPECT_FALSE(cancelled.Accepted());
    EXPECT_TRUE(cancelled.Text.isEmpty());
    EXPECT_TRUE(cancelled.Values.isEmpty());
    EXPECT_EQ(responder.dialogs(), (QStringList{QStringLiteral("月份选择窗口"), QStringLiteral("月份选择窗口")}));

    // Nothing registered: nothing shown, nothing handed back.
    const TWindowResult none = ShowModalWindow(QStringLiteral("SelectNoMonthForm"), {});
    EXPECT_EQ(none.ModalResult, 0);
    EXPECT_EQ(responder.dialogs().size(), 2);
}

TEST(WindowRegistry, EveryKindReceivesTheOpenersContext)
{
    zqtest::ScopedWindows windows;
    QWidget owner;
    StandInTree region(nullptr);
    zq::Dataset rooms;
    TWindowContext context;
    context.Owner = &owner;
    context.RoomRecordId = QStringLiteral("E240101120000");
    context.RoomId = QStringLiteral("101");
    context.RecordId = QStringLiteral("N240101120000");
    context.DataSet = &rooms;
    context.RoomDataSet = &rooms;
    context.Condition = QStringLiteral("A.ROOM_RECORD_ID = 'E240101120000'");
    context.Caption = QStringLiteral("物业报修录入编辑");
    context.Rights.Add = true;
    context.Rights.Browse = true;
    context.Pickers.insert(QStringLiteral("SelectRegionForm"), &region);
    context.PrintFields = MakeRules<TPrintFields>({{QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("M")}});
    context.Decimals = {2, QStringLiteral("五舍六入")};
    context.Mode = 1;

    QPointer<QWidget> module;
    windows.module(QStringLiteral("SelectClientDemandForm"), [&](const TWindowContext& c) {
        module = new QWidget(c.Owner, Qt::Window);
        return module.data();
    });
    windows.modal(QStringLiteral("ShowRoomForm"), monthWindow());
    windows.command(QStringLiteral("RefreshRooms"), [](const TWindowContext&) {});
    windows.picker(QStringLiteral("SelectRegionRoomForm"), [](const TWindowContext& c) { return std::make_unique<StandInTree>(c.Owner); });

    // The window also has a parent, yet no double delete follows: this pointer is declared after
    // owner, so it is destroyed first and the child leaves its parent's list.
    std::unique_ptr<QWidget> created(CreateModuleWindow(QStringLiteral("SelectClientDemandForm"), context));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->parentWidget(), &owner);
    zqtest::ScopedResponder responder;
    responder.onDialog([](QDialog& d) { d.reject(); });
    ShowModalWindow(QStringLiteral("ShowRoomForm"), context);
    EXPECT_TRUE(RunWindowCommand(QStringLiteral("RefreshRooms"), context));
    EXPECT_EQ(CreateRowPicker(QStringLiteral("SelectRegionRoomForm"), &owner), nullptr) << "a tree picker is no row picker";
    const std::unique_ptr<TTreePicker> picker = CreateTreePicker(QStringLiteral("SelectRegionRoomForm"), &owner);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->Window().parentWidget(), &owner);

    for (const char* name : {"SelectClientDemandForm", "ShowRoomForm", "RefreshRooms"}) {
        SCOPED_TRACE(name);
        // An assertion that ends the test, because front() below needs at least one recorded
        // context.
        ASSERT_EQ(windows.opened(QString::fromLatin1(name)), 1);
        const TWindowContext& got = windows.contexts(QString::fromLatin1(name)).front();
        EXPECT_EQ(got.Owner, &owner);
        EXPECT_EQ(got.RoomRecordId, context.RoomRecordId);
        EXPECT_EQ(got.RoomId, context.RoomId);
        EXPECT_EQ(got.RecordId, context.RecordId);
        EXPECT_EQ(got.DataSet, &rooms);
        EXPECT_EQ(got.RoomDataSet, &rooms);
        EXPECT_EQ(got.Condition, context.Condition);
        EXPECT_EQ(got.Caption, context.Caption);
        // Print was never set on the context, so it must arrive false; this catches rights that
        // are all granted instead of copied.
        EXPECT_TRUE(got.Rights.Add && got.Rights.Browse && !got.Rights.Print);
        EXPECT_EQ(got.TreePicker(QStringLiteral("SelectRegionForm")), &region);
        EXPECT_EQ(got.RowPicker(QStringLiteral("SelectRegionForm")), nullptr);
        EXPECT_EQ(got.PrintFields, context.PrintFields) << "the opener's list itself";
        EXPECT_EQ(got.Decimals.decimals, 2);
        EXPECT_EQ(got.Decimals.rule, QStringLiteral("五舍六入"));
        EXPECT_EQ(got.Mode, 1);
    }
    // A picker is created from a name and an owner alone, so the owner is the one part of the
    // context that can be compared.
    EXPECT_EQ(windows.contexts(QStringLiteral("SelectRegionRoomForm")).back().Owner, &owner);
}

TEST(WindowRegistry, AStandInTakesTheNameOfALinkedWindowForOneTest)
{
    ASSERT_TRUE(RegisterModuleWindow(kName, plainWindow));
    {
        zqtest::ScopedWindows windows;
        windows.modal(kName, monthWindow());
        EXPECT_TRUE(IsModalWindow(kName)) << "the stand-in holds the name";
        windows.modal(kName, monthWindow());
        EXPECT_TRUE(IsModalWindow(kName)) << "a second stand-in replaces the first";
    }
    // Again seeded with the wrong kind, so that the Module found below is the registry's answer
    // and not a leftover.
    TWindowKind kind = TWindowKind::Modal;
    EXPECT_TRUE(RegisteredKind(kName, kind));
    EXPECT_EQ(kind, TWindowKind::Module) << "the linked window is back";
    UnregisterWindow(kName);

    {
        zqtest::ScopedWindows windows;
        windows.command(kName, [](const TWindowContext&) {});
    }
    EXPECT_FALSE(IsWindowRegistered(kName)) << "a stand-in of a free name leaves it free";
}

} // namespace
