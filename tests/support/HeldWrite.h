#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace zq {
class Database;
}

namespace zqtest {

// Another workstation's write that is not committed yet: `write` runs on `other` (a
// connection of TestDatabase::openSecond) inside a transaction of its own, on a thread of
// its own. The constructor returns once the rows are written, so that what the test does
// next meets them uncommitted; the transaction commits `hold` later, and the destructor
// waits for that; `committed` tells whether the write and its commit went through.
class HeldWrite {
public:
    HeldWrite(zq::Database& other, std::function<void(zq::Database&)> write,
              std::chrono::milliseconds hold = std::chrono::milliseconds(300));
    ~HeldWrite();
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    // Waits for the commit.
    bool committed();

private:
    bool committed_ = false; // set by the thread, read once it is joined
    std::thread thread_;
};

} // namespace zqtest
