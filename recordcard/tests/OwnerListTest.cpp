/*
 * Tests the list of one room's records as a room register uses it: stepping from room to room, a
 * subclass that changes a column, and opening the window by its registered name. The fixture's
 * rooms dataset plays the register's list; its current row names the owner, and stepping makes the
 * list read that room's records anew. Records lie in the first and the last room, with a room
 * between them that has none.
 */
#include "recordcard/TSelectRecordCardForm.h"

#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardModule.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/tests/RecordFixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

class OwnerList : public rctest::RecordFixture {
protected:
    OwnerList()
    {
        // The seeded field table makes the window ask for the sort when it is shown, and the tests
        // queue an answer for that.
        SeedRepairs();
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        rctest::AddDemand(t.db(), QStringLiteral("A2"), QStringLiteral("R1"), QStringLiteral("K2"));
        rctest::AddDemand(t.db(), QStringLiteral("A3"), QStringLiteral("R3"), QStringLiteral("K3"));
        // The order fixes the walk: 101 (R1), then 102 without records, then 201 (R3).
        rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM ZQ_ROOM_TABLE"
                                    " ORDER BY ROOM_ORDER"));
        rooms.Open();
    }

    static QStringList keys(TSelectRecordCardForm& list)
    {
        QStringList out;
        for (int row = 0; row < list.Query.RecordCount(); ++row)
            out << list.Query.CellText(row, list.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        return out;
    }

    zq::Dataset rooms; // the room register's list of rooms
};

TEST_F(OwnerList, FirstToLastStepThroughTheRoomsAndRebuildTheList)
{
    TSelectRecordCardForm list(Repairs(), TRecordListKind::OwnerList);
    list.Create();
    list.RoomDataSet = &rooms;
    list.Rights.Add = true;
    {
        // This responder ends with the block. The steps below get responders of their own with
        // nothing queued, so texts() holds the message of one step alone.
        ScopedResponder sort;
        sort.onDialog(rctest::SortBy(1)); // asked once, at the opening
        ASSERT_TRUE(formtest::ShowActive(&list));
    }
    EXPECT_EQ(list.windowTitle(), QStringLiteral("客户报修录入编辑窗口"));
    EXPECT_EQ(list.button_edit->text(), QStringLiteral("编辑[F6]")) << "the title's caption is the opener's button's";
    EXPECT_EQ(list.Label_Room->Caption(), QStringLiteral("东区一号楼101"));
    EXPECT_EQ(keys(list), QStringList({"K1", "K2"}));

    struct Step {
        const char* name;
        QPushButton* button;
        const char* header;
        QStringList keys;
        const char* message; // shown at an end, or empty
    };
    // The steps build on one another, so their order matters. After "last", "next" has nowhere to
    // go: header and keys stay as they were and a message appears. Room 102 must give an empty
    // list, not the rows of the room before.
    const Step steps[] = {
        {"next", list.button1_next, "东区一号楼102", {}, ""},
        {"last", list.button1_last, "西区201", {"K3"}, ""},
        {"next past the last", list.button1_next, "西区201", {"K3"}, "已到最后一个纪录"},
        {"first", list.button1_first, "东区一号楼101", {"K1", "K2"}, ""},
        {"prior before the first", list.button1_prior, "东区一号楼101", {"K1", "K2"}, "已到第一个纪录"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ScopedResponder answers;
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(list.Label_Room->Caption(), QString::fromUtf8(s.header));
        EXPECT_EQ(list.Label_Room->width(), 775);
        EXPECT_EQ(keys(list), s.keys);
        const QString message = QString::fromUtf8(s.message);
        EXPECT_EQ(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
}

// A module's list with rules of its own: the grid takes them, also after "设置".
TEST_F(OwnerList, AModulesOwnColumnsAreTheGrids)
{
    class OwnColumns : public TSelectRecordCardForm {
    public:
        OwnColumns() : TSelectRecordCardForm(Repairs(), TRecordListKind::OwnerList) {}
        // mutable, because BuildColumns() is const and still has to count its calls.
        mutable int built = 0;

    protected:
        TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const override
        {
            ++built;
            // The base builds the columns first, and the override then changes one caption in
            // them. Rules is reached through a pointer, so the loop takes its entries by reference
            // and edits them in place.
            TRecordCardColumns c = TSelectRecordCardForm::BuildColumns(rows);
            for (TFieldsData& r : *c.Rules)
                if (r.FieldName == QLatin1String("DEMAND_ID")) r.Caption = QStringLiteral("单号");
            return c;
        }
    };
    OwnColumns list;
    list.Create();
    list.RoomDataSet = &rooms;
    ScopedResponder answers;
    answers.onDialog(rctest::SortBy(1));
    ASSERT_TRUE(formtest::ShowActive(&list));
    EXPECT_EQ(list.built, 1);
    EXPECT_EQ(list.Query.FieldByName(QStringLiteral("DEMAND_ID")).DisplayLabel, QStringLiteral("单号"));
}

TEST_F(OwnerList, TheRoomRegisterOpensItByNameAndANewRecordTakesTheRoom)
{
    // The module registers its windows as a module of the program would.
    static const TRecordCardDescriptor& (*descriptor)() = &Repairs;
    ASSERT_TRUE(RegisterRecordCardWindows(descriptor));
    // Its destructor takes the names out of the registry on each later way out of the test, a
    // failed ASSERT included, so that tests run afterwards do not find them.
    struct Forget {
        ~Forget()
        {
            for (const QString& n : {Repairs().RegisterName(), Repairs().StatisticsName(), Repairs().OwnerListName()})
                UnregisterWindow(n);
        }
    } forget;
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("TestDemandForm")));
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("TestDemandQueryForm")));
    ASSERT_TRUE(IsModalWindow(QStringLiteral("SelectTestDemandForm")));

    // The last room is R3, so K3 is listed, and the record added below must take R3 without a room
    // being picked.
    rooms.Last();
    // Carries the opener's dataset and rights, which the other tests set on the window directly.
    TWindowContext context;
    context.RoomDataSet = &rooms;
    context.Rights.Add = true;
    ScopedResponder answers;
    // Three answers in the order they are used: the sort, the list, the card. The list's answer
    // clicks Add and is still running when the card's is used, so both are queued before the
    // window is shown.
    answers.onDialog(rctest::SortBy(1)).onDialog([](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        EXPECT_EQ(keys(list), QStringList({"K3"}));
        EXPECT_TRUE(list.Button_Set->isVisible()) << "an administrator sets the card up here too";
        QTest::mouseClick(list.button_add, Qt::LeftButton);
    });
    answers.onDialog([](QDialog& d) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        EXPECT_FALSE(card.Button_Room->isVisible()) << "the room is fixed";
        EXPECT_EQ(card.Button_Verify->x(), 359);
        card.KeyEditor->setFocus();
        formtest::TypeText(card.KeyEditor, QStringLiteral("K9"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    });
    ShowModalWindow(QStringLiteral("SelectTestDemandForm"), context);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    const zq::ResultRows r =
        t.db().Select(QStringLiteral("SELECT ROOM_RECORD_ID, DEMAND_RECORD_ID FROM ZQ_TEST_DEMAND_TABLE WHERE DEMAND_ID = 'K9'"));
    // ASSERT, since rows[0] of an empty result would be out of range.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("R3"));
    EXPECT_TRUE(r.rows[0][1].toString().startsWith(QLatin1Char('A'))) << "numbering off: the plain prefix";
}

} // namespace
