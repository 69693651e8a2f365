/*
 * Exercises the controller a window gets when a TZQChild is constructed on it: focus movement,
 * fonts and colours, placement, closing, shell messages and stored user rights. A typical test
 * sets the controller's fields, hands the window's own handlers to Attach, shows the window and
 * then acts on it. ControllerWindow supplies a window with three edits and a main window stub, so
 * keys are judged by where the focus lands and shell traffic by message counts. Rights works
 * against a test database and reads results back through the controller or by SQL. A separate test
 * covers the date helpers, which need no window.
 */
#include "framework/windows/TZQChild.h"

#include "core/Globals.h"
#include "core/TZQDataSource.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/find/TFindSimpleFormDialog.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBLookupListBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQLCustomComboEdit.h"
#include "framework/inputs/TZQLDBComboEdit.h"
#include "framework/inputs/TZQListBox.h"
#include "framework/inputs/TZQMEdit.h"
#include "framework/inputs/TZQSetForm.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Dataset.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <stdexcept>

using formtest::MainWindowStub;

namespace {

// Names under which MainWindowStub counts the messages meant for the main window. The tests
// compare exact counts, so a message sent twice fails just as a missing one does.
const QString Close = QStringLiteral("TZQCloseFormMessage");
const QString Show = QStringLiteral("TZQShowFormMessage");
const QString Hide = QStringLiteral("TZQHideFormMessage");

// The second constructor call throws, so the language frees its memory and the window is left with
// its first controller.
TEST(TZQChild, OneControllerPerWindow)
{
    QWidget owner;
    new TZQChild(&owner);
    EXPECT_THROW(new TZQChild(&owner), std::logic_error);
}

// The points follow from half the free space, less 1 across and plus 5 down. A 600 × 400 window
// gives (1024 - 600) / 2 - 1 = 211 and (768 - 400) / 2 + 5 = 189, which is cut to 90. The left
// side is raised to at least 2, but the top may go negative: 800 high gives -16 + 5 = -11.
TEST(TZQChild, CentredPositionOnAMaximisedMainWindow)
{
    struct Case {
        const char* name;
        QSize window;
        QPoint expected;
    };
    // Main window 1024 × 768 with a client area as wide.
    const Case cases[] = {
        {"high window capped at 90", {600, 400}, {211, 90}},
        {"700 high", {600, 700}, {211, 39}},
        {"800 high has no lower bound", {600, 800}, {211, -11}},
        {"30 narrower", {994, 400}, {14, 90}},
        {"3 narrower rounds half to even, raised to 2", {1021, 400}, {2, 90}},
        {"wider than the client area", {1100, 400}, {2, 90}},
        {"halves round to even", {599, 701}, {212, 38}},
    };
    // The half cases fix the order of steps: the offsets come before the rounding. 599 wide gives
    // 212.5 - 1 = 211.5, to even 212, and 701 high gives 33.5 + 5 = 38.5, to even 38; rounding
    // first would give 211 and 39. 1021 wide gives 0.5, to even 0, and is then raised to 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TZQChild::CentredPosition({1024, 768}, 1024, c.window), c.expected);
    }
}

// A shown window with its controller attached and a stub main window.
class ControllerWindow : public ::testing::Test {
protected:
    // Builds the window but neither attaches nor shows it, so a test can still add controls, set
    // fields and choose handlers before the first show.
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->setWindowTitle(QStringLiteral("测试窗口"));
        auto* layout = new QVBoxLayout(owner.get());
        // Creation order is Qt's default tab order, and the focus tests rely on it: the next input
        // after edits[0] is edits[1], and controls a test adds later follow edits[2].
        for (int i = 0; i < 3; ++i) {
            edits[i] = new TZQEdit(owner.get());
            edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
            layout->addWidget(edits[i]);
        }
        label = new QLabel(QStringLiteral("标签"), owner.get());
        layout->addWidget(label);
        // Controls added after this point are still covered, because ApplySettings is given the
        // window and works on what it holds at the time of the call.
        child = new TZQChild(owner.get());
    }

    // Attaches first, so that the own handlers are in place for the first show. The focus is set
    // last because a widget gets the keyboard focus only once its window is active; tests that
    // call this therefore start in edits[0].
    void attach(TFormHandlers own = {})
    {
        child->Attach(std::move(own));
        ASSERT_TRUE(formtest::ShowActive(owner.get()));
        edits[0]->setFocus();
    }

    // Declared before owner, so it is constructed first and destroyed after the window. The
    // controller has a main window to address for as long as its own window lives.
    MainWindowStub main;
    std::unique_ptr<QWidget> owner;
    // Borrowed pointers: the edits and the label are children of owner and are deleted with it.
    TZQEdit* edits[3] = {};
    QLabel* label = nullptr;
    TZQChild* child = nullptr;
};

// EnterMove is the master switch, and the bits in Options then choose which keys move the focus:
// moEnter for Enter, moUpDn for the arrows. Starting in the middle edit makes a step forward (2),
// a step back (0) and no step (1) all distinguishable.
TEST_F(ControllerWindow, EnterAndArrowsMoveTheFocus)
{
    struct Case {
        const char* name;
        bool enterMove;
        TMoveOptions options;
        int key;
        int expectedFocus; // index of the edit, starting in the second
    };
    const Case cases[] = {
        {"Enter moves on", true, moEnter | moUpDn, Qt::Key_Return, 2},
        {"Down moves on", true, moEnter | moUpDn, Qt::Key_Down, 2},
        {"Up moves back", true, moEnter | moUpDn, Qt::Key_Up, 0},
        {"Enter without moEnter stays", true, moUpDn, Qt::Key_Return, 1},
        {"Down without moUpDn stays", true, moEnter, Qt::Key_Down, 1},
        {"no options", true, 0, Qt::Key_Return, 1},
        {"EnterMove off", false, moEnter | moUpDn, Qt::Key_Down, 1},
    };
    int ownKeys = 0;
    TFormHandlers own;
    // Returning false leaves the key unhandled, so the controller still gets its turn to move the
    // focus after the window's own handler has counted the key.
    own.KeyDown = [&ownKeys](QKeyEvent*) {
        ++ownKeys;
        return false;
    };
    attach(own);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One controller and one window serve all cases, so switch, options, focus and counter are
        // set anew each time; a leftover focus from the case before would shift the expected
        // index.
        child->EnterMove = c.enterMove;
        child->Options = c.options;
        edits[1]->setFocus();
        ownKeys = 0;
        formtest::Press(owner.get(), c.key);
        EXPECT_EQ(QApplication::focusWidget(), edits[c.expectedFocus]);
        EXPECT_EQ(ownKeys, 1); // the window's own handler sees the key in every case
    }
}

// Controls that have a use for the key come before the controller: an edit whose OnSelect reports
// the Enter as handled, memos that take it as a new line, and a grid that uses Down to change its
// row.
TEST_F(ControllerWindow, EnterStaysWhereTheControlTakesIt)
{
    auto* memo = new QPlainTextEdit(owner.get());
    // The plain text edit carries a DataField property, as a memo bound to a data field does, and
    // is tested beside the project's own TZQDBMemo.
    memo->setProperty("DataField", QStringLiteral("NOTE"));
    owner->layout()->addWidget(memo);
    auto* dbMemo = new TZQDBMemo(owner.get());
    owner->layout()->addWidget(dbMemo);
    auto* grid = new QTableView(owner.get());
    auto* model = new QStandardItemModel(3, 1, grid);
    grid->setModel(model);
    owner->layout()->addWidget(grid);
    bool handled = true;
    // Captures the flag by reference, so the same handler first claims the Enter and, once the
    // flag is flipped below, leaves it to the controller.
    edits[0]->OnSelect = [&handled](bool& value) { value = handled; };
    attach();

    formtest::Press(owner.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edits[0]) << "OnSelect handled the Enter";
    handled = false;
    formtest::Press(owner.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]) << "OnSelect left the Enter to the controller";

    memo->setFocus();
    formtest::Press(owner.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // The focus alone would not show that the key arrived; the line break in the text proves that
    // the memo itself received the Enter.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));

    dbMemo->setFocus();
    formtest::Press(owner.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dbMemo) << "the own data memo keeps Enter";

    grid->setFocus();
    // An arrow key needs a current cell to start from. From row 0, Down must reach row 1 while the
    // focus stays in the grid.
    grid->setCurrentIndex(model->index(0, 0));
    formtest::Press(owner.get(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

// An input whose Enter opens a window with a controller of its own (a pick list) is asked
// once per Enter, whether it keeps the focus or lets it move on.
TEST_F(ControllerWindow, AnEnterThatOpensAWindowIsAnsweredOnce)
{
    int asked = 0;
    bool stay = true;
    edits[0]->OnSelect = [&](bool& value) {
        ++asked;
        QWidget list;
        // The nested window gets a controller of its own while the outer Enter is still being
        // delivered. Attaching it, and destroying the window at the end of the handler, must not
        // make the outer controller ask the input a second time.
        auto* listChild = new TZQChild(&list);
        listChild->Attach({});
        list.show();
        list.hide();
        value = stay;
    };
    // If one key press were handled twice, the second round would reach this input after the focus
    // had moved on. The handler turns that into a failure and claims the key so that it goes no
    // further.
    edits[1]->OnSelect = [&](bool& value) {
        ADD_FAILURE() << "the next input was not asked";
        value = true;
    };
    attach();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "the focus stays" : "the focus moves on");
        stay = keep;
        asked = 0;
        edits[0]->setFocus();
        // Sends one press event straight to the input, so a count above 1 can only come from the
        // event being passed round again.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(edits[0], &press);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(QApplication::focusWidget(), keep ? edits[0] : edits[1]);
    }
}

// The window the Enter opened takes the focus and the activation with it; when it has closed
// the focus moves on from the input Enter was pressed in, and the next key typed goes to the
// next input, never to the first of the window or to no one.
TEST_F(ControllerWindow, AfterAWindowTheEnterOpenedTheFocusMovesOnFromItsInput)
{
    // Leaves its bool argument untouched, which counts as not handled, so the controller is due to
    // move the focus after the nested window has closed. Starting in edits[1] separates the right
    // target, edits[2], from a fall back to the first input.
    edits[1]->OnSelect = [](bool&) {
        QWidget list;
        list.show();
        EXPECT_TRUE(formtest::ShowActive(&list));
        list.hide();
    };
    attach();
    edits[1]->setFocus();
    formtest::Press(owner.get(), Qt::Key_Return);
    // Activation returns to the owner through the event loop, and until then there may be no focus
    // widget at all, so the test waits for one before it looks at which it is.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);
    // Typing a character checks where keys really go, not just what Qt names as the focus widget;
    // edits[0] must stay empty.
    formtest::Press(owner.get(), Qt::Key_7);
    EXPECT_EQ(edits[2]->text(), QStringLiteral("7"));
    EXPECT_TRUE(edits[0]->text().isEmpty());
}

// Alt+Down opens a combo edit's list; it moves no focus.
TEST_F(ControllerWindow, AltDownMovesNoFocus)
{
    // The options are left at their defaults, under which a plain Down does move the focus, so the
    // Alt modifier is what makes the difference here.
    attach();
    edits[1]->setFocus();
    formtest::Press(owner.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
}

// A list box or tree gives the arrow keys up to focus movement, although it has rows of its own; a
// grid or memo keeps them. The controls are created in the order list, tree, grid, memo, which is
// the order Down has to follow, and Up from the list leads back to edits[2].
TEST_F(ControllerWindow, UpAndDownStayOnlyInGridsAndMemos)
{
    auto* list = new TZQListBox(owner.get());
    list->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    owner->layout()->addWidget(list);
    auto* tree = new QTreeWidget(owner.get());
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("楼宇")}));
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("单元")}));
    owner->layout()->addWidget(tree);
    auto* grid = new QTableView(owner.get());
    auto* model = new QStandardItemModel(3, 1, grid);
    grid->setModel(model);
    owner->layout()->addWidget(grid);
    auto* memo = new QPlainTextEdit(owner.get());
    owner->layout()->addWidget(memo);
    attach();

    // While a cell is edited, the focus is in an editor widget inside the grid and not in the grid
    // itself, so the controller has to recognise the grid from one of its descendants.
    enum Start { InControl, InCellEditor };
    struct Case {
        const char* name;
        QWidget* from;
        Start start;
        int key;
        QWidget* expected;
    };
    const Case cases[] = {
        {"Down in a list box moves on", list, InControl, Qt::Key_Down, tree},
        {"Up in a list box moves back", list, InControl, Qt::Key_Up, edits[2]},
        {"Down in a tree moves on", tree, InControl, Qt::Key_Down, grid},
        {"Up in a tree moves back", tree, InControl, Qt::Key_Up, list},
        {"Down in a grid moves its row", grid, InControl, Qt::Key_Down, grid},
        {"Up in a grid moves its row", grid, InControl, Qt::Key_Up, grid},
        {"Down in a cell being edited stays in the grid", grid, InCellEditor, Qt::Key_Down, grid},
        {"Down in a memo", memo, InControl, Qt::Key_Down, memo},
        {"Up in a memo", memo, InControl, Qt::Key_Up, memo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.from->setFocus();
        if (c.from == grid) {
            // Row 1 of 3 leaves room both ways, so that Down can reach row 2 and Up row 0; from an
            // end row one of the two could not be seen to move.
            grid->setCurrentIndex(model->index(1, 0));
            if (c.start == InCellEditor) {
                grid->edit(model->index(1, 0));
                ASSERT_NE(QApplication::focusWidget(), grid) << "the cell editor has the focus";
            }
        }
        formtest::Press(owner.get(), c.key);
        QWidget* focus = QApplication::focusWidget();
        // Accepts a descendant of the expected control as well, because a cell editor may still
        // hold the focus. With no focus widget at all both halves are false and the case fails.
        EXPECT_TRUE(focus == c.expected || c.expected->isAncestorOf(focus))
            << (focus ? focus->metaObject()->className() : "no focus");
        // The row is checked only when the grid itself had the focus; for the cell editor the
        // requirement is just that the focus stays within the grid.
        if (c.from == grid && c.start == InControl) {
            EXPECT_EQ(grid->currentIndex().row(), c.key == Qt::Key_Down ? 2 : 0);
        }
    }
}

TEST_F(ControllerWindow, FontsAndColoursByLanguageAndTag)
{
    // Tags choose exceptions to the common settings. An edit tagged 10 takes the language's font
    // family but keeps its size, one tagged 3 takes LabelColor in place of Color, and a label with
    // Tag 5 keeps its font.
    SetTag(edits[1], 10);
    edits[1]->setFont(QFont(QStringLiteral("宋体"), 14));
    SetTag(edits[2], 3);
    SetTag(label, 5);
    label->setFont(QFont(QStringLiteral("宋体"), 20));
    child->Color = QColor(1, 2, 3);
    child->LabelColor = QColor(4, 5, 6);
    struct Case {
        const char* name;
        QString language;
        QString family;
        int size;
    };
    const Case cases[] = {
        {"GB", QStringLiteral("GB"), QStringLiteral("宋体"), 9},
        {"BIG5", QStringLiteral("BIG5"), QStringLiteral("新細明體"), 10},
        {"empty text is not GB", QString(), QStringLiteral("新細明體"), 10},
    };
    // The same controls go through all three languages, so sizes 14 and 20 have to survive
    // repeated calls of ApplySettings, while the untagged edit goes from 9 to 10 points. Just the
    // value GB gives the first font here; BIG5 and an empty text both give the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        child->Language = c.language;
        child->ApplySettings(owner.get());
        EXPECT_EQ(edits[0]->font().family(), c.family);
        EXPECT_EQ(edits[0]->font().pointSize(), c.size);
        EXPECT_EQ(edits[1]->font().family(), c.family);
        EXPECT_EQ(edits[1]->font().pointSize(), 14) << "Tag 10 keeps its size";
        EXPECT_EQ(label->font().pointSize(), 20) << "a label with a Tag keeps its font";
        EXPECT_EQ(edits[0]->Color(), QColor(1, 2, 3));
        EXPECT_EQ(edits[2]->Color(), QColor(4, 5, 6)) << "Tag 3 takes the label colour";
    }
}

// Runs one control of each kind through ApplySettings and compares colours and font. Tags do not
// mean the same for all classes: 100 gives an edit, combo or list box the edit colours but leaves
// a data edit with the browse colour, and 10 keeps the size in an edit, the whole font in a memo,
// and nothing in a combo box.
TEST_F(ControllerWindow, EveryInputClassTakesItsColoursAndFont)
{
    const QColor browse(1, 2, 3), labelColour(4, 5, 6), editColour(7, 8, 9), focusColour(10, 11, 12);
    // Differs from all the colours given to the controller, so a control that still shows it was
    // demonstrably not touched.
    const QColor designed(200, 200, 200);
    child->Color = browse;
    child->LabelColor = labelColour;
    child->EditColor = editColour;
    child->ColorOnFocus = focusColour;
    child->Language = QStringLiteral("GB");
    const QFont designedFont(QStringLiteral("Serif"), 14);
    // Language expects the language's family at 9 points, KeepSize that family at the designed 14
    // points, and Untouched the designed font as it was.
    enum Font { Language, KeepSize, Untouched };
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        int tag;
        QColor focus, plain;
        Font font;
    };
    // The null pointer passed in serves just to name the class; it is never dereferenced. The
    // result is a function that creates such a widget under a given parent, so the table can hold
    // different classes in one column.
    auto make = [](auto* dummy) {
        using W = std::remove_pointer_t<decltype(dummy)>;
        return [](QWidget* parent) -> QWidget* { return new W(parent); };
    };
    const Case cases[] = {
        {"edit", make((TZQEdit*)nullptr), 0, browse, browse, Language},
        {"edit Tag 3", make((TZQEdit*)nullptr), 3, labelColour, labelColour, Language},
        {"edit Tag 100", make((TZQEdit*)nullptr), 100, focusColour, editColour, Language},
        {"edit Tag 10 keeps its size", make((TZQEdit*)nullptr), 10, browse, browse, KeepSize},
        {"combo edit", make((TZQComboEdit*)nullptr), 0, browse, browse, Language},
        {"combo edit Tag 3 is no label", make((TZQComboEdit*)nullptr), 3, browse, browse, Language},
        {"combo edit Tag 100", make((TZQComboEdit*)nullptr), 100, focusColour, editColour, Language},
        {"label combo edit", make((TZQLComboEdit*)nullptr), 0, browse, browse, Language},
        {"label combo edit Tag 100", make((TZQLComboEdit*)nullptr), 100, focusColour, editColour, Language},
        {"label combo edit Tag 10", make((TZQLComboEdit*)nullptr), 10, browse, browse, KeepSize},
        {"list box", make((TZQListBox*)nullptr), 0, browse, browse, Language},
        {"list box Tag 100", make((TZQListBox*)nullptr), 100, focusColour, editColour, Language},
        {"combo box", make((TZQComboBox*)nullptr), 0, browse, browse, Language},
        {"combo box Tag 100", make((TZQComboBox*)nullptr), 100, focusColour, editColour, Language},
        {"combo box Tag 10 takes the whole font", make((TZQComboBox*)nullptr), 10, browse, browse, Language},
        {"data edit", make((TZQDBEdit*)nullptr), 0, browse, browse, Language},
        {"data edit Tag 3", make((TZQDBEdit*)nullptr), 3, labelColour, labelColour, Language},
        {"data edit Tag 100 has no edit colours", make((TZQDBEdit*)nullptr), 100, browse, browse, Language},
        {"data edit Tag 10", make((TZQDBEdit*)nullptr), 10, browse, browse, KeepSize},
        {"memo", make((TZQDBMemo*)nullptr), 0, browse, browse, Language},
        {"memo Tag 3", make((TZQDBMemo*)nullptr), 3, labelColour, labelColour, Language},
        {"memo Tag 10 keeps its font", make((TZQDBMemo*)nullptr), 10, browse, browse, Untouched},
        {"data combo edit", make((TZQDBComboEdit*)nullptr), 0, browse, browse, Language},
        {"data combo edit Tag 100", make((TZQDBComboEdit*)nullptr), 100, browse, browse, Language},
        {"data combo edit Tag 10", make((TZQDBComboEdit*)nullptr), 10, browse, browse, Language},
        {"data label combo edit", make((TZQLDBComboEdit*)nullptr), 0, browse, browse, Language},
        {"data label combo edit Tag 100", make((TZQLDBComboEdit*)nullptr), 100, browse, browse, Language},
        {"data combo box", make((TZQDBComboBox*)nullptr), 0, browse, browse, Language},
        {"data combo box Tag 100", make((TZQDBComboBox*)nullptr), 100, browse, browse, Language},
        {"lookup list box", make((TZQDBLookupListBox*)nullptr), 0, browse, browse, Language},
        {"lookup combo box", make((TZQDBLookupComboBox*)nullptr), 100, browse, browse, Language},
        {"masked edit is left alone", make((TZQMEdit*)nullptr), 0, designed, designed, Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.make(owner.get());
        // The tag, the font and both colours are set before ApplySettings: the tag steers it, and
        // the designed values show afterwards what it replaced and what it left.
        SetTag(w, c.tag);
        w->setFont(designedFont);
        w->setProperty("ColorOnFocus", designed);
        w->setProperty("ExitColor", designed);
        auto* labelEdit = qobject_cast<TZQLCustomComboEdit*>(w);
        if (labelEdit) labelEdit->SetButtonFont(designedFont);
        child->ApplySettings(owner.get());
        EXPECT_EQ(w->property("ColorOnFocus").value<QColor>(), c.focus);
        EXPECT_EQ(w->property("ExitColor").value<QColor>(), c.plain);
        // The control does not have the focus here, so the colour painted must be the ExitColor
        // one. For Tag 100 that is the edit colour, not the focus colour.
        EXPECT_EQ(w->palette().color(QPalette::Base), c.plain) << "shown without the focus";
        const QString family = c.font == Untouched ? designedFont.family() : QStringLiteral("宋体");
        // 14 stands for two outcomes, a kept size and an untouched font; the family check above
        // tells them apart.
        const int size = c.font == Language ? 9 : 14;
        EXPECT_EQ(w->font().family(), family);
        EXPECT_EQ(w->font().pointSize(), size);
        if (labelEdit) {
            EXPECT_EQ(labelEdit->ButtonFont().family(), family) << "the button label follows the edit";
            EXPECT_EQ(labelEdit->ButtonFont().pointSize(), size);
        }
        // Removes the control from the window, so that the next ApplySettings deals with the next
        // case's control and the fixture's own, not with those of earlier cases.
        delete w;
    }
}

// Settings reach the dialogs by two ways: ApplySettings passes on the SQL dialect, and a
// TZQSetForm built on the same window passes on the input method. Both go to the dialogs
// registered with the controller, so after RemoveFindDialog a dialog keeps the last dialect it was
// given.
TEST_F(ControllerWindow, FindDialogsTakeTheDialectAndTheInputMethod)
{
    TFindFormDialog many;
    TFindSimpleFormDialog one;
    child->AddFindDialog(many);
    child->AddFindDialog(one);
    child->SqlType = urSql_Server;
    child->ApplySettings(owner.get());
    EXPECT_EQ(many.SqlType, urSql_Server);
    EXPECT_EQ(one.SqlType, urSql_Server);

    TZQSetForm settings(owner.get());
    settings.ApplyInputMethod(QStringLiteral("拼音"));
    EXPECT_EQ(many.ImeName, QStringLiteral("拼音"));
    EXPECT_EQ(one.ImeName, QStringLiteral("拼音"));

    child->RemoveFindDialog(&one);
    child->SqlType = urStandard;
    child->ApplySettings(owner.get());
    EXPECT_EQ(many.SqlType, urStandard);
    EXPECT_EQ(one.SqlType, urSql_Server) << "a removed dialog is no longer set";
}

TEST_F(ControllerWindow, InnerPiecesOfControlsAreNoControls)
{
    // A calendar's day table and a combo box's drop-down list are item views, and a label
    // combo edit's button is a label: none of them is one of the window's controls.
    auto* calendar = new QCalendarWidget(owner.get());
    auto* combo = new QComboBox(owner.get());
    combo->addItem(QStringLiteral("一"));
    auto* labelEdit = new TZQLComboEdit(owner.get());
    // Tag 10 makes the edit keep its 14 points. If its button were taken for an ordinary label of
    // the window, it would get the 9 points of GB instead, which is what the last check would
    // catch.
    SetTag(labelEdit, 10);
    labelEdit->setFont(QFont(QStringLiteral("Serif"), 14));
    labelEdit->SetButtonFont(QFont(QStringLiteral("Serif"), 14));
    child->Language = QStringLiteral("GB");
    child->ApplySettings(owner.get());
    for (QTableView* table : calendar->findChildren<QTableView*>())
        EXPECT_NE(table->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The cursor serves as the mark of a view having been treated as one of the window's own
    // grids; a view that belongs to another control must not get the pointing hand.
    EXPECT_NE(combo->view()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(labelEdit->ButtonFont().pointSize(), 14) << "the label keeps the size its edit keeps";
}

// For a frame 604 wide in a 1024 wide area the left side is (1024 - 604) / 2 - 1 = 209, two less
// than for the bare 600, and the top is held at 90.
TEST_F(ControllerWindow, ShowCentredPlacesAndAnnounces)
{
    struct Case {
        const char* name;
        int tag;
        QPoint expected;
    };
    // Centred by the window's frame: 600 wide, and 2 more each side on the offscreen platform.
    const Case cases[] = {
        {"centred", 0, {209, 90}},
        {"Tag 10, kept on the screen", 10, {0, 0}},
    };
    child->Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden and resized first, so that each case goes through a real show from the same size
        // and not from what the case before left.
        owner->hide();
        owner->resize(600, 400);
        SetTag(owner.get(), c.tag);
        // The stub's counts add up over the whole test, so the announcement is measured as a
        // difference.
        const int before = main.Count(Show);
        // The argument is the show mode: 0 puts the window on top of others, while the test of
        // mode 1 expects the window style to stay as it was.
        EXPECT_EQ(child->ShowCentred(0), owner.get());
        EXPECT_TRUE(owner->isVisible());
        EXPECT_TRUE(owner->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(owner->pos(), c.expected);
        EXPECT_EQ(main.Count(Show), before + 1);
    }
}

// A window that stands over the main window (a card, a bill) is centred on the main window's
// frame wherever that stands, then its frame's top is put at the top it keeps; at every show,
// whatever its own show handler did to it.
TEST_F(ControllerWindow, APopUpStandsOverTheMainWindowAtEveryShow)
{
    struct Case {
        const char* name;
        int top;
    };
    // A ShowTop of -1 asks for centring in height too, and 0 or more is taken as the top of the
    // frame. The return to -1 after 50 shows that the value is read at each show and not
    // remembered.
    const Case cases[] = {{"centred both ways", -1}, {"its top at 50", 50}, {"centred both ways again", -1}};
    main.setGeometry(300, 200, 800, 600);
    ASSERT_TRUE(formtest::ShowActive(&main));
    TFormHandlers own;
    // Moves the window away on purpose; the controller's placing has to win over whatever the own
    // handler does.
    own.Show = [this] { owner->move(0, 50); };
    child->Attach(std::move(own));
    child->CentredOnMainWindow = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->hide();
        owner->resize(400, 300);
        child->ShowTop = c.top;
        owner->show();
        // Placed once more when the frame has settled.
        QTest::qWait(200);
        const QRect frame = owner->frameGeometry();
        const QRect over = main.frameGeometry();
        // Positions are compared by frame, not by client area. With frames of equal thickness the
        // pop-up stands (800 - 400) / 2 = 200 to the right of the main window's left side and (600
        // - 300) / 2 = 150 below its top.
        EXPECT_EQ(frame.left(), over.left() + (over.width() - frame.width()) / 2);
        EXPECT_EQ(frame.top(), c.top >= 0 ? c.top : over.top() + (over.height() - frame.height()) / 2);
    }
}

TEST_F(ControllerWindow, ShowModeOneKeepsTheStyle)
{
    child->Attach();
    owner->resize(600, 400);
    child->ShowCentred(1);
    EXPECT_FALSE(owner->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A refused close must tell the main window nothing, and the first allowed one tells it once and
// drops the window handle. Showing and closing the same window again adds neither a message nor a
// run of the own show handler.
TEST_F(ControllerWindow, OneCloseMessageAndTheOwnHandlersInOrder)
{
    int refusals = 1;
    int shows = 0;
    TFormHandlers own;
    // Refuses exactly once: the first close uses up the single refusal, and later calls leave
    // canClose as they find it.
    own.CloseQuery = [&refusals](bool& canClose) {
        if (refusals > 0) {
            --refusals;
            canClose = false;
        }
    };
    own.Show = [&shows] { ++shows; };
    attach(own);
    EXPECT_FALSE(owner->close()) << "the window's own handler refuses";
    EXPECT_EQ(main.Count(Close), 0);
    EXPECT_TRUE(owner->close());
    EXPECT_EQ(main.Count(Close), 1);
    EXPECT_EQ(child->WindowHandle(), nullptr);
    owner->show();
    EXPECT_TRUE(owner->close());
    EXPECT_EQ(main.Count(Close), 1) << "a second allowed close posts nothing";
    EXPECT_EQ(shows, 1) << "the own show handler runs at the first show only";
}

TEST_F(ControllerWindow, SystemCommandsTellTheShell)
{
    attach();
    // The top the window must have after the restore command; the y check below reads it back.
    child->RestoreTop = 160;
    child->FilterMessage(TSystemCommand::Minimize);
    child->FilterMessage(TSystemCommand::Maximize);
    child->FilterMessage(TSystemCommand::Restore);
    EXPECT_EQ(main.Count(Hide), 1);
    EXPECT_EQ(main.Count(Show), 2);
    EXPECT_EQ(owner->y(), 160);
    // Without a window handle a further command is no longer passed on, so the count of hide
    // messages has to stay at 1.
    child->ForgetWindowHandle();
    child->FilterMessage(TSystemCommand::Minimize);
    EXPECT_EQ(main.Count(Hide), 1) << "no messages without a window handle";
}

TEST(DateFormat, TwoDigitYearsFallInTheWindowOfSeventyYears)
{
    // Must come first, as it fills the settings read through DateFormatSettings, which are not
    // tied to any window.
    ApplySystemDateFormat();
    EXPECT_EQ(DateFormatSettings().ShortDateFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(DateFormatSettings().DateSeparator, QLatin1Char('-'));
    // For 2026 the window starts at 2026 - 70 = 1956. 56 and 60 are in it as 1956 and 1960, but
    // 1930 would lie before it, so 30 becomes 2030.
    EXPECT_EQ(FullYear(30, 2026), 2030);
    EXPECT_EQ(FullYear(60, 2026), 1960);
    EXPECT_EQ(FullYear(56, 2026), 1956);
}

// ---------------------------------------------------------------- rights

class Rights : public ::testing::Test {
protected:
    void SetUp() override
    {
        child = new TZQChild(&owner);
        // The rights calls need a database name: with an empty one SetUserRight returns false and
        // shows a message, as the test of failed writes expects.
        child->DataBaseName = QStringLiteral("ZQRoomDataBase");
    }

    // Declared before the window, so the database outlives the window and its controller when the
    // fixture is torn down.
    zqtest::TestDatabase t;
    QWidget owner;
    TZQChild* child = nullptr;
};

TEST_F(Rights, LoadedFromTheUsersRow)
{
    // The letters give the rights in the order add, edit, delete, browse, print, verify, currency,
    // so YNNYYNY has to come back as true, false, false, true, true, false, true.
    formtest::AddProgram(t.db(), "YNNYYNY");
    zqtest::ScopedResponder answers;
    const TUserRights r = child->LoadUserRights(formtest::TestGroup, formtest::TestProgram, CurrentUserId);
    EXPECT_TRUE(r.Loaded);
    EXPECT_TRUE(r.Add);
    EXPECT_FALSE(r.Edit);
    EXPECT_FALSE(r.Delete);
    EXPECT_TRUE(r.Browse);
    EXPECT_TRUE(r.Print);
    EXPECT_FALSE(r.Verify);
    EXPECT_TRUE(r.Currency);
    EXPECT_TRUE(answers.texts().isEmpty());
}

// An unknown group or program is reported to the user by name, but a missing rights row is an
// ordinary state and stays silent. In all three cases Loaded and every right are false, so a
// caller that ignores Loaded still grants nothing.
TEST_F(Rights, MissingGroupProgramOrRow)
{
    formtest::AddProgram(t.db());
    struct Case {
        const char* name;
        QString group;
        QString program;
        QStringList messages;
    };
    const Case cases[] = {
        {"no rights row: no message", formtest::TestGroup, formtest::TestProgram, {}},
        {"unknown group", QStringLiteral("无此组"), formtest::TestProgram, {QStringLiteral("无此组程序组找不到")}},
        {"unknown program", formtest::TestGroup, QStringLiteral("无此程序"), {QStringLiteral("无此程序程序找不到")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew per case, so the texts compared below are those of this one call.
        zqtest::ScopedResponder answers;
        const TUserRights r = child->LoadUserRights(c.group, c.program, CurrentUserId);
        EXPECT_FALSE(r.Loaded);
        EXPECT_FALSE(r.Add || r.Edit || r.Delete || r.Browse || r.Print || r.Verify || r.Currency);
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

// Two workstations give the user rights of one program nobody stored before at once: the
// other one's row is written, not committed. This right waits for it and is added to that
// row; neither write is lost.
TEST_F(Rights, ARightSetWhileAnotherWorkstationAddsTheRowIsKept)
{
    formtest::AddProgram(t.db());
    // The insert is made on a second connection and held open, so SetUserRight meets a row that is
    // written but not yet committed. It has to wait and then update that row; a second insert or a
    // plain failure would lose one of the two rights.
    zqtest::HeldWrite other(t.openSecond(), [](zq::Database& db) {
        db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                               "VALUES ('U01', 900, 1, '是')"));
    });
    EXPECT_TRUE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是"), 4, 1));
    // Confirms that the other write was really committed; without it, finding both rights below
    // would prove nothing about the wait.
    ASSERT_TRUE(other.committed());
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 4, 1), QStringLiteral("是"));
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 0, 1), QStringLiteral("是")) << "the other's right";
}

// Reading gives 否 both when the row is missing and when its column is blank, so a caller cannot
// tell the two apart. The first write creates the row, and later ones change one column of it,
// leaving the others alone: column 0 stays 是 when column 4 goes back to 否.
TEST_F(Rights, SetInsertsThenUpdatesAndGetReads)
{
    formtest::AddProgram(t.db());
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 4, 1), QStringLiteral("否")) << "no row";
    ASSERT_TRUE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是"), 4, 1));
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 4, 1), QStringLiteral("是"));
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 0, 1), QStringLiteral("否")) << "blank column";
    ASSERT_TRUE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是"), 0, 1));
    ASSERT_TRUE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("否"), 4, 1));
    // A single row after three writes shows that the second and third were updates.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01'")).toInt(),
              1);
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 0, 1), QStringLiteral("是"));
    EXPECT_EQ(child->GetUserRight(QStringLiteral("U01"), 900, 4, 1), QStringLiteral("否"));
}

// Two kinds of failure: a value too wide or an unknown column index just returns false and leaves
// no row, while a missing database name also shows a message.
TEST_F(Rights, FailedWritesAreReported)
{
    zqtest::ScopedResponder answers;
    EXPECT_FALSE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是是是"), 0, 1))
        << "a value wider than the column";
    EXPECT_FALSE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是"), 7, 1)) << "no such column";
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01'")).toInt(),
              0);
    child->DataBaseName.clear();
    EXPECT_FALSE(child->SetUserRight(QStringLiteral("U01"), 900, QStringLiteral("是"), 0, 1));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("DataBaseName必须有一个值")});
}

TEST_F(Rights, DestroyClosesTheDatasetsBeforeTheWindowsOwnHandler)
{
    // Lives on the stack and is registered by address, so the controller closes the dataset but
    // does not own it; it must outlive the window.
    zq::Dataset rows;
    rows.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE"));
    rows.Open();
    auto* window = new QWidget;
    auto* controller = new TZQChild(window);
    controller->AddDataSet(&rows);
    int destroys = 0;
    // Starts as true, so the final false can only have been set by the handler seeing a closed
    // dataset.
    bool openInOwnHandler = true;
    TFormHandlers own;
    own.Destroy = [&] {
        ++destroys;
        openInOwnHandler = rows.Active();
    };
    controller->Attach(own);
    window->deleteLater();
    // No event loop is running here to carry out deleteLater, so the deferred deletion is
    // delivered by hand. The window and its controller are gone when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rows.Active());
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(openInOwnHandler) << "the datasets are closed first";
}

// A dataset with unsaved changes blocks the close with a message and keeps the main window
// uninformed, unless the dataset has a Tag.
TEST_F(Rights, CloseRefusedWhileAnUntaggedDatasetIsEdited)
{
    MainWindowStub main;
    zq::Dataset edited, tagged;
    for (zq::Dataset* ds : {&edited, &tagged}) {
        ds->SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE"));
        ds->Open();
        ds->Append();
        child->AddDataSet(ds);
    }
    // Set after AddDataSet, so the Tag has to be looked up when the window closes and not when the
    // dataset is registered.
    tagged.Tag = 1;
    child->Attach();
    owner.show();
    zqtest::ScopedResponder answers;
    EXPECT_FALSE(owner.close());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
    EXPECT_EQ(main.Count(Close), 0);
    // Ends the edit in the untagged dataset alone; the tagged one still has its appended row
    // pending when the close goes through.
    edited.Cancel();
    EXPECT_TRUE(owner.close()) << "a dataset with a Tag is not checked";
    EXPECT_EQ(main.Count(Close), 1);
    // The window belongs to the fixture and outlives these local datasets, so they are taken off
    // the controller before they are destroyed; otherwise it would keep pointers to objects that
    // no longer exist.
    child->RemoveDataSet(&edited);
    child->RemoveDataSet(&tagged);
}

} // namespace
