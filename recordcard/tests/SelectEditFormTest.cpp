/*
 * Exercises the pick-list editor on a test database that holds the value table of one text column.
 * Rows are seeded by SQL past the form, make() binds a new form to the table, and an answer
 * registered before ExecModal works the form while it is modal: F5 adds, F6 edits, F7 deletes, F8
 * saves, F3 picks and F12 leaves. Results are checked in the form's dataset, in the stored table
 * and in the messages the responder collected.
 */
#include "recordcard/TSelectEditForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "recordcard/tests/TestInstances.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The table name contains the column name. Both are joined into the SQL texts below, because
// identifiers cannot be bound as parameters the way values are.
const QString Table = QStringLiteral("ZQ_TEST_DEMAND_TEXT_FIELD1_TABLE");
const QString Column = QStringLiteral("DEMAND_TEXT_FIELD1");

class SelectEditFormTest : public ::testing::Test {
public:
    // The tables must exist before a form is bound to them. The user name set here is what the
    // form writes as CREATE_NAME on a new row and EDIT_NAME on a changed one.
    void SetUp() override
    {
        rctest::ApplyTables(t.db());
        CurrentUserName = QStringLiteral("管理员");
        ServerToday();
    }

    // Seeds a row with the creator 建档人, which differs from the current user, so a test can tell a
    // seeded row from one the form wrote. The value is bound, so quotes, % and _ are stored as
    // they stand.
    void add(const QString& value)
    {
        t.db().Exec(QStringLiteral("INSERT INTO ") + Table + QStringLiteral(" (") + Column +
                        QStringLiteral(", CREATE_NAME) VALUES (:V, '建档人')"),
                    {{QStringLiteral("V"), value}});
    }

    // Reads the table itself, not the form's dataset, so unsaved edits do not show. The database
    // does the sorting, and expected lists must follow it: 张三丰 comes before 李四, as 张 is U+5F20 and
    // 李 is U+674E.
    QStringList values()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT ") + Column + QStringLiteral(" FROM ") + Table +
                                           QStringLiteral(" ORDER BY ") + Column)
                                 .rows)
            out << r[0].toString();
        return out;
    }

    // The editor as the card makes it: the table name with its trailing blank.
    std::unique_ptr<TSelectEditForm> make()
    {
        std::unique_ptr<TSelectEditForm> form(CreateForm<TSelectEditForm>());
        form->SetupPickList(Column, QStringLiteral("维修人员"), Table + QLatin1Char(' '));
        return form;
    }

    // Expects a row already in add or edit, after F5 or F6. Without selectAll the typed text would
    // join the value the editor holds instead of replacing it.
    static void typeValue(TSelectEditForm& form, const QString& text)
    {
        form.ZQDBEdit1->setFocus();
        form.ZQDBEdit1->selectAll();
        formtest::TypeText(form.ZQDBEdit1, text);
    }

    // Addresses the rows by index, in the order the dataset holds them. A test that is not about
    // the order sorts the result first.
    static QStringList shown(TSelectEditForm& form)
    {
        QStringList out;
        for (int row = 0; row < form.Query.RecordCount(); ++row)
            out << form.Query.CellText(row, form.Query.FieldByName(Column));
        return out;
    }

    // Members are destroyed in reverse order, so the database outlives the main window stub, and
    // the forms, being locals of the tests, are gone before both.
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
};

TEST_F(SelectEditFormTest, AddsAValueWithAQuoteFindsItAndPicksIt)
{
    add(QStringLiteral("张三"));
    auto form = make();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("维修人员数据选择编辑窗口"));
    zqtest::ScopedResponder answers;
    QString label;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("按回车键进行查找"));
        formtest::Press(&d, Qt::Key_F5);
        // Kept in a variable of the test body and compared after the dialog has closed: the search
        // hint gives way to the column's caption once a row is being added.
        label = form->Label1->text();
        typeValue(*form, QStringLiteral("O'Brien 王"));
        formtest::Press(&d, Qt::Key_F3);
        EXPECT_TRUE(d.isVisible()) << "F3 does nothing while a row is edited";
        formtest::Press(&d, Qt::Key_F8);
        EXPECT_EQ(form->ZQEdit1->text(), QStringLiteral("O'Brien 王")) << "the search box shows the row saved";
        form->ZQEdit1->setFocus();
        // The surrounding blanks have to be dropped for this to match, since "O'Brien 王" has no
        // blank before its quote. The rest is found in the middle of the value, and the quote must
        // reach the database as data.
        form->ZQEdit1->setText(QStringLiteral(" 'Bri "));
        QTest::keyClick(form->ZQEdit1, Qt::Key_Return);
        EXPECT_EQ(shown(*form), QStringList{QStringLiteral("O'Brien 王")});
        EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit1);
        form->button_all->click();
        EXPECT_EQ(shown(*form), (QStringList{QStringLiteral("O'Brien 王"), QStringLiteral("张三")}));
        // F3 picks the current row, so the cursor is first put on the top one, which is O'Brien 王
        // in the order just checked.
        form->Query.First();
        formtest::Press(&d, Qt::Key_F3);
    });
    ASSERT_EQ(ExecModal(*form), QDialog::Accepted);
    EXPECT_EQ(label, QStringLiteral("维修人员"));
    EXPECT_EQ(form->Value(), QStringLiteral("O'Brien 王"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(values(), (QStringList{QStringLiteral("O'Brien 王"), QStringLiteral("张三")}));
    // Within an SQL literal a doubled quote stands for one, so this looks up the value O'Brien 王.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT CREATE_NAME FROM ") + Table + QStringLiteral(" WHERE ") + Column +
                                 QStringLiteral(" = 'O''Brien 王'")).toString(),
              QStringLiteral("管理员"));
}

// After 增加, by key or by a click, what the clerk types goes into the new value.
TEST_F(SelectEditFormTest, AddPutsTheFocusInTheNewValue)
{
    add(QStringLiteral("张三"));
    struct Case {
        const char* name;
        std::function<void(TSelectEditForm&)> start;
        const char* typed;
    };
    const Case cases[] = {
        {"F5", [](TSelectEditForm& f) { formtest::Press(&f, Qt::Key_F5); }, "李四"},
        {"the button clicked", [](TSelectEditForm& f) { QTest::mouseClick(f.button_add, Qt::LeftButton); }, "王五"},
    };
    // The cases share one database, so the expected list grows: 张三, then 李四 joins it, then 王五.
    QStringList stored{QStringLiteral("张三")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = make();
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            ASSERT_TRUE(formtest::ShowActive(&d));
            c.start(*form);
            ASSERT_EQ(QApplication::focusWidget(), form->ZQDBEdit1);
            // The text goes to whichever widget has the focus, not to the editor by name, as a
            // clerk's typing would. That is why the focus is asserted first.
            formtest::TypeText(QApplication::focusWidget(), QString::fromUtf8(c.typed));
            formtest::Press(&d, Qt::Key_F8);
            EXPECT_FALSE(form->Query.Editing());
            // F8 has already stored the value, so leaving with reject does not take it back.
            d.reject();
        });
        ExecModal(*form);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        stored << QString::fromUtf8(c.typed);
        stored.sort();
        EXPECT_EQ(values(), stored);
    }
}

TEST_F(SelectEditFormTest, SearchTextIsMatchedLiterally)
{
    // The values come in pairs that tell a literal match from a wildcard one. With % as a wildcard
    // "50%" would also find 500元, and with _ as a wildcard "a_" would also find axb.
    for (const char* v : {"50%折扣", "500元", "a_b", "axb"}) add(QString::fromUtf8(v));
    struct Case {
        const char* name;
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"percent", "50%", {QStringLiteral("50%折扣")}},
        {"underscore", "a_", {QStringLiteral("a_b")}},
        {"empty lists all", "  ", {"500元", "50%折扣", "a_b", "axb"}},
    };
    auto form = make();
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            form->ZQEdit1->setText(QString::fromUtf8(c.typed));
            form->Search();
            QStringList found = shown(*form);
            // Both sides are sorted, because the question is which rows are found and not in what
            // order.
            found.sort();
            QStringList expected = c.found;
            expected.sort();
            EXPECT_EQ(found, expected);
        }
    });
    ExecModal(*form);
}

TEST_F(SelectEditFormTest, EditsChangeOnlyTheOldValuesRowAndDuplicatesAreRefused)
{
    add(QStringLiteral("李四"));
    add(QStringLiteral("张三"));
    auto form = make();
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        ASSERT_TRUE(form->Query.Locate(Column, {QStringLiteral("张三")}));
        formtest::Press(&d, Qt::Key_F6);
        // 李四 already has a row, so F8 refuses the rename and 张三 stays in edit. F12 is then refused
        // as well, until a free value has been saved.
        typeValue(*form, QStringLiteral("李四"));
        formtest::Press(&d, Qt::Key_F8);
        EXPECT_TRUE(form->Query.Editing()) << "a duplicate stays in edit";
        formtest::Press(&d, Qt::Key_F12);
        EXPECT_TRUE(d.isVisible());
        typeValue(*form, QStringLiteral("张三丰"));
        formtest::Press(&d, Qt::Key_F8);
        EXPECT_FALSE(form->Query.Editing());
        formtest::Press(&d, Qt::Key_F12);
    });
    EXPECT_EQ(ExecModal(*form), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("维修人员重复"), QStringLiteral("必须保存或取消新增、修改的数据")}));
    EXPECT_EQ(values(), (QStringList{QStringLiteral("张三丰"), QStringLiteral("李四")}));
    const auto edited = t.db().Select(QStringLiteral("SELECT CREATE_NAME, EDIT_NAME FROM ") + Table + QStringLiteral(" WHERE ") +
                                      Column + QStringLiteral(" = :V"),
                                      {{QStringLiteral("V"), QStringLiteral("张三丰")}});
    ASSERT_EQ(edited.rows.size(), 1u);
    EXPECT_EQ(edited.rows[0][0].toString(), QStringLiteral("建档人")) << "the creator stays";
    EXPECT_EQ(edited.rows[0][1].toString(), QStringLiteral("管理员"));
}

TEST_F(SelectEditFormTest, OkNeedsARowAndDeleteAsksFirst)
{
    add(QStringLiteral("王五"));
    auto form = make();
    zqtest::ScopedResponder answers;
    // Stands for the clerk's yes to the question that F7 asks before it deletes.
    answers.answerYes();
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        formtest::Press(&d, Qt::Key_F7);
        EXPECT_TRUE(form->Query.IsEmpty());
        formtest::Press(&d, Qt::Key_F3);
        EXPECT_TRUE(d.isVisible());
        // Item views take mouse events on their viewport, so the double-click has to be sent
        // there.
        QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "a double-click on an empty grid picks nothing";
        form->button_close->click();
    });
    EXPECT_EQ(ExecModal(*form), QDialog::Rejected);
    // Two texts in all: the delete question, then the refusal of F3 without a row. The
    // double-click on the empty grid therefore added none.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().at(1), QStringLiteral("必须选择一个记录"));
    EXPECT_TRUE(values().isEmpty());
}

// SetupPickList throws before a window is shown. The cases are a table that does not exist, a
// column that this table lacks, and a real column name followed by more SQL.
TEST_F(SelectEditFormTest, NamesOutsideTheDatabaseAreRefused)
{
    std::unique_ptr<TSelectEditForm> form(CreateForm<TSelectEditForm>());
    EXPECT_THROW(form->SetupPickList(Column, QStringLiteral("x"), QStringLiteral("ZQ_NO_SUCH_TABLE ")), zq::DbError);
    EXPECT_THROW(form->SetupPickList(QStringLiteral("DEMAND_TEXT_FIELD2"), QStringLiteral("x"), Table), zq::DbError);
    EXPECT_THROW(form->SetupPickList(Column + QStringLiteral(" FROM X; --"), QStringLiteral("x"), Table), zq::DbError);
}

} // namespace
