/*
 * Keeps a transaction open on a second thread while the caller carries on: the thread signals
 * through a promise once it has written, sleeps, then commits, and joining it makes the outcome
 * readable.
 */
#include "tests/support/HeldWrite.h"

#include "platform/db/Database.h"

#include <exception>
#include <future>

namespace zqtest {

HeldWrite::HeldWrite(zq::Database& other, std::function<void(zq::Database&)> write, std::chrono::milliseconds hold)
{
    std::promise<void> written;
    std::future<void> ready = written.get_future();
    thread_ = std::thread([this, &other, write = std::move(write), hold, written = std::move(written)]() mutable {
        bool told = false;
        try {
            zq::Transaction t(other);
            write(other);
            written.set_value();
            told = true;
            std::this_thread::sleep_for(hold);
            t.commit();
            committed_ = true;
        } catch (const std::exception&) {
            // refused: not committed
        }
        // A write that throws must still release the constructor, which waits without a timeout.
        // Setting the promise twice would throw, hence the flag.
        if (!told) written.set_value();
    });
    ready.wait();
}

HeldWrite::~HeldWrite()
{
    if (thread_.joinable()) thread_.join();
}

bool HeldWrite::committed()
{
    if (thread_.joinable()) thread_.join();
    return committed_;
}

} // namespace zqtest
