/*
 * Gives the time in seconds from a replaceable function, or from the system clock when none is
 * set, with a mutex guarding the shared slot.
 */
#include "engine/platform/Clock.h"

#include <ctime>
#include <memory>
#include <mutex>

namespace engine {

namespace {
std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const std::function<int64_t()>>& sourceSlot() {
    static std::shared_ptr<const std::function<int64_t()>> source;
    return source;
}
}  // namespace

int64_t Clock::now() {
    // This copy keeps the function alive if another thread replaces it during the call.
    std::shared_ptr<const std::function<int64_t()>> source;
    {
        std::lock_guard lock(sourceMutex());
        source = sourceSlot();
    }
    // Called outside the lock, so a source may itself call setSource or now.
    if (source) return (*source)();
    return static_cast<int64_t>(std::time(nullptr));
}

void Clock::setSource(std::function<int64_t()> source) {
    // An empty function is stored as a null pointer, which now() checks.
    auto next = source ? std::make_shared<const std::function<int64_t()>>(std::move(source)) : nullptr;
    std::lock_guard lock(sourceMutex());
    sourceSlot() = std::move(next);
}

}  // namespace engine
