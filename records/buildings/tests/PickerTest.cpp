/*
 * Exercises the window in which a user picks one building from a list covering all estates. A
 * picker is created once and may be shown repeatedly; each showing reloads the rows, and after it
 * closes the caller asks ChosenText for columns of the current row. The tests therefore seed rows,
 * queue an answer that inspects the open window and presses a button, run it modally, and then
 * look at the dialog result and the chosen values. The rest covers the grid's columns, footers and
 * row tint, and creation of the picker by its registered name.
 */
#include "records/buildings/TSelectEdifictForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "records/buildings/tests/BuildingFixture.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

class BuildingPicker : public bdtest::BuildingFixture {
protected:
    std::unique_ptr<TSelectEdifictForm> make()
    {
        return std::unique_ptr<TSelectEdifictForm>(CreateForm<TSelectEdifictForm>(nullptr));
    }
    // Shows the picker modally; `inside` runs on it before the answer.
    int show(TSelectEdifictForm& picker, ScopedResponder& answers, std::function<void()> inside, bool ok)
    {
        // Queued before ExecModal, which returns only once the dialog has closed. The final click
        // closes it, so a test that presses OK on a refused choice inside the callback still ends
        // through ok = false.
        answers.onDialog([&, inside, ok](QDialog&) {
            if (inside) inside();
            QTest::mouseClick(ok ? picker.button_Ok : picker.button_close, Qt::LeftButton);
        });
        return ExecModal(picker);
    }
    static QStringList listed(TSelectEdifictForm& picker, const char* column)
    {
        QStringList out;
        const zq::Field& f = picker.Query.FieldByName(QString::fromLatin1(column));
        // Cells are addressed by row number, so the list is read in display order without stepping
        // the current record.
        for (int row = 0; row < picker.Query.RecordCount(); ++row) out << picker.Query.CellText(row, f);
        return out;
    }
};

TEST_F(BuildingPicker, ListsEveryBuildingOfEveryEstateReadAnewAtEachShowing)
{
    AddBuilding(QStringLiteral("E1"), QStringLiteral("002"), QStringLiteral("西1号楼"), QStringLiteral("003001"));
    AddBuilding(QStringLiteral("E2"), QStringLiteral("001"), QStringLiteral("东2号楼"), QStringLiteral("002002"));
    // Estate 009 has no row of its own, yet the building must still be listed, with an empty
    // estate name. The rows are also added out of order: the expected list follows the numbers
    // 001001, 002002, 003001.
    AddBuilding(QStringLiteral("E3"), QStringLiteral("009"), QStringLiteral("旧楼"), QStringLiteral("001001"), QStringLiteral("已审核"));
    auto picker = make();
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("物业选择窗口"));
    EXPECT_EQ(picker->size(), QSize(900, 520));
    ScopedResponder answers;
    ASSERT_EQ(show(*picker, answers, [&] {
                  EXPECT_EQ(listed(*picker, "EDIFICE_NAME"), (QStringList{"旧楼", "东2号楼", "西1号楼"}));
                  EXPECT_EQ(listed(*picker, "ROOM_TYPE_NAME"), (QStringList{"", "东区", "西区"})) << "an estate row that is gone";
                  // Moves off the first row, so that the values read after closing show that the
                  // current row is what gets chosen, here E1.
                  picker->Query.Last();
              }, true),
              QDialog::Accepted);
    for (const auto& [column, value] : {std::pair{"ROOM_TYPE_ID", "002"}, {"ROOM_TYPE_NAME", "西区"},
                                       {"EDIFICE_RECORD_ID", "E1"}, {"EDIFICE_NAME", "西1号楼"}})
        EXPECT_EQ(picker->ChosenText(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;

    // A building added meanwhile is listed at the next showing; the first one is current.
    AddBuilding(QStringLiteral("E4"), QStringLiteral("001"), QStringLiteral("东1号楼"), QStringLiteral("002001"));
    // 002001 sorts between 001001 and 002002, which puts the new building second. The current row
    // is 旧楼 again, although the last showing ended on the final row.
    EXPECT_EQ(show(*picker, answers, [&] {
                  EXPECT_EQ(listed(*picker, "EDIFICE_NAME"), (QStringList{"旧楼", "东1号楼", "东2号楼", "西1号楼"}));
                  EXPECT_EQ(picker->ChosenText(QStringLiteral("EDIFICE_NAME")), QStringLiteral("旧楼"));
              }, false),
              QDialog::Rejected);
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 4) << "nothing written";
}

TEST_F(BuildingPicker, OKOnAnEmptyListAsksForARow)
{
    auto picker = make();
    ScopedResponder answers;
    EXPECT_EQ(show(*picker, answers, [&] {
                  // This first OK is refused with a message and leaves the window open; the close
                  // button pressed by show then ends it, hence Rejected.
                  QTest::mouseClick(picker->button_Ok, Qt::LeftButton);
                  EXPECT_TRUE(picker->isVisible()) << "stays open";
              }, false),
              QDialog::Rejected);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    EXPECT_EQ(picker->ChosenText(QStringLiteral("EDIFICE_RECORD_ID")), QString());
}

// The columns of the field table as it stood at the creation, then the audit columns;
// the first picker of an empty field table writes its default rows.
TEST_F(BuildingPicker, ShowsTheFieldTablesColumnsWithTheirFooters)
{
    // Must come before make, since creating the picker is what fills the empty field table with
    // its 8 default rows.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_EDIFICE_FIELD_TABLE"));
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    AddBuilding(QStringLiteral("E2"), QStringLiteral("001"), QStringLiteral("2号楼"), QStringLiteral("002002"), QStringLiteral("已审核"));
    t.db().Exec(QStringLiteral("UPDATE ZQ_EDIFICE_TABLE SET EDIFICE_NUMBER_FIELD3 = 1200.5 WHERE EDIFICE_RECORD_ID = 'E1'"));
    t.db().Exec(QStringLiteral("UPDATE ZQ_EDIFICE_TABLE SET EDIFICE_NUMBER_FIELD3 = 800 WHERE EDIFICE_RECORD_ID = 'E2'"));
    auto picker = make();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS_EDIFICE_FIELD_TABLE")), 8);
    ScopedResponder answers;
    show(*picker, answers, [&] {
        TZQNDBGrid& grid = *picker->DBGrid;
        QStringList captions;
        // The model also holds hidden columns, which are skipped. What remains is the status, the
        // 8 defined fields and 6 audit columns, 15 captions in all.
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c)) captions << grid.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(captions, (QStringList{"状态", "楼号名称", "楼体结构", "建设年代", "楼层数", "单元数", "建筑面积", "户数", "备注",
                                         "审核人员", "审核日期", "修改人员", "修改日期", "建档人员", "建档日期"}));
        EXPECT_EQ(grid.palette().color(QPalette::Base), ColorFromBgr(0xE0FC98));
        EXPECT_EQ(grid.FooterText(grid.ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计"));
        EXPECT_EQ(grid.FooterValue(grid.ColumnOfField(QStringLiteral("EDIFICE_NAME"))), QStringLiteral("2"));
        // The name column's footer counts rows, while this one adds them up: 1200.5 + 800 =
        // 2000.5.
        EXPECT_EQ(grid.FooterValue(grid.ColumnOfField(QStringLiteral("EDIFICE_NUMBER_FIELD3"))), QStringLiteral("2000.5"));
        // An unverified row is tinted, a verified one keeps the grid's colours.
        auto tint = [&](int row) {
            QStyleOptionViewItem state;
            state.index = grid.model()->index(row, 0);
            // The handler needs a painter, but the image is only a scratch surface; the result is
            // read from the style option. The painter is declared after the image so that it is
            // destroyed first, as Qt requires.
            QImage image(10, 10, QImage::Format_RGB32);
            QPainter canvas(&image);
            grid.OnApplyCellAttr(&grid, picker->Query.FieldAt(0), canvas, state);
            // A brush the handler left untouched has the style NoBrush and is mapped to an invalid
            // colour, which is what the verified row is compared with.
            return state.backgroundBrush.style() == Qt::NoBrush ? QColor() : state.backgroundBrush.color();
        };
        EXPECT_EQ(tint(0), ColorFromBgr(0xFFD2FF));
        EXPECT_EQ(tint(1), QColor());
    }, false);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BuildingPicker, IsTheRegisteredBuildingPicker)
{
    // A row is needed here, because OK on an empty list does not close the window.
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    std::unique_ptr<TRowPicker> picker = CreateRowPicker(QStringLiteral("SelectEdifictForm"), nullptr);
    ASSERT_NE(picker, nullptr);
    ScopedResponder answers;
    // The cast is to a reference, so a different window registered under this name would throw
    // instead of passing unnoticed.
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSelectEdifictForm&>(d).button_Ok, Qt::LeftButton); });
    EXPECT_EQ(ExecModal(picker->Window()), QDialog::Accepted);
    EXPECT_EQ(picker->ChosenText(QStringLiteral("EDIFICE_RECORD_ID")), QStringLiteral("E1"));
}

} // namespace
