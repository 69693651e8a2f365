/*
 * Drives the window that lists one room's family members: what it shows, how it steps through the
 * register, when it asks for a sort, what it refuses and what it prints. A test first writes the
 * field table and, where needed, moves the room query, and only then opens the window, which works
 * on the fixture's own query through a pointer. Dialogs are answered by callbacks queued before
 * the click or key that brings them up; their number or their texts are checked afterwards.
 */
#include "residents/TSelectClientDetailForm.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Database.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/EngineTestSupport.h"
#include "residents/TEditClientDetailForm.h"
#include "residents/TSelectClientDetailFieldForm.h"
#include "residents/TSetClientDetailFieldForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"
#include "tests/support/PreviewLines.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using familytest::Slot;
using zqtest::ScopedResponder;

class MemberList : public familytest::FamilyFixture {
protected:
    // F1 has two members whose order by name is the reverse of their order by 性别, so a test can
    // tell the two sorts apart; F2 has one member and F3 none.
    MemberList()
    {
        AddMember(QStringLiteral("M1"), QStringLiteral("F1"), QStringLiteral("张小明"),
                  {{QStringLiteral("FAMILY_TEXT_FIELD1"), QStringLiteral("男")}, {QStringLiteral("FAMILY_TEXT_FIELD2"), QStringLiteral("儿子")}});
        AddMember(QStringLiteral("M2"), QStringLiteral("F1"), QStringLiteral("陈芳"),
                  {{QStringLiteral("FAMILY_TEXT_FIELD1"), QStringLiteral("女")}, {QStringLiteral("FAMILY_TEXT_FIELD2"), QStringLiteral("妻子")}});
        AddMember(QStringLiteral("M3"), QStringLiteral("F2"), QStringLiteral("李小红"));
    }

    // The list of the register's current room; the sort question, if any, answered.
    TSelectClientDetailForm& open(std::function<void(QDialog&)> sort = {})
    {
        list = std::make_unique<TSelectClientDetailForm>();
        list->Create();
        // The query and the rights are set after Create but before the window is shown, so they
        // are in place when it becomes active.
        list->RoomQuery = &rooms;
        list->Rights.Add = list->Rights.Edit = list->Rights.Delete = list->Rights.Print = true;
        ScopedResponder answers;
        if (sort) answers.onDialog(std::move(sort));
        EXPECT_TRUE(formtest::ShowActive(list.get()));
        // An answer still pending would mean that no sort question came. Dialogs that did come are
        // counted whether or not an answer was given, and sortAsked adds up over calls.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        sortAsked += int(answers.dialogs().size());
        return *list;
    }
    QStringList names() const { return Column(list->Query, QStringLiteral("FAMILY_NAME")); }

    // Holds a pointer to rooms in the base class; as a member of the derived class it is destroyed
    // first.
    std::unique_ptr<TSelectClientDetailForm> list;
    int sortAsked = 0;
};

TEST_F(MemberList, ShowsTheRoomsMembersUnderItsLine)
{
    SeedFieldTable();
    open();
    EXPECT_EQ(list->objectName(), QStringLiteral("SelectClientDetailForm"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("家庭成员录入编辑窗口"));
    // The line joins the node's name, the room number and the client of F1.
    EXPECT_EQ(list->Label24->Caption(), QStringLiteral("A栋101 张三"));
    EXPECT_EQ(names(), QStringList({"张小明", "陈芳"})) << "by name";
    EXPECT_TRUE(list->Query.SQL().endsWith(QStringLiteral(" ORDER BY FAMILY_NAME")));
    QStringList headers;
    // Hidden columns are skipped, so the comparison covers what the user sees: the eight seeded
    // fields, then the four audit columns.
    for (int c = 0; c < list->DBGrid->model()->columnCount(); ++c)
        if (!list->DBGrid->isColumnHidden(c)) headers << list->DBGrid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"成员名称", "性别", "出生日期", "与户主关系", "工作职业", "身份证号", "联系电话", "备注", "修改人员",
                                    "修改日期", "建档人员", "建档日期"}));
    EXPECT_EQ(list->button_find->text(), QStringLiteral("相关图片"));
    EXPECT_TRUE(list->button_Ok->isVisible()) << "设置, for an administrator";
    EXPECT_FALSE(list->button_save->isEnabled());
}

// Steps through the register's rooms; "下条" past the last room shows it again and says so.
TEST_F(MemberList, StepsFromRoomToRoom)
{
    SeedFieldTable();
    open();
    struct Step {
        QPushButton* TSelectRecordCardForm::*button;
        const char* header;
        QStringList names;
        const char* message;
    };
    // The steps share one window and each starts where the last one ended: F1 to F2, on to F3,
    // held at F3, back to F1, held at F1.
    const Step steps[] = {
        {&TSelectRecordCardForm::button1_next, "A栋102 李四", {"李小红"}, ""},
        {&TSelectRecordCardForm::button1_last, "西区201 王五", {}, ""},
        {&TSelectRecordCardForm::button1_next, "西区201 王五", {}, "已到最后一个纪录"},
        {&TSelectRecordCardForm::button1_first, "A栋101 张三", {"张小明", "陈芳"}, ""},
        {&TSelectRecordCardForm::button1_prior, "A栋101 张三", {"张小明", "陈芳"}, "已到第一个纪录"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.header);
        // A new responder for each step keeps the texts of earlier steps out of the comparison.
        ScopedResponder answers;
        QTest::mouseClick((*list).*(s.button), Qt::LeftButton);
        EXPECT_EQ(list->Label24->Caption(), QString::fromUtf8(s.header));
        EXPECT_EQ(names(), s.names);
        const QString m = QString::fromUtf8(s.message);
        EXPECT_EQ(answers.texts(), m.isEmpty() ? QStringList() : QStringList{m});
    }
}

// The sort is asked once a window, when two or more columns may sort; the answer holds
// from room to room and through a set-up, which drops every user's layouts.
TEST_F(MemberList, AsksTheSortOnceAndKeepsItThroughASetup)
{
    // Two rows carry 是, which is enough to bring the question. 备注 keeps the empty order type, so
    // entry 2 of the question is 性别.
    WriteFieldTable({{"FAMILY_NAME", "T", 1, "成员名称", "是"},
                     {"FAMILY_TEXT_FIELD1", "DT", 2, "性别", "是"},
                     {"FAMILY_TEXT_FIELD13", "T", 21, "备注"}});
    // The layout belongs to X09, not to the logged-on T01, so the zero count at the end shows that
    // other users' layouts go as well.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FAMILY_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH,"
                               " FIELD_ORDER) VALUES ('X09', 'SelectClientDetailForm', 'DBGrid', 'FAMILY_NAME', 30, 1)"));
    open(rctest::SortBy(2));
    EXPECT_EQ(sortAsked, 1);
    EXPECT_EQ(names(), QStringList({"陈芳", "张小明"})) << "by 性别";
    {
        ScopedResponder answers;
        QTest::mouseClick(list->button1_next, Qt::LeftButton);
        QTest::mouseClick(list->button1_first, Qt::LeftButton);
        EXPECT_EQ(answers.dialogs(), QStringList());
    }
    ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        // The casts are to references, so a window of another type throws instead of being
        // answered.
        auto& setup = dynamic_cast<TSetClientDetailFieldForm&>(d);
        // Queued inside the first answer, before the click that brings up the slot window.
        answers.onDialog([](QDialog& s) {
            auto& slot = dynamic_cast<TSelectClientDetailFieldForm&>(s);
            formtest::TypeText(slot.ZQEdit1, QStringLiteral("电话"));
            slot.ZQComboBox1->setCurrentIndex(slot.ZQComboBox1->findText(QStringLiteral("5字符字段")));
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(3), Qt::LeftButton);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    formtest::Press(list.get(), Qt::Key_F3);
    EXPECT_EQ(answers.dialogs().size(), 2) << "the set-up and its slot, no sort question";
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FAMILY_TABLE")).toInt(), 0);
    EXPECT_EQ(names(), QStringList({"陈芳", "张小明"}));
    // The field added in the set-up must have a column in the window that is already open.
    EXPECT_GE(list->DBGrid->ColumnOfField(QStringLiteral("FAMILY_TEXT_FIELD5")), 0);
}

// "编辑" on an empty list, "设置" (F3) for anyone but an administrator.
TEST_F(MemberList, RefusesWhatCannotBeDone)
{
    SeedFieldTable();
    // The list opens on the query's current room and F3 has no members, so the room and the user
    // are both set before open.
    GoToRoom(QStringLiteral("F3"));
    CurrentUserIsAdmin = false;
    open();
    EXPECT_FALSE(list->button_Ok->isVisible());
    ScopedResponder answers;
    QTest::mouseClick(list->button_edit, Qt::LeftButton);
    // The key is tried because the button is hidden for this user, while the shortcut can still be
    // pressed.
    QTest::keyClick(list.get(), Qt::Key_F3);
    EXPECT_EQ(answers.texts(), QStringList({"没有家庭成员", "只有系统管理员才能设置"}));
    EXPECT_EQ(answers.dialogs(), QStringList());
}

// A master-detail template prints the room once and its members as detail rows.
TEST_F(MemberList, PrintsTheRoomWithItsMembers)
{
    namespace rt = zq::reports::test;
    SeedFieldTable();
    // The first template row prints the room from names in braces, the second a member from names
    // in brackets. The id must equal the PRINT_ID inserted next, whose PRINT_INDEX is the list
    // window's object name.
    zq::reports::WriteTemplateRow(t.db(), QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE"), QStringLiteral("FM240101000001"),
                                  rt::TemplateBytes({{{"{房号}"}, {"{住户名称}"}}, {{"[成员名称]"}, {"[性别]"}}}));
    t.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"
                               " VALUES ('SelectClientDetailForm', '住户', 'MD', 'FM240101000001')"));
    // The room register, as the template finds its query.
    QDialog roomForm;
    roomForm.setObjectName(QStringLiteral("RoomForm"));
    auto* child = new TZQChild(&roomForm);
    child->AddDataSet(&rooms);
    open();
    // The rules map ROOM_ID to 房号 and CLIENT_NAME to 住户名称, the names used in the template's
    // braces, and must be in place before the print button is pressed.
    list->RoomPrintFields = MakeRules<TPrintFields>({{QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("M")},
                                                     {QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"), QStringLiteral("M")}});
    QStringList page;
    ScopedResponder answers;
    // Two answers are queued in the order the windows come: the choice of template, then the
    // preview it leads to.
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(select.windowTitle(), QStringLiteral("设置家庭成员报表(主从报表模版)"));
        EXPECT_EQ(select.TemplateNames(), QStringList{QStringLiteral("住户")});
        select.SetItemIndex(0);
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
    });
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        page = zqtest::PreviewLines(preview);
        preview.close();
    });
    QTest::mouseClick(list->Button_Print, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList());
    // Just the first three lines are compared: the room once, then the two members of F1 in name
    // order.
    EXPECT_EQ(page.mid(0, 3), QStringList({"101|张三", "张小明|男", "陈芳|女"}));
}

} // namespace
