#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Wall-clock time for the game's timestamps, replaceable so tests and scripts control the date.
class Clock {
public:
    // Unix time in seconds, from the source if one is set, else from the system clock.
    static int64_t now();
    // An empty function restores the system clock.
    static void setSource(std::function<int64_t()> source);
};

}  // namespace engine
