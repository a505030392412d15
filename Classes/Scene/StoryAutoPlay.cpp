/*
 * Times the auto mode: tick adds up frame time while a line is ready and reports true once the sum
 * reaches pauseFor, then starts again from zero.
 */
#include "Scene/StoryAutoPlay.h"

#include <algorithm>

namespace {
constexpr float BasePause = 0.8f;
constexpr float PausePerLetter = 0.04f;
constexpr float SpeedFactors[] = {1.8f, 1.35f, 1.0f, 0.7f, 0.45f};
constexpr int Speeds = static_cast<int>(sizeof SpeedFactors / sizeof SpeedFactors[0]);
}  // namespace

float StoryAutoPlay::pauseFor(int letters, int speed) {
    // A speed outside 0 to 4 takes the nearest factor: 7 counts as 4.
    const float factor = SpeedFactors[std::clamp(speed, 0, Speeds - 1)];
    return (BasePause + PausePerLetter * static_cast<float>(std::max(letters, 0))) * factor;
}

void StoryAutoPlay::setOn(bool on) {
    on_ = on;
    waited_ = 0;
}

bool StoryAutoPlay::tick(float dt, bool ready, int letters, int speed) {
    // The pause counts from the moment the line is ready, not from when it started.
    if (!on_ || !ready) {
        waited_ = 0;
        return false;
    }
    waited_ += dt;
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (waited_ + 1e-4f < pauseFor(letters, speed)) return false;
    waited_ = 0;
    return true;
}
