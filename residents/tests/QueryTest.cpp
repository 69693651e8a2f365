/*
 * Checks the window that searches family members across the estates, and the seeding of an empty
 * field table by whichever of two windows opens first. The Query tests share four members, one of
 * them in a room that does not exist; a test opens the window under a rights text, may pick a tree
 * node or run a search, and compares what is listed. The administrator flag and the rights have to
 * be set before the window opens. The FieldTable test uses the plain fixture, which writes no
 * field rows of its own.
 */
#include "residents/TQueryClientFamilyForm.h"
#include "residents/TSelectClientDetailForm.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace {

using familytest::Slot;
using zqtest::ScopedResponder;

class Query : public familytest::FamilyFixture {
protected:
    Query()
    {
        // The number field is there for the footer sum. Slots may leave a gap, as 备注 in slot 21
        // does.
        WriteFieldTable({{"FAMILY_NAME", "T", 1, "成员名称"},
                         {"FAMILY_TEXT_FIELD1", "DT", 2, "性别"},
                         {"FAMILY_NUMBER_FIELD1", "T", 3, "收入"},
                         {"FAMILY_TEXT_FIELD13", "T", 21, "备注"}});
        AddMember(QStringLiteral("M1"), QStringLiteral("F1"), QStringLiteral("张小明"),
                  {{QStringLiteral("FAMILY_NUMBER_FIELD1"), QStringLiteral("100.5")}, {QStringLiteral("CREATE_NAME"), QStringLiteral("甲")}});
        AddMember(QStringLiteral("M2"), QStringLiteral("F2"), QStringLiteral("李小红"),
                  {{QStringLiteral("FAMILY_NUMBER_FIELD1"), QStringLiteral("0.25")}, {QStringLiteral("CREATE_NAME"), QStringLiteral("乙")}});
        AddMember(QStringLiteral("M3"), QStringLiteral("F3"), QStringLiteral("王小刚"), {{QStringLiteral("CREATE_NAME"), QStringLiteral("甲")}});
        // No room has the id GONE, so M4 could only turn up if the query kept members without a
        // room.
        AddMember(QStringLiteral("M4"), QStringLiteral("GONE"), QStringLiteral("无房"));
        // The rooms' audit columns carry other names: a search on the members' must not
        // reach them.
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CREATE_NAME = '乙'"));
    }
    // Runs before the fixture's own members are destroyed, so the window goes while main and the
    // database still exist. If the test has already deleted it, the QPointer is null and delete
    // does nothing.
    ~Query() override { delete form.data(); }

    TQueryClientFamilyForm& open(const char* rights)
    {
        // The rights are written first, so they are there when the window is created.
        roomtest::GrantRights(t.db(), 3, 0, rights);
        form = CreateForm<TQueryClientFamilyForm>(&main);
        EXPECT_TRUE(form->ZQChild->ShowCentred(0));
        EXPECT_TRUE(formtest::ShowActive(form));
        return *form;
    }
    void select(const QString& code)
    {
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        // G001 is the root itself. Its four characters would never be matched in full by the loop,
        // which grows the code in threes.
        QTreeWidgetItem* found = code == QLatin1String("G001") ? root : nullptr;
        // Goes down one level a pass: for 001001 it finds and expands 001, then finds 001001
        // beneath it.
        for (int len = 3; !found && len <= code.size(); len += 3) {
            for (QTreeWidgetItemIterator it(form->TreeView1); *it; ++it)
                if (form->TreeView1->NodeId(*it) == code.left(len)) {
                    (*it)->setExpanded(true);
                    if (len == code.size()) found = *it;
                }
        }
        // A fatal assertion leaves only this function; the calling test goes on with the old
        // selection.
        ASSERT_TRUE(found) << code.toStdString();
        form->TreeView1->setCurrentItem(found);
    }
    QStringList names() const { return Column(form->Query, QStringLiteral("FAMILY_NAME")); }

    QPointer<TQueryClientFamilyForm> form;
};

// At the root only an administrator or a holder of CURRENCY_RIGHT sees every member; an
// estate lists the members of its whole subtree; a member whose room is gone is absent.
TEST_F(Query, ListsTheMembersUnderTheNodeByRight)
{
    struct Case {
        const char* name;
        bool admin;
        const char* rights;
        QStringList root;
    };
    // The last letter alone separates the rights of the second case from those of the third. The
    // administrator has the same text as the third and still sees everyone.
    const Case cases[] = {
        {"an administrator", true, "NNNYYNN", {"张小明", "李小红", "王小刚"}},
        {"a holder of CURRENCY_RIGHT", false, "NNNYYNY", {"张小明", "李小红", "王小刚"}},
        {"any other user", false, "NNNYYNN", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUserIsAdmin = c.admin;
        ScopedResponder answers;
        open(c.rights);
        EXPECT_EQ(answers.dialogs(), QStringList()) << "no search when it opens";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("家庭成员查询窗口"));
        EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), QStringLiteral("物业名称"));
        EXPECT_EQ(names(), c.root);
        select(QStringLiteral("001"));
        // 001 has no rooms of its own; both members live in rooms of 001001 beneath it.
        EXPECT_EQ(names(), QStringList({"张小明", "李小红"}));
        EXPECT_EQ(Column(form->Query, QStringLiteral("CLIENT_ROOM_ADD")), QStringList({"A栋101 张三", "A栋102 李四"}));
        select(QStringLiteral("002"));
        EXPECT_EQ(names(), QStringList{QStringLiteral("王小刚")});
        // The next case needs a window created under its own rights, and deleting this one also
        // clears the QPointer.
        delete form.data();
    }
}

// The grid: the address line first, the slots in order, the audit columns last; the
// number column summed and the name counted in the footer.
TEST_F(Query, ShowsTheMembersWithTheirRoomsAndFooters)
{
    open("NNNYYNN");
    QStringList headers;
    for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
        if (!form->DBGrid1->isColumnHidden(c)) headers << form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"物业地址", "成员名称", "性别", "收入", "备注", "修改人员", "修改日期", "建档人员", "建档日期"}));
    // 100.5 and 0.25 make 100.75; M3 has no number and adds nothing.
    EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("FAMILY_NUMBER_FIELD1"))),
              QStringLiteral("100.75"));
    // Three and not four, since M4 has no room and is not listed.
    EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("FAMILY_NAME"))), QStringLiteral("3"));
}

// A search on the members' audit columns names the member table, on both backends; a
// search on the room's status the room's.
TEST_F(Query, SearchesTheMembersAuditColumnsAndTheRoomsStatus)
{
    struct Case {
        const char* caption;
        const char* value;
        QStringList names;
    };
    // M1 and M3 carry 甲 while every room carries 乙, so a condition on the room table would find
    // nobody. 售出 is the status of F3 alone, which leaves M3.
    const Case cases[] = {
        {"建档人员", "甲", {"张小明", "王小刚"}},
        {"状态", "售出", {"王小刚"}},
        {"成员名称", "李小红", {"李小红"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // In the first round form is still null and nothing is deleted; later this removes the
        // window of the round before, together with its search.
        delete form.data();
        open("NNNYYNN");
        ScopedResponder answers;
        answers.onDialog(roomtest::FindWhere(QString::fromUtf8(c.caption), QStringLiteral("等于"), QString::fromUtf8(c.value)));
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList());
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(form->Label_Find->text().startsWith(QStringLiteral("查找条件：")));
    }
}

// The buttons under the grid: the room card of the current member, its pictures and its
// documents; on an empty list the viewers say so and the card opens nothing.
TEST_F(Query, OpensTheRoomCardAndTheViewersOfTheCurrentMember)
{
    // With neither the flag nor CURRENCY_RIGHT the root lists nobody, which provides the empty
    // list for the first three clicks.
    CurrentUserIsAdmin = false;
    open("NNNYYNN");
    ScopedResponder answers;
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // Three clicks give two texts, because the card button stays silent.
    EXPECT_EQ(answers.texts(), QStringList({"没有家庭成员记录", "没有家庭成员记录"}));
    EXPECT_EQ(answers.dialogs(), QStringList());

    select(QStringLiteral("002"));
    // Answers are used in the order they are queued, so card, pictures and documents must match
    // the clicks on SpeedButton1, 3 and 2 below.
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ShowRoomForm"));
        d.reject();
    });
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ShowFamilyPictureForm"));
        d.reject();
    });
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ShowClientDetailFileForm"));
        d.reject();
    });
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // Nothing left pending shows that all three windows came up.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace

namespace {

using FieldTable = familytest::FamilyFixture;

// An empty field table takes the eight default rows from the first window of the two that
// opens, once; a table with rows is left as it is.
TEST_F(FieldTable, FirstWindowToOpenSeedsAnEmptyFieldTable)
{
    // The default rows carry no order type, hence the closing colons.
    const QStringList seeded{"FAMILY_NAME:1:", "FAMILY_TEXT_FIELD1:2:", "FAMILY_DATE_FIELD1:3:", "FAMILY_TEXT_FIELD2:4:",
                             "FAMILY_TEXT_FIELD3:5:", "FAMILY_TEXT_FIELD4:6:", "FAMILY_TEXT_FIELD5:7:",
                             "FAMILY_TEXT_FIELD13:21:"};
    // Create alone has to seed the table: the list gets no room query and is not shown.
    auto openList = [] {
        TSelectClientDetailForm list;
        list.Create();
    };
    auto openQuery = [this] {
        QPointer<TQueryClientFamilyForm> query = CreateForm<TQueryClientFamilyForm>(&main);
        delete query.data();
    };
    const std::vector<std::pair<const char*, std::vector<std::function<void()>>>> orders = {
        {"the list first", {openList, openQuery}},
        {"the query first", {openQuery, openList}},
    };
    // Here windows is the second part of the pair and hides the fixture's member of that name.
    for (const auto& [name, windows] : orders) {
        SCOPED_TRACE(name);
        // Empties the table again, as the round before left it seeded.
        WriteFieldTable({});
        ScopedResponder answers;
        windows[0]();
        EXPECT_EQ(FieldRows(), seeded);
        // The new caption marks the row: a second seeding would bring back 成员名称. It is read
        // separately below because FieldRows does not include captions.
        t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_FAMILY_FIELD_TABLE SET FIELD_DISPLAY_NAME = '姓名' WHERE FIELD_ORDER = 1"));
        windows[1]();
        EXPECT_EQ(FieldRows(), seeded);
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_FAMILY_FIELD_TABLE"
                                                    " WHERE FIELD_ORDER = 1")).toString(),
                  QStringLiteral("姓名"));
    }
}

} // namespace
