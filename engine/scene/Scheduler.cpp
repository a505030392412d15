#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-6;
// A timer can fire several times in one frame; the cap protects against a zero-length loop.
constexpr int kMaxFiringsPerFrame = 1000;
}  // namespace

Scheduler::Timer* Scheduler::find(Ref* target, const std::string& key) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (auto& t : it->second.timers)
        if (!t.removed && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (Timer* existing = find(target, key)) {
        // Re-scheduling a running timer changes only its interval: time already waited still counts.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto [it, inserted] = entries_.try_emplace(target);
    if (inserted) order_.push_back(target);
    it->second.paused = paused;
    Timer t;
    t.key = key;
    t.callback = std::move(cb);
    t.interval = std::max(0.0f, interval);
    t.delay = std::max(0.0f, delay);
    t.useDelay = delay > 0;
    t.repeat = repeat;
    t.fresh = updating_;
    it->second.timers.push_back(std::move(t));
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Timer* t = find(target, key)) {
        t->removed = true;
        t->callback = nullptr;
    }
}

void Scheduler::unscheduleAll(Ref* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    if (!updating_) {
        // The target may be in its destructor: forget it at once so nothing touches it again.
        order_.erase(std::find(order_.begin(), order_.end(), target));
        entries_.erase(it);
        return;
    }
    for (auto& t : it->second.timers) {
        t.removed = true;
        t.callback = nullptr;
    }
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key) != nullptr;
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto it = entries_.find(target);
    return it != entries_.end() && it->second.paused;
}

// Returns false once the timer is finished.
bool Scheduler::runTimer(Ref* target, Timer& t, double dt) {
    t.elapsed += dt;
    for (int n = 0; n < kMaxFiringsPerFrame; ++n) {
        double due = t.useDelay ? t.delay + t.interval : t.interval;
        if (t.elapsed + kTolerance < due) return true;
        if (t.interval <= 0 && !t.useDelay) {
            // Every-frame timer: one call with the frame's time.
            t.elapsed = 0;
        } else {
            t.elapsed -= due;
            if (t.elapsed < 0) t.elapsed = 0;
        }
        t.useDelay = false;
        float passed = static_cast<float>(t.interval > 0 ? t.interval : dt);
        Callback cb = t.callback;  // the callback may unschedule itself
        bool last = t.repeat != RepeatForever && t.timesExecuted >= t.repeat;
        ++t.timesExecuted;
        if (last) {
            t.removed = true;
            t.callback = nullptr;
        }
        if (cb) cb(passed);
        (void)target;
        if (t.removed) return false;
        if (t.interval <= 0) return true;
    }
    return true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Targets added during this pass are visited from the next frame on.
    const size_t targetCount = order_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Ref* target = order_[i];
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused) continue;
        auto& timers = it->second.timers;
        // A target whose timers are all removed may already be destroyed: do not touch it.
        if (std::none_of(timers.begin(), timers.end(), [](const Timer& t) { return !t.removed; })) continue;
        // Keep the target alive while its callbacks run; one of them may drop the last owner.
        RefPtr<Ref> guard(target->referenceCount() > 0 ? target : nullptr);
        size_t timerCount = it->second.timers.size();
        for (size_t k = 0; k < timerCount; ++k) {
            auto entry = entries_.find(target);
            if (entry == entries_.end() || entry->second.paused) break;
            Timer& t = entry->second.timers[k];
            if (t.removed) continue;
            if (t.fresh) {
                t.fresh = false;
                continue;
            }
            runTimer(target, entry->second.timers[k], dt);
        }
    }
    updating_ = false;
    // Sweep removed timers and empty targets.
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& timers = it->second.timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return t.removed; }),
                     timers.end());
        for (auto& t : timers) t.fresh = false;
        if (timers.empty()) {
            order_.erase(std::find(order_.begin(), order_.end(), it->first));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::unscheduleEverything() {
    if (!updating_) {
        // Emptied before the callbacks are destroyed: one may hold the last reference to a node
        // whose destructor unschedules itself here.
        std::unordered_map<Ref*, Entry> dropped;
        dropped.swap(entries_);
        order_.clear();
        return;
    }
    for (auto& [target, entry] : entries_)
        for (auto& t : entry.timers) {
            t.removed = true;
            t.callback = nullptr;
        }
}

}  // namespace engine
