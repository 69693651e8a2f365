#include "schema/tests/ExpectedColumns.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString describe(const QString& type, int size) { return size > 0 ? QStringLiteral("%1(%2)").arg(type).arg(size) : type; }

// Every table and column a subsystem expects is laid out by the installer with the type
// and size it expects. Both backends run this against the same lists, so they agree.
TEST(InstalledSchema, HoldsEveryExpectedColumnWithItsTypeAndSize)
{
    zqtest::TestDatabase fresh;
    for (const auto& subsystem : zqtest::AllExpectedColumns()) {
        SCOPED_TRACE(subsystem.subsystem.toStdString());
        QHash<QString, QList<zq::TableColumn>> laidOut;
        for (const auto& c : subsystem.columns) {
            const QString table = QString::fromUtf8(c.table);
            const QString column = QString::fromUtf8(c.column);
            if (!laidOut.contains(table)) laidOut.insert(table, fresh.db().Columns(table));
            const QList<zq::TableColumn>& columns = laidOut[table];
            if (columns.isEmpty()) {
                ADD_FAILURE() << "no table " << c.table;
                continue;
            }
            const auto found = std::find_if(columns.begin(), columns.end(), [&](const zq::TableColumn& t) { return t.name == column; });
            if (found == columns.end()) {
                ADD_FAILURE() << "no column " << c.table << "." << c.column;
                continue;
            }
            EXPECT_EQ(describe(found->type, found->size).toStdString(), describe(QString::fromUtf8(c.type), c.size).toStdString())
                << c.table << "." << c.column;
        }
    }
}

// The lists are whole: every table the installer lays out has its list, which names each
// of its columns exactly once.
TEST(InstalledSchema, EveryTableAndColumnIsInTheLists)
{
    zqtest::TestDatabase fresh;
    QHash<QString, QSet<QString>> expected;
    for (const auto& subsystem : zqtest::AllExpectedColumns())
        for (const auto& c : subsystem.columns) {
            const QString table = QString::fromUtf8(c.table);
            const QString column = QString::fromUtf8(c.column);
            EXPECT_FALSE(expected[table].contains(column)) << "listed twice: " << c.table << "." << c.column;
            expected[table].insert(column);
        }
    for (const QString& listed : fresh.db().Tables()) {
        const QString table = listed.toUpper();
        SCOPED_TRACE(table.toStdString());
        if (!expected.contains(table)) {
            ADD_FAILURE() << "no expected columns for " << table.toStdString();
            continue;
        }
        for (const zq::TableColumn& c : fresh.db().Columns(table))
            EXPECT_TRUE(expected[table].contains(c.name)) << "not in the list: " << c.name.toStdString();
    }
}

} // namespace
