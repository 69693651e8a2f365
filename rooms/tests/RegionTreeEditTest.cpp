/*
 * Runs the commands that add, rename and delete nodes of the region tree, as the room form's menu
 * does, and checks the outcome in three places: the stored rows, the tree on screen and the
 * messages shown. A test fills the tables, calls open, selects a node, queues an answer for the
 * editor or the question, and then starts the command with run. The answer must be queued before
 * run, because the dialog opens and closes inside that call. Refusals are checked as closely as
 * successes: they must leave the table as it was.
 */
#include "rooms/TRoomForm.h"

#include "core/Guarded.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSetRoomTypeForm.h"
#include "rooms/tests/RegisterFixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;

// The helpers below join what the base fixture offers (the form, its tree, the database and the
// responder) into one step per user action.
class RegionTreeEdit : public roomtest::RegisterFixture {
protected:
    // Answers the node editor: the name and position typed (null: left as preset), saved
    // with the button, Esc, or left with "关闭".
    enum class Leave { Save, Escape, Close };
    void editor(const QString& name, const QString& order, Leave leave = Leave::Save, QString* presetOrder = nullptr,
                QString* presetName = nullptr)
    {
        // Captured by value because the handler runs after editor has returned. The two preset
        // pointers are copied as pointers, so the strings behind them must live until the command
        // is done.
        answers.onDialog([=](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            EXPECT_EQ(e.windowTitle(), QStringLiteral("物业项目编辑窗口"));
            // Read before anything is typed, as this is the one moment the editor's own proposals
            // can be seen.
            if (presetOrder) *presetOrder = e.ZQEdit2->text();
            if (presetName) *presetName = e.ZQEdit1->text();
            // Null and empty differ: a null name or position keeps the proposal, while an empty
            // one clears the field and types nothing.
            if (!name.isNull()) {
                e.ZQEdit1->clear();
                formtest::TypeText(e.ZQEdit1, name);
            }
            if (!order.isNull()) {
                e.ZQEdit2->clear();
                formtest::TypeText(e.ZQEdit2, order);
            }
            if (leave == Leave::Save) QTest::mouseClick(e.Button_Save, Qt::LeftButton);
            else if (leave == Leave::Escape) QTest::keyClick(e.ZQEdit1, Qt::Key_Escape);
            else QTest::mouseClick(e.Button_Close, Qt::LeftButton);
        });
    }
    // "CODE:PRIOR:NAME:ORDER" of every stored node, by code.
    QStringList stored()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID FROM "
                                                          "ZQ_ROOM_TYPE_TABLE ORDER BY ROOM_TYPE_ID"))
                                 .rows)
            out << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
    // A command as the menu runs it: a refusal ends it quietly, an error reaches the
    // application's handler (and the responder).
    void run(void (TRoomForm::*command)()) { Guarded(form.data(), [&] { (form.data()->*command)(); }); }
    // Lists the child names the tree shows. Placeholders are left out, so the result is empty for
    // a node without children, for one whose children are unread and for a code that is not in the
    // tree.
    QStringList children(const QString& code)
    {
        QStringList out;
        QTreeWidgetItem* parent = code == QLatin1String("G001") ? form->ZQTreeView->topLevelItem(0) : node(code);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (!TZQTreeView::IsPlaceholder(parent->child(i))) out << parent->child(i)->text(0);
        return out;
    }
};

TEST_F(RegionTreeEdit, NewNodesTakeTheNextCodeAndProposeTheNextPosition)
{
    open();
    // The first estate of an empty tree.
    QString proposed;
    // With a null position the proposed one is saved, so this checks both the proposal and its
    // use.
    editor(QStringLiteral("阳光小区"), QString(), Leave::Save, &proposed);
    run(&TRoomForm::MenuItem1Click);
    EXPECT_EQ(proposed, QStringLiteral("1"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("001:G001:阳光小区:1")});
    EXPECT_EQ(children(QStringLiteral("G001")), QStringList{QStringLiteral("阳光小区")});

    // Under 001, whose first child stands at position 7: the code follows the codes, the
    // proposal the positions.
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 7);
    select(QStringLiteral("001"));
    form->ZQTreeView->currentItem()->setExpanded(true);
    select(QStringLiteral("001"));
    // Leaving with Esc stores the node just as the button does.
    editor(QStringLiteral("B栋"), QString(), Leave::Escape, &proposed);
    run(&TRoomForm::MenuItem1Click);
    EXPECT_EQ(proposed, QStringLiteral("8"));
    EXPECT_TRUE(stored().contains(QStringLiteral("001002:001:B栋:8"))) << "Esc saves";
    EXPECT_EQ(children(QStringLiteral("001")), QStringList{QStringLiteral("B栋")}) << "the new node, as the last child";

    // Down to the fourth level, and no further.
    struct Case {
        const char* name;
        const char* parent;
        const char* code;
    };
    // The cases build on each other: 001002 comes from the step above, and the node made in the
    // first case is the parent in the second.
    const Case cases[] = {{"level 3", "001002", "001002001"}, {"level 4", "001002001", "001002001001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(QString::fromLatin1(c.parent));
        editor(QString::fromUtf8(c.name), QString());
        run(&TRoomForm::MenuItem1Click);
        EXPECT_TRUE(node(QString::fromLatin1(c.code))) << "shown under its parent";
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT PRIOR_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = :C"),
                                     {{QStringLiteral("C"), QString::fromLatin1(c.code)}})
                      .toString(),
                  QString::fromLatin1(c.parent));
    }
    answers.clear();
    // No editor is queued, because the refusal has to come before one opens.
    select(QStringLiteral("001002001001"));
    run(&TRoomForm::MenuItem1Click);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("房产项目只能有四级")});
    // The five are 001, 001001, 001002, 001002001 and 001002001001.
    EXPECT_EQ(stored().size(), 5);
    // A refused command must not leave the query in its editing state.
    EXPECT_FALSE(form->QyRoomType.Editing());
}

TEST_F(RegionTreeEdit, TheEditorsRefusalsAndACancelLeaveNothing)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
    AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
    open();
    select(QStringLiteral("001"));
    const QStringList before = stored();
    struct Case {
        const char* name;
        QString typedName;
        QString typedOrder;
        QStringList texts;
    };
    // Each case spoils one field and fills the other, so the message can have one cause only. A
    // name of two blanks counts as no name.
    const Case cases[] = {
        {"no name", QStringLiteral("  "), QStringLiteral("5"), {QStringLiteral("必须输入房产项目")}},
        {"no position", QStringLiteral("B栋"), QStringLiteral(""), {QStringLiteral("必须有排列序号")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            // setText puts the values in directly, without passing through the filter on typed
            // keys that is tested further down.
            e.ZQEdit1->setText(c.typedName);
            e.ZQEdit2->setText(c.typedOrder);
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
            EXPECT_TRUE(e.isVisible()) << "the editor stays open";
            // The refusal keeps the editor open, so the handler has to close it or the command
            // would not return.
            QTest::mouseClick(e.Button_Close, Qt::LeftButton);
        });
        run(&TRoomForm::MenuItem1Click);
        EXPECT_EQ(answers.texts(), c.texts);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(form->QyRoomType.Editing());
    }
    // The editor takes 20 characters of name and two digits of position.
    answers.onDialog([](QDialog& d) {
        auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
        // 22 characters are typed and the last two are dropped.
        formtest::TypeText(e.ZQEdit1, QStringLiteral("一二三四五六七八九十一二三四五六七八九十多余"));
        // The proposed position is cleared first, since it would use up part of the two digits. Of
        // 1a23 the letter is dropped, 1 and 2 fill the field and 3 no longer fits.
        e.ZQEdit2->clear();
        formtest::TypeText(e.ZQEdit2, QStringLiteral("1a23"));
        EXPECT_EQ(e.ZQEdit1->text().size(), 20);
        EXPECT_EQ(e.ZQEdit2->text(), QStringLiteral("12"));
        QTest::mouseClick(e.Button_Close, Qt::LeftButton);
    });
    run(&TRoomForm::MenuItem1Click);
    EXPECT_EQ(stored(), before) << "关闭 discards";

    // A position a sibling holds is refused; the same one under another parent is not.
    answers.clear();
    // Position 1 at the top level belongs to 001. In the second try, position 2 is held by 002,
    // but that node is no sibling under 001, where only position 1 is taken.
    editor(QStringLiteral("月亮小区二期"), QStringLiteral("1"));
    select(QStringLiteral("G001"));
    run(&TRoomForm::MenuItem1Click);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("序号重复")});
    EXPECT_EQ(stored(), before);
    answers.clear();
    editor(QStringLiteral("B栋"), QStringLiteral("2"));
    select(QStringLiteral("001"));
    run(&TRoomForm::MenuItem1Click);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(stored().contains(QStringLiteral("001002:001:B栋:2")));
}

// A position's first key replaces the proposed one whatever it is: a position that is no
// whole number is refused in the editor by the input's name, the typed name kept, and the
// mended position is saved; nothing is refused once the editor is gone.
TEST_F(RegionTreeEdit, APositionThatIsNoNumberIsRefusedInTheEditorByItsName)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
    open();
    struct Case {
        const char* name;
        void (TRoomForm::*command)();
        const char* node;
        const char* typedOrder;
        const char* mended;
        // The second case works on what the first has stored: 001002 already bears the name B栋 at
        // position 3, so the rename also shows that siblings may share a name as long as their
        // positions differ.
        const char* stored;
    } const cases[] = {
        {"a new node", &TRoomForm::MenuItem1Click, "001", "#1", "3", "001002:001:B栋:3"},
        {"a renamed node", &TRoomForm::MenuItem2Click, "001001", "'5", "4", "001001:001:B栋:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(QString::fromLatin1(c.node));
        answers.clear();
        const QStringList before = stored();
        // Filled inside the handler and checked after the command, because the state right after
        // the first Save is gone once the editor closes.
        QStringList refused;
        QString nameAfter;
        bool stayed = false;
        answers.onDialog([&](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            e.ZQEdit1->clear();
            formtest::TypeText(e.ZQEdit1, QStringLiteral("B栋"));
            // Entered by Tab, the proposed position is selected; the first key typed replaces it.
            e.ZQEdit2->setFocus(Qt::TabFocusReason);
            e.ZQEdit2->selectAll();
            formtest::TypeText(e.ZQEdit2, QString::fromUtf8(c.typedOrder));
            ASSERT_EQ(e.ZQEdit2->text(), QString::fromUtf8(c.typedOrder));
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
            refused = answers.texts();
            stayed = e.isVisible();
            nameAfter = e.ZQEdit1->text();
            EXPECT_EQ(e.focusWidget(), e.ZQEdit2) << "the position keeps the focus";
            // The refused text is left selected, so the mended number typed next replaces it
            // without the field being cleared.
            EXPECT_EQ(e.ZQEdit2->selectedText(), QString::fromUtf8(c.typedOrder));
            // The first Save must not reach the table, not even with the new name.
            EXPECT_EQ(stored(), before) << "nothing stored while the editor is up";
            formtest::TypeText(e.ZQEdit2, QString::fromLatin1(c.mended));
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
        });
        run(c.command);
        // The message names the input and quotes the typed text unchanged, #1 in the first case.
        EXPECT_EQ(refused, QStringList{QStringLiteral("排列序号的值\"") + QString::fromUtf8(c.typedOrder) +
                                       QStringLiteral("\"不是有效的整数")});
        EXPECT_TRUE(stayed) << "the editor stays open";
        EXPECT_EQ(nameAfter, QStringLiteral("B栋")) << "the typed name stays";
        // The list still holds the single refusal, so the second Save brought no message of its
        // own.
        EXPECT_EQ(answers.texts(), refused) << "nothing more once the position is mended";
        EXPECT_TRUE(stored().contains(QString::fromUtf8(c.stored))) << stored().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(form->QyRoomType.Editing());
    }
}

TEST_F(RegionTreeEdit, RenamingChangesTheNodeAloneAndTheTreeAtOnce)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 2);
    AddNode(t.db(), QStringLiteral("001002"), QStringLiteral("C栋"), 3);
    // The order value 001002001 carries the node's position 2 in its middle part, which lets the
    // end of the test see whether a rename touches rooms.
    AddRoom(t.db(), {"E1", "001001", "101", "张三", {}, "001002001", {}});
    open();
    select(QStringLiteral("001001"));
    // The room card's picker, opened once: its tree goes with the change.
    TSelectRoomTypeForm& picker = form->RoomTypePicker();
    // One showing is enough to build the picker's tree, so the handler rejects the dialog at once.
    answers.onDialog([](QDialog& d) { d.reject(); });
    ExecModal(picker);
    // Without this check the expected 0 after the rename would also hold for a tree that had never
    // been filled.
    ASSERT_GT(picker.ZQTreeView1->topLevelItemCount(), 0);

    QString presetName, presetOrder;
    editor(QStringLiteral("B栋"), QStringLiteral("5"), Leave::Save, &presetOrder, &presetName);
    run(&TRoomForm::MenuItem2Click);
    EXPECT_EQ(presetName, QStringLiteral("A栋"));
    EXPECT_EQ(presetOrder, QStringLiteral("2"));
    EXPECT_TRUE(stored().contains(QStringLiteral("001001:001:B栋:5")));
    EXPECT_EQ(node(QStringLiteral("001001"))->text(0), QStringLiteral("B栋"));
    // The tree keeps a node's name apart from the text it displays, and a rename has to change
    // both.
    EXPECT_EQ(form->ZQTreeView->NodeName(node(QStringLiteral("001001"))), QStringLiteral("B栋"));
    EXPECT_EQ(picker.ZQTreeView1->topLevelItemCount(), 0) << "read anew at its next showing";
    // The room keeps what it was filed with: the address still says A栋, and the order still has
    // 002 in the middle although the node now stands at 5.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_ADD FROM ZQ_ROOM_TABLE")).toString(), QStringLiteral("阳光小区A栋"));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_ORDER FROM ZQ_ROOM_TABLE")).toString(), QStringLiteral("001002001"));

    // A position its sibling holds is refused; its own is kept.
    answers.clear();
    // The null name keeps B栋. Position 3 belongs to C栋, so the row must stay at position 5.
    editor(QString(), QStringLiteral("3"));
    run(&TRoomForm::MenuItem2Click);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("序号重复")});
    EXPECT_TRUE(stored().contains(QStringLiteral("001001:001:B栋:5")));
    EXPECT_FALSE(form->QyRoomType.Editing());
}

TEST_F(RegionTreeEdit, DeletingRefusesANodeWithChildrenOrRoomsCountedInTheTables)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
    AddNode(t.db(), QStringLiteral("001001001"), QStringLiteral("一单元"), 1);
    AddNode(t.db(), QStringLiteral("001002"), QStringLiteral("B栋"), 2);
    AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
    AddRoom(t.db(), {"E1", "001001001", "101", "张三", {}, "001001001001", {}});
    // The search hides every room.
    open(roomtest::FindWhere(QStringLiteral("房号"), QStringLiteral("等于"), QStringLiteral("999")));
    // Expands what is loaded so far; a code that is not in the tree yet is passed over.
    for (const char* code : {"001001", "001"}) node(QString::fromLatin1(code)) ? node(QString::fromLatin1(code))->setExpanded(true) : void();
    select(QStringLiteral("001001001"));
    // The grid shows no room although E1 exists. A refusal for 001001001 can therefore not come
    // from the visible rows.
    ASSERT_TRUE(rooms().isEmpty());

    struct Case {
        const char* name;
        const char* code;
        const char* text;
    };
    // 001001 has a child as well as a room further down and must report the child. The one
    // expected text per case also shows that no question was asked before the refusal.
    const Case cases[] = {
        {"rooms the search hides", "001001001", "有该物业项目下的物业资料,该物业项目不能删除"},
        {"sub-nodes holding rooms: the children first", "001001", "请先删除该物业项目(节点)的下级物业项目(节点)"},
        {"the root", "G001", "当前节点不是物业项目(节点)"},
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        select(QString::fromLatin1(c.code));
        run(&TRoomForm::MenuItem3Click);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(stored(), before);
    }

    // Another workstation files a node under B栋 after this tree was read.
    zq::Database& other = t.openSecond();
    other.ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                 "VALUES ('001002001', '001002', '新单元', 1)"));
    answers.clear();
    select(QStringLiteral("001002"));
    // Makes sure the tree still shows B栋 without children, so the refusal below must come from a
    // fresh look at the table.
    ASSERT_TRUE(children(QStringLiteral("001002")).isEmpty());
    run(&TRoomForm::MenuItem3Click);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请先删除该物业项目(节点)的下级物业项目(节点)")});
    // The one row more is the one the other workstation added; nothing was deleted.
    EXPECT_EQ(stored().size(), before.size() + 1);

    // The question, answered No, then Yes.
    answers.clear();
    select(QStringLiteral("002"));
    // Queued before the command, because the question is asked inside it.
    answers.answerNo();
    run(&TRoomForm::MenuItem3Click);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("是否删除物业项目：月亮小区 ?")});
    EXPECT_TRUE(node(QStringLiteral("002")));
    // The answer No left 002 in place and still selected, so the command can be repeated without a
    // new select.
    answers.answerYes();
    run(&TRoomForm::MenuItem3Click);
    EXPECT_FALSE(node(QStringLiteral("002")));
    // The prior belongs in the searched text: 002 alone would also match the end of 001002, whose
    // entry reads 001002:001.
    EXPECT_FALSE(stored().join(QLatin1Char('|')).contains(QStringLiteral("002:G001")));
}

TEST_F(RegionTreeEdit, WithoutTheAddRightEveryCommandIsRefused)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    // The form opens and lets a node be selected under these rights; what is refused are the
    // commands.
    open(roomtest::FindAllData(), "NNNYNNN");
    select(QStringLiteral("001"));
    struct Case {
        const char* name;
        void (TRoomForm::*command)();
        const char* text;
    };
    // One rights string blocks all three commands, and each refuses with a message for its own
    // action.
    const Case cases[] = {
        {"adding", &TRoomForm::MenuItem1Click, "您没有编辑权限，不能增加新的物业项目"},
        {"renaming", &TRoomForm::MenuItem2Click, "您没有编辑权限，不能修改物业项目"},
        {"deleting", &TRoomForm::MenuItem3Click, "您没有编辑权限，不能删除物业项目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // No dialog answer is queued, since the refusal has to come before any editor or question.
        // Nothing changes between the cases, so the single select above serves them all.
        run(c.command);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("001:G001:阳光小区:1")});
}

} // namespace
