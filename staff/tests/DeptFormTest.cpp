/*
 * Tests the department window: numbering and placing new departments, the company row at the root,
 * refused deletes, and the two printed lists. Each test makes a StaffFixture, then a DeptWindow
 * that inserts the given departments before it opens the form, so the tree starts from those rows.
 * Rows added after that are known to the database but not to the tree, which several tests use to
 * see whether the form asks the database. Commands are sent as keys, and message texts are
 * collected by a responder that must exist before the key is pressed.
 */
#include "staff/TDeptForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "staff/tests/StaffSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using stafftest::AddDept;
using stafftest::AddEmployee;
using stafftest::Count;
using stafftest::Value;

// A row for the company table. A code has three digits for each level and starts with its parent's
// code, except that top departments do not repeat the root's G001. The pointers are not copied, so
// their text must live until the rows are inserted.
struct Dept {
    const char* code;
    const char* parent;
    int order;
    const char* name;
};

// Holds one open department form. It is a plain object rather than a test fixture, so that a loop
// can build a fresh database and window for each case. The StaffFixture must be declared before it
// and outlive it.
class DeptWindow {
public:
    explicit DeptWindow(stafftest::StaffFixture& f, const std::vector<Dept>& depts = {}) : f_(f)
    {
        // The rows go in before the form is created, because the tree takes its first nodes from
        // the table.
        for (const Dept& d : depts)
            AddDept(f.db(), QString::fromLatin1(d.code), QString::fromLatin1(d.parent), d.order, QString::fromUtf8(d.name));
        form.reset(CreateForm<TDeptForm>());
        EXPECT_TRUE(formtest::ShowActive(form.get()));
    }
    // A test may end with the form still editing, after a refused save for example. The edit is
    // cancelled while form and its query are still alive.
    ~DeptWindow()
    {
        if (form && form->Query.Editing()) form->Query.Cancel();
    }

    // Null when the tree has no such node, which the delete tests use to see that a node has gone.
    QTreeWidgetItem* node(const QString& code) const { return stafftest::NodeOf(*form->ZQTreeView, code); }
    // The ASSERT leaves only this helper, so after a failed selection the test itself still runs
    // on.
    void select(const QString& code)
    {
        stafftest::ClickNode(*form->ZQTreeView, code);
        ASSERT_EQ(form->ZQTreeView->currentItem(), node(code));
    }
    void press(int key) { formtest::Press(form.get(), key); }
    // F5, the name typed into the department card, F8.
    void add(const QString& name)
    {
        // The name is typed wherever the focus is, so add also depends on F5 putting the focus on
        // the name's editor. If the form does not start editing, the helper returns before typing
        // anything.
        press(Qt::Key_F5);
        ASSERT_TRUE(form->Query.Editing());
        formtest::TypeText(QApplication::focusWidget(), name);
        press(Qt::Key_F8);
    }
    // A missing node gives an empty list. The placeholder of an unread branch counts as a child
    // and would be listed too.
    QStringList childTexts(const QString& code) const
    {
        QStringList out;
        QTreeWidgetItem* item = node(code);
        for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
        return out;
    }

    std::unique_ptr<TDeptForm> form;

private:
    stafftest::StaffFixture& f_;
};

// The column is spliced into the SQL and must be a literal; the code is bound.
QString stored(zq::Database& db, const char* column, const QString& code)
{
    return Value(db, QStringLiteral("SELECT %1 FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = :C").arg(QLatin1String(column)),
                 {{QStringLiteral("C"), code}});
}

// Adds one department under each parent and checks the stored code, parent, position and creator,
// then that the parent is still the selected node.
TEST(DeptForm, NewDepartmentsAreNumberedUnderTheirParent)
{
    struct Case {
        const char* name;
        std::vector<Dept> depts;
        const char* parent;
        const char* code;
        const char* order;
    };
    // The new code is the parent's code, or nothing for the root, plus the highest child number
    // and one in three digits. After 001, 002 and 005 the next is 006 with position 6; the gap at
    // 003 is not filled.
    const Case cases[] = {
        {"the first department of the company", {}, "G001", "001", "1"},
        {"the first child of 001", {{"001", "G001", 1, "财务部"}}, "001", "001001", "1"},
        {"after 001, 002 and 005",
         {{"001", "G001", 1, "财务部"}, {"002", "G001", 2, "工程部"}, {"005", "G001", 5, "保安部"}},
         "G001",
         "006",
         "6"},
        {"under a third level: twelve characters",
         {{"001", "G001", 1, "财务部"}, {"001001", "001", 1, "出纳"}, {"001001001", "001001", 1, "一组"}},
         "001001001",
         "001001001001",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case numbers from an otherwise empty table. The
        // window, declared last, is destroyed first.
        stafftest::StaffFixture f;
        zqtest::ScopedResponder answers;
        DeptWindow w(f, c.depts);
        w.select(QString::fromLatin1(c.parent));
        w.add(QStringLiteral("新部门"));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(stored(f.db(), "COMPANY_NAME", code), QStringLiteral("新部门"));
        EXPECT_EQ(stored(f.db(), "PRIOR_ID", code), QString::fromLatin1(c.parent));
        EXPECT_EQ(stored(f.db(), "ORDER_ID", code), QString::fromLatin1(c.order));
        EXPECT_EQ(stored(f.db(), "CREATE_NAME", code), QStringLiteral("管理员"));
        // The selection stays on the parent, and so does the card.
        EXPECT_EQ(w.form->CurrentCodeText(), QString::fromLatin1(c.parent));
        EXPECT_EQ(w.form->Query.FieldByName(QStringLiteral("COMPANY_ID")).AsString(), QString::fromLatin1(c.parent));
        // The root has a card of its own; other nodes share the department card.
        EXPECT_EQ(w.form->Cards->currentWidget(),
                  QString::fromLatin1(c.parent) == QLatin1String("G001") ? w.form->CompanyCard : w.form->DeptCard);
    }
}

// Four levels of three digits make twelve characters. F5 on such a node is refused before a record
// is opened, so there is nothing to cancel.
TEST(DeptForm, FourLevelsAtMost)
{
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    DeptWindow w(f, {{"001", "G001", 1, "财务部"},
                     {"001001", "001", 1, "出纳"},
                     {"001001001", "001001", 1, "一组"},
                     {"001001001001", "001001001", 1, "一班"}});
    w.select(QStringLiteral("001001001001"));
    w.press(Qt::Key_F5);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("部门只能有四级")});
    EXPECT_FALSE(w.form->Query.Editing());
    // Four departments and the company row that the fixture supplies.
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_COMPANY_TABLE")), 5);
}

// A closed branch holds a single placeholder until it is opened. A new row must not be put beside
// it, because opening the branch reads all children from the table and brings the new one along.
TEST(DeptForm, ANewDepartmentShowsAtOnceOnlyUnderAParentWhoseChildrenWereRead)
{
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    DeptWindow w(f, {{"001", "G001", 1, "财务部"}, {"001001", "001", 1, "出纳"}, {"002", "G001", 2, "工程部"}});
    // 001 was never opened: the new row comes when it is.
    QTreeWidgetItem* finance = w.node(QStringLiteral("001"));
    ASSERT_FALSE(finance->isExpanded());
    // Clicks the item itself instead of using select; what follows depends on 001 staying closed.
    QTest::mouseClick(w.form->ZQTreeView->viewport(), Qt::LeftButton, {}, w.form->ZQTreeView->visualItemRect(finance).center());
    w.add(QStringLiteral("会计"));
    // Still one child, the placeholder, although 001 now has two rows in the table.
    ASSERT_EQ(finance->childCount(), 1);
    EXPECT_TRUE(TZQTreeView::IsPlaceholder(finance->child(0)));
    finance->setExpanded(true);
    EXPECT_EQ(w.childTexts(QStringLiteral("001")), (QStringList{QStringLiteral("出纳"), QStringLiteral("会计")}));

    // Under a childless and under an opened parent it is there at once, at the end.
    w.select(QStringLiteral("002"));
    w.add(QStringLiteral("水电组"));
    EXPECT_EQ(w.childTexts(QStringLiteral("002")), QStringList{QStringLiteral("水电组")});
    w.select(QStringLiteral("G001"));
    w.add(QStringLiteral("保安部"));
    EXPECT_EQ(w.childTexts(QStringLiteral("G001")),
              (QStringList{QStringLiteral("财务部"), QStringLiteral("工程部"), QStringLiteral("保安部")}));
    // The root's children are 001 and 002, so the next is 003; the rows added below them do not
    // count.
    EXPECT_EQ(stored(f.db(), "COMPANY_NAME", QStringLiteral("003")), QStringLiteral("保安部"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
}

TEST(DeptForm, TheCompanyRowRenamesTheRootAndTheMainCaption)
{
    stafftest::StaffFixture f;
    // Both the row and the global name must be gone before the form is created, or the root would
    // find a name to show.
    f.db().Exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    CompanyName.clear();
    QMainWindow mainWindow;
    // The window is never handed to the form; its object name is the only thing the test gives it
    // to be found by.
    mainWindow.setObjectName(QStringLiteral("MainForm"));
    zqtest::ScopedResponder answers;
    DeptWindow w(f);
    EXPECT_EQ(w.node(QStringLiteral("G001"))->text(0), QStringLiteral("公司名称")) << "a company without a name";
    w.press(Qt::Key_F6);
    ASSERT_TRUE(w.form->Query.Editing()) << "the missing company row is made";
    EXPECT_EQ(w.form->Cards->currentWidget(), w.form->CompanyCard);
    EXPECT_EQ(QApplication::focusWidget(), w.form->ZQDBEditCompanyName);
    formtest::TypeText(w.form->ZQDBEditCompanyName, QStringLiteral("金桥花园物业"));
    w.press(Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(f.db(), "COMPANY_NAME", QStringLiteral("G001")), QStringLiteral("金桥花园物业"));
    EXPECT_EQ(stored(f.db(), "PRIOR_ID", QStringLiteral("G001")), QStringLiteral("G002"));
    EXPECT_EQ(w.node(QStringLiteral("G001"))->text(0), QStringLiteral("金桥花园物业"));
    EXPECT_EQ(CompanyName, QStringLiteral("金桥花园物业"));
    // The title is the company's name followed directly by 物业管理系统, which is why 物业 appears twice.
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("金桥花园物业物业管理系统"));

    // Renamed again: an edit of the row, with the edit stamps.
    w.press(Qt::Key_F6);
    // The old name is selected first, otherwise the new text would be added to it.
    w.form->ZQDBEditCompanyName->selectAll();
    formtest::TypeText(w.form->ZQDBEditCompanyName, QStringLiteral("金桥物业"));
    w.press(Qt::Key_F8);
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_COMPANY_TABLE")), 1);
    EXPECT_EQ(stored(f.db(), "EDIT_NAME", QStringLiteral("G001")), QStringLiteral("管理员"));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("金桥物业物业管理系统"));
}

// The same clash of positions is handled in two ways: an edit stops with a message and keeps its
// record open, while a new row quietly takes the next free position.
TEST(DeptForm, AnEditTakingASiblingsPositionIsRefusedANewRowIsRenumbered)
{
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    DeptWindow w(f, {{"001", "G001", 1, "财务部"}, {"002", "G001", 2, "工程部"}});
    w.select(QStringLiteral("002"));
    w.press(Qt::Key_F6);
    w.form->ZQDBEditOrder->setFocus();
    w.form->ZQDBEditOrder->selectAll();
    formtest::TypeText(w.form->ZQDBEditOrder, QStringLiteral("1"));
    w.press(Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("序号重复")});
    EXPECT_TRUE(w.form->Query.Editing()) << "the edit waits for another number or a cancel";
    EXPECT_EQ(stored(f.db(), "ORDER_ID", QStringLiteral("002")), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), w.form->ZQDBEditOrder);
    // Ends the refused edit, so that another node can be selected and a new row begun.
    w.press(Qt::Key_F9);

    // A new row typed with a taken position takes the next free one.
    answers.clear();
    w.select(QStringLiteral("G001"));
    w.press(Qt::Key_F5);
    formtest::TypeText(QApplication::focusWidget(), QStringLiteral("保安部"));
    w.form->ZQDBEditOrder->setFocus();
    w.form->ZQDBEditOrder->selectAll();
    // Position 2 belongs to 002. With 1 and 2 taken the row is saved at 3, without a message.
    formtest::TypeText(w.form->ZQDBEditOrder, QStringLiteral("2"));
    w.press(Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(f.db(), "ORDER_ID", QStringLiteral("003")), QStringLiteral("3"));
}

// The root, a department with children and one with employees are refused outright, without a
// question. Only a leaf without employees gets as far as the confirmation, which decides the last
// two cases.
TEST(DeptForm, DeleteRefusals)
{
    struct Case {
        const char* name;
        const char* select;
        std::vector<const char*> answers; // questions answered in order: "yes" or "no"
        QStringList messages;
        bool deleted;
    };
    const Case cases[] = {
        {"the root", "G001", {}, {QStringLiteral("根节点不能删除")}, false},
        {"sub-departments never opened", "001", {}, {QStringLiteral("请先删除该部门的下级部门")}, false},
        {"an employee", "002", {}, {QStringLiteral("员工数据库中有对该记录的引用,记录不能删除")}, false},
        {"declined", "003", {"no"}, {QStringLiteral("请确认是否删除 ?")}, false},
        {"a leaf without employees", "003", {"yes"}, {QStringLiteral("请确认是否删除 ?")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stafftest::StaffFixture f;
        DeptWindow w(f, {{"001", "G001", 1, "财务部"},
                         {"001001", "001", 1, "出纳"},
                         {"002", "G001", 2, "工程部"},
                         {"003", "G001", 3, "保安部"}});
        // Inserted after the form has opened, so the refusal for 002 has to come from a look at
        // the database.
        AddEmployee(f.db(), QStringLiteral("002"), QStringLiteral("00001"), QStringLiteral("张三"));
        zqtest::ScopedResponder answers;
        // Answers are queued before F7. A refused case queues none, and its single expected
        // message shows that no question was asked.
        for (const char* a : c.answers) answers.answer(QLatin1String(a) == QLatin1String("yes") ? MessageAnswer::Yes : MessageAnswer::No);
        const QString code = QString::fromLatin1(c.select);
        // A plain click on the item, with 001 left closed: its sub-department must be noticed
        // although the tree has never read it.
        QTest::mouseClick(w.form->ZQTreeView->viewport(), Qt::LeftButton, {},
                          w.form->ZQTreeView->visualItemRect(w.node(code)).center());
        w.press(Qt::Key_F7);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID = :C"),
                        {{QStringLiteral("C"), code}}),
                  c.deleted ? 0 : 1);
        EXPECT_EQ(w.node(code) == nullptr, c.deleted);
        if (c.deleted) {
            EXPECT_NE(w.form->CurrentNodeItem(), nullptr) << "another node is selected";
        }
    }
}

// The tree is out of date here: it was read before a second connection added the child. The delete
// must therefore ask the table and not rely on the node's child count.
TEST(DeptForm, ADepartmentTheOtherWorkstationJustGaveASubDepartmentIsKept)
{
    stafftest::StaffFixture f;
    DeptWindow w(f, {{"001", "G001", 1, "财务部"}, {"002", "G001", 2, "工程部"}});
    w.select(QStringLiteral("002"));
    ASSERT_EQ(w.node(QStringLiteral("002"))->childCount(), 0) << "the tree shows no child";
    zq::Database& other = f.t.openSecond();
    AddDept(other, QStringLiteral("002001"), QStringLiteral("002"), 1, QStringLiteral("水电组"));
    zqtest::ScopedResponder answers;
    w.press(Qt::Key_F7);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请先删除该部门的下级部门")});
    // The pattern matches both 002 and 002001, so two means that neither was lost.
    EXPECT_EQ(Count(f.db(), QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID LIKE '002%'")), 2);
    EXPECT_NE(w.node(QStringLiteral("002")), nullptr);
}

// For widths of two and three the pad is the width less the digits of the number: width 3 and
// number 10 give 3 - 2 = 1 space. Widths of one and four give no pad.
TEST(DeptForm, NumberPadAlignsTheNames)
{
    struct Case {
        int digits;
        int i;
        const char* pad;
    };
    const Case cases[] = {{1, 5, ""},  {2, 9, " "}, {2, 10, ""}, {3, 9, "  "},
                          {3, 10, " "}, {3, 99, " "}, {3, 100, ""}, {4, 5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 digits, %2").arg(c.digits).arg(c.i).toStdString());
        EXPECT_EQ(TDeptForm::NumberPad(c.digits, c.i), QString::fromLatin1(c.pad));
    }
}

// Chooses the entry (1 or 2) of the print choice.
void choosePrint(zqtest::ScopedResponder& answers, int entry)
{
    // Must be called before F11, since the choice is a modal dialog opened by that key. Entry 1
    // leads to RepDept, with the number inside the name, and entry 2 to RepDeptOrder, with a
    // column of row numbers.
    answers.onDialog([entry](QDialog& d) {
        auto& choice = dynamic_cast<TSelectItemQueryForm&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("打印选择窗口"));
        EXPECT_EQ(choice.RadioGroup->ItemIndex(), 0) << "不打印序号 is preselected";
        // Entries count from 1 and the radio group from 0.
        choice.RadioGroup->SetItemIndex(entry - 1);
        choice.Button_ok->click();
    });
}

// PageTexts gives a page's texts as one flat list. The counter advances for detail texts only, as
// && stops before it for the others, so its remainder by the number of columns is the column: with
// two columns, column 1 takes texts 1, 3, 5. Empty cells are kept, which lets tests count filler
// rows. Pages count from 1.
QStringList detailColumn(const zq::BandedReport& report, int page, int column)
{
    QStringList out;
    int i = 0;
    for (const zq::PlacedText& t : report.PageTexts(page))
        if (t.In == zq::PlacedText::Detail && i++ % int(report.Columns.size()) == column) out << t.Text;
    return out;
}

TEST(DeptForm, PrintedNamesCarryAlignedOutlineNumbers)
{
    stafftest::StaffFixture f;
    std::vector<Dept> depts;
    // Dept keeps bare pointers, so these arrays own the text. The pointers are taken in a second
    // loop, once both vectors are full, and the vectors live on until the window has inserted the
    // rows.
    std::vector<QByteArray> codes, names;
    for (int i = 1; i <= 12; ++i) {
        codes.push_back(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1());
        names.push_back(QStringLiteral("部门%1").arg(i).toUtf8());
    }
    for (int i = 0; i < 12; ++i) depts.push_back({codes[i].constData(), "G001", i + 1, names[i].constData()});
    DeptWindow w(f, depts);
    // Added behind the open form's back, so the print has to read the departments from the table
    // to include it.
    AddDept(f.db(), QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("出纳"), QStringLiteral("0755-1"));
    zqtest::ScopedResponder answers;
    choosePrint(answers, 1);
    w.press(Qt::Key_F11);
    // The child takes index 1, right after its parent, so from 部门2 on the index equals the
    // department's number. Twelve departments need two digits: 1 to 9 get a space after the point,
    // 10 to 12 none.
    const QStringList shown = detailColumn(w.form->RepDept, 1, 0);
    EXPECT_EQ(shown.value(0), QStringLiteral("1. 部门1"));
    EXPECT_EQ(shown.value(1), QStringLiteral("  1.出纳")) << "one child: no pad, two spaces a level";
    EXPECT_EQ(shown.value(9), QStringLiteral("9. 部门9"));
    EXPECT_EQ(shown.value(10), QStringLiteral("10.部门10"));
    EXPECT_EQ(shown.value(12), QStringLiteral("12.部门12"));
    EXPECT_EQ(detailColumn(w.form->RepDept, 1, 1).value(1), QStringLiteral("0755-1")) << "the telephone prints";
    auto* preview = w.form->findChild<TPrevForm*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->Button_Excel->isVisibleTo(preview));
    // The preview exports from the form's own PrintList, whose 13 records are the twelve
    // departments and the one child.
    EXPECT_EQ(preview->ZQExcel.DataSet, &w.form->PrintList);
    EXPECT_EQ(w.form->PrintList.RecordCount(), 13);
    EXPECT_FALSE(preview->ExportID);
    EXPECT_EQ(w.form->RepDept.Title, QStringLiteral("公司部门资料"));
}

// The selected department limits the print: it comes first without indent, and each level below
// adds two spaces. The order goes down a branch before moving on, so 001001001 stands before
// 001002.
TEST(DeptForm, ADepartmentPrintsFirstItsSubDepartmentsIndented)
{
    stafftest::StaffFixture f;
    DeptWindow w(f, {{"001", "G001", 1, "财务部"}, {"001001", "001", 1, "出纳"}, {"001001001", "001001", 1, "一组"},
                     {"001002", "001", 2, "会计"}});
    w.select(QStringLiteral("001"));
    zqtest::ScopedResponder answers;
    choosePrint(answers, 2);
    w.press(Qt::Key_F11);
    // Four rows are numbered through all levels. The fifth is a filler row, whose number stays
    // empty.
    EXPECT_EQ(detailColumn(w.form->RepDeptOrder, 1, 0).mid(0, 5),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QString()}));
    EXPECT_EQ(detailColumn(w.form->RepDeptOrder, 1, 1).mid(0, 4),
              (QStringList{QStringLiteral("财务部"), QStringLiteral("  出纳"), QStringLiteral("    一组"), QStringLiteral("  会计")}));
    auto* preview = w.form->findChild<TPrevForm*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->ExportID) << "the export numbers the rows";
}

// A page holds 35 detail rows. The 36th opens page two, where 34 empty rows fill up the rest, and
// page one has no empty row.
TEST(DeptForm, ThirtySixRowsPrintTwoPagesTheSecondFilledWithEmptyRows)
{
    stafftest::StaffFixture f;
    for (int i = 1; i <= 36; ++i)
        AddDept(f.db(), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("G001"), i,
                QStringLiteral("部门%1").arg(i));
    DeptWindow w(f);
    zqtest::ScopedResponder answers;
    choosePrint(answers, 1);
    w.press(Qt::Key_F11);
    ASSERT_EQ(w.form->RepDept.PageCount(), 2);
    const QStringList second = detailColumn(w.form->RepDept, 2, 0);
    ASSERT_EQ(second.size(), 35);
    EXPECT_EQ(second.first(), QStringLiteral("36.部门36"));
    EXPECT_EQ(second.count(QString()), 34);
    EXPECT_EQ(detailColumn(w.form->RepDept, 1, 0).count(QString()), 0);
}

// The table holds the company row alone, which does not count as something to print. The choice is
// still offered first; the refusal follows it, and no preview is created.
TEST(DeptForm, PrintingNumberedRowsOfNothingIsRefused)
{
    stafftest::StaffFixture f;
    DeptWindow w(f);
    zqtest::ScopedResponder answers;
    choosePrint(answers, 2);
    w.press(Qt::Key_F11);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有数据，不能打印")});
    EXPECT_EQ(w.form->findChild<TPrevForm*>(), nullptr);
}

} // namespace
