// The figures of the room statistics, on screen, in the printed report and in the export:
// the rooms of a status whose number column and balance add up to a binary tail show,
// print and export the decimals they add up to.
#include "roomboard/tests/BoardFixture.h"

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "roomboard/TRoomSumForm.h"
#include "rooms/tests/RoomCardSupport.h"
#include "tests/support/StatisticsFigures.h"

#include <QTemporaryDir>

namespace boardtest {
namespace {

// A status a case, its rooms holding the case's amounts in the first number column (面积一)
// and as their balance (预收余额), both in the field table.
class RoomFigures : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // Before the defaults are laid out: the statistics' default prints these columns.
        roomtest::SetFields(t.db(), {{"ROOM_ID", "T", 1, "房号"}, {"ROOM_NUMBER_FIELD1", "T", 5, "面积一"},
                                     {"CLIENT_PAY_SURPLUS", "T", 6, "预收余额"}});
        zqtest::InstallCatalogue(t);
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        int status = 0, room = 0;
        for (const zqtest::FigureSum& c : zqtest::FigureSums()) {
            const QString name = QStringLiteral("状态%1").arg(++status);
            AddStatus(t.db(), QStringLiteral("F%1").arg(status), name, QStringLiteral("中间状态"));
            for (const char* amount : c.amounts) {
                ++room;
                t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, ROOM_ORDER, STATUS, "
                                           "ROOM_NUMBER_FIELD1, CLIENT_PAY_SURPLUS) VALUES (:R, '001', :N, :O, :S, :X, :X)"),
                            {{QStringLiteral("R"), QStringLiteral("F%1").arg(room)},
                             {QStringLiteral("N"), QStringLiteral("%1").arg(100 + room)},
                             {QStringLiteral("O"), QStringLiteral("001%1").arg(room, 3, 10, QLatin1Char('0'))},
                             {QStringLiteral("S"), name},
                             {QStringLiteral("X"), QString::fromLatin1(amount)}});
            }
        }
        roomtest::GrantRights(t.db(), 1, 8, "YYYYYYY");
    }
    void TearDown() override
    {
        delete form.data();
        BoardFixture::TearDown();
    }

    QPointer<TRoomSumForm> form;
    QTemporaryDir dir;
    zqtest::SavedGlobals saved{DatabaseFolder, DataRootFolder};
};

TEST_F(RoomFigures, TheStatisticsShowPrintAndExportTheDecimalsOfTheirRooms)
{
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog([](QDialog& d) { d.reject(); });
    form = CreateForm<TRoomSumForm>(&main);
    ASSERT_TRUE(form->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(form));
    ASSERT_EQ(form->Query.RecordCount(), int(zqtest::FigureSums().size()));

    zqtest::PrintedFigures printed;
    answers.onDialog(zqtest::PrintAndExport(answers, QStringLiteral("物业数据统计报表"), dir.filePath("rooms.xlsx"), printed));
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    ASSERT_TRUE(printed.sheet.ok);
    QStringList sums = zqtest::FigureSumTexts();
    sums.sort();
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, "ROOM_NUMBER_FIELD1"), "641.355") << "the grid foots the number column";
    for (const char* name : {"ROOM_NUMBER_FIELD1", "CLIENT_PAY_SURPLUS"}) {
        SCOPED_TRACE(name);
        const zq::Field& f = form->Query.FieldByName(QString::fromLatin1(name));
        QStringList shown = zqtest::ShownColumn(*form->DBGrid1, form->DBGrid1->ColumnOfField(f.FieldName()));
        shown.sort();
        EXPECT_EQ(shown, sums) << "on screen";
        QStringList exported = printed.exportedColumn(f.DisplayLabel, form->Query.RecordCount() + 1);
        // Below the rows, the total the grid shows under the column, under its own caption.
        EXPECT_EQ(exported.value(form->Query.RecordCount()).toStdString(),
                  GetFooterSum(*form->DBGrid1, f.FieldName()).toStdString())
            << "exported total";
        exported.removeLast();
        exported.sort();
        EXPECT_EQ(exported, sums) << "exported";
    }
    zqtest::ExpectPrinted(printed.pageCells(), sums);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
} // namespace boardtest
