// The maintenance manager's defaults previewed from its print button over its own rows.
#include "core/Globals.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"
#include "tests/program/EveryTemplatePreviewed.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/SavedGlobals.h"

namespace {

using programtest::EveryTemplatePreviewed;

// The maintenance manager over two buildings and their projects, on an installation whose
// defaults are laid out.
class MaintenanceDefaults : public mwtest::ManagerFixture {
protected:
    // Taken while the fixture is constructed, so before the test body overwrites both globals.
    const zqtest::SavedGlobals saved{DatabaseFolder, CompanyName};
    zqtest::ScopedResponder answers;
    // Built from `answers`, so it has to stay declared after it: members are initialised in
    // declaration order.
    EveryTemplatePreviewed previews{answers};
};

TEST_F(MaintenanceDefaults, BothGridsOfTheManagerPreviewTheirRowsFromTheirDefaults)
{
    DatabaseFolder = t.databaseFolder();
    CompanyName = QStringLiteral("阳光物业管理公司");
    zqtest::InstallEnrolledCatalogue(t.db());
    AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
    AddBuilding(QStringLiteral("B2"), QStringLiteral("002"), QStringLiteral("2号楼"), QStringLiteral("002001"));
    // The two amounts differ so that their sum, 1200.5 + 300 = 1500.5, matches neither row's own
    // figure.
    AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"), QStringLiteral("2024-03-01"), QStringLiteral("1200.5"));
    AddProject(QStringLiteral("P2"), QStringLiteral("B2"), QStringLiteral("电梯"), QStringLiteral("2024-01-01"), QStringLiteral("300"));
    previews.answerAll();
    TRoomProjectForm& m = manager(false);
    SCOPED_TRACE("the buildings");
    previews.printAndCheck(m, {QStringLiteral("楼宇资料报表")}, {QStringLiteral("1号楼"), QStringLiteral("2号楼")});
    // Answers are set up again ahead of the second print, which runs on the same manager window
    // `m`.
    previews.answerAll();
    showProjects();
    // Both traces share the test's scope, so a failure from here on reports "the buildings" as
    // well as "the projects".
    SCOPED_TRACE("the projects");
    // 1500.5 is the total of both projects, so finding it needs more than the rows themselves.
    previews.printAndCheck(m, {QStringLiteral("维修工程资料报表")},
                           {QStringLiteral("外墙"), QStringLiteral("电梯"), QStringLiteral("1500.5")});
}

} // namespace
