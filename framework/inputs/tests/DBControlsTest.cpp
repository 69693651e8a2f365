/*
 * Drives the data-aware combo box, memo and lookup boxes through simulated keys, clicks and focus
 * moves, and checks what they show against the dataset's state and field values. Each test starts
 * on the first row of T_MAN with the focus on a plain edit. A first change puts the dataset into
 * Edit; the combo box and the memo hold their text back until the focus leaves, while the lookups
 * write their key as soon as an item is picked. Both lookups share one field and one list dataset,
 * so a pick in one must show in the other.
 */
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBLookupComboBox.h"
#include "framework/inputs/TZQDBLookupListBox.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/inputs/TZQEdit.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A person table with a memo, a kind from a pick list and a department from a second
// table; a shown window with one data-aware input of each kind and a plain edit to move
// the focus to.
class DBControls : public ::testing::Test {
public:
    // Both datasets are open before an input is bound, so the inputs have a current row to show
    // from the start.
    void SetUp() override
    {
        // Row 1 has each field filled; row 2 has neither note nor department, which gives the
        // lookups a row without a key.
        zq::Schema::Apply(t.db(), {"CREATE TABLE T_DEPT (DEPT_ID INTEGER PRIMARY KEY, DEPT_NAME VARCHAR(20));"
                                   "INSERT INTO T_DEPT VALUES (1, '工程部');"
                                   "INSERT INTO T_DEPT VALUES (2, '保安部');"
                                   "INSERT INTO T_DEPT VALUES (3, '财务部');"
                                   "CREATE TABLE T_MAN (ID INTEGER PRIMARY KEY, KIND VARCHAR(10), QTY INTEGER, "
                                   "NOTE VARCHAR(200), DEPT_ID INTEGER);"
                                   "INSERT INTO T_MAN VALUES (1, '业主', 5, 'first', 2);"
                                   "INSERT INTO T_MAN VALUES (2, '租户', 7, NULL, NULL);"});
        // Ordered by ID, so record number 1 is ID 1 and SetRecNo can address a known row.
        ds.SetSQL("SELECT * FROM T_MAN ORDER BY ID");
        ds.Open();
        depts.SetSQL("SELECT * FROM T_DEPT ORDER BY DEPT_ID");
        depts.Open();

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        kind = bound(new TZQDBComboBox(window.get()), "KIND");
        // The order counts: from 业主, one Down key lands on 租户.
        kind->addItems({QStringLiteral("业主"), QStringLiteral("租户"), QStringLiteral("访客")});
        qty = bound(new TZQDBComboBox(window.get()), "QTY");
        qty->SetEditType(etInteger);
        note = bound(new TZQDBMemo(window.get()), "NOTE");
        dept = lookup(bound(new TZQDBLookupComboBox(window.get()), "DEPT_ID"));
        deptList = lookup(bound(new TZQDBLookupListBox(window.get()), "DEPT_ID"));
        other = new TZQEdit(window.get());
        // The list type is spelled out because the pointers have different classes, from which a
        // plain braced list could not be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{kind, qty, note, dept, deptList, other}) layout->addWidget(w);
        window->show();
        window->activateWindow();
        // Keyboard focus works only in the active window, so the focus checks depend on this wait.
        // If it fails, the assertion also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Parked on the plain edit, so that a test's own setFocus is a real entry into the input.
        other->setFocus(Qt::TabFocusReason);
    }
    // The inputs were given the addresses of ds and depts, so they go while both datasets still
    // exist.
    void TearDown() override { window.reset(); }

    // Returns the input with its own class, so that a call can be nested in lookup() or assigned
    // straight to its member.
    template <class W>
    W* bound(W* w, const char* field)
    {
        w->setObjectName(QString::fromLatin1(field));
        w->SetDataSet(&ds);
        w->SetDataField(QString::fromLatin1(field));
        return w;
    }
    // SetKeyField names the column matched with the bound field, SetListField the one shown:
    // DEPT_ID 2 in the row appears as 保安部.
    template <class W>
    W* lookup(W* w)
    {
        w->SetListSource(&depts);
        w->SetKeyField(QStringLiteral("DEPT_ID"));
        w->SetListField(QStringLiteral("DEPT_NAME"));
        return w;
    }
    // Sends one key click per character. keyClick takes ASCII characters only, so others go as
    // text on an unknown key. Nothing is focused or selected here: the caller decides whether the
    // keys replace or extend the text.
    static void type(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // The exit that makes the combo box and the memo write their text.
    void leave() { other->setFocus(Qt::TabFocusReason); }
    // Reads the field of the current row, including an edit not yet posted; a NULL department
    // comes back as empty text.
    QString value(const char* field) { return ds.FieldByName(field).AsString(); }

    zqtest::TestDatabase t;
    zq::Dataset ds;
    zq::Dataset depts;
    std::unique_ptr<QWidget> window;
    // The window owns the inputs, so these pointers are dead once TearDown has run.
    TZQDBComboBox* kind = nullptr;
    TZQDBComboBox* qty = nullptr;
    TZQDBMemo* note = nullptr;
    TZQDBLookupComboBox* dept = nullptr;
    TZQDBLookupListBox* deptList = nullptr;
    TZQEdit* other = nullptr;
};

// --- data-aware combo box

TEST_F(DBControls, ComboBoxShowsTheFieldAndFollowsTheRow)
{
    EXPECT_EQ(kind->currentText(), QStringLiteral("业主"));
    ds.Next();
    EXPECT_EQ(kind->currentText(), QStringLiteral("租户"));
    EXPECT_EQ(qty->currentText(), QStringLiteral("7"));
}

TEST_F(DBControls, ComboBoxTypingEditsEscapeRestoresLeavingWrites)
{
    kind->setFocus(Qt::TabFocusReason);
    // With everything selected the typed text replaces 业主 instead of being added to it.
    kind->lineEdit()->selectAll();
    type(kind, QStringLiteral("访客"));
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit) << "the first key edits";
    QTest::keyClick(kind, Qt::Key_Escape);
    EXPECT_EQ(kind->currentText(), QStringLiteral("业主"));
    // The focus has not moved since Escape, so this also proves that typing works again after a
    // restore.
    kind->lineEdit()->selectAll();
    type(kind, QStringLiteral("访客"));
    leave();
    EXPECT_EQ(value("KIND"), QStringLiteral("访客"));
}

// Unlike a lookup pick, this one changes the text and the state at once, but the field still holds
// 业主 until the focus leaves.
TEST_F(DBControls, ComboBoxPickingAnItemEditsAndIsWrittenOnLeaving)
{
    kind->setFocus(Qt::TabFocusReason);
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit);
    EXPECT_EQ(kind->currentText(), QStringLiteral("租户"));
    EXPECT_EQ(value("KIND"), QStringLiteral("业主")) << "written only on leaving";
    leave();
    EXPECT_EQ(value("KIND"), QStringLiteral("租户"));
}

TEST_F(DBControls, ReadOnlyComboBoxNeitherTypesNorPicksNorOpens)
{
    kind->setProperty("readOnly", true); // as the window's data source locks it
    EXPECT_TRUE(kind->ReadOnly());
    kind->setFocus(Qt::TabFocusReason);
    type(kind, QStringLiteral("x"));
    QTest::keyClick(kind, Qt::Key_Down);
    // Called directly, since a program can open the list without any key or click; the input has
    // to refuse this way too.
    kind->showPopup();
    EXPECT_FALSE(kind->view()->isVisible());
    EXPECT_EQ(kind->currentText(), QStringLiteral("业主"));
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
}

// The letter is dropped and the digits around it stay, so 1a2 arrives as 12.
TEST_F(DBControls, ComboBoxFiltersKeysByKindAndTheField)
{
    qty->setFocus(Qt::TabFocusReason);
    qty->lineEdit()->selectAll();
    type(qty, QStringLiteral("1a2"));
    EXPECT_EQ(qty->currentText(), QStringLiteral("12"));
    leave();
    EXPECT_EQ(value("QTY"), QStringLiteral("12"));
}

// --- data-aware memo

TEST_F(DBControls, MemoTypingEditsEnterBreaksTheLineLeavingWrites)
{
    note->setFocus(Qt::TabFocusReason);
    // Typing goes after the existing text, hence the stored value starts with first.
    note->moveCursor(QTextCursor::End);
    type(note, QStringLiteral("一"));
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit);
    QTest::keyClick(note, Qt::Key_Return);
    type(note, QStringLiteral("ab"));
    leave();
    EXPECT_EQ(value("NOTE"), QStringLiteral("first一\nab"));
}

// After Escape the restored text is selected as a whole. Tab leaves the memo instead of entering a
// tab character, and that exit must not change the field.
TEST_F(DBControls, MemoEscapeRestoresAndTabMovesOn)
{
    note->setFocus(Qt::TabFocusReason);
    note->selectAll();
    type(note, QStringLiteral("zz"));
    QTest::keyClick(note, Qt::Key_Escape);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(note->textCursor().selectedText(), QStringLiteral("first"));
    QTest::keyClick(note, Qt::Key_Tab);
    EXPECT_FALSE(note->hasFocus());
    EXPECT_EQ(value("NOTE"), QStringLiteral("first"));
}

// Locks the field itself, where the read-only tests of the other inputs lock the input through its
// property.
TEST_F(DBControls, ReadOnlyMemoDropsKeysWithoutEditing)
{
    ds.FieldByName("NOTE").ReadOnly = true;
    note->SetDataField(QStringLiteral("NOTE")); // bound again: the field's flag is read
    note->setFocus(Qt::TabFocusReason);
    type(note, QStringLiteral("x"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
}

// --- lookup boxes

TEST_F(DBControls, LookupsShowTheListTextOfTheFieldsKey)
{
    struct Case {
        const char* name;
        // Counted from 1, as SetRecNo takes it.
        int row;
        QString text;
    };
    const Case cases[] = {{"key 2", 1, QStringLiteral("保安部")}, {"no key", 2, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds.SetRecNo(c.row);
        EXPECT_EQ(dept->currentText(), c.text);
        // With no key there may be no current item at all, which counts as empty text here.
        EXPECT_EQ(deptList->currentItem() ? deptList->currentItem()->text() : QString(), c.text);
    }
}

// Row 1 has department 2, so Down picks the next one in key order, 3. There is no leave() before
// the field is checked: the pick alone has to write.
TEST_F(DBControls, LookupComboPickWritesTheKeyAtOnce)
{
    dept->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dept, Qt::Key_Down);
    EXPECT_EQ(ds.State(), zq::DatasetState::Edit);
    EXPECT_EQ(value("DEPT_ID"), QStringLiteral("3"));
    EXPECT_EQ(dept->currentText(), QStringLiteral("财务部"));
    EXPECT_EQ(deptList->currentItem()->text(), QStringLiteral("财务部")) << "the other lookup follows the field";
}

TEST_F(DBControls, LookupListClickWritesTheKeyAndEntryPicksNothing)
{
    ds.SetRecNo(2); // no department
    deptList->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse) << "getting the focus is no pick";
    EXPECT_EQ(value("DEPT_ID"), QString());
    // The item's rectangle is in viewport coordinates, so the click is sent to the viewport and
    // not to the list box. Item 0 is department 1.
    const QRect r = deptList->visualItemRect(deptList->item(0));
    QTest::mouseClick(deptList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(value("DEPT_ID"), QStringLiteral("1"));
    EXPECT_EQ(dept->currentText(), QStringLiteral("工程部"));
}

// Each attempt would move the key away from 2 if it got through: Down towards 3, the click to 1.
TEST_F(DBControls, ReadOnlyLookupsPickNothing)
{
    for (QWidget* w : std::initializer_list<QWidget*>{dept, deptList}) w->setProperty("readOnly", true);
    dept->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dept, Qt::Key_Down);
    deptList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(deptList, Qt::Key_Down);
    QTest::mouseClick(deptList->viewport(), Qt::LeftButton, {}, deptList->visualItemRect(deptList->item(0)).center());
    EXPECT_EQ(value("DEPT_ID"), QStringLiteral("2"));
    EXPECT_EQ(dept->currentText(), QStringLiteral("保安部"));
    // Rows count from 0, so row 1 is department 2.
    EXPECT_EQ(deptList->currentRow(), 1);
    EXPECT_EQ(ds.State(), zq::DatasetState::Browse);
}

// The person row is not touched and keeps key 2. Closing the list dataset must empty both lookups,
// and opening it must find the text for that same key again.
TEST_F(DBControls, LookupsFollowChangesOfTheListDataset)
{
    depts.Close();
    EXPECT_EQ(dept->count(), 0);
    EXPECT_EQ(deptList->count(), 0);
    EXPECT_EQ(dept->currentText(), QString());
    // Written past the dataset while it is closed, so the new names can come only from reading the
    // table again.
    t.db().Exec(QStringLiteral("UPDATE T_DEPT SET DEPT_NAME = '安全部' WHERE DEPT_ID = 2"));
    t.db().Exec(QStringLiteral("UPDATE T_DEPT SET DEPT_NAME = '工程维修部' WHERE DEPT_ID = 1"));
    depts.Open();
    EXPECT_EQ(dept->currentText(), QStringLiteral("安全部"));
    EXPECT_EQ(dept->itemText(0), QStringLiteral("工程维修部"));
    EXPECT_EQ(deptList->currentItem()->text(), QStringLiteral("安全部"));
}

} // namespace
