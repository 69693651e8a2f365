/*
 * Checks the functions that turn a choice in a picker window into the pair a find window needs: a
 * value to show and an ID to search by. The fixture registers simple dialogs under the window
 * names the pickers are created by; a test puts its choice into such a dialog, and the responder
 * then accepts or rejects it when the function opens it. Tree choices become conditions on the
 * start of a code, row choices give a plain name, and the link status gives a condition picked
 * from a list. Some conditions are also run against a test database.
 */
#include "framework/find/FindValuePickers.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <QHash>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Stand-ins for the modules' picker windows: the test sets the choice, the window's OK
// is the responder's accept.
class StandInTree : public QDialog, public TTreePicker {
public:
    // The dialog is its own picker, so Window returns the object itself. The fields are public for
    // the tests to set before the window opens.
    explicit StandInTree(QWidget* owner) : QDialog(owner) { setWindowTitle("tree"); }
    QDialog& Window() override { return *this; }
    QString SelectedCode() const override { return code; }
    QString SelectedName() const override { return name; }
    int SelectedLevel() const override { return level; }
    QString code, name;
    // Zero stands for the root of the tree.
    int level = 0;
};

class StandInRows : public QDialog, public TRowPicker {
public:
    explicit StandInRows(QWidget* owner) : QDialog(owner) { setWindowTitle("rows"); }
    QDialog& Window() override { return *this; }
    // A column missing from the hash gives an empty text, as QHash::value does.
    QString ChosenText(const QString& column) const override { return row.value(column); }
    QHash<QString, QString> row;
};

class FindValuePickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two names are registered for each interface. The window's owner is passed on from the
        // context, as a real picker would need it for its parent.
        for (const char* n : {"SelectRegionForm", "SelectChargeTypeForm"})
            windows.picker(n, [](const TWindowContext& c) { return std::make_unique<StandInTree>(c.Owner); });
        for (const char* n : {"SelectChargeItemEditForm", "SelectEmployeeForm"})
            windows.picker(n, [](const TWindowContext& c) { return std::make_unique<StandInRows>(c.Owner); });
    }
    zqtest::ScopedWindows windows;
    // Creates the picker the regular way and hands it back under its own type, so that a test can
    // set the choice. The cast is valid only for names that SetUp registered as StandInTree. A
    // null result stays null, which the callers check.
    std::unique_ptr<StandInTree> tree(const char* windowName)
    {
        auto p = CreateTreePicker(windowName, nullptr);
        return std::unique_ptr<StandInTree>(static_cast<StandInTree*>(p.release()));
    }
    // Same as tree, for the names registered as StandInRows.
    std::unique_ptr<StandInRows> rows(const char* windowName)
    {
        auto p = CreateRowPicker(windowName, nullptr);
        return std::unique_ptr<StandInRows>(static_cast<StandInRows*>(p.release()));
    }
    zqtest::ScopedResponder answers;
};

// A name alone is not enough: a window of the other kind gives null, just like an unknown name.
TEST_F(FindValuePickers, PickersAreCreatedByWindowNameAndKind)
{
    EXPECT_NE(CreateTreePicker("SelectRegionForm", nullptr), nullptr);
    EXPECT_EQ(CreateRowPicker("SelectRegionForm", nullptr), nullptr) << "a tree picker is no row picker";
    EXPECT_NE(CreateRowPicker("SelectEmployeeForm", nullptr), nullptr);
    EXPECT_EQ(CreateTreePicker("SelectNothingForm", nullptr), nullptr);
}

// A chosen node must also match everything below it, so the condition compares the start of the
// code and not the whole code.
TEST_F(FindValuePickers, TreeChoicesBecomeSubtreeConditions)
{
    struct Case {
        const char* name;
        const char* window;
        bool chargeType;
        const char* code;
        int level;
        const char* alias;
        bool accept;
        const char* value;
        const char* id;
        bool cancelled;
    };
    // Each level takes three characters: level 2 compares the first 6 with 001002, level 1 the
    // first 3 with 001. An alias is put before the column with a dot. The root at level 0 sets no
    // limit, so its ID is empty while the name is still shown.
    const Case cases[] = {
        {"region two below the root", "SelectRegionForm", false, "001002", 2, "", true, "一区",
         " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  6) = '001002'", false},
        {"region with an alias", "SelectRegionForm", false, "001", 1, "B", true, "一区",
         " SUBSTRING(B.ROOM_TYPE_ID FROM 1  FOR  3) = '001'", false},
        {"charge category with the query's alias", "SelectChargeTypeForm", true, "002001", 2, "C", true, "一区",
         " SUBSTRING(C.CHARGE_TYPE_ID FROM 1  FOR  6) = '002001'", false},
        {"the category root is the whole tree", "SelectChargeTypeForm", true, "G001", 0, "C", true, "一区", "", false},
        {"closed without OK", "SelectRegionForm", false, "001", 1, "", false, "was", "was id", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = tree(c.window);
        ASSERT_NE(picker, nullptr);
        picker->code = c.code;
        picker->level = c.level;
        picker->name = QStringLiteral("一区");
        answers.onDialog([&](QDialog& d) { c.accept ? d.accept() : d.reject(); });
        // Both start with a text so that the cancelled case can show they were left untouched.
        QString value = "was", id = "was id";
        // The functions return true when the window was closed without OK, the reverse of what a
        // success flag would say.
        const bool cancelled = c.chargeType ? PickChargeTypeCondition(*picker, value, id, c.alias)
                                            : PickTreeNodeCondition(*picker, value, id, c.alias);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        EXPECT_EQ(id, QString::fromUtf8(c.id));
    }
}

// Rooms a and b share the first six characters 001002, b being one level deeper. Room c differs in
// the second group and d in the first.
TEST_F(FindValuePickers, ARegionConditionSelectsItsSubtree)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE ROOM_T (ROOM_ID VARCHAR(10), ROOM_TYPE_ID VARCHAR(16));"
                               "INSERT INTO ROOM_T VALUES ('a', '001002');"
                               "INSERT INTO ROOM_T VALUES ('b', '001002005');"
                               "INSERT INTO ROOM_T VALUES ('c', '001003');"
                               "INSERT INTO ROOM_T VALUES ('d', '002002');"});
    auto picker = tree("SelectRegionForm");
    picker->code = "001002";
    picker->level = 2;
    answers.onDialog([](QDialog& d) { d.accept(); });
    QString value, id;
    PickTreeNodeCondition(*picker, value, id, "");
    QStringList found;
    // No blank is needed after WHERE, because the condition starts with one.
    for (const auto& r : t.db().Select("SELECT ROOM_ID FROM ROOM_T WHERE" + id + " ORDER BY ROOM_ID").rows)
        found << r[0].toString();
    EXPECT_EQ(found, (QStringList{"a", "b"}));
}

// These pickers search by name, so the ID equals the value and is no condition.
TEST_F(FindValuePickers, RowChoicesGiveTheNameAsValueAndId)
{
    struct Case {
        const char* name;
        const char* window;
        bool employee;
        bool accept;
        const char* value;
    };
    const Case cases[] = {
        {"charge item", "SelectChargeItemEditForm", false, true, "水费"},
        {"employee", "SelectEmployeeForm", true, true, "张三"},
        {"employee picker closed", "SelectEmployeeForm", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = rows(c.window);
        ASSERT_NE(picker, nullptr);
        // Both columns are filled, so that reading the wrong one would show up as the wrong name.
        picker->row = {{"CHARGE_ITEM_NAME", "水费"}, {"EMPLOYEE_NAME", "张三"}};
        // Rejecting leaves value and id empty, as they were passed in.
        answers.onDialog([&](QDialog& d) { c.accept ? d.accept() : d.reject(); });
        QString value, id;
        if (c.employee)
            PickEmployeeName(*picker, value, id);
        else
            PickChargeItemName(*picker, value, id, "C");
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        EXPECT_EQ(id, QString::fromUtf8(c.value));
    }
}

// The four lines cover the ways a link can look: NULL, an empty text, an ID and a single blank.
// NULL and the empty text count as not linked, while the blank counts as linked, and together the
// two conditions cover all four lines.
TEST_F(FindValuePickers, LinkStatusConditionsSplitTheLines)
{
    zqtest::TestDatabase t;
    zq::Schema::Apply(t.db(), {"CREATE TABLE PAY_LINE_T (LINE_ID VARCHAR(4), CHARGE_OUGHT_ID VARCHAR(16));"
                               "INSERT INTO PAY_LINE_T VALUES ('n', NULL);"
                               "INSERT INTO PAY_LINE_T VALUES ('e', '');"
                               "INSERT INTO PAY_LINE_T VALUES ('l', 'O1');"
                               "INSERT INTO PAY_LINE_T VALUES ('b', ' ');"});
    struct Case {
        const char* name;
        int choose; // row of the list, -1 closes
        const char* value;
        QStringList lines;
    };
    const Case cases[] = {
        {"linked", 0, "是", {"b", "l"}},
        {"not linked", 1, "否", {"e", "n"}},
        {"closed", -1, "was", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.onDialog([&](QDialog& d) {
            auto& f = static_cast<TSetStatusForm&>(d);
            EXPECT_EQ(f.ComboBox1->count(), 2);
            // Closing by the button must leave value as it was and id empty.
            if (c.choose < 0) {
                f.Button_Close->click();
                return;
            }
            f.ComboBox1->setCurrentIndex(c.choose);
            f.Button_ok->click();
        });
        QString value = "was", id;
        PickOughtLinkStatus(value, id);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        if (c.choose < 0) {
            EXPECT_TRUE(id.isEmpty());
            // Without an ID there is no condition to run.
            continue;
        }
        QStringList found;
        // The sorting makes the result comparable with the expected list, which is in the order of
        // LINE_ID.
        for (const auto& r : t.db().Select("SELECT LINE_ID FROM PAY_LINE_T C WHERE " + id + " ORDER BY LINE_ID").rows)
            found << r[0].toString();
        EXPECT_EQ(found, c.lines);
    }
    // One window was opened per case, the closed one included.
    EXPECT_EQ(answers.dialogs(), (QStringList{"状态选择窗口", "状态选择窗口", "状态选择窗口"}));
}

} // namespace
