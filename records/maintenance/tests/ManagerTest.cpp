// The manager window: seeding, the tree and the two grids, find, order, footers, the guard
// of its commands, verify and the delete of a building or a project.
#include "records/maintenance/TRoomProjectForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"
#include "reports/DefaultTemplates.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "tests/support/GridPixels.h"
#include "tests/support/PdfText.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStackedWidget>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

using mwtest::OnProjectCard;
using zqtest::ScopedResponder;

// Drives the manager window through simulated clicks and checks what its grids show, what its
// messages say and what reaches the database. Rows are inserted before manager() opens the window,
// since its first refresh reads them, and the tests on opening itself call closeManager() before
// they change the tables. Answers to a dialog are queued on a ScopedResponder before the click
// that opens it, because the click returns after the dialog has closed. The responder keeps the
// dialogs and texts it met, so a test can also prove that nothing was asked. buildings() gives
// several tests the same small set of rows.
class Manager : public mwtest::ManagerFixture {
protected:
    // Estate 001 holds B1 with P1 and P2, estate 002 holds B2 with P3. The gaps are deliberate
    // test data: P2 has no start and P3 no cost. P3 is inserted last but starts first, so a list
    // sorted by start runs P3, P1, P2 and cannot be mistaken for the insertion order. The costs of
    // estate 001 add up to 1200.5 + 300 = 1500.5. Changing a value here changes the footers, the
    // sort and the find expected below.
    void buildings()
    {
        AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
        AddBuilding(QStringLiteral("B2"), QStringLiteral("002"), QStringLiteral("2号楼"), QStringLiteral("002001"));
        AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"), QStringLiteral("2024-03-01"), QStringLiteral("1200.5"));
        AddProject(QStringLiteral("P2"), QStringLiteral("B1"), QStringLiteral("屋面"), QString(), QStringLiteral("300"));
        AddProject(QStringLiteral("P3"), QStringLiteral("B2"), QStringLiteral("电梯"), QStringLiteral("2024-01-01"));
    }
    // Flattens each row to one text, its four values parted by single spaces, so that a whole
    // table compares with a plain list. An empty last value leaves a trailing space, which the
    // expected texts must carry too.
    QStringList fieldRows(const char* table)
    {
        QStringList out;
        // The table name is pasted into the text because SQL cannot bind a name as a parameter.
        // The sort makes the comparison independent of storage order; the expected lists go from 9
        // to 10, so FIELD_ORDER has to sort as a number.
        for (const auto& row : t.db().Select(QStringLiteral("SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER_TYPE FROM %1 "
                                                            "ORDER BY FIELD_ORDER").arg(QLatin1String(table)))
                                   .rows)
            out << row[0].toString() + QLatin1Char(' ') + row[1].toString() + QLatin1Char(' ') + row[2].toString() +
                       QLatin1Char(' ') + row[3].toString();
        return out;
    }
};

// Seeding happens when a window opens over an empty field table, so both tables are emptied while
// no manager is open. The same rows must result whichever window comes first.
TEST_F(Manager, TheFirstWindowToOpenSeedsEachFieldTableOnceMarksIncluded)
{
    // The last word of a row is its FIELD_ORDER_TYPE, 是 or 否. The rows 9 and 33 have neither and
    // therefore end in a space.
    const QStringList projectRows{
        "1 PROJECT_NAME 工程项目 否",       "2 PROJECT_START_DATE_TIME 开工时间 是", "5 PROJECT_TEXT_FIELD11 施工内容 是",
        "9 PROJECT_END_DATE_TIME 完工时间 ",  "10 PROJECT_TEXT_FIELD1 施工单位 是",     "11 PROJECT_TEXT_FIELD2 保修期限 否",
        "12 PROJECT_NUMBER_FIELD1 工程费用 是", "33 PROJECT_TEXT_NOTE 备注 "};
    struct Case {
        const char* name;
        bool listFirst;
    };
    // Each pass empties the tables again, so the second does not profit from the rows of the
    // first.
    for (const Case c : {Case{"the manager first", false}, Case{"the list of one building first", true}}) {
        SCOPED_TRACE(c.name);
        // A window still open from the previous pass would be handed back by manager() and would
        // not go through its opening again. On the first pass there is no window yet.
        closeManager();
        t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_PROJECT_FIELD_TABLE"));
        t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_FIELD_TABLE"));
        // The list is destroyed at once, as making it is enough here. The manager then opens after
        // it, and the comparison below would show doubled rows if it seeded a table that already
        // had some: sixteen instead of eight.
        if (c.listFirst) MakeRecordList(ProjectDescriptor(), TRecordListKind::OwnerList, &main).reset();
        manager();
        EXPECT_EQ(fieldRows("SYS_EDIFICE_PROJECT_FIELD_TABLE"), projectRows);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS_EDIFICE_FIELD_TABLE")), 8);
    }
    // A table holding any row, even without its key and note rows, is left as it is.
    closeManager();
    // Row 12 is kept because it is neither the first row nor the note row. If opening topped up
    // missing rows, the seven deleted ones would come back.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_PROJECT_FIELD_TABLE WHERE FIELD_ORDER <> 12"));
    manager();
    EXPECT_EQ(fieldRows("SYS_EDIFICE_PROJECT_FIELD_TABLE"), QStringList{"12 PROJECT_NUMBER_FIELD1 工程费用 是"});
}

// Follows one window from the root to an estate and back from projects to buildings, so the later
// checks depend on the node and the view chosen before them.
TEST_F(Manager, TheRootShowsEveryBuildingAndProjectAnEstateItsOwnWithTheirFooters)
{
    buildings();
    TRoomProjectForm& m = manager();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("维修工程管理窗口"));
    EXPECT_EQ(m.RadioButton1->text(), QStringLiteral("显示编辑物业资料"));
    EXPECT_EQ(m.RadioButton2->text(), QStringLiteral("显示浏览维修工程资料"));
    EXPECT_EQ(column(m.Query, "EDIFICE_NAME"), (QStringList{"1号楼", "2号楼"}));
    EXPECT_FALSE(m.QyProject.Active()) << "the projects are read when they are shown";

    showProjects();
    // By the start, the project without one last on either backend.
    EXPECT_EQ(column(m.QyProject, "PROJECT_RECORD_ID"), (QStringList{"P3", "P1", "P2"}));
    EXPECT_EQ(column(m.QyProject, "ROOM_TYPE_NAME"), (QStringList{"西区", "东区", "东区"}));
    // The shown text is the date followed by a space, and that space remains when there is no
    // date: P2 gives " " and not an empty text.
    EXPECT_EQ(column(m.QyProject, "PROJECT_START_DATE_TIME"), (QStringList{"2024-01-01 ", "2024-03-01 ", " "}));
    EXPECT_EQ(m.Views->currentWidget(), m.PanelProject);

    // The selection is made while the projects are shown, so the project query has to be read
    // again for the new node. P3 belongs to estate 002 and drops out.
    selectNode(QStringLiteral("001"));
    EXPECT_EQ(column(m.QyProject, "PROJECT_RECORD_ID"), (QStringList{"P1", "P2"})) << "whatever the current building";
    EXPECT_EQ(footer(*m.DBGrid2, "STATUS"), QStringLiteral("合计"));
    // This footer counts the rows, here P1 and P2, while the cost footer below adds up 1200.5 and
    // 300.
    EXPECT_EQ(footer(*m.DBGrid2, "PROJECT_NAME"), QStringLiteral("2"));
    EXPECT_EQ(footer(*m.DBGrid2, "PROJECT_NUMBER_FIELD1"), QStringLiteral("1500.5"));
    // Going back to the buildings shows that the estate chosen over the project grid narrows the
    // building query as well: 2号楼 of estate 002 is gone.
    QTest::mouseClick(m.RadioButton1, Qt::LeftButton);
    EXPECT_EQ(column(m.Query, "EDIFICE_NAME"), QStringList{"1号楼"});
    EXPECT_EQ(m.Views->currentWidget(), m.PanelClient);
}

// A template of the project grid, made from the print columns the manager hands its
// catalogue, prints the projects' names to PDF: the grid prints from the project query.
TEST_F(Manager, AProjectTemplatePrintsTheProjectsFromTheManager)
{
    buildings();
    QTemporaryDir folder;
    // Puts DatabaseFolder back when the test ends. Being declared after the temporary folder it is
    // destroyed first, so the global is restored before the folder is removed.
    const zqtest::SavedGlobals saved{DatabaseFolder};
    DatabaseFolder = folder.path();
    TRoomProjectForm& m = manager();
    showProjects();
    ASSERT_EQ(m.QyProject.RecordCount(), 3);
    // An assertion that stops the test, since the next lines dereference PrintFields.
    ASSERT_TRUE(m.ProjectColumns.PrintFields);
    for (const TPrintFields& f : *m.ProjectColumns.PrintFields) EXPECT_EQ(f.Alias, QStringLiteral("D")) << f.FieldName.toStdString();
    zq::reports::TDefaultTemplate d;
    // This id ties two things together: the template's file name is made from it, and the PRINT_ID
    // inserted below must be the same for the catalogue entry to lead to that file.
    d.PrintId = QStringLiteral("PJ240101120000");
    d.Fields = *m.ProjectColumns.PrintFields;
    {
        // The inner block closes the file, so that its content is flushed to disk before the
        // preview reads it.
        QFile f(zq::reports::TemplateFilePath(DatabaseFolder, d.PrintId));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zq::reports::DefaultTemplateStream(d, QStringLiteral("工程清单"), QStringLiteral("M")));
    }
    // Lists the template in the catalogue under the key RoomProjectForm2. The name given here is
    // the one the selection dialog has to offer, and the type M matches the one passed to the
    // template stream.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"
                               " VALUES ('RoomProjectForm2', '工程清单', 'M', 'PJ240101120000')"));
    const QString pdf = folder.filePath(QStringLiteral("projects.pdf"));
    ScopedResponder answers;
    // Three dialogs open one inside the other: catalogue, preview, print. Each handler queues the
    // answer for the next one just before the click that opens it, so the answers are met in the
    // right order. Capturing by reference works because all of them run before the click on
    // button_print returns.
    answers.onDialog([&](QDialog& dialog) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(dialog);
        EXPECT_EQ(select.TemplateNames(), QStringList{"工程清单"});
        select.SetItemIndex(0);
        answers.onDialog([&](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            answers.onDialog([&](QDialog& print) {
                auto& printDialog = dynamic_cast<QPrintDialog&>(print);
                // With an output file set, the printer writes to that file, so the test needs no
                // real printer.
                printDialog.printer()->setOutputFileName(pdf);
                printDialog.done(QDialog::Accepted);
            });
            QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
            preview.close();
        });
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        QTest::keyClick(&select, Qt::Key_F12);
    });
    QTest::mouseClick(m.button_print, Qt::LeftButton);
    // Nothing left in the queue proves that all three dialogs did open. Without this check a print
    // that never started would show up merely as missing text.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    const QString text = zqtest::PdfText(pdf);
    // The three project names come from the rows, while 工程清单 is the title written into the
    // template. Finding them all shows that both the data and the layout reached the page.
    for (const char* name : {"外墙", "屋面", "电梯", "工程清单"}) EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
}

// Both searches run on the same window: the second has to undo the condition left by the first.
TEST_F(Manager, AFindOnTheStartSearchesItsDateAndAllDataClearsIt)
{
    buildings();
    TRoomProjectForm& m = manager();
    showProjects();
    ScopedResponder answers;
    answers.onDialog([](QDialog& d) {
        // A cast to a reference throws if another kind of dialog opens, so a wrong window fails
        // the test here instead of being driven blindly.
        auto& find = dynamic_cast<TZQFindForm&>(d);
        find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(QStringLiteral("开工时间")));
        // findText gives -1 when the field is not offered. The assertion leaves this handler, not
        // the whole test.
        ASSERT_GE(find.ComboBox1->currentIndex(), 0);
        // If 等于 is not among the entries, the -1 becomes 0 and the first entry is taken, instead
        // of the box being left without a choice.
        find.ComboBox2->setCurrentIndex(std::max(0, find.ComboBox2->findText(QStringLiteral("等于"))));
        find.DateEdit->setText(QStringLiteral("2024-03-01"));
        QTest::mouseClick(find.DownButton, Qt::LeftButton);
        QTest::mouseClick(find.SureButton, Qt::LeftButton);
    });
    QTest::mouseClick(m.button_find, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{});
    // P1 starts on the day searched for; P3 starts on 2024-01-01 and P2 has no start, so neither
    // matches.
    EXPECT_EQ(column(m.QyProject, "PROJECT_RECORD_ID"), QStringList{"P1"});
    EXPECT_TRUE(m.ProjectCondition.contains(QStringLiteral("A.PROJECT_START_DATE"))) << m.ProjectCondition.toStdString() << "/" << m.ProjectConditionText.toStdString();

    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TZQFindForm&>(d).AllDataButton, Qt::LeftButton); });
    QTest::mouseClick(m.button_find, Qt::LeftButton);
    // All three projects return, and the stored condition is empty too, so a later refresh would
    // not narrow the list again.
    EXPECT_EQ(column(m.QyProject, "PROJECT_RECORD_ID").size(), 3);
    EXPECT_TRUE(m.ProjectCondition.isEmpty());
}

// The question belongs to the window's first refresh, so the test needs a newly made window for
// each half: one with sortable rows, one without.
TEST_F(Manager, TheBuildingSortIsAskedOverSortableRowsItsFirstChoiceTheOrderNumber)
{
    AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("乙楼"), QStringLiteral("001001"));
    AddBuilding(QStringLiteral("B2"), QStringLiteral("001"), QStringLiteral("甲楼"), QStringLiteral("001002"));
    ScopedResponder answers;
    answers.onDialog([](QDialog& d) {
        // Escape is no way out of the question: it takes the choice shown, the first.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("排序方式选择"));
        mwtest::ChooseFirstSort(d);
    });
    // Passing false leaves the sort question to the answer queued above; it must be queued before
    // this call, because the question comes up while the window is being opened.
    TRoomProjectForm& m = manager(false);
    EXPECT_EQ(answers.dialogs().size(), 1) << "the default rows mark sortable columns";
    EXPECT_EQ(m.EdificeOrderBy, QStringLiteral(" ORDER BY A.EDIFICE_ORDER,A.EDIFICE_NAME"));
    // Order number 001001 comes before 001002, which puts 乙楼 ahead of 甲楼.
    EXPECT_EQ(column(m.Query, "EDIFICE_NAME"), (QStringList{"乙楼", "甲楼"}));
    selectNode(QStringLiteral("001"));
    EXPECT_EQ(answers.dialogs().size(), 1) << "a tree change keeps the order";

    // Without a sortable row nothing is asked.
    closeManager();
    // Sets the mark of all rows to 否, the unmarked ones included, so no sortable row is left. This
    // is done with the window closed, as the question is decided when it next opens.
    t.db().Exec(QStringLiteral("UPDATE SYS_EDIFICE_FIELD_TABLE SET FIELD_ORDER_TYPE = '否'"));
    ScopedResponder none;
    // No answer is queued, yet the order is the same as with the first choice: that is the default
    // when nothing is asked.
    EXPECT_EQ(manager(false).EdificeOrderBy, QStringLiteral(" ORDER BY A.EDIFICE_ORDER,A.EDIFICE_NAME"));
    EXPECT_TRUE(none.dialogs().isEmpty());
}

// Each case expects the same message from three ways in: add, edit and the double click on the
// building grid.
TEST_F(Manager, TheCommandsNeedAnEstateAndASelectedNode)
{
    struct Case {
        const char* name;
        bool estates;
        QString message;
    };
    const Case cases[] = {
        {"only the root in the tree", false, QStringLiteral("必须先在物业资料录入编辑窗口录入房产项目资料")},
        {"no node selected", true, QStringLiteral("必须选择一个物业项目节点")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window builds its tree from the estates as they are now.
        closeManager();
        if (!c.estates) t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TYPE_TABLE"));
        TRoomProjectForm& m = manager();
        // The selection is cleared in both cases. In the first one there is thus neither an estate
        // nor a node, and the message expected shows that the missing estates are checked before
        // the missing node.
        m.ZQTreeView->setCurrentItem(nullptr);
        ScopedResponder answers;
        for (QToolButton* b : {m.button_add, m.button_edit}) QTest::mouseClick(b, Qt::LeftButton);
        m.DBGrid1DblClick();
        EXPECT_EQ(answers.texts(), (QStringList{c.message, c.message, c.message}));
        EXPECT_TRUE(answers.dialogs().isEmpty()) << "no card opened";
        // Gives the next case an estate again. Both were deleted, but one is enough to get past
        // the first check.
        if (!c.estates) AddEstate(QStringLiteral("001"), QStringLiteral("东区"), 2);
    }
}

// Starts from an estate with a building but no project, where there is no current row to open a
// card on.
TEST_F(Manager, OnTheProjectGridAddOpensTheCardAddingAndEditBrowsingAlsoOnAnEmptyGrid)
{
    AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"));
    TRoomProjectForm& m = manager();
    selectNode(QStringLiteral("001"));
    showProjects();
    ASSERT_TRUE(m.QyProject.IsEmpty());
    ScopedResponder answers;
    int cards = 0;
    // Makes a handler that expects one state. The state is copied into it because the handler runs
    // after this call has returned, while the counter and the window outlive it and are taken by
    // reference.
    auto opened = [&](zq::DatasetState state) {
        return OnProjectCard([&, state](TEditEdificeProjectForm& card) {
            ++cards;
            // The card works on the manager's own query, not on a copy, so its state is the state
            // of the grid behind it.
            EXPECT_EQ(card.CardQuery, &m.QyProject);
            EXPECT_EQ(card.CardQuery->State(), state);
        });
    };
    // 增加F5 begins a new project, as the building grid's add begins a new building.
    answers.onDialog(opened(zq::DatasetState::Insert));
    QTest::mouseClick(m.button_add, Qt::LeftButton);
    // The insert begun before was cancelled on leaving the card, so the grid is still empty and
    // the edit command has to open a card that just browses.
    answers.onDialog(opened(zq::DatasetState::Browse));
    QTest::mouseClick(m.button_edit, Qt::LeftButton);
    answers.onDialog(opened(zq::DatasetState::Browse));
    m.DBGrid2DblClick();
    EXPECT_EQ(cards, 3);
    // A double click on the building grid opens the building card whichever grid is shown.
    answers.onDialog([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("EditEdificeForm")); });
    m.DBGrid1DblClick();
    // Three project cards and one building card. The window's sort question is not among them, as
    // it was answered before this responder existed.
    EXPECT_EQ(answers.dialogs().size(), 4);
}

// The building grid goes on showing its rows behind what the manager opens over it: the
// building card, browsing or adding, and the print catalogue, which keeps the rows still.
TEST_F(Manager, TheBuildingGridShowsItsRowsBehindACardAndThePrintCatalogue)
{
    buildings();
    TRoomProjectForm& m = manager();
    selectNode(QStringLiteral("001"));
    // The starting point for the cases: estate 001 has one building, so one row is drawn.
    ASSERT_EQ(zqtest::DrawnRows(*m.DBGrid1, 2), 1);
    struct Case {
        const char* name;
        // A pointer to a member of the base form lets the table name a button without having the
        // window; it is joined to the window at the click below.
        QToolButton* TZQAppForm::*button;
        // Whether the query's controls are disabled while the dialog is open. The print catalogue
        // holds the rows still, the cards leave the grid live.
        bool stillRows;
        int rowsBehind; // the new row shows its status
    } cases[] = {
        {"the card of the current building", &TZQAppForm::button_edit, false, 1},
        {"the card adding a building", &TZQAppForm::button_add, false, 2},
        {"the print catalogue", &TZQAppForm::button_print, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            EXPECT_EQ(m.Query.ControlsDisabled(), c.stillRows);
            zqtest::ShowOverGrid(d);
            // When adding, the new unsaved row counts as well: one stored building and one being
            // inserted make two.
            EXPECT_EQ(zqtest::DrawnRows(*m.DBGrid1, 2), c.rowsBehind);
            // An open insert is cancelled through the card before the dialog is rejected. The
            // catalogue is no record card, so the cast gives null and this step is passed over.
            if (auto* card = dynamic_cast<TEditRecordCardForm*>(&d); card && m.Query.Editing())
                QTest::mouseClick(card->button_cancel, Qt::LeftButton);
            d.reject();
        });
        QTest::mouseClick(m.*c.button, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Whatever was opened, the list ends as it began; a new row left over from the adding card
        // would show up here.
        EXPECT_EQ(column(m.Query, "EDIFICE_NAME"), QStringList{"1号楼"});
    }
}

// The steps build on each other and all act on P3: the same status, then an edit, then a new
// status.
TEST_F(Manager, AProjectVerifiedOrEditedHereIsStampedAndTheSameStatusWritesNothing)
{
    buildings();
    TRoomProjectForm& m = manager();
    showProjects();
    ScopedResponder answers;
    // Queues one answer to the status dialog, so it has to be called before each click on
    // button_check.
    auto choose = [&answers](const char* status) {
        answers.onDialog([status](QDialog& d) {
            auto& s = dynamic_cast<TSetStatusForm&>(d);
            s.ComboBox1->setCurrentIndex(s.ComboBox1->findText(QString::fromUtf8(status)));
            QTest::mouseClick(s.Button_ok, Qt::LeftButton);
        });
    };
    // The list is sorted by start, so the first row is P3. It was added with the default status
    // 未审核, the very one chosen next, which makes this a change to nothing.
    m.QyProject.First(); // P3
    choose("未审核");
    QTest::mouseClick(m.button_check, Qt::LeftButton);
    // An empty verifier shows that confirming the same status left no stamp.
    EXPECT_EQ(stored("ZQ_EDIFICE_PROJECT_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P3"), "VERIFY_NAME"), QString());

    // An edit through the card stamps the editor.
    answers.onDialog(OnProjectCard([](TEditEdificeProjectForm& card) {
        // The card opens browsing, so the edit has to be begun on it before a field can be set.
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        card.CardQuery->FieldByName(QStringLiteral("PROJECT_TEXT_FIELD1")).SetAsString(QStringLiteral("一建"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    }));
    QTest::mouseClick(m.button_edit, Qt::LeftButton);
    EXPECT_EQ(stored("ZQ_EDIFICE_PROJECT_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P3"), "EDIT_NAME"), QStringLiteral("测试员"));

    // This time the status differs from the stored one, so both the status and the name of the
    // verifier are written.
    choose("已审核");
    QTest::mouseClick(m.button_check, Qt::LeftButton);
    EXPECT_EQ(stored("ZQ_EDIFICE_PROJECT_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P3"), "STATUS"), QStringLiteral("已审核"));
    EXPECT_EQ(stored("ZQ_EDIFICE_PROJECT_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P3"), "VERIFY_NAME"), QStringLiteral("测试员"));
}

// The first building has a project and the second has none, while both have the same kinds of
// attachments, so the project alone makes the difference.
TEST_F(Manager, ABuildingWithAProjectStaysAndOneWithoutGoesWithItsAttachments)
{
    AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
    AddBuilding(QStringLiteral("B2"), QStringLiteral("001"), QStringLiteral("2号楼"), QStringLiteral("001002"));
    AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"));
    for (const char* id : {"B1", "B2"}) {
        const QString b = QString::fromLatin1(id);
        // Row ids are made from a prefix and the building, for example U1B1 or I1B2, so a leftover
        // file tells which building it belonged to.
        AddAttachment("ZQ_EDIFICE_MASTER_FILE_TABLE", "EDIFICE_RECORD_ID", b, QStringLiteral("U1") + b);
        AddAttachment("ZQ_EDIFICE_MASTER_FILE_TABLE", "EDIFICE_RECORD_ID", b, QStringLiteral("U2") + b);
        AddAttachment("ZQ_EDIFICE_MASTER_PICTURE_TABLE", "EDIFICE_RECORD_ID", b, QStringLiteral("I1") + b, true);
    }
    TRoomProjectForm& m = manager();
    ScopedResponder answers;
    answers.answerYes();
    m.Query.First(); // B1
    QTest::mouseClick(m.button_delete, Qt::LeftButton);
    // last() is used because the list also holds whatever was asked before the refusal.
    EXPECT_EQ(answers.texts().last(), QStringLiteral("有该物业的维修工程资料，该物业不能删除"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_FILE_TABLE WHERE EDIFICE_RECORD_ID = 'B1'")), 2);
    // Files are checked as well as rows: a refusal that came after the files had been removed
    // would leave rows pointing at nothing.
    EXPECT_TRUE(StoredFileExists(QStringLiteral("U1B1")) && StoredFileExists(QStringLiteral("I1B1"))) << "no file touched";

    // Forgets the texts of the first delete, after which the next one needs its own Yes.
    answers.clear();
    answers.answerYes();
    m.Query.Last(); // B2
    QTest::mouseClick(m.button_delete, Qt::LeftButton);
    EXPECT_EQ(column(m.Query, "EDIFICE_RECORD_ID"), QStringList{"B1"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_FILE_TABLE WHERE EDIFICE_RECORD_ID = 'B2'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE WHERE EDIFICE_RECORD_ID = 'B2'")), 0);
    for (const char* id : {"U1B2", "U2B2", "I1B2"}) EXPECT_FALSE(StoredFileExists(QString::fromLatin1(id))) << id;

    // A project goes with its documents, rows and files.
    AddAttachment("ZQ_PROJECT_MASTER_FILE_TABLE", "PROJECT_RECORD_ID", QStringLiteral("P1"), QStringLiteral("J1"));
    // The same delete button now acts on the project grid, where P1 is the sole row and therefore
    // the current one.
    showProjects();
    answers.clear();
    answers.answerYes();
    QTest::mouseClick(m.button_delete, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_PROJECT_TABLE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_PROJECT_MASTER_FILE_TABLE")), 0);
    EXPECT_FALSE(StoredFileExists(QStringLiteral("J1")));
}

} // namespace
