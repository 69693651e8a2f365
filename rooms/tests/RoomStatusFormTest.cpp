/*
 * Checks how room statuses are stored, coloured and edited, from the plain helpers up to the
 * window. The first tests cover the conversion between colours and their texts and the loading of
 * the status values. The RoomStatusForm fixture then opens the real window over three statuses and
 * three rooms and drives it by keys: F5 adds, F6 edits, F7 deletes, F8 saves and F9 cancels.
 * Results are read back by SQL as well as from the window, because a status name is also held by
 * the rooms that use it and the two tables must stay in step.
 */
#include "rooms/TEditRoomStatusForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/RoomStatuses.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using roomtest::AddRoom;
using roomtest::AddStatus;

// Numeric texts are in blue-green-red order: $00123456 means blue 12, green 34, red 56. Red, navy
// and this value would expose swapped channels; the money green would not, as its red and blue are
// equal.
TEST(RoomStatusColours, ColourTextsGoBothWays)
{
    struct Case {
        const char* name;
        QColor colour;
        const char* text;
    };
    const Case cases[] = {
        {"pure red has a name", QColor(255, 0, 0), "clRed"},
        {"navy", QColor(0, 0, 0x80), "clNavy"},
        {"the money green", ColorFromBgr(0xC0DCC0), "clMoneyGreen"},
        {"a colour without a name", ColorFromBgr(0x00123456), "$00123456"},
        {"black", QColor(0, 0, 0), "clBlack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorToText(c.colour), QString::fromLatin1(c.text));
        const std::optional<QColor> back = RoomStatusColor(QString::fromLatin1(c.text));
        // Has to stop the test, because the next line dereferences the optional.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->rgb(), c.colour.rgb());
    }
    EXPECT_EQ(ColorToBgr(*RoomStatusColor(QStringLiteral("clRed"))), 0x0000FFu);
    // Blank texts, unknown names and malformed numbers all give no colour rather than some default
    // such as black.
    for (const char* none : {"", "  ", "clNoSuchColour", "$XYZ"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(RoomStatusColor(QString::fromLatin1(none)));
    }
}

// The statuses are added as final, middle, middle, initial, so the expected pick list cannot come
// from insertion order. Before S4 exists the initial status falls back to 未审核, both for an empty
// table and for one without a status of the initial type.
TEST(RoomStatusValues, TheInitialStatusTheFinalOnesAndThePickList)
{
    zqtest::TestDatabase t;
    EXPECT_EQ(LoadRoomStatusValues().Initial, QStringLiteral("未审核")) << "an empty table is valid";
    AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("售出"), QStringLiteral("完成状态"));
    AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"), QStringLiteral("clLime"));
    AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("出租"), QStringLiteral("中间状态"));
    EXPECT_EQ(LoadRoomStatusValues().Initial, QStringLiteral("未审核")) << "no status of the initial type";
    AddStatus(t.db(), QStringLiteral("S4"), QStringLiteral("空置"), QStringLiteral("初始状态"));
    const TRoomStatusValues v = LoadRoomStatusValues();
    EXPECT_EQ(v.Initial, QStringLiteral("空置"));
    EXPECT_EQ(v.FinalNames, QStringList{QStringLiteral("售出")});
    EXPECT_EQ(v.PickList(), QStringLiteral("空置;入住;出租;售出")) << "initial, middle by name, final";
    EXPECT_EQ(v.ColorOf(QStringLiteral("入住")), QColor(0, 255, 0));
    // A status stored without a colour and a status that does not exist give the same answer, no
    // colour.
    EXPECT_FALSE(v.ColorOf(QStringLiteral("出租")));
    EXPECT_FALSE(v.ColorOf(QStringLiteral("不明")));
}

// Every test starts from one initial status (空置, used by E1 and E2), one middle status in use (入住,
// used by E3) and one middle status without rooms (装修). Those differences decide which edits and
// deletions are refused.
class RoomStatusForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user id is a global that outlives the fixture, so it is kept here and put back in
        // TearDown().
        savedUser_ = CurrentUserId;
        CurrentUserId = QStringLiteral("T01");
        CurrentUserName = QStringLiteral("测试员");
        // Rights, statuses and rooms are all in place before the form is created, so it opens on
        // complete data.
        roomtest::GrantRights(t.db(), 5, 3, "YYYYYYY");
        AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"), QStringLiteral("clRed"));
        AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
        AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("装修"), QStringLiteral("中间状态"));
        roomtest::AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddRoom(t.db(), {"E1", "001", "101", "张三", "空置", {}, {}});
        AddRoom(t.db(), {"E2", "001", "102", "李四", "空置", {}, {}});
        AddRoom(t.db(), {"E3", "001", "103", "王五", "入住", {}, {}});
        form = CreateForm<TEditRoomStatusForm>(&main);
        ASSERT_TRUE(formtest::ShowActive(form));
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the database, main window stub and
        // responder still exist while the form goes. If the form has already been deleted, the
        // QPointer is null and the delete does nothing.
        delete form.data();
        CurrentUserId = savedUser_;
    }
    void press(int key) { formtest::Press(form, key); }
    // Moves the form's own query, and with it the record that F6 and F7 act on. A failed ASSERT
    // leaves only this helper, not the calling test, so later failures may just follow from this
    // one.
    void goTo(const QString& name)
    {
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("ROOM_STATUS"), {zq::Value(name)})) << name.toStdString();
    }
    void typeName(const QString& name)
    {
        form->ZQDBEdit1->setFocus();
        // Selecting everything first makes the typed name replace the current one instead of being
        // added to it.
        form->ZQDBEdit1->selectAll();
        formtest::TypeText(form->ZQDBEdit1, name);
    }
    // Picks the type from the drop-down list with the mouse.
    void chooseType(const QString& type)
    {
        TZQDBComboBox* box = form->ZQDBComboBox1;
        box->setFocus();
        // The popup must be open before the click, as the item's position is taken from the
        // visible list.
        box->showPopup();
        QAbstractItemView* list = box->view();
        // An unknown type makes findText() return -1 and the index invalid, which the assertion
        // below catches before a click lands nowhere.
        const QModelIndex item = list->model()->index(box->findText(type), 0);
        ASSERT_TRUE(item.isValid()) << type.toStdString();
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        ASSERT_EQ(box->currentText(), type);
    }
    // "NAME:TYPE:ORDER:COLOUR" of every status, in list order.
    QStringList stored()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT ROOM_STATUS, STATUS_TYPE, STATUS_ORDER, STATUS_COLOR FROM "
                                                          "ZQ_ROOM_STATUS_TABLE ORDER BY STATUS_ORDER, ROOM_STATUS"))
                                 .rows)
            out << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
    // Ordered by record id, so the entries belong to E1, E2 and E3 in that order.
    QStringList roomStatuses()
    {
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT STATUS FROM ZQ_ROOM_TABLE ORDER BY ROOM_RECORD_ID")).rows)
            out << r[0].toString();
        return out;
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    // Collects message texts over the whole test; a test that checks several steps clears it in
    // between, or earlier texts would be counted again.
    zqtest::ScopedResponder answers;
    QPointer<TEditRoomStatusForm> form;

private:
    QString savedUser_;
};

TEST_F(RoomStatusForm, TheWindowShowsTheListAndItsColours)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("物业状态颜色录入编辑窗口"));
    EXPECT_FALSE(form->button_find->isVisibleTo(form));
    EXPECT_FALSE(form->Button_Print->isVisibleTo(form));
    EXPECT_FALSE(form->button_Ok->isVisibleTo(form));
    EXPECT_EQ(roomtest::Column(form->Query, QStringLiteral("ROOM_STATUS")), (QStringList{"空置", "入住", "装修"}));
    // Passes when the grid has no STATUS_COLOR column at all as well as when it has one that is
    // hidden.
    EXPECT_EQ(form->DBGrid1->ColumnOfField(QStringLiteral("STATUS_COLOR")) >= 0 &&
                  !form->DBGrid1->isColumnHidden(form->DBGrid1->ColumnOfField(QStringLiteral("STATUS_COLOR"))),
              false);
    // Browsing: the type as text, the swatch in the status's colour or the browse colour.
    EXPECT_TRUE(form->ZQDBEdit2->isVisibleTo(form));
    EXPECT_FALSE(form->ZQDBComboBox1->isVisibleTo(form));
    goTo(QStringLiteral("空置"));
    EXPECT_EQ(form->ZQComboEdit2->Color(), QColor(Qt::red));
    goTo(QStringLiteral("入住"));
    // 入住 was added without a colour, so the swatch has to drop the red of the status shown before
    // it.
    EXPECT_EQ(form->ZQComboEdit2->Color(), DefaultBrowseColor);
    // The colour button does nothing while browsing.
    form->ZQComboEdit2->ButtonClick();
    EXPECT_TRUE(answers.dialogs().isEmpty());
    roomtest::Shot(form, "status-window");
}

TEST_F(RoomStatusForm, SavingRefusesWhatTheStatusesMayNotHold)
{
    // A null typedName or type leaves that field alone, which is how the missing values are
    // produced; a null at starts from whatever record is current.
    struct Case {
        const char* name;
        int key;     // F5 adds, F6 edits the current status
        const char* at;
        QString typedName;
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {"no name", Qt::Key_F5, nullptr, QString(), "中间状态", "物业状态必须有一个值"},
        {"no type", Qt::Key_F5, nullptr, QStringLiteral("出租"), nullptr, "状态类别必须有一个值"},
        {"a name in use", Qt::Key_F5, nullptr, QStringLiteral("入住"), "中间状态", "已有该名称的房屋状态,房屋状态名称重复"},
        {"a second initial status", Qt::Key_F5, nullptr, QStringLiteral("待售"), "初始状态",
         "已有状态类别是\"初始状态\"的房屋状态,\"初始状态\"只能有一个"},
        {"another status made initial", Qt::Key_F6, "装修", QString(), "初始状态",
         "已有状态类别是\"初始状态\"的房屋状态,\"初始状态\"只能有一个"},
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        if (c.at) goTo(QString::fromUtf8(c.at));
        press(c.key);
        // Without edit mode the typing and saving below would prove nothing, so the test stops
        // here.
        ASSERT_TRUE(form->Query.Editing());
        EXPECT_TRUE(form->ZQDBComboBox1->isVisibleTo(form)) << "the list while editing";
        EXPECT_EQ(QApplication::focusWidget(), form->ZQDBEdit1);
        if (!c.typedName.isNull()) typeName(c.typedName);
        if (c.type) chooseType(QString::fromUtf8(c.type));
        press(Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_TRUE(form->Query.Editing()) << "the input stays for the user to correct";
        // Cancelling drops the refused input, so the next case starts from browsing and the table
        // can be compared with its first state.
        press(Qt::Key_F9);
        EXPECT_FALSE(form->Query.Editing());
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(RoomStatusForm, TypesMoveStatusesAndTheInitialOneMayBeEditedOrRenamed)
{
    // A middle status made final goes to the end of the list.
    goTo(QStringLiteral("装修"));
    press(Qt::Key_F6);
    chooseType(QStringLiteral("完成状态"));
    press(Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    // The order number follows the type, 1 for initial, 2 for middle and 3 for final, so changing
    // the type took 装修 from 2 to 3 and behind 入住.
    EXPECT_EQ(stored().last(), QStringLiteral("装修:完成状态:3:"));

    // The initial status: its note, then its name; its rooms follow the name.
    goTo(QStringLiteral("空置"));
    press(Qt::Key_F6);
    form->ZQDBEdit3->setFocus();
    formtest::TypeText(form->ZQDBEdit3, QStringLiteral("新建成"));
    press(Qt::Key_F8);
    // Saving the initial status itself must pass: the rule of a single initial status must not
    // count the record being edited.
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    // Located again so that the next edit does not depend on where saving left the cursor.
    goTo(QStringLiteral("空置"));
    press(Qt::Key_F6);
    typeName(QStringLiteral("待入住"));
    press(Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored().first(), QStringLiteral("待入住:初始状态:1:clRed"));
    // Rooms refer to a status by its name, so E1 and E2 must take the new one, while E3 keeps 入住.
    EXPECT_EQ(roomStatuses(), (QStringList{"待入住", "待入住", "入住"})) << "no room left matching no status";
    // Looked up by id because the name has changed; the note saved before the rename has to
    // survive it.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT NOTE FROM ZQ_ROOM_STATUS_TABLE WHERE ROOM_STATUS_ID = 'S1'")).toString(),
              QStringLiteral("新建成"));
}

// A trigger makes every update of a room fail, so the rename breaks halfway. Status and rooms must
// then both keep the old name, since a half-done rename would leave rooms with a status that is
// not in the table.
TEST_F(RoomStatusForm, ARenameWhoseRoomsCannotFollowWritesNothing)
{
    if (t.db().dialect() == zq::Dialect::Sqlite)
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER NO_ROOMS BEFORE UPDATE ON ZQ_ROOM_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else {
        // PostgreSQL needs a separate function for a trigger, whereas SQLite takes the statement
        // in the trigger body.
        t.db().ExecRaw(QStringLiteral("CREATE FUNCTION NO_ROOMS() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER NO_ROOMS BEFORE UPDATE ON ZQ_ROOM_TABLE FOR EACH ROW EXECUTE FUNCTION NO_ROOMS()"));
    }
    goTo(QStringLiteral("空置"));
    press(Qt::Key_F6);
    typeName(QStringLiteral("待入住"));
    press(Qt::Key_F8);
    // Checks only that something was shown, as the wording depends on the database in use.
    EXPECT_FALSE(answers.texts().isEmpty()) << "the error is shown";
    EXPECT_EQ(stored().first(), QStringLiteral("空置:初始状态:1:clRed"));
    EXPECT_EQ(roomStatuses(), (QStringList{"空置", "空置", "入住"}));
    EXPECT_EQ(roomtest::Column(form->Query, QStringLiteral("ROOM_STATUS")).first(), QStringLiteral("空置")) << "the list shows what is stored";
}

TEST_F(RoomStatusForm, AStatusInUseIsNotDeleted)
{
    goTo(QStringLiteral("入住"));
    answers.answerYes();
    press(Qt::Key_F7);
    // The order matters: the question comes first, and the rooms are checked after the user has
    // said yes.
    EXPECT_EQ(answers.texts(), (QStringList{"请确认是否删除 ?", "有该物业状态的物业记录，不能删除该物业状态"}));
    EXPECT_EQ(stored().size(), 3);
    // Clears the two texts above; the yes is then given again for the second deletion.
    answers.clear();
    goTo(QStringLiteral("装修"));
    answers.answerYes();
    press(Qt::Key_F7);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(stored(), (QStringList{"空置:初始状态:1:clRed", "入住:中间状态:2:"}));
    EXPECT_EQ(roomStatuses(), (QStringList{"空置", "空置", "入住"}));
}

// The cases build on one another: the cancelled one expects $00123456, the colour saved by the
// case before it, and not an empty value.
TEST_F(RoomStatusForm, AColourChosenIsStoredAsItsText)
{
    struct Case {
        const char* name;
        QColor chosen;
        bool accept;
        const char* stored;
    };
    const Case cases[] = {
        {"pure red", QColor(255, 0, 0), true, "clRed"},
        {"a colour without a name", ColorFromBgr(0x00123456), true, "$00123456"},
        {"cancelled", QColor(0, 0, 255), false, "$00123456"},
    };
    goTo(QStringLiteral("入住"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour button works only while editing, so F6 has to come before the click.
        press(Qt::Key_F6);
        answers.onDialog([&](QDialog& d) {
            // A cast to a reference throws if another kind of dialog appears, so a wrong dialog
            // cannot pass unnoticed.
            auto& dialog = dynamic_cast<QColorDialog&>(d);
            dialog.setCurrentColor(c.chosen);
            c.accept ? dialog.accept() : dialog.reject();
        });
        form->ZQComboEdit2->ButtonClick();
        // Saved after a cancel too, to show that a rejected colour dialog leaves the field as it
        // was.
        press(Qt::Key_F8);
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STATUS_COLOR FROM ZQ_ROOM_STATUS_TABLE WHERE ROOM_STATUS_ID = 'S2'"))
                      .toString(),
                  QString::fromLatin1(c.stored));
        goTo(QStringLiteral("入住"));
        EXPECT_EQ(ColorToText(form->ZQComboEdit2->Color()), QString::fromLatin1(c.stored)) << "the swatch";
    }
}

// Looks the windows up by their registered names without opening them, so it needs neither the
// fixture nor a database.
TEST(RoomStatusWindow, TheMainMenuOpensItModallyByName)
{
    EXPECT_TRUE(IsModalWindow(QStringLiteral("EditRoomStatusForm")));
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("RoomForm")));
}

} // namespace
