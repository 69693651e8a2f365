// The totals of the bill and bill-line exports, read back from the written file: below
// the last row, each column the screen foots carries its total under its own caption, and
// every other column stays empty there.
#include "payments/TClientPayMoneyForm.h"
#include "payments/TSelectClientPayMoneyBillForm.h"
#include "payments/TSelectClientPayMoneyForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

#include "core/TZQQuery.h"
#include "payments/BillLists.h"
#include "payments/tests/StatisticsFixture.h"
#include "platform/sheet/SheetReader.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StatisticsFigures.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <map>

namespace {

using stattest::Line;

// What a column of the sheet holds below its rows, by its caption.
using Totals = std::map<QString, QString>;

class ExportTotals : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        addBills();
        // Amounts of their own in each summed column, so that a total under a neighbour
        // is told apart.
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PRIOR_SURPLUS = 1.5, CLIENT_SUM_PAY_MONEY = 98.5, "
                    "CLIENT_REAL_PAY_MONEY = 100, CLIENT_CURRENTLY_SURPLUS = 1.5 WHERE PAY_RECORD_ID = 'B1'");
        for (const Line& l : {Line{"B1", 1, "水费", "001", "10", {}, "4"}, Line{"B1", 2, "管理费", "002", "30"},
                              Line{"B2", 1, "水费", "001", "5", {}, "2.5"}, Line{"B3", 1, "水费", "001", "7", {}, "3"},
                              Line{"B6", 1, "水费", "001", "4", {}, "1"}})
            stattest::AddLine(t.db(), l);
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CHARGE_WEAR = 0.5, CHARGE_SUM_DATA = CHARGE_MOVE_DATA + 0.5, "
                    "CHARGE_AMERCEF_MONEY = 1, CHARGE_SUM_MONEY = CHARGE_MONEY + 1, CHARGE_REDUCTION_MONEY = 0.25, "
                    "CHARGE_REAL_MONEY = CHARGE_MONEY + 0.75 WHERE PAY_RECORD_ID = 'B1' AND DETAIL_RECORD_ID = 1");
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CHARGE_MIN_NUMBER = 2");
        zqtest::InstallCatalogue(t);
    }

    // The print catalogue's answer: exports through its button into `path` when it shows
    // one; otherwise writes what its button would write (the catalogue's lists, its serial
    // number switch), for a caller whose export is not offered.
    std::function<void(QDialog&)> exportTo(const QString& path, bool shown)
    {
        return [this, path, shown](QDialog& d) {
            auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
            EXPECT_EQ(select.Button_Excel->isVisible(), shown) << "the export button";
            if (shown) {
                answers.onDialog([path](QDialog& f) {
                    static_cast<QFileDialog&>(f).selectFile(path);
                    f.accept();
                });
                click(select.Button_Excel);
            } else {
                select.ZQExcel.ID = select.ExcelSerial;
                EXPECT_TRUE(select.ZQExcel.WriteFile(path, select.ExcelColumns, select.ExcelTitleLines, select.ExcelFooters));
            }
            select.reject();
        };
    }

    // Prints the list through its button, exports it and reads the sheet back: the cells of
    // the row after the `rows` rows below the captions, each under its column's caption.
    Totals exported(QAbstractButton* print, int rows, bool shown, bool serial, const QString& name)
    {
        const QString path = dir.filePath(name + ".xlsx");
        answers.onDialog(exportTo(path, shown));
        click(print);
        const zq::SheetResult read = zq::ReadFirstSheet(path);
        EXPECT_TRUE(read.Ok()) << read.reason.toStdString();
        const zq::Sheet& sheet = read.sheet;
        EXPECT_EQ(sheet.Cell(0, 0).AsString() == QStringLiteral("序号"), serial) << "the serial number's column";
        if (serial) {
            EXPECT_EQ(sheet.Cell(rows, 0).AsString(), QString::number(rows)) << "the last row's serial number";
        }
        Totals totals;
        for (int column = serial ? 1 : 0; column < sheet.ColumnCount(); ++column) {
            const QString caption = sheet.Cell(0, column).AsString();
            if (!caption.isEmpty()) totals[caption] = sheet.Cell(rows + 1, column).AsString();
        }
        EXPECT_EQ(sheet.RowCount(), rows + 2) << "the captions, the rows and one row of totals";
        return totals;
    }

    // Every caption of the export with its column's total, and nothing under the others.
    static void expectTotals(const Totals& got, const zq::Dataset& rows, const std::vector<const char*>& summed)
    {
        Totals expected;
        for (const auto& [caption, text] : got) expected[caption] = QString();
        for (const char* field : summed) {
            const zq::Field& f = rows.FieldByName(QString::fromLatin1(field));
            ASSERT_TRUE(got.count(f.DisplayLabel)) << field << " is exported";
            expected[f.DisplayLabel] = total(rows, field);
        }
        for (const auto& [caption, text] : expected)
            EXPECT_EQ(got.at(caption).toStdString(), text.toStdString()) << "under " << caption.toStdString();
    }

    // A list of rooms on room 101, as the room register hands it over.
    std::unique_ptr<TZQQuery> roomList()
    {
        auto q = std::make_unique<TZQQuery>();
        q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        q->SetSQL("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE "
                  "ORDER BY ROOM_RECORD_ID");
        q->Open();
        return q;
    }

    QTemporaryDir dir;
    zqtest::SavedGlobals saved{DatabaseFolder, DataRootFolder, CurrentUserIsAdmin};
};

const std::vector<const char*> kBillAmounts = {"CLIENT_PAY_MONEY", "CLIENT_PRIOR_SURPLUS", "CLIENT_SUM_PAY_MONEY",
                                               "CLIENT_REAL_PAY_MONEY", "CLIENT_CURRENTLY_SURPLUS"};

// The lists as the menu and the room windows open them, each exported from its print
// button: bill statistics, bill-line statistics in both views, the bill register, one
// room's bills and one room's bill lines.
TEST_F(ExportTotals, EachTotalStandsUnderItsOwnColumn)
{
    CurrentUserIsAdmin = true;
    struct Case {
        const char* name;
        bool shown;  // the catalogue offers the export
        bool serial; // with its serial number
        std::vector<const char*> summed;
        // Opens the list and hands its rows and its print button to the check.
        std::function<void(const std::function<void(TZQQuery&, QAbstractButton*)>&)> within;
    };
    auto moduleWindow = [this](const char* window, std::function<void(QWidget*)> ready,
                               std::function<TZQQuery&(QWidget*)> rows, std::function<QAbstractButton*(QWidget*)> print) {
        return [=, this](const std::function<void(TZQQuery&, QAbstractButton*)>& check) {
            answers.onDialog(roomtest::FindAllData());
            answers.onDialog(choose(1));
            QPointer<QWidget> form = CreateModuleWindow(QString::fromLatin1(window), {});
            ASSERT_TRUE(form);
            show(form);
            if (ready) ready(form);
            check(rows(form), print(form));
            delete form.data();
        };
    };
    auto roomWindow = [this](const QString& window, int mode, std::function<TZQQuery&(QDialog&)> rows,
                             std::function<QAbstractButton*(QDialog&)> print) {
        return [=, this](const std::function<void(TZQQuery&, QAbstractButton*)>& check) {
            auto rooms = roomList();
            TWindowContext c;
            c.RoomDataSet = c.DataSet = rooms.get();
            c.Mode = mode;
            c.Rights.Browse = c.Rights.Print = true;
            answers.onDialog([=](QDialog& d) {
                check(rows(d), print(d));
                d.reject();
            });
            ShowModalWindow(window, c);
        };
    };
    const std::vector<const char*> lineSums = {"CHARGE_MOVE_DATA", "CHARGE_WEAR", "CHARGE_SUM_DATA", "CHARGE_MONEY",
                                               "CHARGE_AMERCEF_MONEY", "CHARGE_SUM_MONEY"};
    const Case cases[] = {
        {"物业收费单据统计查询", true, true, kBillAmounts,
         moduleWindow(
             "SumClientPayMoneyBillForm", {},
             [](QWidget* w) -> TZQQuery& { return static_cast<TSumClientPayMoneyBillForm*>(w)->Query; },
             [](QWidget* w) -> QAbstractButton* { return static_cast<TSumClientPayMoneyBillForm*>(w)->button_print; })},
        {"物业收费明细统计查询, the sums", true, true, lineSums,
         moduleWindow(
             "SumClientPayChargeItemNameForm", {},
             [](QWidget* w) -> TZQQuery& { return static_cast<TSumClientPayChargeItemNameForm*>(w)->QySum; },
             [](QWidget* w) -> QAbstractButton* { return static_cast<TSumClientPayChargeItemNameForm*>(w)->button_print; })},
        {"物业收费明细统计查询, the lines", true, true, lineSums,
         moduleWindow(
             "SumClientPayChargeItemNameForm",
             [](QWidget* w) {
                 QTest::mouseClick(static_cast<TSumClientPayChargeItemNameForm*>(w)->RadioButton4, Qt::LeftButton);
             },
             [](QWidget* w) -> TZQQuery& { return static_cast<TSumClientPayChargeItemNameForm*>(w)->Query; },
             [](QWidget* w) -> QAbstractButton* { return static_cast<TSumClientPayChargeItemNameForm*>(w)->button_print; })},
        {"the bill register", true, true, kBillAmounts,
         moduleWindow(
             "ClientPayMoneyForm", {}, [](QWidget* w) -> TZQQuery& { return static_cast<TClientPayMoneyForm*>(w)->Query; },
             [](QWidget* w) -> QAbstractButton* { return static_cast<TClientPayMoneyForm*>(w)->button_print; })},
        {"one room's bills", false, false, kBillAmounts,
         roomWindow(
             RoomBillsWindow, 0, [](QDialog& d) -> TZQQuery& { return dynamic_cast<TSelectClientPayMoneyBillForm&>(d).Query; },
             [](QDialog& d) -> QAbstractButton* { return dynamic_cast<TSelectClientPayMoneyBillForm&>(d).Button_Print; })},
        {"one room's bill lines", true, false,
         {"CHARGE_MIN_NUMBER", "CHARGE_MONTH_NUMBER", "CHARGE_MONEY", "CHARGE_AMERCEF_MONEY", "CHARGE_SUM_MONEY",
          "CHARGE_REDUCTION_MONEY", "CHARGE_REAL_MONEY"},
         roomWindow(
             RoomBillLinesWindow, 1, [](QDialog& d) -> TZQQuery& { return dynamic_cast<TSelectClientPayMoneyForm&>(d).Query; },
             [](QDialog& d) -> QAbstractButton* { return dynamic_cast<TSelectClientPayMoneyForm&>(d).Button_Print; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        bool checked = false;
        c.within([&](TZQQuery& rows, QAbstractButton* print) {
            checked = true;
            ASSERT_GT(rows.RecordCount(), 1);
            const Totals got = exported(print, rows.RecordCount(), c.shown, c.serial, QString::fromUtf8(c.name));
            expectTotals(got, rows, c.summed);
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

} // namespace
