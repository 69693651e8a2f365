#pragma once

#include "platform/db/Database.h"

#include <functional>

// One write of several rows in one transaction of `db`, the clerk told only once it is over.
// `work` commits through the transaction it is given; returning without the commit, or
// throwing, rolls back. The hints and error boxes shown meanwhile (a refusal decided
// inside, from the stored rows) are held and shown after the commit or the rollback, in
// their order; then what `work` threw goes on to the caller. A question or a modal window
// would keep the transaction open while it waits for the clerk, and every other
// workstation's write with it: ask before. Called inside another one, the messages wait for
// the outer one's end. True when `work` committed.
bool InOneTransaction(zq::Database& db, const std::function<void(zq::Transaction&)>& work);
