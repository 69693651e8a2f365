/*
 * Checks the complaints' descriptor against an installed database and against the engine that
 * reads it. The first test gathers the names the descriptor carries, looks for leftovers of the
 * repair requests, and then looks up the tables and columns. The second asks the engine's
 * factories and the window registry for windows and compares their classes, then changes the title
 * and checks that names and captions follow.
 */
#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "records/complaints/TClientTruckForm.h"
#include "records/complaints/TClientTruckQueryForm.h"
#include "records/complaints/TEditClientTruckForm.h"
#include "records/complaints/TSelectClientTruckFileForm.h"
#include "records/complaints/TSelectClientTruckForm.h"
#include "records/complaints/TSelectShowClientTruckForm.h"
#include "records/complaints/TSetClientTruckFieldForm.h"
#include "records/complaints/tests/ComplaintFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using complainttest::Complaints;

class ComplaintDescriptor : public complainttest::ComplaintFixture {};

// The complaints start from the repair requests' descriptor: every name they hand the
// engine is the complaints' own and laid out by the installer; none is left the repairs'.
TEST_F(ComplaintDescriptor, EveryNameItUsesIsTheComplaintsOwnAndInstalled)
{
    const TRecordCardDescriptor& d = Complaints();
    // Tables are kept in a list of their own because they are checked twice: for their wording,
    // and for being present in the database.
    QStringList tables{d.MainTable, d.FieldTable, d.FileTable, d.PrintTemplateTable};
    for (const TRecordCardWindow* w : {&d.Register, &d.OwnerList, &d.StatisticsList, &d.Statistics, &d.FileList})
        tables << w->LayoutTable;
    QStringList names = tables;
    // Register.FormName is deliberately absent from this list: it keeps the repair register's name
    // and would fail the wording check. The last expectation of this test pins it instead.
    names << d.Stem << d.ColumnPrefix << d.RecordIdColumn << d.KeyColumn << d.NoteColumn << d.NumberingSetting
          << d.DefaultSort << d.OwnerListSort << d.Register.PrintKey << d.OwnerList.FormName << d.OwnerList.PrintKey
          << d.Statistics.FormName << d.Statistics.PrintKey << d.ProgramName() << d.StatisticsProgramName() << d.TitleText();
    // A kind without a pick list adds an empty table name, which passes the wording check
    // harmlessly.
    for (const TRecordCardKind& k : d.Catalogue) names << k.Column << k.PickTable;
    for (const TRecordCardFieldRow& r : d.DefaultRows) names << r.FieldName << r.DisplayName;
    for (const TDesignerDefault& r : d.DesignerDefaults) names << r.Row.FieldName << r.Row.DisplayName;
    for (const QString& n : names) {
        // The comparison is case-sensitive, so two spellings are needed: DEMAND for columns and
        // tables, ClientDemand for form names and keys. 报修 catches captions and titles.
        EXPECT_FALSE(n.contains(QLatin1String("DEMAND")) || n.contains(QLatin1String("ClientDemand")) ||
                     n.contains(QStringLiteral("报修")))
            << n.toStdString();
    }
    for (const QString& table : tables) EXPECT_TRUE(t.db().HasTable(table)) << table.toStdString();
    // Tells whether a table has a column of exactly this name; a difference in case counts as
    // missing.
    auto stored = [&](const QString& table, const QString& column) {
        for (const zq::TableColumn& c : t.db().Columns(table))
            if (c.name == column) return true;
        return false;
    };
    for (const TRecordCardKind& k : d.Catalogue) {
        // A date-time kind is a column of the card, not of the table. For TRUCK_DATE_TIME the
        // table must have TRUCK_DATE and TRUCK_TIME instead, so the plain lookup below is skipped.
        if (const TRecordCardDateTime* pair = d.DateTimeOf(k)) {
            EXPECT_TRUE(stored(d.MainTable, pair->DateColumn) && stored(d.MainTable, pair->TimeColumn)) << k.Column.toStdString();
            continue;
        }
        EXPECT_TRUE(stored(d.MainTable, k.Column)) << k.Column.toStdString();
        // A pick table holds its values under the same column name as the main table, so one name
        // is looked up in both.
        if (!k.PickTable.isEmpty()) {
            EXPECT_TRUE(stored(k.PickTable, k.Column)) << k.PickTable.toStdString();
        }
    }
    // Documents refer to their complaint through the main table's record id, so the file table
    // needs that column too.
    EXPECT_TRUE(stored(d.FileTable, d.RecordIdColumn));
    // The register's layouts keep the repair register's form name (in the complaints' table).
    EXPECT_EQ(d.Register.FormName, QStringLiteral("ClientDemandForm"));
}

// Each window the engine makes for the module is the module's own class, and the shell's
// command finds the register under its name with the title as it stands.
TEST_F(ComplaintDescriptor, TheEngineMakesTheComplaintsOwnWindowsAndRightsFollowTheTitle)
{
    const TRecordCardDescriptor& d = Complaints();
    // The registrations are made by static objects of the module, so these checks also show that
    // its sources were linked into the test program.
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("ClientTruckForm")));
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("ClientTruckQueryForm")));
    EXPECT_TRUE(IsModalWindow(QStringLiteral("SelectClientTruckForm")));
    // The factories return base-class pointers, so the cast reveals the real class. Each window
    // lives until the end of its statement and is then deleted by its owner, although it was given
    // a parent.
    EXPECT_TRUE(dynamic_cast<TEditClientTruckForm*>(MakeRecordCard(d, &main).get()));
    EXPECT_TRUE(dynamic_cast<TSetClientTruckFieldForm*>(MakeFieldSetup(d, &main).get()));
    // The two list kinds go through one factory call and must still give two different classes.
    EXPECT_TRUE(dynamic_cast<TSelectClientTruckForm*>(MakeRecordList(d, TRecordListKind::OwnerList, &main).get()));
    EXPECT_TRUE(dynamic_cast<TSelectShowClientTruckForm*>(MakeRecordList(d, TRecordListKind::StatisticsList, &main).get()));
    EXPECT_TRUE(dynamic_cast<TSelectClientTruckFileForm*>(MakeAttachmentList(d, d.FileStore(), &main).get()));

    // Changed after the descriptor was built, which proves that both program names are worked out
    // when asked for.
    ComplaintTitle = QStringLiteral("业主投诉");
    EXPECT_EQ(d.ProgramName(), QStringLiteral("业主投诉管理"));
    EXPECT_EQ(d.StatisticsProgramName(), QStringLiteral("业主投诉统计"));
    for (const char* name : {"ClientTruckForm", "ClientTruckQueryForm"}) {
        TWindowContext context;
        context.Owner = &main;
        // The context names main as owner, while the returned window belongs to this pointer and
        // is gone before the next name is tried.
        std::unique_ptr<QWidget> form(CreateModuleWindow(QString::fromLatin1(name), context));
        ASSERT_TRUE(form) << name;
        // The object name has to equal the registered name, also for the register, whose layouts
        // are stored under another form name.
        EXPECT_EQ(form->objectName(), QString::fromLatin1(name));
        if (QString::fromLatin1(name) == QLatin1String("ClientTruckForm")) {
            EXPECT_TRUE(qobject_cast<TClientTruckForm*>(form.get()));
            EXPECT_EQ(form->windowTitle(), QStringLiteral("业主投诉管理窗口"));
        } else {
            EXPECT_TRUE(qobject_cast<TClientTruckQueryForm*>(form.get()));
        }
    }
}

} // namespace
