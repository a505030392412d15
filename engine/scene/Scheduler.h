#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <deque>
#include <vector>

namespace engine {

class Ref;

// Per-target timers. Time is counted in double precision with a small tolerance, so that
// 120 frames of 1/60 s make exactly 2 s. A timer shorter than a frame fires as many times as
// its interval fits into the frame, keeping the remainder; an interval of 0 fires once a frame.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned RepeatForever = 0xffffffffu;

    // Schedules (or, if the key already runs for this target, re-times) a timer.
    // repeat = number of calls after the first one; the first call comes after delay + interval
    // when delay > 0, after interval otherwise.
    void schedule(Ref* target, const std::string& key, Callback cb, float interval, unsigned repeat, float delay,
                  bool paused);
    void unschedule(Ref* target, const std::string& key);
    void unscheduleAll(Ref* target);
    bool isScheduled(Ref* target, const std::string& key) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    void update(float dt);
    void unscheduleEverything();

private:
    struct Timer {
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = RepeatForever;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        bool fresh = true;  // scheduled during this frame: starts counting next frame
    };
    struct Entry {
        std::deque<Timer> timers;  // deque: references stay valid while callbacks add timers
        bool paused = false;
    };
    Timer* find(Ref* target, const std::string& key);
    bool runTimer(Ref* target, Timer& t, double dt);

    std::unordered_map<Ref*, Entry> entries_;
    std::vector<Ref*> order_;  // targets in order of first scheduling, for a stable firing order
    bool updating_ = false;
};

}  // namespace engine
