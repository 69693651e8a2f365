/*
 * Defines the shell's shared globals and recomputes those that depend on renamable module titles.
 * LoadModuleTitles gets six titles through titleOr, stores them in the title globals and joins
 * them with suffixes into the eight program names. Until it has run, those names hold their
 * built-in defaults.
 */
#include "shell/ShellState.h"

#include "core/Globals.h"
#include "core/TreeCodes.h"

// The header's extern declaration gives these const objects external linkage; without it they
// would be local to this source file.
const QString ProductTitle = QStringLiteral("物业管理系统");
const QString CreditText = QStringLiteral("物业管理系统  版权所有");

QString HelpFilePath;
int ChildShowMode = 0;
QString CompanyPhone;
QString CompanyFax;
QString CompanyAddress;
QString EmployeeIdCaption = QStringLiteral("员工编号");
QString EmployeeNameCaption = QStringLiteral("员工姓名");
QString RoomIdCaption = QStringLiteral("房号");
QString ClientNameCaption = QStringLiteral("住户名称");

// Each default equals a fallback title in LoadModuleTitles plus its suffix, such as 家庭成员 + 查询, so
// change both together.
QString FamilyProgramName = QStringLiteral("家庭成员查询");
QString RepairProgramName = QStringLiteral("物业报修管理");
QString RepairStatProgramName = QStringLiteral("物业报修统计");
QString ComplaintProgramName = QStringLiteral("物业投诉管理");
QString ComplaintStatProgramName = QStringLiteral("物业投诉统计");
QString SecurityProgramName = QStringLiteral("保安事件管理");
QString ParkingProgramName = QStringLiteral("停车位管理");
QString MaintenanceProgramName = QStringLiteral("维修工程管理");

bool FirstRunAfterEnrolment = false;

namespace {

// Only an empty title selects the fallback; an exception from the lookup passes through to the
// caller.
QString titleOr(const QString& program, const QString& word, const QString& fallback)
{
    const QString title = GetProgramName(QStringLiteral("3"), program, word);
    return title.isEmpty() ? fallback : title;
}

} // namespace

void LoadModuleTitles()
{
    const QString query = QStringLiteral("查询");
    const QString manage = QStringLiteral("管理");
    // All six are read before any is stored, so a failing read leaves a consistent set.
    const QString family = titleOr(QStringLiteral("0"), query, QStringLiteral("家庭成员"));
    const QString repair = titleOr(QStringLiteral("1"), manage, QStringLiteral("物业报修"));
    const QString complaint = titleOr(QStringLiteral("2"), manage, QStringLiteral("物业投诉"));
    const QString security = titleOr(QStringLiteral("5"), manage, QStringLiteral("保安事件"));
    const QString parking = titleOr(QStringLiteral("6"), manage, QStringLiteral("停车位"));
    const QString maintenance = titleOr(QStringLiteral("7"), manage, QStringLiteral("维修工程"));

    FamilyTitle = family;
    RepairTitle = repair;
    ComplaintTitle = complaint;
    SecurityTitle = security;
    ParkingTitle = parking;
    MaintenanceTitle = maintenance;

    // Repair and complaint yield two names each: a repair title of 报修 gives 报修管理 and 报修统计.
    FamilyProgramName = family + query;
    RepairProgramName = repair + manage;
    RepairStatProgramName = repair + QStringLiteral("统计");
    ComplaintProgramName = complaint + manage;
    ComplaintStatProgramName = complaint + QStringLiteral("统计");
    SecurityProgramName = security + manage;
    ParkingProgramName = parking + manage;
    MaintenanceProgramName = maintenance + manage;
}
