#include "core/PickValue.h"
#include "core/Settings.h"
#include "schema/SchemaTexts.h"
#include "shell/Enrolment.h"
#include "shell/OutdatedData.h"
#include "shell/TUserForm.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// A table a caller names, the columns it reads of it and the subsystem whose schema file
// lays it out.
struct CallerRead {
    QString caller;
    QString table;
    QStringList columns;
    int subsystem;
};

// The owners of the tables the deletion of outdated data empties.
int deletionOwner(const QString& table)
{
    static const QHash<QString, int> owners = {
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", 8},        {"ZQ_CLIENT_PAY_MASTER_TABLE", 8},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", 7},       {"ZQ_ROOM_TABLE", 5},
        {"ZQ_ROOM_CHARGE_ITEM_TABLE", 6},         {"ZQ_ROOM_MASTER_FILE_TABLE", 5},
        {"ZQ_ROOM_MASTER_PICTURE_TABLE", 5},      {"ZQ_ROOM_NOTE_TABLE", 5},
        {"ZQ_YEAR_CARRY_FORWARD_TABLE", 7},       {"ZQ_YEAR_CLIENT_PAY_DETAIL_TABLE", 7},
        {"ZQ_YEAR_CLIENT_PAY_MASTER_TABLE", 7},   {"ZQ_YEAR_CLIENT_OUGHT_MONEY_TABLE", 7},
        {"ZQ_YEAR_CHARGE_TYPE_TABLE", 7},         {"ZQ_YEAR_ROOM_TABLE", 7},
        {"ZQ_YEAR_ROOM_TYPE_TABLE", 7},           {"ZQ_CLIENT_TRUCK_TABLE", 13},
        {"ZQ_TRUCK_MASTER_FILE_TABLE", 13},       {"ZQ_CLIENT_DEMAND_TABLE", 12},
        {"ZQ_DEMAND_MASTER_FILE_TABLE", 12},      {"ZQ_CLIENT_SECURITY_TABLE", 14},
        {"ZQ_SECURITY_MASTER_FILE_TABLE", 14},    {"ZQ_CLIENT_PARKING_SPACE_TABLE", 15},
        {"ZQ_PARKING_SPACE_MASTER_FILE_TABLE", 15}, {"ZQ_EDIFICE_TABLE", 16},
        {"ZQ_EDIFICE_MASTER_FILE_TABLE", 16},     {"ZQ_EDIFICE_MASTER_PICTURE_TABLE", 16},
        {"ZQ_EDIFICE_PROJECT_TABLE", 17},         {"ZQ_PROJECT_MASTER_FILE_TABLE", 17},
        {"ZQ_EMPLOYEE_TABLE", 11},                {"ZQ_EMPLOYEE_MASTER_FILE_TABLE", 11},
        {"ZQ_EMPLOYEE_MASTER_PICTURE_TABLE", 11},
    };
    return owners.value(table, 0);
}

// The owners of the pick-list tables, by the module part of ZQ_<K>_TEXT_FIELDn_TABLE.
int pickListOwner(const QString& table)
{
    static const QHash<QString, int> owners = {
        {"ROOM", 5},     {"FAMILY", 9},         {"EMPLOYEE", 11}, {"DEMAND", 12}, {"TRUCK", 13},
        {"SECURITY", 14}, {"PARKING_SPACE", 15}, {"EDIFICE", 16},  {"PROJECT", 17},
    };
    static const QRegularExpression re(QStringLiteral("^ZQ_(.+)_TEXT_FIELD\\d+_TABLE$"));
    const auto m = re.match(table);
    if (m.hasMatch()) return owners.value(m.captured(1), 0);
    return table == QLatin1String("ZQ_CLIENT_PAY_MODEL_TABLE") ? 8 : 0;
}

std::vector<CallerRead> callerReads()
{
    std::vector<CallerRead> out;
    for (int option = 0; option < 5; ++option)
        for (const QString& table : OutdatedDataTables(option))
            out.push_back({QStringLiteral("deletion option %1").arg(option), table, {}, deletionOwner(table)});
    // Every per-user layout table is laid out with the grid.
    for (const QString& table : UserFormPerUserTables())
        out.push_back({QStringLiteral("users window clean-up"), table, {QStringLiteral("USE_ID")}, 2});
    for (const QString& table : EnrolPurgedTables()) out.push_back({QStringLiteral("enrolment purge"), table, {}, 2});
    for (const PickValueSearch& s : AllPickValueSearches())
        out.push_back({QStringLiteral("pick-a-value search"), s.table, {s.column}, pickListOwner(s.table)});
    out.push_back({QStringLiteral("room date reminder"), QStringLiteral("ZQ_ROOM_TABLE"),
                   {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_DATE_FIELD1"), QStringLiteral("ROOM_DATE_FIELD2"),
                    QStringLiteral("ROOM_DATE_FIELD3"), QStringLiteral("ROOM_DATE_FIELD4")},
                   5});
    out.push_back({QStringLiteral("room date reminder"), QStringLiteral("SYS_ROOM_FIELD_TABLE"),
                   {QStringLiteral("FIELD_NAME"), QStringLiteral("FIELD_DISPLAY_NAME")}, 5});
    out.push_back({QStringLiteral("charge reminder"), QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"),
                   {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("CHARGE_AWAKE_DATE")}, 6});
    return out;
}

// True when the schema holds the file of the subsystem ("06-…", "03b-…" for 3).
bool schemaFileOf(int subsystem)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\D"));
    for (const QString& file : SchemaFileNames()) {
        const auto m = number.match(file);
        if (m.hasMatch() && m.captured(1).toInt() == subsystem) return true;
    }
    return false;
}

// Every table the shell's callers name exists with the columns they read. A table of a
// subsystem whose schema file is not in this build yet is listed as awaited instead.
TEST(InstalledCallers, EveryTableTheCallersNameIsLaidOutWithItsColumns)
{
    zqtest::TestDatabase fresh;
    zq::Database& db = fresh.db();
    QStringList awaited;
    for (const CallerRead& read : callerReads()) {
        SCOPED_TRACE((read.caller + QLatin1Char(' ') + read.table).toStdString());
        ASSERT_GT(read.subsystem, 0) << "no owner known";
        if (!db.HasTable(read.table)) {
            if (schemaFileOf(read.subsystem)) ADD_FAILURE() << "missing although its subsystem is installed";
            else if (!awaited.contains(read.table)) awaited << read.table;
            continue;
        }
        for (const QString& column : read.columns) EXPECT_TRUE(db.HasColumn(read.table, column)) << column.toStdString();
    }
    if (!awaited.isEmpty())
        std::cout << "Awaiting the schema files of their subsystems: " << awaited.join(QStringLiteral(", ")).toStdString() << "\n";
}

// The date reminder takes each of the room card's date columns, and no text column.
TEST(InstalledCallers, TheRoomReminderTakesEachRoomDateColumn)
{
    zqtest::TestDatabase fresh;
    for (const char* column : {"ROOM_DATE_FIELD1", "ROOM_DATE_FIELD2", "ROOM_DATE_FIELD3", "ROOM_DATE_FIELD4"})
        EXPECT_EQ(CheckedReminderDateField(QString::fromLatin1(column)), QString::fromLatin1(column));
    EXPECT_EQ(CheckedReminderDateField(QStringLiteral("ROOM_TEXT_FIELD1")), QString());
}

} // namespace
