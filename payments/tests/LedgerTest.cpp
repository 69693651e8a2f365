/*
 * Checks the charge ledger window against a test database: which rows and amount columns it shows,
 * how they are laid out for print and what its export writes. Most tests add charge types, bills
 * and bill lines, open the window, pick an estate in the tree and compare the form's query, titles
 * and footers with figures worked out by hand or by separate SQL. The slot test needs no window
 * and calls the layout function directly. Dialog answers are queued before the click that brings
 * the dialog up, and the form, the administrator flag and the stored print layout are state the
 * fixture resets around each test.
 */
#include "payments/TClientSumChargeMoneyBillForm.h"

#include "charges/ChargeLedger.h"
#include "core/Registry.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "payments/tests/StatisticsFixture.h"
#include "platform/sheet/SheetReader.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using stattest::Bill;
using stattest::Line;

class Ledger : public StatisticsTest {
protected:
    // Tests start as an administrator with no print layout stored. The stored value is cleared
    // here and again in TearDown, because the print test writes it and the preview's starting
    // layout depends on it.
    void SetUp() override
    {
        StatisticsTest::SetUp();
        CurrentUserIsAdmin = true;
        WriteRegString(QStringLiteral("RepMoneyAccountList"), QString());
    }
    void TearDown() override
    {
        // The QPointer turns null once the window is gone, so this does nothing for a test that
        // never opened one or has already deleted it.
        delete form.data();
        CurrentUserIsAdmin = false;
        WriteRegString(QStringLiteral("RepMoneyAccountList"), QString());
    }
    // Two types named 水电类, one between them, and lines of a type the type table lacks
    // (009); 水费 under both 水电类 types.
    void addLedgerRows()
    {
        stattest::AddChargeType(t.db(), "001", "水电类", 1);
        stattest::AddChargeType(t.db(), "002", "物业类", 2);
        stattest::AddChargeType(t.db(), "003", "水电类", 3);
        for (const Bill& b : {Bill{"B1", kRoom1, "张三", "已付款"}, Bill{"B2", kRoom1, "赵六", "未审核"},
                              Bill{"B3", kRoom2, "李四", "已付款"}, Bill{"B4", kRoom3, "王五", "已付款"},
                              Bill{"B5", kRoom2, "", "已付款"}})
            stattest::AddBill(t.db(), b);
        for (const Line& l : {Line{"B1", 1, "水费", "001", "10.1"}, Line{"B1", 2, "电费", "003", "5.2"},
                              Line{"B1", 3, "管理费", "002", "30"}, Line{"B2", 1, "管理费", "002", "20"},
                              Line{"B2", 2, "车位费", "009", "15"}, Line{"B3", 1, "水费", "001", "8"},
                              Line{"B3", 2, "水费", "003", "2"}, Line{"B4", 1, "管理费", "002", "40"},
                              Line{"B5", 1, "管理费", "002", "0.1"}, Line{"B5", 2, "管理费", "002", "0.2"}})
            stattest::AddLine(t.db(), l);
    }
    // Overwrites `form` without deleting an earlier window, so a test that opens several deletes
    // each one before the next call.
    void open()
    {
        form = static_cast<TClientSumChargeMoneyBillForm*>(CreateModuleWindow("ClientSumChargeMoneyBillForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    void select(const char* code) { form->ZQTreeView->setCurrentItem(node(*form->ZQTreeView, code)); }
    // The captions of the amount columns in use, in order. The empty grid's titles are five
    // blanks, which are not empty strings and would be kept, so this is meant for a filled ledger.
    QStringList shownTitles()
    {
        QStringList out;
        for (int c = 0; c < LedgerItemColumns; ++c)
            if (!form->Titles[c].isEmpty()) out << form->Titles[c];
        return out;
    }
    // "address|cell 1|cell 2|...|total" of each row, sorted.
    QStringList rows(int columns)
    {
        QStringList out;
        const zq::Dataset& q = form->Query;
        for (int r = 0; r < q.RecordCount(); ++r) {
            // This field holds the address and the resident's name with a space between. A bill
            // without a name leaves the space at the end, as in "东区1栋102 ".
            QString row = q.CellText(r, q.FieldByName("CLIENT_ROOM_ADD"));
            for (int c = 1; c <= columns; ++c) row += "|" + q.CellText(r, q.FieldByName(LedgerField(c)));
            out << row + "|" + q.CellText(r, q.FieldByName("SUM_DATA35"));
        }
        // Sorting frees the expected lists from the order in which the query returns its rows.
        out.sort();
        return out;
    }
    // Each row's total is its cells, each footer its column, and each cell the sum a
    // statement of its own gives for that room, resident and column's lines.
    void cellsHold()
    {
        const zq::Dataset& q = form->Query;
        for (int r = 0; r < q.RecordCount(); ++r) {
            SCOPED_TRACE(r);
            // Decimal adds the cells exactly, so 10.1, 5.2 and 30 in two or three cells must give
            // precisely the row's 45.3.
            Decimal total;
            for (int c = 1; c <= int(form->Columns.size()); ++c) {
                const QString cell = q.CellText(r, q.FieldByName(LedgerField(c)));
                total += MoneyTextToNumber(cell);
                // LedgerField counts columns from 1, the Columns vector from 0.
                const ReceiptColumn& column = form->Columns[size_t(c - 1)];
                const bool byType = form->Mode() == ReceiptLedgerMode::ByType;
                QStringList keys;
                zq::Params params{{"R", q.CellValue(r, q.FieldByName("ROOM_RECORD_ID").FieldNo())}};
                // A column can gather several keys. 水电类 stands for types 001 and 003, so its
                // condition becomes IN (:K0,:K1), with one parameter bound per key.
                for (int k = 0; k < column.Keys.size(); ++k) {
                    keys << QStringLiteral(":K%1").arg(k);
                    params.ParamByName(QStringLiteral("K%1").arg(k)).SetAsString(column.Keys[k]);
                }
                const zq::Value client = q.CellValue(r, q.FieldByName("CLIENT_NAME").FieldNo());
                QString sql = QStringLiteral("SELECT SUM(A.CHARGE_REAL_MONEY) FROM ZQ_CLIENT_PAY_DETAIL_TABLE A, "
                                             "ZQ_CLIENT_PAY_MASTER_TABLE B WHERE A.PAY_RECORD_ID = B.PAY_RECORD_ID AND "
                                             "B.ROOM_RECORD_ID = :R AND A.") +
                              (byType ? "CHARGE_TYPE_ID" : "CHARGE_ITEM_NAME") + " IN (" + keys.join(",") + ")";
                // In SQL a comparison with NULL is never true, so a bill without a resident's name
                // needs a condition of its own that takes NULL and the empty string alike.
                if (client.isNull() || client.toString().isEmpty()) {
                    sql += " AND (B.CLIENT_NAME IS NULL OR B.CLIENT_NAME = '')";
                } else {
                    sql += " AND B.CLIENT_NAME = :C";
                    params.ParamByName("C").SetValue(client);
                }
                // SUM over no lines yields NULL, so a blank cell is compared with the blank text
                // of that result. Both sides go through the same number formatting, which keeps
                // differences in spelling out of the check.
                EXPECT_EQ(number(cell), number(stattest::Text(t.db(), sql, params))) << column.Name.toStdString();
            }
            EXPECT_EQ(total.toString(), number(q.CellText(r, q.FieldByName("SUM_DATA35"))));
        }
        // Runs one step past the amount columns: the extra round checks the footer of SUM_DATA35,
        // the row totals.
        for (int c = 1; c <= int(form->Columns.size()) + 1; ++c) {
            const QString field = c > int(form->Columns.size()) ? QStringLiteral("SUM_DATA35") : LedgerField(c);
            EXPECT_EQ(number(GetFooterSum(*form->DBGrid1, field)), total(q, field.toLatin1().constData())) << field.toStdString();
        }
    }

    QPointer<TClientSumChargeMoneyBillForm> form;
};

TEST_F(Ledger, AnAdministratorChoosesAnEstateAndEveryTypeOfANameFillsOneColumn)
{
    addLedgerRows();
    open();
    EXPECT_EQ(form->Query.RecordCount(), 0) << "an administrator at the root sees nothing";
    EXPECT_EQ(form->Titles.value(0), "     ");
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：");
    // Until the search: "全部数据" at the root is every room of every estate.
    answers.onDialog(roomtest::FindAllData());
    click(form->button_find);
    // Four rows belong to estate 001 and one, 王五's, to the room in estate 002. B1 and B2 share a
    // room but have different residents, so they stay two rows.
    EXPECT_EQ(form->Query.RecordCount(), 5) << "全部数据 at the root";

    select("001");
    EXPECT_EQ(shownTitles(), (QStringList{"水电类金额", "物业类金额", "009金额"}))
        << "the second 水电类 shares the first's column; a type without a row keeps its code";
    // For 张三 the first cell is 10.1 + 5.2 = 15.3, from types 001 and 003. The nameless row adds
    // 0.1 and 0.2, which must come out as 0.3 without a binary rounding tail.
    EXPECT_EQ(rows(3), (QStringList{"东区1栋101 张三|15.3|30||45.3", "东区1栋101 赵六||20|15|35", "东区1栋102 ||0.3||0.3",
                                    "东区1栋102 李四|10|||10"}));
    cellsHold();

    // Switches the grouping from charge type to item name. 李四's 水费 lines of 8 and 2 lie under
    // different types and still meet in one cell of 10.
    click(form->RadioButton2);
    EXPECT_EQ(shownTitles(), (QStringList{"水费金额", "管理费金额", "电费金额", "车位费金额"}))
        << "水费 under two types: one column";
    EXPECT_EQ(rows(4), (QStringList{"东区1栋101 张三|10.1|30|5.2||45.3", "东区1栋101 赵六||20||15|35",
                                    "东区1栋102 ||0.3|||0.3", "东区1栋102 李四|10||||10"}));
    cellsHold();

    // The search keeps the chosen estate and the item view. It drops 赵六's unreviewed bill B2, and
    // with it the 车位费 column, since no remaining line uses that item.
    answers.onDialog(roomtest::FindWhere("状态", "等于", "已付款"));
    click(form->button_find);
    EXPECT_EQ(rows(4), (QStringList{"东区1栋101 张三|10.1|30|5.2||45.3", "东区1栋102 ||0.3|||0.3",
                                    "东区1栋102 李四|10||||10"}))
        << "paid bills only";
    EXPECT_EQ(shownTitles(), (QStringList{"水费金额", "管理费金额", "电费金额"}));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(Ledger, AUserWhoIsNoAdministratorSeesOnlyTheEstatesOfTheRegionRows)
{
    addLedgerRows();
    CurrentUserIsAdmin = false;
    struct Case {
        const char* name;
        QStringList estates;
        QStringList shown;
        int rows;
    };
    // The row counts follow from the ledger rows: estate 002 has 王五's single row, estate 001 the
    // other four, so both together give 5.
    const Case cases[] = {
        {"no region rows", {}, {}, 0},
        {"one estate", {"002"}, {"002"}, 1},
        {"two estates", {"001", "002"}, {"001", "002"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the rights left by the case before, so that each case sees just its own estates.
        // The window is opened after the rights are written.
        t.db().Exec("DELETE FROM SYS_USER_REGION_RIGHT_TABLE");
        for (const QString& e : c.estates)
            t.db().Exec("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, ROOM_TYPE_ID) VALUES (:U, :E)",
                        {{"U", CurrentUserId}, {"E", e}});
        open();
        EXPECT_EQ(form->Query.RecordCount(), c.rows) << "the root";
        QTreeWidgetItem* root = form->ZQTreeView->topLevelItem(0);
        // The estates are read from the tree after the root is expanded. A placeholder child is
        // not an estate and is left out, so without region rows the list must be empty.
        root->setExpanded(true);
        QStringList shown;
        for (int i = 0; i < root->childCount(); ++i)
            if (!TZQTreeView::IsPlaceholder(root->child(i))) shown << form->ZQTreeView->NodeId(root->child(i));
        EXPECT_EQ(shown, c.shown);
        delete form.data();
    }
}

TEST_F(Ledger, ThirtyFourNamesFitAndAThirtyFifthRefusesTheLedger)
{
    stattest::AddBill(t.db(), {"B1", kRoom1});
    for (int n = 1; n <= 35; ++n) {
        const QString type = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        stattest::AddChargeType(t.db(), type, QStringLiteral("类别%1").arg(n), n);
        // The 35th type exists but gets no line yet. The ledger still fits, which shows that
        // columns are counted by the lines present and not by the type table.
        if (n < 35) stattest::AddLine(t.db(), {"B1", n, QStringLiteral("项目%1").arg(n), type, "1"});
    }
    open();
    select("001");
    EXPECT_EQ(shownTitles().size(), 34);
    // Thirty-four lines of 1 each, all on one bill, add up to a row total of 34.
    EXPECT_EQ(form->Query.FieldByName("SUM_DATA35").AsString(), "34");
    EXPECT_TRUE(answers.texts().isEmpty());

    stattest::AddLine(t.db(), {"B1", 35, "项目35", "035", "1"});
    // Selecting the node that is already current would signal no change, so the selection moves to
    // 002 and back to have the ledger built again with the new line.
    select("002");
    select("001");
    EXPECT_EQ(answers.texts(), QStringList{"物业地址：东区\r\n物业收费项目太多，不能生成物业收费单据台帐"});
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(form->Titles.count("     "), 34) << "the empty grid";
}

// The slots of both layouts by the switches: the shown columns in order, "其他费用" in the
// last slot of a layout they overflow, no amount column while a show switch is on and the
// print of amounts off.
TEST_F(Ledger, ThePrintSlotsFollowTheSwitches)
{
    // Builds a title list as the form would hold it: the first `n` amount columns are named,
    // `extra` follows directly after them, and the remaining amount columns are blank.
    auto titles = [](int n, const QStringList& extra = {}) {
        QStringList t = ResetReceiptTitles();
        for (int c = 0; c < LedgerItemColumns; ++c) t[c].clear();
        for (int c = 0; c < n; ++c) t[c] = QStringLiteral("类别%1金额").arg(c + 1);
        for (int c = 0; c < extra.size(); ++c) t[n + c] = extra[c];
        return t;
    };
    // Captions of a layout's slots with the unused ones at the end cut off. A blank slot between
    // two used ones would stay and fail the comparison.
    auto heads = [](const LedgerSlots& s, LedgerLayout layout) {
        QStringList out;
        for (const LedgerSlot& slot : s.Slots(layout)) out << slot.Caption;
        while (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
        return out;
    };
    struct Case {
        const char* name;
        QStringList titles;
        LedgerSwitches switches;
        QStringList landscape;
        QStringList portrait;
        int landscapeStart;
        int portraitStart;
    };
    const QStringList eleven = titles(11);
    // Landscape has ten slots and portrait six. Eleven columns therefore leave nine and five under
    // their own captions, and the rest share the last slot. Seven fit landscape, so its start is
    // -1, meaning no shared slot, while portrait again shares from column 6.
    const Case cases[] = {
        {"eleven printable columns", eleven, {},
         {"类别1金额", "类别2金额", "类别3金额", "类别4金额", "类别5金额", "类别6金额", "类别7金额", "类别8金额", "类别9金额", "其他费用"},
         {"类别1金额", "类别2金额", "类别3金额", "类别4金额", "类别5金额", "其他费用"}, 10, 6},
        {"seven printable columns", titles(7), {},
         {"类别1金额", "类别2金额", "类别3金额", "类别4金额", "类别5金额", "类别6金额", "类别7金额"},
         {"类别1金额", "类别2金额", "类别3金额", "类别4金额", "类别5金额", "其他费用"}, -1, 6},
        {"readings shown, amounts not printed", eleven, {.ShowReadings = true}, {}, {}, -1, -1},
        {"readings shown, amounts printed", titles(2), {.ShowReadings = true, .PrintAmounts = true},
         {"类别1金额", "类别2金额"}, {"类别1金额", "类别2金额"}, -1, -1},
        {"usage shown and printed", titles(1, {"水前期用量金额", "水用量金额"}),
         {.ShowReadings = true, .ShowUsage = true, .PrintReadings = true, .PrintUsage = true},
         {"水前期用量金额", "水前期用量金额", "水用量金额"}, {"水前期用量金额", "水前期用量金额", "水用量金额"}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerSlots slotList;
        std::vector<LedgerAmountColumn> other;
        SetupReceiptSlots(c.titles, c.switches, slotList, other);
        EXPECT_EQ(heads(slotList, LedgerLayout::Landscape), c.landscape);
        EXPECT_EQ(heads(slotList, LedgerLayout::Portrait), c.portrait);
        EXPECT_EQ(slotList.OtherStart(LedgerLayout::Landscape), c.landscapeStart);
        EXPECT_EQ(slotList.OtherStart(LedgerLayout::Portrait), c.portraitStart);
    }
    // A slot gets a total only if adding up its column makes sense: an unused slot and the 水本期用量金额
    // column have none, while 水用量金额 has one.
    EXPECT_FALSE(ReceiptSlotHasTotal(QString()));
    EXPECT_FALSE(ReceiptSlotHasTotal("水本期用量金额"));
    EXPECT_TRUE(ReceiptSlotHasTotal("水用量金额"));
}

TEST_F(Ledger, ThePrintedOtherChargesHoldTheOverflowingColumnsAndFiftyRowsTakeThreeLandscapePages)
{
    // The node's fifty rooms take the order numbers 001 to 050: the fixture's room there
    // gives up its own, which no two rooms of a node share.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_ORDER = NULL WHERE ROOM_RECORD_ID = :R"), {{"R", kRoom3}});
    roomtest::AddRooms(t.db(), "002", 50);
    for (int n = 1; n <= 11; ++n)
        stattest::AddChargeType(t.db(), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(n), n);
    // Every room gets one bill with eleven lines, and line n costs n. The amount in a cell thus
    // tells which column it came from, and a shared slot can be checked by its sum.
    for (int r = 1; r <= 50; ++r) {
        const QString bill = QStringLiteral("P%1").arg(r);
        stattest::AddBill(t.db(), {bill, QStringLiteral("E002%1").arg(r, 3, 10, QLatin1Char('0')), QStringLiteral("住户%1").arg(r)});
        for (int n = 1; n <= 11; ++n)
            stattest::AddLine(t.db(), {bill, n, QStringLiteral("项目%1").arg(n), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                                       QString::number(n)});
    }
    open();
    select("002");
    ASSERT_EQ(form->Query.RecordCount(), 50);
    const LedgerPrintTexts landscape = LedgerTexts(form->LedgerPrintFor(LedgerLayout::Landscape));
    ASSERT_FALSE(landscape.Rows.empty());
    // Two texts precede the amounts, so index 1 + 1 + 9 is the tenth slot, which holds 10 + 11 =
    // 21.
    EXPECT_EQ(landscape.Rows.front().value(1 + 1 + 9), "21") << "其他费用: columns 10 and 11";
    const LedgerPrintTexts portrait = LedgerTexts(form->LedgerPrintFor(LedgerLayout::Portrait));
    // The sixth portrait slot holds 6 + 7 + 8 + 9 + 10 + 11 = 51.
    EXPECT_EQ(portrait.Rows.front().value(1 + 1 + 5), "51") << "其他费用: columns 6 to 11";
    zq::BandedReport report;
    EXPECT_EQ(PrepareLedgerReport(report, form->LedgerPrintFor(LedgerLayout::Landscape)), 3);

    // The layout the preview stored last decides the print.
    struct Case {
        const char* name;
        QString stored;
        int layout;
    };
    // A stored "1" selects landscape, where the fifty rows take three pages. An empty value falls
    // back to layout 0, portrait, where they take two.
    for (const Case& c : {Case{"landscape stored", "1", 1}, Case{"nothing stored", "", 0}}) {
        SCOPED_TRACE(c.name);
        WriteRegString(QStringLiteral("RepMoneyAccountList"), c.stored);
        click(form->button_print);
        EXPECT_EQ(form->LayoutNumber, c.layout);
        TPrevForm* preview = form->findChild<TPrevForm*>();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->LayoutIndex, c.layout);
        EXPECT_EQ(preview->PageCount(), c.layout == 1 ? 3 : 2);
        shot(preview, c.layout == 1 ? "ledger-landscape" : "ledger-portrait");
        // Without this the next round's findChild could return the old preview instead of the one
        // just opened.
        delete preview;
    }
}

TEST_F(Ledger, TheExportLeavesOutTheResidentAndTheColumnsWithoutCaption)
{
    addLedgerRows();
    open();
    // Forgets messages recorded so far, so that the comparison below sees just the one the export
    // gives. No estate is chosen yet, so the ledger has no rows to write.
    answers.clear();
    click(form->button_check);
    EXPECT_EQ(answers.texts(), QStringList{"没有住户物业收费数据,不能导出"});

    QTemporaryDir dir;
    select("001");
    // Exports both groupings to separate files, named after the button's text. Estate 001 gives
    // three amount columns by type and four by item name.
    for (QRadioButton* mode : {form->RadioButton1, form->RadioButton2}) {
        click(mode);
        const QString path = dir.filePath(mode->text() + ".xlsx");
        answers.onDialog([path](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            d.accept();
        });
        click(form->button_check);
        const zq::SheetResult read = zq::ReadFirstSheet(path);
        ASSERT_TRUE(read.Ok()) << read.reason.toStdString();
        EXPECT_EQ(read.sheet.name, ReceiptLedgerTitle(form->Mode()));
        QStringList header;
        for (const zq::SheetCell& cell : read.sheet.rows.front()) header << cell.AsString();
        QStringList expected = {"序号", "物业地址"};
        expected << shownTitles() << "合计金额";
        EXPECT_EQ(header, expected);
        // One row of captions and one for each ledger row; the sheet carries no row of totals.
        EXPECT_EQ(read.sheet.RowCount(), 1 + form->Query.RecordCount());
    }
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
