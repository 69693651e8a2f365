/*
 * Checks how a data source restyles and locks a window of inputs as its query goes between
 * browsing and editing. The query tells the source through ZQDS, and the source sets colours,
 * read-only flags and drop buttons by the kind and Tag of each input; typed text goes the other
 * way, through the field into the saved record. The last test needs no data source: it lets a
 * required-field check fail and looks at which input gets the focus.
 */
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQLCustomComboEdit.h"
#include "framework/inputs/TZQListBox.h"
#include "framework/inputs/TZQMEdit.h"

#include "core/TZQDataSource.h"
#include "core/tests/QueryFixture.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Three different colours, so that a check of the background tells which state the input was
// painted for.
const QColor Browse(0xF8, 0xFC, 0xE2);
const QColor Edit(0xFF, 0xFF, 0xFE);
const QColor Focus(0x11, 0x22, 0x33);

// A window of own inputs on a document query, driven by its data source as the base
// windows drive theirs.
class DataSourceEdits : public QueryFixture {
protected:
    // The order counts: the record exists before the query opens, the inputs are in the window
    // before the source is built over it, and the colours are set before the state hook is
    // installed. When it returns, the window already has its browsing look.
    void SetUp() override
    {
        QueryFixture::SetUp();
        addDoc(QStringLiteral("R1"), QStringLiteral("1"), QString(), QStringLiteral("旧名"));
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The last argument is the Tag. 0 follows the state; 2, 3 and 7 stay read-only throughout;
        // 6 and 7 turn the drop button round, so that it works while browsing.
        name = bound(new TZQDBEdit, "DOC_NAME", 0);
        docId = bound(new TZQDBEdit, "DOC_ID", 3);
        status = bound(new TZQDBComboEdit, "STATUS", 0);
        picker = bound(new TZQDBComboEdit, "VERIFY_NAME", 6);
        pickOnly = bound(new TZQDBComboEdit, "VERIFY_DATE", 7);
        creator = bound(new TZQDBComboBox, "CREATE_NAME", 0);
        note = bound(new TZQDBMemo, "DOC_RECORD_ID", 2);
        // Created without a parent; adding them to the layout makes the window their owner.
        search = new TZQComboBox;
        plain = new TZQEdit;
        masked = new TZQMEdit;
        labelled = new TZQLComboEdit;
        list = new TZQListBox;
        for (QWidget* w : std::initializer_list<QWidget*>{name, docId, status, picker, pickOnly, creator, note, search,
                                                          plain, masked, labelled, list})
            layout->addWidget(w);
        source = std::make_unique<TZQDataSource>(window.get(), &q);
        source->BrowseColor = Browse;
        source->EditColor = Edit;
        source->ColorOnFocus = Focus;
        source->ActiveColor = true;
        // A plain pointer into source, which TearDown has to clear again.
        q.ZQDS = source.get();
        q.OpenWithHooks();
        source->HookStateChange();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        masked->setFocus(Qt::TabFocusReason); // none of the inputs looked at has the focus
    }
    // Takes things down against the order of SetUp: the query lets go of the source, the source
    // goes before the window it works on, and the inputs go while the query still exists.
    void TearDown() override
    {
        q.ZQDS = nullptr;
        source.reset();
        window.reset();
    }

    // Sets the parent and the Tag before binding, so the input is complete before the data source
    // first looks at it.
    template <class W>
    W* bound(W* w, const char* field, int tag)
    {
        w->setParent(window.get());
        w->setObjectName(QString::fromLatin1(field));
        SetTag(w, tag);
        w->SetDataSet(&q);
        w->SetDataField(QString::fromLatin1(field));
        return w;
    }
    // The background actually painted now, as opposed to the ExitColor and ColorOnFocus
    // properties, which hold what a later focus change will use.
    static QColor base(const QWidget* w) { return w->palette().color(QPalette::Base); }
    // Sends each character as text and selects nothing, so existing text is kept unless the caller
    // selected it before.
    void typeInto(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::TabFocusReason);
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The window owns the inputs below; the pointers to them are not valid after TearDown.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TZQDataSource> source;
    TZQDBEdit *name = nullptr, *docId = nullptr;
    TZQDBComboEdit *status = nullptr, *picker = nullptr, *pickOnly = nullptr;
    TZQDBComboBox* creator = nullptr;
    TZQDBMemo* note = nullptr;
    TZQComboBox* search = nullptr;
    TZQEdit* plain = nullptr;
    TZQMEdit* masked = nullptr;
    TZQLComboEdit* labelled = nullptr;
    TZQListBox* list = nullptr;
};

// Both cases run on one window, browsing first, because the second gets there by starting an edit
// on the same record.
TEST_F(DataSourceEdits, BrowsingLocksAndEditingUnlocksByTag)
{
    struct Case {
        const char* name;
        bool editing;
    };
    const Case cases[] = {{"browse", false}, {"edit", true}};
    picker->SetDirectInput(false); // a picked value only: unlocking keeps the text field closed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editing) q.EditRecord();
        const QColor colour = c.editing ? Edit : Browse;
        for (QWidget* w : std::initializer_list<QWidget*>{name, status, picker, creator, note, plain}) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_EQ(base(w), colour);
            // ExitColor is what an input goes back to when left, so it has to change with the
            // state as well.
            EXPECT_EQ(w->property("ExitColor").value<QColor>(), colour);
            // While browsing the focus colour equals the browse colour, so entering a locked input
            // shows no difference.
            EXPECT_EQ(w->property("ColorOnFocus").value<QColor>(), c.editing ? Focus : Browse);
        }
        EXPECT_EQ(name->isReadOnly(), !c.editing);
        EXPECT_EQ(status->isReadOnly(), !c.editing);
        EXPECT_EQ(creator->lineEdit()->isReadOnly(), !c.editing);
        EXPECT_TRUE(note->isReadOnly()) << "Tag 2 is always read-only";
        EXPECT_TRUE(pickOnly->isReadOnly()) << "Tag 7 is always read-only";
        EXPECT_TRUE(picker->isReadOnly());
        // Two separate locks: the text field stays closed because direct input is off, while the
        // binding opens with the edit, so that a picked value can still be written.
        EXPECT_EQ(picker->ReadOnly(), !c.editing) << "the data source sets the binding's flag";
        EXPECT_TRUE(docId->isReadOnly()) << "Tag 3 is always read-only";
        // Can be reached with the mouse but is passed over by Tab.
        EXPECT_EQ(docId->focusPolicy(), Qt::ClickFocus);
        // The drop button: with the edit normally, only while browsing for Tags 6 and 7.
        EXPECT_EQ(status->ButtonEnabled(), c.editing);
        // A disabled button also gives up its width, so the width is 0 while browsing.
        EXPECT_EQ(status->CurrentButtonWidth() > 0, c.editing);
        EXPECT_EQ(picker->ButtonEnabled(), !c.editing);
        EXPECT_EQ(pickOnly->ButtonEnabled(), !c.editing);
        // Plain combo and list boxes are the search inputs: usable only while browsing.
        EXPECT_EQ(search->isEnabled(), !c.editing);
        EXPECT_EQ(list->isEnabled(), !c.editing);
        // The label combo edit keeps its label; the masked edit is left alone.
        EXPECT_EQ(labelled->ButtonEnabled(), true);
        EXPECT_FALSE(masked->isReadOnly());
    }
}

TEST_F(DataSourceEdits, TypingWhileEditingIsSavedThroughTheQuery)
{
    typeInto(name, QStringLiteral("x"));
    EXPECT_EQ(name->text(), QStringLiteral("旧名")) << "browsing: read-only";
    EXPECT_EQ(q.State(), zq::DatasetState::Browse);

    q.EditRecord();
    name->setFocus(Qt::TabFocusReason);
    // The input already has the focus, so the setFocus inside typeInto leaves this selection alone
    // and 新名 replaces the old name.
    name->selectAll();
    typeInto(name, QStringLiteral("新名"));
    typeInto(creator, QStringLiteral("李四"));
    // Leaving the combo box writes its text; the name was written when the focus went to the combo
    // box.
    plain->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(q.FieldByName("DOC_NAME").AsString(), QStringLiteral("新名"));
    EXPECT_EQ(q.FieldByName("CREATE_NAME").AsString(), QStringLiteral("李四"));

    // Collects any message that saving brings up, so that no dialog waits for an answer.
    zqtest::ScopedResponder answers;
    q.SaveRecord();
    EXPECT_EQ(q.State(), zq::DatasetState::Browse);
    EXPECT_EQ(stored(QStringLiteral("DOC_NAME"), QStringLiteral("R1")), QStringLiteral("新名"));
    EXPECT_EQ(stored(QStringLiteral("CREATE_NAME"), QStringLiteral("R1")), QStringLiteral("李四"));
    // Saving ends the edit, which must lock and recolour the inputs again without a further call.
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(base(name), Browse);
}

// The state changes while the input has the focus. It has to take the new focus colour at once and
// also forget the old exit colour, so its background goes from Browse to Focus to Edit, and back
// to Browse on cancel.
TEST_F(DataSourceEdits, TheFocusedInputKeepsTheFocusColourWhenRecoloured)
{
    name->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(name->hasFocus());
    EXPECT_EQ(base(name), Browse) << "while browsing the focus colour is the browse colour";

    q.EditRecord();
    EXPECT_EQ(base(name), Focus);
    plain->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(base(name), Edit) << "leaving goes back to the state colour, not the one before the change";

    q.CancelRecord();
    EXPECT_EQ(base(name), Browse);
}

// A field check that fails without naming its control gives the focus to the input bound
// to that field of that query, not to one bound to the same field of another query.
class FailedFieldFocus : public QueryFixture {};

TEST_F(FailedFieldFocus, TheInputOfTheFieldTakesTheFocus)
{
    addDoc(QStringLiteral("R1"), QStringLiteral("1"), QString(), QStringLiteral("旧名"));
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    TZQQuery own(window.get());
    // The window and its inputs go before the query they are bound to, however the test ends.
    const struct WindowFirst {
        std::unique_ptr<QWidget>& w;
        // Locals are destroyed in reverse order, so this runs before own goes only as long as it
        // is declared after it.
        ~WindowFirst() { w.reset(); }
    } windowFirst{window};
    own.Name = QStringLiteral("Query");
    own.SetTableName(QStringLiteral("ZQ_DOC_TABLE"));
    own.CachedUpdates = true;
    own.UpdateObject = &update;
    // DOC_NAME is the one field with a rule, so it alone can stop the save.
    TFieldsData required;
    required.FieldName = QStringLiteral("DOC_NAME");
    required.Caption = QStringLiteral("名称");
    required.Required = true;
    own.SetFieldsData(MakeRules<TFieldsData>({required}));
    q.OpenWithHooks();
    own.OpenWithHooks();
    auto bind = [&](zq::Dataset& ds, const char* field) {
        auto* edit = new TZQDBEdit(window.get());
        layout->addWidget(edit);
        edit->SetDataSet(&ds);
        edit->SetDataField(QString::fromLatin1(field));
        return edit;
    };
    // Bound to the same field name but to the other query, and created first, so a search in order
    // of creation by field name alone would come upon the wrong input.
    TZQDBEdit* otherQuerysName = bind(q, "DOC_NAME");
    TZQDBEdit* id = bind(own, "DOC_ID");
    TZQDBEdit* name = bind(own, "DOC_NAME");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Starts on another input, so the focus found on the name later must have been moved there by
    // the failed save.
    id->setFocus(Qt::TabFocusReason);

    own.EditRecord();
    // Empties the required field directly, without going through its input.
    own.FieldByName(QStringLiteral("DOC_NAME")).SetAsString(QString());
    zqtest::ScopedResponder answers;
    // The check reports its message first and then ends the save by throwing. The message is the
    // rule's Caption followed by the fixed text, so 名称 comes from the rule above.
    EXPECT_THROW(own.SaveRecord(), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("名称必须有一个值")});
    EXPECT_TRUE(name->hasFocus());
    EXPECT_FALSE(otherQuerysName->hasFocus());
    // Ends the edit before the window and the query are taken down.
    own.CancelRecord();
}

} // namespace
