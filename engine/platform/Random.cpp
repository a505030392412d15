#include "engine/platform/Random.h"

#include <mutex>
#include <random>
#include <utility>

namespace engine {

namespace {
struct Source {
    std::mutex mutex;
    // Unseeded runs differ from one another; tests and scripts call seed().
    std::mt19937 engine{std::random_device{}()};
};

Source& source() {
    static Source s;
    return s;
}
}  // namespace

void Random::seed(uint32_t seed) {
    std::lock_guard lock(source().mutex);
    source().engine.seed(seed);
}

int Random::nextInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    // Span up to 2^32 (the whole int range); rejection keeps every value equally likely.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    std::lock_guard lock(source().mutex);
    uint64_t r = source().engine();
    if (span <= (uint64_t{1} << 32) - 1) {
        uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % span;
        while (r >= limit) r = source().engine();
        r %= span;
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r));
}

float Random::nextFloat() {
    std::lock_guard lock(source().mutex);
    // The top 24 bits fill a float's mantissa exactly, so 1.0 can never come out.
    return static_cast<float>(source().engine() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
