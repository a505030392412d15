#include "app/VirtualClock.h"

#include <cmath>

#include "engine/platform/Clock.h"

namespace app {

VirtualClock::VirtualClock(int64_t start) : start_(start) {
    engine::Clock::setSource([this] { return now(); });
}

VirtualClock::~VirtualClock() {
    engine::Clock::setSource({});
}

// A small tolerance: 60 frames of 1/60 s add up to a hair under one second in floating point.
int64_t VirtualClock::now() const {
    return start_ + static_cast<int64_t>(std::floor(elapsed_ + 1e-6));
}

}  // namespace app
