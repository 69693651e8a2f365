/*
 * Runs the repair register on three fixed requests and checks what it shows, searches, adds,
 * prints and deletes. The fixture adds the requests to the database, and each test then opens the
 * register and works it through its buttons and keys. Dialogs are answered from a ScopedResponder,
 * so an answer has to be queued before the action that opens its dialog, in the order the dialogs
 * appear. Where a test checks that no answers are pending, it proves that the expected dialogs
 * really came up. Results are read both from the window and from the tables behind it.
 */
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/AttachmentStore.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/tests/RepairFixture.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/Desktop.h"
#include "tests/support/GridPixels.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using repairtest::Column;
using zqtest::ScopedResponder;

// Three requests whose orders by address, by number and by report time all differ.
class RepairRegister : public repairtest::RepairFixture {
protected:
    // By address the order is BX003, BX002, BX001 (rooms R1, R2, R3), and by number it is the
    // reverse. By report time BX002 comes first, then BX001 and BX003, which share a day and fall
    // back to the number. Changing a room, number or date here changes the expected keys in
    // several tests.
    RepairRegister()
    {
        // The only request with a time of day and with all three amounts, so it alone shows the
        // joined date and time text.
        AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX003"), QStringLiteral("未审核"),
                   {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-05")},
                    {QStringLiteral("DEMAND_TIME"), QStringLiteral("09:30")},
                    {QStringLiteral("DEMAND_NUMBER_FIELD1"), QStringLiteral("10")},
                    {QStringLiteral("DEMAND_NUMBER_FIELD2"), QStringLiteral("20")},
                    {QStringLiteral("DEMAND_NUMBER_FIELD3"), QStringLiteral("30")}});
        // Has no DEMAND_NUMBER_FIELD2, so that column's footer must come from A1 alone. The
        // fraction 7.5 shows that sums keep their decimals.
        AddRequest(QStringLiteral("A2"), QStringLiteral("R2"), QStringLiteral("BX002"), QStringLiteral("已审核"),
                   {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-01")},
                    {QStringLiteral("DEMAND_NUMBER_FIELD1"), QStringLiteral("5")},
                    {QStringLiteral("DEMAND_NUMBER_FIELD3"), QStringLiteral("7.5")}});
        // Shares A1's date but has no time and no amounts: it makes the tie in the sort by report
        // time and adds nothing to the sums.
        AddRequest(QStringLiteral("A3"), QStringLiteral("R3"), QStringLiteral("BX001"), QStringLiteral("未审核"),
                   {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-05")}});
    }

    // The register as the main window's command opens it, its opening find and sort
    // answered by what `answers` holds.
    std::unique_ptr<TClientDemandForm> open() { return Open<TClientDemandForm>(QStringLiteral("ClientDemandForm")); }
    // The register on every request by address.
    std::unique_ptr<TClientDemandForm> openAll(ScopedResponder& answers)
    {
        // The find comes up before the sort question, so its answer is queued first. Entry 1 of
        // the sort question is the order by address.
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
        return open();
    }

    // Index 0 is 东区 and index 1 is 西区, both under the tree's first top-level item. The form must
    // be open already, because nothing here checks for a missing item.
    static QTreeWidgetItem* estate(TRecordCardRegisterForm& form, int index)
    {
        return form.TreeView1->topLevelItem(0)->child(index);
    }
};

// Seed() is deliberately not called: the first pass of the loop meets an empty field table and the
// register has to fill it. The later passes open over the rows written then, so they also show
// that reopening does not add them twice.
TEST_F(RepairRegister, FirstOpeningSeedsTheDefaultRowsAndShowsTheirColumnsSumsAndSorts)
{
    struct Case {
        const char* name;
        int entry;
        const char* order;
        QStringList keys;
    };
    // The entry is the position in the sort question, counted from 1. For entry 3 the keys follow
    // from the dates: BX002 on 2024-03-01, then BX001 and BX003, both on 2024-03-05 and so ordered
    // by number.
    const Case cases[] = {
        {"by address", 1, "B.ROOM_ORDER,B.ROOM_ID,A.DEMAND_ID", {"BX003", "BX002", "BX001"}},
        {"by number", 2, "A.DEMAND_ID", {"BX001", "BX002", "BX003"}},
        // The calculated text is never named: its date and the number sort.
        {"by report time", 3, "A.DEMAND_DATE,A.DEMAND_ID", {"BX002", "BX001", "BX003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        // Filled through the pointer given to SortBy while the sort dialog is up, so it has to
        // outlive the call to open().
        QStringList offered;
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(c.entry, &offered));
        auto form = open();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("物业报修管理窗口"));
        EXPECT_EQ(offered, (QStringList{"按物业地址排序", "按报修编号排序", "按报修时间排序"}));
        EXPECT_EQ(repairtest::OrderOf(form->Query.SQL()), QString::fromLatin1(c.order));
        EXPECT_EQ(Column(form->Query, QStringLiteral("DEMAND_ID")), c.keys);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }

    // The register wrote the ten rows, the number and the report time sortable.
    EXPECT_EQ(Stored(QStringLiteral("SELECT FIELD_NAME || ':' || FIELD_ORDER || ':' || COALESCE(FIELD_ORDER_TYPE, '') FROM "
                                    "SYS_CLIENT_DEMAND_FIELD_TABLE ORDER BY FIELD_ORDER")),
              (QStringList{"DEMAND_ID:1:是", "DEMAND_DATE_TIME:2:是", "TRANSACT_DATE_TIME:3:", "DEMAND_TEXT_FIELD1:4:",
                           "DEMAND_TEXT_FIELD11:5:", "DEMAND_TEXT_FIELD12:9:", "DEMAND_NUMBER_FIELD1:13:",
                           "DEMAND_NUMBER_FIELD2:14:", "DEMAND_NUMBER_FIELD3:15:", "DEMAND_TEXT_NOTE:33:"}));

    // Opened once more by address, which puts BX003 of room R1 in row 0. The checks on the first
    // row at the end of the test depend on that.
    ScopedResponder answers;
    auto form = openAll(answers);
    ASSERT_TRUE(form);
    const QStringList shown = repairtest::ShownCaptions(*form->DBGrid1);
    EXPECT_EQ(shown.mid(0, 12), (QStringList{"状态", "报修编号", "物业地址", "报修时间", "完工时间", "维修人员", "保修内容",
                                             "处理结果", "材料费用", "人工费用", "应收费用", "备注"}));
    // The six audit columns are compared as sorted lists, so the test fixes which of them are
    // shown but not their order.
    QStringList audit = shown.mid(12);
    audit.sort();
    QStringList expectedAudit{"审核人员", "审核日期", "修改人员", "修改日期", "建档人员", "建档日期"};
    expectedAudit.sort();
    EXPECT_EQ(audit, expectedAudit);
    struct Footer {
        const char* field;
        const char* value;
    };
    // The status column carries the label and the number column the count of rows. The sums are 10
    // + 5 = 15, 20 from A1 alone, and 30 + 7.5 = 37.5. A text column has an empty footer.
    for (const Footer& f : {Footer{"STATUS", "合计"}, Footer{"DEMAND_ID", "3"}, Footer{"DEMAND_NUMBER_FIELD1", "15"},
                            Footer{"DEMAND_NUMBER_FIELD2", "20"}, Footer{"DEMAND_NUMBER_FIELD3", "37.5"},
                            Footer{"DEMAND_TEXT_FIELD1", ""}})
        EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QString::fromLatin1(f.field)), QString::fromUtf8(f.value)) << f.field;
    // The register writes one blank between the date and the time.
    EXPECT_EQ(Column(form->Query, QStringLiteral("DEMAND_DATE_TIME")).value(0), QStringLiteral("2024-03-05 09:30"));
    // Row 0 is the request of room R1, whose address is followed by one blank and the client's
    // name.
    EXPECT_EQ(Column(form->Query, QStringLiteral("CLIENT_ROOM_ADD")).value(0), QStringLiteral("东区一号楼101 张三"));
}

// The column shown is a text made of date and time, and for BX003 it reads "2024-03-05 09:30".
// Compared as text it would not equal "2024-03-05", so finding both BX001 and BX003 proves that
// the search goes to the stored date.
TEST_F(RepairRegister, ASearchOnTheReportTimeComparesTheStoredDate)
{
    Seed();
    ScopedResponder answers;
    // Entry 2 sorts by number, which is why BX001 is expected ahead of BX003.
    answers.onDialog(repairtest::FindWhere(QStringLiteral("报修时间"), QStringLiteral("等于"), QStringLiteral("2024-03-05")))
        .onDialog(repairtest::SortBy(2));
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->Query.SQL().contains(QStringLiteral("A.DEMAND_DATE"))) << form->Query.SQL().toStdString();
    EXPECT_EQ(Column(form->Query, QStringLiteral("DEMAND_ID")), (QStringList{"BX001", "BX003"}));
    EXPECT_EQ(form->Label_Find->text(), QStringLiteral("查找条件： 报修时间 等于 2024-03-05"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// Each case adds a request on the card of one register, the selected request being on
// room R3: the card's earlier instances are gone when a later one saves.
TEST_F(RepairRegister, ARequestAddedOnTheCardIsNumberedByTheSettingAndTakesTheSelectedRoom)
{
    Seed();
    struct Case {
        const char* name;
        bool numbering;
        const char* typed; // the number typed, or nullptr to keep what the card proposes
        const char* idPrefix;
        const char* message; // the refusal, or empty when the request is stored
    };
    // The automatic number starts with the year of the work date, so the expected key is derived
    // from WorkDate and not written out as a fixed year.
    const QString year = WorkDate.left(4);
    // The last case types BX002, which request A2 already holds.
    const Case cases[] = {
        {"numbering on: an N record with the year's first serial", true, nullptr, "N", ""},
        {"numbering off: an A record with the number typed", false, "BX100", "A", ""},
        // Saved from a card opened after an earlier card of this register was closed: the
        // number's rule reaches no editor of a closed card.
        {"numbering off: a number taken already", false, "BX002", "A", "报修编号编号重复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the register opens, so that the register and its card both meet the setting
        // of this case.
        SetNumbering(c.numbering);
        ScopedResponder answers;
        auto form = openAll(answers);
        ASSERT_TRUE(form);
        // Selecting 西区 leaves the request of room R3 in the first row. The assertion after it
        // guards the precondition of the room checks below: the new request is expected to take
        // the room of the selected one.
        form->TreeView1->setCurrentItem(estate(*form, 1));
        ASSERT_EQ(Column(form->Query, QStringLiteral("DEMAND_ID")).value(0), QStringLiteral("BX001"));
        // Only the refusal case opens a card through the edit button first. This is the earlier
        // card whose editor must play no part when the second card saves.
        if (!QString::fromUtf8(c.message).isEmpty()) {
            answers.onDialog([](QDialog& d) { EXPECT_TRUE(dynamic_cast<TEditRecordCardForm*>(&d)); });
            QTest::mouseClick(form->button_edit, Qt::LeftButton);
        }
        // Kept outside the handler because the card is closed by the time the proposal is
        // compared.
        QString proposed;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), QStringLiteral("R3"));
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区201 王五"));
            EXPECT_TRUE(card.KeyEditor->hasFocus());
            proposed = card.KeyEditor->text();
            // The editor is cleared first so that the number stored is the typed text alone.
            if (c.typed) {
                card.KeyEditor->clear();
                formtest::TypeText(card.KeyEditor, QString::fromLatin1(c.typed));
            }
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // After a refused save the card's query is still editing, and cancelling ends that
            // edit. After a successful save Editing() is false and the button is left alone.
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // With a WorkDate in 2024 and nothing typed, the key is "2024" + "000001" = "2024000001".
        const QString key = c.typed ? QString::fromLatin1(c.typed) : year + QStringLiteral("000001");
        if (!c.typed) {
            EXPECT_EQ(proposed, key) << "the year and a serial of six";
        }
        // The fixture's own records are excluded because in the refusal case A2 itself holds
        // BX002. Without the exclusion the query would find that row, and the check that nothing
        // was stored would fail.
        const zq::ResultRows stored = t.db().Select(
            QStringLiteral("SELECT DEMAND_RECORD_ID, ROOM_RECORD_ID, STATUS, CREATE_NAME FROM ZQ_CLIENT_DEMAND_TABLE"
                           " WHERE DEMAND_ID = :K AND DEMAND_RECORD_ID NOT IN ('A1', 'A2', 'A3')"),
            {{QStringLiteral("K"), key}});
        if (!message.isEmpty()) {
            EXPECT_TRUE(stored.isEmpty());
            continue;
        }
        ASSERT_EQ(stored.rows.size(), 1u);
        const QString id = stored.rows[0][0].toString();
        // The record id is the prefix letter followed by twelve more characters.
        EXPECT_TRUE(id.startsWith(QString::fromLatin1(c.idPrefix)) && id.size() == 13) << id.toStdString();
        EXPECT_EQ(stored.rows[0][1].toString(), QStringLiteral("R3"));
        EXPECT_EQ(stored.rows[0][2].toString(), QStringLiteral("未审核"));
        EXPECT_EQ(stored.rows[0][3].toString(), QStringLiteral("测试员"));
        // Puts the table back to three requests for the next case. A leftover "2024000001" in room
        // R3 would sort ahead of BX001, and the check on the first row would then fail.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = :ID"), {{QStringLiteral("ID"), id}});
    }
}

// The catalogue the register's print button opens: its templates are files in the database
// folder under the register's key, and it offers every column the register prints.
TEST_F(RepairRegister, PrintingHandsTheCatalogueTheRegistersKeyAndColumns)
{
    Seed();
    ScopedResponder answers;
    auto form = openAll(answers);
    ASSERT_TRUE(form);
    // Queued only after openAll(), whose find and sort answers have to be used up first.
    answers.onDialog([](QDialog& d) {
        auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(catalogue.PrintIndex, QStringLiteral("ClientDemandForm"));
        EXPECT_EQ(catalogue.MasterCaption, QStringLiteral("设置物业报修报表(报表模版)"));
        EXPECT_EQ(catalogue.TemplateFolder, DatabaseFolder);
        QStringList captions;
        for (const TPrintFields& f : catalogue.MasterFields) captions << f.Caption;
        EXPECT_EQ(captions.mid(0, 3), (QStringList{"状态", "报修编号", "物业地址"}));
        // This column is not among those the grid shows over the default rows, so the catalogue
        // must offer more than the visible columns.
        EXPECT_TRUE(captions.contains(QStringLiteral("物业位置"))) << captions.join(u'|').toStdString();
        EXPECT_EQ(captions.mid(captions.size() - 6), (QStringList{"审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"}));
        // Each printed field needs its counterpart among the Excel columns, so the two lists must
        // be equally long.
        EXPECT_EQ(int(catalogue.ExcelColumns.size()), int(catalogue.MasterFields.size()));
    });
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// What the register opens over its rows leaves them shown: the catalogue of F11, which
// keeps them still while it is open, and the order a find asks before it reads the rows
// found. Also on a desktop, where the register paints again as it loses the focus.
TEST_F(RepairRegister, TheGridShowsItsRowsBehindThePrintCatalogueAndTheSortQuestion)
{
    Seed();
    ScopedResponder answers;
    auto form = openAll(answers);
    ASSERT_TRUE(form);
    ASSERT_TRUE(zqtest::WaitUntilFramed(form.get()));
    // F11 opens its dialog directly. F10 asks for the find first, so the dialog examined in that
    // case is the second one.
    struct Case {
        const char* name;
        Qt::Key key;
        bool find; // the key opens the find dialog first
        const char* shot;
    } cases[] = {
        {"the print catalogue", Qt::Key_F11, false, "repairs-catalogue-over-register.png"},
        {"the sort question of a find", Qt::Key_F10, true, "repairs-sort-over-register.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting point: all three rows are drawn before the key is pressed, so a later lower
        // count can only come from what the key opened.
        ASSERT_EQ(zqtest::DrawnRows(*form->DBGrid1, 3), 3);
        if (c.find) answers.onDialog(rctest::AllRecords);
        // Runs while the dialog is still open, which is the moment the test is about. Rejecting at
        // the end leaves the dialog without a choice, and the rows must still be there afterwards.
        answers.onDialog([&](QDialog& d) {
            EXPECT_EQ(form->Query.Active(), true);
            zqtest::ShowOverGrid(d);
            EXPECT_EQ(zqtest::DrawnRows(*form->DBGrid1, 3), 3);
            if (zqtest::OnDesktop()) QGuiApplication::primaryScreen()->grabWindow(0).save(formtest::ShotPath(c.shot));
            d.reject();
        });
        formtest::Press(form.get(), c.key);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Whatever holds the grid still during the dialog must be released when it closes, also
        // when it is rejected; otherwise the grid would stop following its query.
        EXPECT_FALSE(form->Query.ControlsDisabled());
        // Gives outstanding repaints time to arrive, so the last count sees the settled picture.
        zqtest::SettleDesktop(300);
        EXPECT_EQ(zqtest::DrawnRows(*form->DBGrid1, 3), 3);
    }
}

// A deleted request takes its document rows and their stored files with it; a row that
// never got a file leaves the folder alone.
TEST_F(RepairRegister, ADeletedRequestTakesItsDocumentsAndTheirFiles)
{
    Seed();
    // QFile::open creates a file but not its folder, so the folder has to exist first.
    QDir().mkpath(attachments::Folder());
    // B1 will belong to the deleted request A3 and B9 to A1, which stays. B2 in the insert below
    // gets no file on purpose.
    for (const char* id : {"B1", "B9"}) {
        QFile f(attachments::PathOf(QString::fromLatin1(id)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scan");
    }
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME,"
                               " FILE_ORDER) VALUES ('A3', 'B1', '报修单.doc', 1), ('A3', 'B2', NULL, 2), ('A1', 'B9', 'x.doc', 1)"));
    ScopedResponder answers;
    // Sorted by number, BX001 (record A3) is the first row and so the one the delete button acts
    // on.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(2));
    auto form = open();
    ASSERT_TRUE(form);
    ASSERT_EQ(Column(form->Query, QStringLiteral("DEMAND_ID")).value(0), QStringLiteral("BX001"));
    // Queued before the click because the confirmation appears during it.
    answers.answerYes();
    QTest::mouseClick(form->button_delete, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(Stored(QStringLiteral("SELECT DEMAND_RECORD_ID FROM ZQ_CLIENT_DEMAND_TABLE ORDER BY DEMAND_RECORD_ID")),
              (QStringList{"A1", "A2"}));
    // Both rows of A3 are gone, including B2 without a file, while the row of A1 remains.
    EXPECT_EQ(Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM ZQ_DEMAND_MASTER_FILE_TABLE")), QStringList{"B9"});
    EXPECT_FALSE(QFile::exists(attachments::PathOf(QStringLiteral("B1"))));
    EXPECT_TRUE(QFile::exists(attachments::PathOf(QStringLiteral("B9"))));
}

} // namespace
