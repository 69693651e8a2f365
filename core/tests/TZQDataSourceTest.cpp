/*
 * Checks how a data source shows the state of a query on the widgets of a window. Calls such as
 * EditRecord and CancelRecord lead to a state change that switches buttons, locks inputs, disables
 * grids and sets colours; the tests run HookStateChange themselves after adding widgets or
 * changing settings. A widget's role can come from its Tag and its ZQKind property, so plain Qt
 * widgets can stand in for data-bound ones. The fixture starts with one record open for browsing
 * and five buttons assigned.
 */
#include "core/TZQDataSource.h"
#include "core/tests/QueryFixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include <functional>

namespace {

class DataSourceTest : public QueryFixture {
protected:
    // The override replaces the base SetUp, so that one has to be called explicitly. The buttons
    // go to ds and ds goes to the query before OpenWithHooks, so they are in place when the query
    // opens.
    void SetUp() override
    {
        QueryFixture::SetUp();
        addDoc(QStringLiteral("R1"), QStringLiteral("1"));
        add = button("button_add");
        edit = button("button_edit");
        save = button("button_save");
        cancel = button("button_cancel");
        close = button("button_close");
        ds.Button_Add = add;
        ds.Button_Edit = edit;
        ds.Button_Save = save;
        ds.Button_Cancel = cancel;
        ds.Button_Close = close;
        ds.ActiveColor = true;
        q.ZQDS = &ds;
        q.OpenWithHooks();
    }
    QPushButton* button(const char* name)
    {
        auto* b = new QPushButton(&window);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    }
    // Makes an input as a child of window, which is the owner given to ds. The kind lets a
    // QLineEdit act as a dbedit, dbcomboedit or lookup; with a null kind the property stays unset.
    // The window owns the result unless a test deletes it first.
    template <class W>
    W* input(int tag, const char* kind = nullptr)
    {
        auto* w = new W(&window);
        SetTag(w, tag);
        if (kind) w->setProperty("ZQKind", QString::fromUtf8(kind));
        return w;
    }
    // The result keeps the order add, edit, save, cancel, close, and an expected list has to use
    // the same order to compare equal.
    QList<QWidget*> enabledButtons() const
    {
        QList<QWidget*> out;
        for (QWidget* b : {add, edit, save, cancel, close})
            if (b->isEnabled()) out << b;
        return out;
    }

    // Declared before ds, which takes its address, so that it is built first and destroyed after
    // ds.
    QWidget window;
    TZQDataSource ds{&window, &q};
    QPushButton *add, *edit, *save, *cancel, *close;
};

TEST_F(DataSourceTest, ButtonsFollowStateAndRights)
{
    // The right changes after the query was opened, so the hook has to run once more before the
    // buttons show it.
    ds.RightAdd = false;
    ds.HookStateChange();
    EXPECT_EQ(enabledButtons(), (QList<QWidget*>{edit, close}));
    q.EditRecord();
    // Close is switched off too while a record is being edited, which leaves save and cancel.
    EXPECT_EQ(enabledButtons(), (QList<QWidget*>{save, cancel}));
    q.CancelRecord();
    EXPECT_EQ(enabledButtons(), (QList<QWidget*>{edit, close}));
    q.EditRecord();
    q.SaveRecord();
    EXPECT_EQ(enabledButtons(), (QList<QWidget*>{edit, close}));
}

TEST_F(DataSourceTest, WithoutActiveColorOnlyTheWindowHandlerRuns)
{
    int calls = 0;
    ds.OnStateChange = [&](TZQDataSource*) { ++calls; };
    ds.ActiveColor = false;
    ds.HookStateChange();
    const QList<QWidget*> before = enabledButtons();
    q.EditRecord();
    EXPECT_EQ(enabledButtons(), before);
    // Counts the direct HookStateChange and the state change made by EditRecord; further calls are
    // allowed.
    EXPECT_GE(calls, 2);
}

// The meaning of a Tag depends on the mode. With both flags off, codes such as 2, 3, 6, 7, 30, 100
// and 200 have their own rules. In master mode 500 is left alone and 30 is an ordinary input. In
// detail mode 0 is left alone and small codes count from 500, so 506 behaves like 6, yet 700 does
// not get the exemption that 200 has.
TEST_F(DataSourceTest, TagCodesInBothStates)
{
    enum Mode { All, Master, Detail };
    struct Case {
        const char* name;
        Mode mode;
        int tag;
        const char* kind;
        // Read-only and enabled are separate states: code 30 does not become read-only but is
        // disabled during an edit, whereas a plain edit stays enabled and is locked while
        // browsing.
        bool browseReadOnly, editReadOnly;
        bool browseEnabled, editEnabled;
        QVariant browseButton, editButton; // drop button of a combo edit
    };
    // Asking a widget for a property that was not set gives an invalid QVariant, so this value
    // checks that ButtonEnabled was left untouched.
    const QVariant none;
    const Case cases[] = {
        {"plain edit", All, 0, "dbedit", true, false, true, true, none, none},
        {"code 2 always read-only", All, 2, "dbedit", true, true, true, true, none, none},
        {"code 3 read-only, no tab stop", All, 3, "dbedit", true, true, true, true, none, none},
        {"code 6 picker while browsing", All, 6, "dbcomboedit", true, false, true, true, true, false},
        {"code 7 picker while browsing, read-only", All, 7, "dbcomboedit", true, true, true, true, true, false},
        {"plain combo edit", All, 0, "dbcomboedit", true, false, true, true, false, true},
        {"code 30 enabled while browsing", All, 30, "dbedit", false, false, true, false, none, none},
        {"code 100 left alone", All, 100, "dbedit", false, false, true, true, none, none},
        {"code 200 lookup never read-only", All, 200, "lookup", false, false, true, true, none, none},
        {"lookup follows the state", All, 0, "lookup", true, false, true, true, none, none},
        {"list box enabled while browsing", All, 0, "listbox", false, false, true, false, none, none},
        {"master: own input", Master, 0, "dbedit", true, false, true, true, none, none},
        {"master: detail input left alone", Master, 500, "dbedit", false, false, true, true, none, none},
        {"master: code 30 is an input", Master, 30, "dbedit", true, false, true, true, none, none},
        {"detail: own input", Detail, 500, "dbedit", true, false, true, true, none, none},
        {"detail: master input left alone", Detail, 0, "dbedit", false, false, true, true, none, none},
        {"detail: 502 always read-only", Detail, 502, "dbedit", true, true, true, true, none, none},
        {"detail: 503 no tab stop", Detail, 503, "dbedit", true, true, true, true, none, none},
        {"detail: 506 picker while browsing", Detail, 506, "dbcomboedit", true, false, true, true, true, false},
        {"detail: 507 read-only", Detail, 507, "dbcomboedit", true, true, true, true, true, false},
        {"detail: 700 lookup follows the state", Detail, 700, "lookup", true, false, true, true, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (q.Editing()) q.CancelRecord();
        ds.IS_MASTER_CHANGE = c.mode == Master;
        ds.IS_DETAIL_CHANGE = c.mode == Detail;
        // The list box case uses a real QListWidget; the other kinds are a QLineEdit with a
        // ZQKind. The casts give both branches the same type.
        QWidget* w = c.tag == 0 && QString::fromUtf8(c.kind) == QLatin1String("listbox")
                         ? static_cast<QWidget*>(input<QListWidget>(c.tag, c.kind))
                         : static_cast<QWidget*>(input<QLineEdit>(c.tag, c.kind));
        // The input was added after the last state change, so the browsing state has to be applied
        // to it here.
        ds.HookStateChange();
        // QListWidget has no readOnly property of its own, and a missing value reads as false, as
        // the list box case expects.
        EXPECT_EQ(w->property("readOnly").toBool(), c.browseReadOnly);
        EXPECT_EQ(w->isEnabled(), c.browseEnabled);
        EXPECT_EQ(w->property("ButtonEnabled"), c.browseButton);
        q.EditRecord();
        EXPECT_EQ(w->property("readOnly").toBool(), c.editReadOnly);
        EXPECT_EQ(w->isEnabled(), c.editEnabled);
        EXPECT_EQ(w->property("ButtonEnabled"), c.editButton);
        // True for 3 and 503, since 503 % 500 = 3, but not for 30 or for 700, which gives 200.
        // ClickFocus takes the input out of the tab order while a mouse click can still reach it.
        const bool noTab = c.tag % 500 == 3;
        EXPECT_EQ(w->focusPolicy() == Qt::ClickFocus, noTab);
        q.CancelRecord();
        // Deleting the input also removes it from window, so the next case starts without it.
        delete w;
    }
}

// A table view, or another view whose kind is grid, is disabled during an edit. Tag 1 and the kind
// part exempt a table, and views inside other controls stay enabled; otherwise a combo box could
// not offer its list while a record is edited.
TEST_F(DataSourceTest, OnlyRealGridsAreDisabledWhileEditing)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        // For the combo box and the calendar this is an inner view; for the other cases it is the
        // widget itself.
        std::function<QWidget*(QWidget*)> watched; // the view looked at
        bool editEnabled;
    };
    auto self = [](QWidget* w) { return w; };
    const Case cases[] = {
        {"a table is a grid", [](QWidget* p) -> QWidget* { return new QTableView(p); }, self, false},
        {"a grid with Tag 1 is never disabled",
         [](QWidget* p) -> QWidget* {
             auto* grid = new QTableView(p);
             SetTag(grid, 1);
             return grid;
         },
         self, true},
        {"a grid named by its kind", [](QWidget* p) -> QWidget* {
             auto* view = new QListView(p);
             view->setProperty("ZQKind", QStringLiteral("grid"));
             return view;
         }, self, false},
        {"a combo box's drop-down list",
         [](QWidget* p) -> QWidget* {
             auto* box = new QComboBox(p);
             box->addItems({QStringLiteral("一"), QStringLiteral("二")});
             return box;
         },
         [](QWidget* w) -> QWidget* { return static_cast<QComboBox*>(w)->view(); }, true},
        {"a calendar's day table", [](QWidget* p) -> QWidget* { return new QCalendarWidget(p); },
         [](QWidget* w) -> QWidget* { return w->findChild<QTableView*>(); }, true},
        {"a tree", [](QWidget* p) -> QWidget* { return new QTreeView(p); }, self, true},
        {"a piece marked as such",
         [](QWidget* p) -> QWidget* {
             auto* view = new QTableView(p);
             view->setProperty("ZQKind", QStringLiteral("part"));
             return view;
         },
         self, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.make(&window);
        QWidget* view = c.watched(w);
        // The lines below use the pointer, and findChild returns null when it finds nothing, so
        // the test has to stop here.
        ASSERT_NE(view, nullptr);
        ds.HookStateChange();
        EXPECT_TRUE(view->isEnabled());
        q.EditRecord();
        // A widget also counts as disabled when its parent is, so for an inner view this covers
        // the surrounding control too.
        EXPECT_EQ(view->isEnabled(), c.editEnabled);
        q.CancelRecord();
        EXPECT_TRUE(view->isEnabled()) << "browsing again";
        delete w;
    }
}

TEST_F(DataSourceTest, AWindowOpenedFromTheOwnerKeepsItsOwnStates)
{
    // A picker the window keeps as its child: its grid must stay usable while the window's
    // record is edited, and its inputs are its own.
    QDialog picker(&window);
    auto* grid = new QTableView(&picker);
    // Hides the fixture's edit button inside this test.
    auto* edit = new QLineEdit(&picker);
    edit->setProperty("readOnly", false);
    ds.HookStateChange();
    q.EditRecord();
    EXPECT_TRUE(grid->isEnabled());
    q.CancelRecord();
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(edit->property("readOnly").toBool()) << "browsing locks the window's own inputs only";
}

TEST_F(DataSourceTest, InputsTakeTheStateColours)
{
    auto* e = input<QLineEdit>(0, "dbedit");
    ds.HookStateChange();
    EXPECT_EQ(e->palette().color(QPalette::Base), ds.BrowseColor);
    q.EditRecord();
    EXPECT_EQ(e->palette().color(QPalette::Base), ds.EditColor);
    // The focus colour is handed to the input as a property, apart from the palette colour that
    // shows the state.
    EXPECT_EQ(e->property("ColorOnFocus").value<QColor>(), ds.ColorOnFocus);
}

} // namespace
