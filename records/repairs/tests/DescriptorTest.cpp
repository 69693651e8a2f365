/*
 * Compares the repair module's descriptor with the database the fixture sets up, so that a
 * misspelt table or column fails here and not in a window. The first test looks up names and text
 * widths, the second the labels of the field kinds with the types and widths behind them. The last
 * changes the global title, reads the names built from it and creates the register by its window
 * name.
 */
#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardDescriptor.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/tests/RepairFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using repairtest::Repairs;

class Descriptor : public repairtest::RepairFixture {
protected:
    // Answers three cases with one number: the declared size for a VARCHAR column, 0 for a column
    // of another type, -1 for one that is not there. A check for at least 0 therefore means that
    // the column exists, whatever its type.
    int sizeOf(const QString& table, const QString& column)
    {
        for (const zq::TableColumn& c : t.db().Columns(table))
            if (c.name == column) return c.type == QLatin1String("VARCHAR") ? c.size : 0;
        return -1;
    }
};

// Every name the module hands the engine is a table or column the installer laid out,
// with the widths the card and the pick lists rely on.
TEST_F(Descriptor, EveryNameItUsesIsInTheInstalledDatabase)
{
    const TRecordCardDescriptor& d = Repairs();
    QStringList tables{d.MainTable, d.FieldTable, d.FileTable, d.PrintTemplateTable};
    for (const TRecordCardWindow* w : {&d.Register, &d.OwnerList, &d.StatisticsList, &d.Statistics, &d.FileList})
        tables << w->LayoutTable;
    for (const QString& table : tables) EXPECT_TRUE(t.db().HasTable(table)) << table.toStdString();
    EXPECT_FALSE(d.PictureStore().Present()) << "repair requests keep documents only";

    struct Width {
        const char* column;
        int width; // text width in the request table, 0 for a date or a number
    };
    const Width widths[] = {
        {"DEMAND_RECORD_ID", 16}, {"ROOM_RECORD_ID", 16},     {"DEMAND_ID", 20},          {"DEMAND_DATE", 0},
        {"DEMAND_TIME", 10},      {"TRANSACT_DATE", 0},       {"TRANSACT_TIME", 10},      {"DEMAND_DATE_FIELD2", 0},
        {"DEMAND_TEXT_FIELD1", 50}, {"DEMAND_TEXT_FIELD10", 50}, {"DEMAND_TEXT_FIELD11", 160}, {"DEMAND_TEXT_FIELD12", 160},
        {"DEMAND_TEXT_NOTE", 160}, {"DEMAND_NUMBER_FIELD6", 0}, {"STATUS", 16},            {"VERIFY_NAME", 20},
    };
    for (const Width& w : widths)
        EXPECT_EQ(sizeOf(d.MainTable, QString::fromLatin1(w.column)), w.width) << w.column;
    // Every catalogue column is stored, a date-time pair as its two columns.
    for (const TRecordCardKind& k : d.Catalogue) {
        // A date-time kind is stored in two columns, so both halves are looked up here and the
        // checks below, which read k.Column, are passed over.
        if (const TRecordCardDateTime* pair = d.DateTimeOf(k)) {
            EXPECT_GE(sizeOf(d.MainTable, pair->DateColumn), 0) << pair->DateColumn.toStdString();
            EXPECT_GE(sizeOf(d.MainTable, pair->TimeColumn), 0) << pair->TimeColumn.toStdString();
            continue;
        }
        EXPECT_GE(sizeOf(d.MainTable, k.Column), 0) << k.Column.toStdString();
        // A pick list holds values as long as its column.
        if (!k.PickTable.isEmpty()) {
            // Two missing columns would compare equal too, with -1 on both sides; the check above
            // has already failed in that case.
            EXPECT_EQ(sizeOf(k.PickTable, k.Column), sizeOf(d.MainTable, k.Column)) << k.PickTable.toStdString();
        }
    }
    EXPECT_EQ(sizeOf(d.FileTable, QStringLiteral("FILE_RECORD_ID")), 16);
    EXPECT_EQ(sizeOf(d.FileTable, d.RecordIdColumn), 16);
}

TEST_F(Descriptor, TheKindBoxListsTheCatalogueWithTheTypeTablesValues)
{
    struct Kind {
        int position;
        const char* label;
        const char* column;
        const char* type;
        int width;
        int displayWidth;
        const char* findType;
    };
    // The positions run on through the groups: 0 to 11 text, 12 and 13 dates, 14 to 19 numbers, 20
    // and 21 date-time pairs, then the number and the note. The width is the type table's and not
    // the column's: DEMAND_TEXT_FIELD11 gives 50 here, though its column holds 160.
    const Kind kinds[] = {
        {0, "1字符字段", "DEMAND_TEXT_FIELD1", "String", 50, 20, "T"},
        {10, "11字符字段", "DEMAND_TEXT_FIELD11", "String", 50, 20, "T"},
        {11, "12字符字段", "DEMAND_TEXT_FIELD12", "String", 50, 20, "T"},
        {12, "1日期字段", "DEMAND_DATE_FIELD1", "Date", 0, 10, "D"},
        {13, "2日期字段", "DEMAND_DATE_FIELD2", "Date", 0, 10, "D"},
        {14, "1数据字段", "DEMAND_NUMBER_FIELD1", "Float", 0, 10, "T"},
        {19, "6数据字段", "DEMAND_NUMBER_FIELD6", "Float", 0, 10, "T"},
        {20, "1时间字段", "DEMAND_DATE_TIME", "String", 17, 17, "D"},
        {21, "2时间字段", "TRANSACT_DATE_TIME", "String", 17, 17, "D"},
        {22, "编号字段", "DEMAND_ID", "String", 20, 13, "T"},
        {23, "备注字段", "DEMAND_TEXT_NOTE", "String", 160, 80, "T"},
    };
    const TRecordCardDescriptor& d = Repairs();
    ASSERT_EQ(d.KindLabels().size(), 24);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(d.KindLabels().value(k.position), QString::fromUtf8(k.label));
        EXPECT_EQ(d.ColumnOfKind(QString::fromUtf8(k.label)), QString::fromLatin1(k.column));
        QString type, width, displayWidth, find;
        ASSERT_TRUE(d.GetFieldTypeInfo(QString::fromLatin1(k.column), type, width, displayWidth, find));
        EXPECT_EQ(type, QString::fromLatin1(k.type));
        // toInt() also gives 0 for text that is no number, so an expected 0 accepts an empty width
        // as well.
        EXPECT_EQ(width.toInt(), k.width);
        EXPECT_EQ(displayWidth.toInt(), k.displayWidth);
        EXPECT_EQ(find, QString::fromLatin1(k.findType));
    }
    // The text kinds end at 12, and a label outside the catalogue gives an empty column name.
    EXPECT_TRUE(d.ColumnOfKind(QStringLiteral("13字符字段")).isEmpty());
}

TEST_F(Descriptor, TheModuleRegistersItsWindowsUnderTheirNamesAndRightsFollowTheTitle)
{
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("ClientDemandForm")));
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("ClientDemandQueryForm")));
    EXPECT_TRUE(IsModalWindow(QStringLiteral("SelectClientDemandForm")));

    // Set before the names are read, since they are put together from the title at the call: 业主报修
    // and 管理 give 业主报修管理.
    RepairTitle = QStringLiteral("业主报修");
    EXPECT_EQ(Repairs().ProgramName(), QStringLiteral("业主报修管理"));
    EXPECT_EQ(Repairs().StatisticsProgramName(), QStringLiteral("业主报修统计"));
    EXPECT_EQ(Repairs().TitleText(), QStringLiteral("业主报修"));
    // The shell's command creates the register by its name, unshown.
    TWindowContext context;
    context.Owner = &main;
    // The caller owns the returned window; as a local it is destroyed before the fixture's main,
    // which it was given as owner.
    std::unique_ptr<QWidget> form(CreateModuleWindow(QStringLiteral("ClientDemandForm"), context));
    ASSERT_TRUE(form);
    EXPECT_TRUE(qobject_cast<TClientDemandForm*>(form.get())) << "the module's own register";
    EXPECT_EQ(form->objectName(), QStringLiteral("ClientDemandForm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("业主报修管理窗口"));
}

} // namespace
