// The project card: its layout from the field table, its save checks in the manager and in
// the list of one building, and the building picked on it.
#include "records/maintenance/TEditEdificeProjectForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/buildings/TSelectEdifictForm.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"
#include "tests/support/TestRows.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using mwtest::OnProjectCard;
using zqtest::ScopedResponder;

// Puts one building into each of the fixture's two estates, B1 into 001 (东区) and B2 into 002 (西区),
// and no project. A test that counts projects therefore sees just what was saved through the card
// or what it added itself.
class ProjectCard : public mwtest::ManagerFixture {
protected:
    ProjectCard()
    {
        AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
        AddBuilding(QStringLiteral("B2"), QStringLiteral("002"), QStringLiteral("2号楼"), QStringLiteral("002001"));
    }
    // One row of the project field table in short form; slot goes to FIELD_ORDER, the place on the
    // card. The members hold literals, so a case table can be written inline.
    struct Row {
        const char* column;
        const char* caption;
        const char* type;
        const char* find;
        int slot;
    };
    // Empties the table before inserting, so a slot that is not in rows has no definition left
    // over from the defaults or from an earlier case. The caption alone is decoded as UTF-8,
    // because it holds Chinese text; the other strings are plain ASCII.
    void writeFieldTable(const std::vector<Row>& rows)
    {
        t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_PROJECT_FIELD_TABLE"));
        for (const Row& r : rows)
            zqtest::InsertRow(t.db(), QStringLiteral("SYS_EDIFICE_PROJECT_FIELD_TABLE"),
                              {{QStringLiteral("FIELD_NAME"), QString::fromLatin1(r.column)},
                               {QStringLiteral("FIELD_DISPLAY_NAME"), QString::fromUtf8(r.caption)},
                               {QStringLiteral("FIELD_TYPE"), QString::fromLatin1(r.type)},
                               {QStringLiteral("FIELD_FIND_TYPE"), QString::fromLatin1(r.find)},
                               {QStringLiteral("FIELD_ORDER"), qint64(r.slot)}});
    }
    // The card the manager's project grid opens, `body` run on it.
    void onManagerCard(ScopedResponder& answers, std::function<void(TEditEdificeProjectForm&)> body)
    {
        // Opens the manager if none is open, so a field table the window should start from must be
        // written before this call.
        TRoomProjectForm& m = manager();
        showProjects();
        // Queued before the click, because the card is opened and dealt with while the click is
        // still being handled. The callers check what happened as soon as this method returns.
        answers.onDialog(OnProjectCard(body));
        QTest::mouseClick(m.button_add, Qt::LeftButton);
    }
};

TEST_F(ProjectCard, LaysItsSlotsOutFromTheFieldTable)
{
    // label is the slot whose caption is checked; 1 stands for the key's own label, which the loop
    // takes from KeyLabel and not from SlotLabel.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* editor;
        QRect geometry;
        int label;
        const char* caption;
    };
    // The rectangles follow a grid of four slots to a line, 201 pixels apart and 20 down: slot 1
    // is at (63, 10), slot 6 at (264, 30). Widened editors share a right edge: 264 + 537 = 801 and
    // 465 + 336 = 801. In slot 10 the time editor ends at 360 + 39 = 399, which is where a plain
    // 135 wide editor starting at 264 would end as well.
    const Case cases[] = {
        {"a picked text in slot 6, widened over slots 7 and 8", {{"PROJECT_TEXT_FIELD3", "单位", "String", "DT", 6}}, "ZQDBComboEdit_PROJECT_TEXT_FIELD3",
         QRect(264, 30, 537, 20), 6, "单位"},
        {"a typed text in slot 7, widened over slot 8", {{"PROJECT_TEXT_FIELD3", "单位", "String", "T", 7}},
         "ZQDBEdit_PROJECT_TEXT_FIELD3", QRect(465, 30, 336, 20), 7, "单位"},
        {"the start in slot 10, date and time side by side", {{"PROJECT_START_DATE_TIME", "开工", "String", "D", 10}},
         "ZQDBEdit_PROJECT_START_TIME", QRect(360, 50, 39, 20), 10, "开工"},
        {"a number in slot 1, at the key's place", {{"PROJECT_NUMBER_FIELD2", "金额", "Float", "T", 1}},
         "ZQDBEdit_PROJECT_NUMBER_FIELD2", QRect(63, 10, 135, 20), 1, "金额"},
        {"no key row: the key keeps its design caption", {{"PROJECT_TEXT_NOTE", "备注", "String", "T", 33}}, "ZQDBEdit41",
         QRect(63, 10, 135, 20), 1, "工程项目"},
    };
    // Added once for all cases: the loop rewrites the field table and reopens the manager, but
    // leaves the projects alone.
    AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFieldTable(c.rows);
        // Without this, manager() would hand back the window opened for the previous case, with
        // the columns of that case's field table. On the first pass no window is open and the call
        // does nothing.
        closeManager();
        ScopedResponder answers;
        onManagerCard(answers, [&](TEditEdificeProjectForm& card) {
            auto* editor = card.findChild<QWidget*>(QString::fromLatin1(c.editor));
            // A fatal assertion in a lambda leaves the lambda and not the test, so the remaining
            // cases still run.
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->geometry(), c.geometry);
            QLabel* label = c.label == 1 ? card.KeyLabel : card.SlotLabel(c.label);
            EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        });
        // Proves that a card was opened at all; otherwise the expectations in the body would go
        // unrun and the case would pass.
        EXPECT_EQ(answers.dialogs().size(), 1);
    }
}

TEST_F(ProjectCard, FromTheManagerANewProjectTakesTheNodesEstateAndNeedsABuilding)
{
    TRoomProjectForm& m = manager();
    // Picks an estate other than that of the building chosen later, so the estate proposed by the
    // node and the one brought by the picker can be told apart.
    selectNode(QStringLiteral("002"));
    ScopedResponder answers;
    onManagerCard(answers, [&](TEditEdificeProjectForm& card) {
        EXPECT_EQ(card.Button_Room->objectName(), QStringLiteral("Button_Client"));
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择"));
        // Opened from the manager, the card goes into insert through its own add button; opened
        // from the list of one building it is inserting already, as the next test shows.
        QTest::mouseClick(card.Button_add, Qt::LeftButton);
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
        // The record id is there from the start of the insert, before anything is saved.
        EXPECT_TRUE(card.CardQuery->FieldByName(QStringLiteral("PROJECT_RECORD_ID")).AsString().startsWith(QLatin1Char('N')));
        // Neither a name nor a building: the name is asked for first.
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        mwtest::Type(card.KeyEditor, QStringLiteral("外墙"));
        // The name is now present but the building is not, so this save is refused as well and the
        // record stays in insert.
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);

        // The building picker fills the building and its estate; only the building is stored.
        answers.onDialog([](QDialog& d) {
            auto& picker = dynamic_cast<TSelectEdifictForm&>(d);
            picker.Query.First(); // 1号楼 of 东区
            QTest::mouseClick(picker.button_Ok, Qt::LeftButton);
        });
        // Runs the picker handler queued above, which has returned by the time the next line reads
        // the building's name.
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("EDIFICE_NAME")).AsString(), QStringLiteral("1号楼"));
        // The caption shows 东区, the estate of the picked building, although the insert began with
        // 西区 from the tree.
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区 1号楼"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    // Two texts for three saves: the first two were refused in this order, and the third went
    // through without a message.
    EXPECT_EQ(answers.texts(), (QStringList{"必须输入工程项目", "必须选择一个物业"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_PROJECT_TABLE WHERE EDIFICE_RECORD_ID = 'B1' AND "
                                   "PROJECT_NAME = '外墙'")),
              1);
    EXPECT_EQ(m.QyProject.RecordCount(), 1) << "the manager's grid shows the new project";
}

TEST_F(ProjectCard, FromTheListANewProjectIsNumberedByTheCardAndTakesTheListsBuilding)
{
    TRoomProjectForm& m = manager();
    // The list opens for the manager's current building, so the cursor is placed before
    // SpeedButton3 is clicked; the stored row is later expected to carry B2.
    m.Query.Last(); // 2号楼
    ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        // Queued from inside the list's handler, because the card opens on top of the list while
        // that handler is still running.
        answers.onDialog(OnProjectCard([](TEditEdificeProjectForm& card) {
            EXPECT_FALSE(card.Button_Room->isVisible()) << "the list's building";
            EXPECT_EQ(card.Button_Verify->x(), 359);
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            mwtest::Type(card.KeyEditor, QStringLiteral("电梯"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            EXPECT_FALSE(card.CardQuery->Editing());
        }));
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        QTest::mouseClick(list.button_close, Qt::LeftButton);
    });
    QTest::mouseClick(m.SpeedButton3, Qt::LeftButton);
    // Read from the table itself, to check what was stored and not what a window shows.
    const auto rows = t.db().Select(QStringLiteral("SELECT PROJECT_RECORD_ID, EDIFICE_RECORD_ID, STATUS, CREATE_NAME FROM ZQ_EDIFICE_PROJECT_TABLE"));
    // Fatal, since the checks below index the first row.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_TRUE(rows.rows[0][0].toString().startsWith(QLatin1Char('N'))) << rows.rows[0][0].toString().toStdString();
    EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("B2"));
    EXPECT_EQ(rows.rows[0][2].toString(), QStringLiteral("未审核"));
    EXPECT_EQ(rows.rows[0][3].toString(), QStringLiteral("测试员"));
    // The test over empty grids in ListTest.cpp finds 相关维修工程资料 on this button; here the list has
    // been opened from it.
    EXPECT_EQ(m.SpeedButton3->text(), QStringLiteral("维修工程录入编辑"));
}

} // namespace
