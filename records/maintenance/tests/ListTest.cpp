// The list of one building's projects, the field set-up of the projects from it and from the
// manager, and the speed buttons under the manager's grids.
#include "records/maintenance/TSelectEdificeProjectForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/grids/TZQNDBGrid.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"
#include "tests/support/TestRows.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using zqtest::ScopedResponder;

// The starts are interleaved across the buildings: P1 in January, P3 of the other building in
// March, P2 in May. Newest first within B1 gives P2, P1, while all projects by their start give
// P1, P3, P2, so neither the order nor the choice of building can come out right by accident.
class ProjectList : public mwtest::ManagerFixture {
protected:
    ProjectList()
    {
        AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
        AddBuilding(QStringLiteral("B2"), QStringLiteral("002"), QStringLiteral("2号楼"), QStringLiteral("002001"));
        AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"), QStringLiteral("2024-01-01"));
        AddProject(QStringLiteral("P2"), QStringLiteral("B1"), QStringLiteral("屋面"), QStringLiteral("2024-05-01"));
        AddProject(QStringLiteral("P3"), QStringLiteral("B2"), QStringLiteral("电梯"), QStringLiteral("2024-03-01"));
    }
    // The list of the manager's current building, `body` run on it, then closed.
    void onList(ScopedResponder& answers, std::function<void(TSelectEdificeProjectForm&)> body)
    {
        // body is captured by value, as the handler runs later, during the click below. The
        // handler closes the list itself, so body must leave it open.
        answers.onDialog([body](QDialog& d) {
            auto& list = dynamic_cast<TSelectEdificeProjectForm&>(d);
            body(list);
            QTest::mouseClick(list.button_close, Qt::LeftButton);
        });
        // The building current in the manager's grid decides which list opens; a test that cares
        // moves the manager's query first.
        QTest::mouseClick(manager().SpeedButton3, Qt::LeftButton);
    }
    void addLayoutRows()
    {
        // The rows belong to T09 while the tests run as T01, so their disappearance shows that
        // layouts of other users are dropped too.
        for (const char* table : {"SYS_EDIFICE_PROJECT_TABLE", "SYS_SELECT_EDIFICE_PROJECT_TABLE"})
            zqtest::InsertRow(t.db(), QString::fromLatin1(table),
                              {{QStringLiteral("USE_ID"), QStringLiteral("T09")},
                               {QStringLiteral("FORM_NAME"), QStringLiteral("X")},
                               {QStringLiteral("DBGRID_NAME"), QStringLiteral("DBGrid")},
                               {QStringLiteral("FIELD_NAME"), QStringLiteral("PROJECT_NAME")}});
    }
    int layoutRows()
    {
        // Adds up both tables, so 0 means that neither kept a layout; after addLayoutRows the sum
        // is 2.
        return count(QStringLiteral("SELECT COUNT(*) FROM SYS_EDIFICE_PROJECT_TABLE")) +
               count(QStringLiteral("SELECT COUNT(*) FROM SYS_SELECT_EDIFICE_PROJECT_TABLE"));
    }
    // In the set-up window: slot 3 given the eleventh text column under `caption`, then closed.
    static void defineSlot3(ScopedResponder& answers, QDialog& d, const char* caption)
    {
        auto& setup = dynamic_cast<TSetRecordCardFieldForm&>(d);
        // Queued before the slot's button is clicked, as the slot dialog is answered during that
        // click.
        answers.onDialog([caption](QDialog& s) {
            auto& slot = dynamic_cast<TSelectRecordCardFieldForm&>(s);
            slot.ZQEdit1->setText(QString::fromUtf8(caption));
            // Chosen by its text and not by a fixed position. findText gives -1 for a text that is
            // not offered, which would leave the box without a choice.
            slot.ZQComboBox1->setCurrentIndex(slot.ZQComboBox1->findText(QStringLiteral("12字符字段")));
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        setup.SpeedButton(3)->click();
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    }
};

// Starts on B1 and steps with the list's own button, checking after the step both the list's rows
// and the manager's query, since the two must stay on the same building.
TEST_F(ProjectList, ShowsTheBuildingsProjectsNewestFirstAndWalksTheManagersBuildings)
{
    TRoomProjectForm& m = manager();
    m.Query.First();
    ScopedResponder answers;
    onList(answers, [&](TSelectEdificeProjectForm& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("维修工程录入编辑窗口"));
        EXPECT_EQ(list.Label_Room->Caption(), QStringLiteral("东区 1号楼"));
        // P2 started in May and P1 in January, so the later id comes first.
        EXPECT_EQ(column(list.Query, "PROJECT_RECORD_ID"), (QStringList{"P2", "P1"}));
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        EXPECT_EQ(column(list.Query, "PROJECT_RECORD_ID"), QStringList{"P3"});
        EXPECT_EQ(m.Query.FieldByName(QStringLiteral("EDIFICE_RECORD_ID")).AsString(), QStringLiteral("B2")) << "the grid follows";
        // B2 is the last building, so this step moves nothing: the list keeps P3 and the user gets
        // a message.
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        EXPECT_EQ(column(list.Query, "PROJECT_RECORD_ID"), QStringList{"P3"});
    });
    // One text in all, so the first step, from B1 to B2, gave none.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已到最后一个纪录")});
}

// The documents of a project, from the manager's project grid and from the list of one
// building alike: 360 high, headed by the project's name, walking the opener's projects.
TEST_F(ProjectList, ProjectDocumentsWalkTheOpenersProjectsFromBothOpeners)
{
    // P2 alone gets a document. Any other project must show an empty list, which tells a real
    // change of project from a mere change of the header.
    AddAttachment("ZQ_PROJECT_MASTER_FILE_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P2"), QStringLiteral("J1"));
    // The documents shown: the header, then the rows' project ids; at each step of the walk.
    auto walk = [](QDialog& d, QStringList& seen) {
        auto& list = dynamic_cast<TSelectAttachmentForm&>(d);
        EXPECT_EQ(list.height(), 360);
        // With minimum and maximum equal, the user cannot change the height.
        EXPECT_EQ(list.minimumHeight(), 360);
        EXPECT_EQ(list.maximumHeight(), 360);
        // Checked before the button is used; a failure leaves the lambda with nothing recorded,
        // and the comparison of the recorded steps then fails too.
        ASSERT_TRUE(list.button1_next) << "it walks";
        // Records one step as header, colon and owner ids: 屋面:P2 for a project with its document,
        // 外墙: for one without.
        auto look = [&] {
            QStringList owners;
            for (int row = 0; row < list.Query.RecordCount(); ++row)
                owners << list.Query.CellText(row, list.Query.FieldByName(QStringLiteral("PROJECT_RECORD_ID")));
            seen << list.Label24->Caption() + QLatin1Char(':') + owners.join(u',');
        };
        look();
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        look();
        QTest::mouseClick(list.button1_first, Qt::LeftButton);
        look();
        list.close();
    };

    // From the list of 1号楼: its projects newest first.
    manager().Query.First();
    QStringList fromList;
    ScopedResponder answers;
    onList(answers, [&](TSelectEdificeProjectForm& list) {
        // The inner answer is queued while the list is open, so the document window meets it when
        // button_File is clicked.
        answers.onDialog([&](QDialog& d) { walk(d, fromList); });
        QTest::mouseClick(list.button_File, Qt::LeftButton);
    });
    // Nothing left waiting means that both the list and the document window really opened.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // From P2 on to P1 and back to the first, P2.
    EXPECT_EQ(fromList, (QStringList{"屋面:P2", "外墙:", "屋面:P2"}));

    // From the manager's project grid: all projects, by their start.
    showProjects();
    manager().QyProject.First();
    QStringList fromManager;
    answers.onDialog([&](QDialog& d) { walk(d, fromManager); });
    QTest::mouseClick(manager().SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Here the walk starts at P1, goes on to P3 and returns. P2, the one with the document, is
    // third by its start and is not reached, so no ids follow the colons.
    EXPECT_EQ(fromManager, (QStringList{"外墙:", "电梯:", "外墙:"}));
    // Neither walk passed the last project, so no message is due.
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// Runs the set-up window twice over the same layout rows: closed at once it must leave them alone,
// and closed after a slot was defined it must remove them.
TEST_F(ProjectList, ASetupWithChangesDropsEveryProjectLayoutOneWithoutNone)
{
    // Opened before the layout rows are added, so that the rows meet just the two set-up runs and
    // not the opening of the manager.
    manager();
    addLayoutRows();
    ScopedResponder answers;
    onList(answers, [&](TSelectEdificeProjectForm& list) {
        answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetRecordCardFieldForm&>(d).Button_Close, Qt::LeftButton); });
        QTest::mouseClick(list.Button_Set, Qt::LeftButton);
    });
    EXPECT_EQ(layoutRows(), 2) << "nothing changed";

    onList(answers, [&](TSelectEdificeProjectForm& list) {
        answers.onDialog([&answers](QDialog& d) { defineSlot3(answers, d, "材料"); });
        QTest::mouseClick(list.Button_Set, Qt::LeftButton);
        // Checked while the list is still open: the new column has to reach the running grid and
        // not merely the next list.
        EXPECT_GE(list.DBGrid->ColumnOfField(QStringLiteral("PROJECT_TEXT_FIELD12")), 0) << "the list shows the new column";
    });
    EXPECT_EQ(layoutRows(), 0);
    // This flag outlives the windows; the fixture's destructor resets it so that it does not reach
    // the next test.
    EXPECT_TRUE(LayoutResetFlags(ProjectDescriptor()).Register) << "the manager drops its layouts again when it closes";
}

TEST_F(ProjectList, TheManagersSetupRebuildsTheProjectGridAndItsSlotsProposeTheirColumns)
{
    TRoomProjectForm& m = manager();
    showProjects();
    ScopedResponder answers;
    // Over a table with rows a free slot 2 proposes the start; slot 1 the name.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_PROJECT_FIELD_TABLE WHERE FIELD_ORDER IN (1, 2)"));
    QStringList proposed;
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetRecordCardFieldForm&>(d);
        // Each pass queues one answer and uses it up with its own click, so the proposals are
        // collected in the order of the slots.
        for (int slot : {1, 2}) {
            answers.onDialog([&](QDialog& s) {
                auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(s);
                // Read before OK is pressed, so this is what the dialog offered and not something
                // the test entered.
                proposed << dialog.ZQEdit1->text() + QLatin1Char('/') + dialog.ZQComboBox1->currentText();
                QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
            });
            setup.SpeedButton(slot)->click();
        }
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(m.Button_Other, Qt::LeftButton);
    EXPECT_EQ(proposed, (QStringList{"工程名称/名称字段", "开工时间/1时间字段"}));
    // OK was pressed without typing, so the proposed caption itself is what was stored.
    EXPECT_EQ(stored("SYS_EDIFICE_PROJECT_FIELD_TABLE", "FIELD_NAME", QStringLiteral("PROJECT_NAME"), "FIELD_DISPLAY_NAME"),
              QStringLiteral("工程名称"));
    EXPECT_EQ(m.ProjectColumns.KeyCaption, QStringLiteral("工程名称")) << "the grid rebuilt";
    EXPECT_TRUE(m.QyProject.Active());

    // A user who is not an administrator is refused.
    CurrentUserIsAdmin = false;
    // Forgets the texts so far, so that the comparison below sees the refusal alone.
    answers.clear();
    // Called directly and not through the button, so the check inside the handler is what is
    // tested.
    m.Button_OtherClick(nullptr);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
}

TEST_F(ProjectList, SpeedButtonsOverEmptyGridsSayWhyAndOpenNothing)
{
    // Both tables are emptied before manager() first creates the window, so its grids are empty
    // from their first read.
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_EDIFICE_PROJECT_TABLE"));
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_EDIFICE_TABLE"));
    TRoomProjectForm& m = manager();
    ScopedResponder answers;
    // click() does nothing on a disabled button, so a message from each also shows that the
    // buttons stay enabled over an empty grid.
    for (QToolButton* b : {m.SpeedButton4, m.SpeedButton2, m.SpeedButton3}) b->click();
    showProjects();
    m.SpeedButton1->click();
    // The first three texts come from the buttons under the buildings, the last from the one under
    // the projects, in the order clicked.
    EXPECT_EQ(answers.texts(), (QStringList{"没有物业记录,不能有物业电子文档", "没有物业记录,不能有物业图片资料",
                                            "没有物业,不能有维修工程", "没有维修工程记录,不能有维修工程电子文档"}));
    EXPECT_TRUE(answers.dialogs().isEmpty());
    // A refused click leaves the button as it was, both usable and with its text unchanged.
    EXPECT_TRUE(m.SpeedButton3->isEnabled());
    EXPECT_EQ(m.SpeedButton3->text(), QStringLiteral("相关维修工程资料"));
}

} // namespace
