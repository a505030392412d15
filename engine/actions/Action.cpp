/*
 * Tracks the progress of actions; starting one again clears its done flag and elapsed time, so it
 * can be replayed.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-6;
}

void Action::startWithTarget(Node* target) {
    target_ = WeakPtr<Node>(target);
    done_ = false;
}

void Action::stop() { done_ = true; }

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (!getTarget()) {
        done_ = true;
        return 0;
    }
    // The tolerance absorbs rounding: 0.4999995 s of a 0.5 s action counts as finished, and the
    // clamp below then returns 0, not a negative rest.
    if (elapsed_ + kTolerance >= duration_) {
        update(1.0f);
        done_ = true;
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1.0f);
    return 0;
}

float InstantAction::step(float dt) {
    if (done_) return dt;
    // Set before execute(), so a nested step cannot run it twice.
    done_ = true;
    if (getTarget()) execute();
    return dt;
}

}  // namespace engine
