#include "core/OneTransaction.h"

#include "core/MessageHooks.h"

#include <exception>

bool InOneTransaction(zq::Database& db, const std::function<void(zq::Transaction&)>& work)
{
    MessageHold hold;
    std::exception_ptr failed;
    bool committed = false;
    try {
        zq::Transaction t(db);
        work(t);
        committed = t.committed();
    } catch (...) {
        // The transaction has rolled back by now, as it went out of scope.
        failed = std::current_exception();
    }
    hold.ShowKept();
    if (failed) std::rethrow_exception(failed);
    return committed;
}
