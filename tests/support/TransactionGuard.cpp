/*
 * Fails the running test once for each connection found inside a transaction when a box or window
 * is shown, passing over those marked as another workstation's.
 */
#include "tests/support/TransactionGuard.h"

#include "core/MessageHooks.h"
#include "platform/db/Database.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zqtest {

namespace {

QSet<QString>& otherWorkstations()
{
    static QSet<QString> names;
    return names;
}

} // namespace

// Kept in upper case, as the watcher compares names that way; a name stays marked until the
// program ends.
void MarkAnotherWorkstation(const QString& databaseName) { otherWorkstations().insert(databaseName.toUpper()); }

void InstallTransactionGuard()
{
    SetShowWatcher([](const QString& what) {
        for (const zq::Database* db : zq::Database::Opened()) {
            if (!db->InTransaction() || otherWorkstations().contains(db->Name().toUpper())) continue;
            ADD_FAILURE() << "shown while " << db->Name().toStdString()
                          << " is inside a transaction: " << what.toStdString();
        }
    });
}

} // namespace zqtest
