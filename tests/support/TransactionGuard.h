#pragma once

#include <QString>

namespace zqtest {

// Fails the running test when a message box or a modal window is shown while a connection
// of this workstation is inside a transaction: while the clerk reads it, every other
// workstation's write to what the transaction holds would wait or fail. The test `main`
// installs it for every test.
void InstallTransactionGuard();

// The connection of that name stands for another workstation (TestDatabase::openSecond):
// its transactions are not this workstation's and never fail the guard.
void MarkAnotherWorkstation(const QString& databaseName);

} // namespace zqtest
