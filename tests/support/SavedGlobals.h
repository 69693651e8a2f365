#pragma once

#include <functional>
#include <vector>

namespace zqtest {

// Keeps the values of the given globals (the logged-in user, the data folder, a module's
// title …) as they are when it is made and puts them back when it goes, the last named
// first, so that a fixture may set them for its tests alone. A fixture declares it after its
// other members: it then keeps the values once they are built and restores them before they
// are torn down, as a fixture's own constructor and destructor would.
class SavedGlobals {
public:
    template <typename... Global>
    explicit SavedGlobals(Global&... globals)
    {
        (keep(globals), ...);
    }
    SavedGlobals(const SavedGlobals&) = delete;
    SavedGlobals& operator=(const SavedGlobals&) = delete;
    ~SavedGlobals()
    {
        for (auto restore = restorers_.rbegin(); restore != restorers_.rend(); ++restore) (*restore)();
    }

private:
    template <typename Global>
    void keep(Global& global)
    {
        restorers_.push_back([&global, value = global] { global = value; });
    }

    std::vector<std::function<void()>> restorers_;
};

} // namespace zqtest
