// The figures of the record statistics on screen and in the export: the records of a room
// whose number column adds up to a binary tail show and export the decimals they add up to.
#include "recordcard/TRecordCardQueryForm.h"

#include "framework/grids/TZQNDBGrid.h"
#include "recordcard/tests/RecordFixture.h"
#include "tests/support/StatisticsFigures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;

// A room a case (the fixture's three and R4 "202" of 西区), its records holding the case's
// amounts in 材料费.
class RecordFigures : public rctest::RecordFixture {
protected:
    RecordFigures()
    {
        WriteFieldTable(Repairs(), {{"DEMAND_NUMBER_FIELD1", "T", 2, "材料费"}});
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, "
                                   "ROOM_ADD) VALUES ('R4', '002', '202', '赵六', '0004', '西区')"));
        const char* const rooms[] = {"R1", "R2", "R3", "R4"};
        int room = 0, record = 0;
        for (const zqtest::FigureSum& c : zqtest::FigureSums()) {
            for (const char* amount : c.amounts) {
                ++record;
                rctest::AddDemand(t.db(), QStringLiteral("A%1").arg(record), QString::fromLatin1(rooms[room]),
                                  QStringLiteral("K%1").arg(record), QStringLiteral("未审核"),
                                  {qMakePair(QStringLiteral("DEMAND_NUMBER_FIELD1"), zq::Value(QString::fromLatin1(amount)))});
            }
            ++room;
        }
    }
    QTemporaryDir dir;
};

TEST_F(RecordFigures, TheStatisticsShowAndExportTheDecimalsOfTheirRecords)
{
    zqtest::ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    ASSERT_EQ(form->Query.RecordCount(), int(zqtest::FigureSums().size()));
    QStringList sums = zqtest::FigureSumTexts();
    sums.sort();
    const zq::Field& f = form->Query.FieldByName(QStringLiteral("DEMAND_NUMBER_FIELD1"));
    QStringList shown = zqtest::ShownColumn(*form->DBGrid1, form->DBGrid1->ColumnOfField(f.FieldName()));
    shown.sort();
    EXPECT_EQ(shown, sums) << "on screen";

    zqtest::PrintedFigures printed;
    answers.onDialog(zqtest::PrintAndExport(answers, QString(), dir.filePath("records.xlsx"), printed));
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    ASSERT_TRUE(printed.sheet.ok);
    QStringList exported = printed.exportedColumn(QStringLiteral("材料费"), form->Query.RecordCount());
    exported.sort();
    EXPECT_EQ(exported, sums) << "exported";
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
