#include "tests/support/HeldWrite.h"

#include "platform/db/Database.h"

#include <exception>

namespace zqtest {

HeldWrite::HeldWrite(zq::Database& other, std::function<void(zq::Database&)> write, std::chrono::milliseconds hold)
    : result_(done_.get_future().share())
{
    std::promise<void> written;
    std::future<void> ready = written.get_future();
    thread_ = std::thread([this, &other, write = std::move(write), hold, written = std::move(written)]() mutable {
        bool ok = false;
        bool told = false;
        try {
            zq::Transaction t(other);
            write(other);
            written.set_value();
            told = true;
            std::this_thread::sleep_for(hold);
            t.commit();
            ok = true;
        } catch (const std::exception&) {
            ok = false;
        }
        if (!told) written.set_value();
        done_.set_value(ok);
    });
    ready.wait();
}

HeldWrite::~HeldWrite()
{
    if (thread_.joinable()) thread_.join();
}

bool HeldWrite::committed()
{
    const bool ok = result_.get();
    if (thread_.joinable()) thread_.join();
    return ok;
}

} // namespace zqtest
