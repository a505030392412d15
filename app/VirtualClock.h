#pragma once

#include <cstdint>

namespace app {

// The wall clock of a headless run: starts at a given Unix time and moves only with the frames,
// so a script that waits an hour sees an hour pass on the game's clock in no time at all.
// Installs itself as engine::Clock's source; the system clock is back once it is destroyed.
class VirtualClock {
public:
    explicit VirtualClock(int64_t start);
    ~VirtualClock();
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void advance(double seconds) { elapsed_ += seconds; }
    // Jumps to this Unix time; time goes on from there.
    void set(int64_t unixTime) {
        start_ = unixTime;
        elapsed_ = 0;
    }
    int64_t now() const;

private:
    int64_t start_;
    double elapsed_ = 0;
};

}  // namespace app
