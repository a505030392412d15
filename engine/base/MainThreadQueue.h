#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from other threads (the HTTP worker, host callbacks) to the main thread, where
// the scene graph and the game live; the director drains it once per frame, so posted tasks run
// inside the frame loop and need no locks of their own.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // The process-wide queue the director drains. Separate instances exist for tests.
    static MainThreadQueue& getInstance();

    // Safe from any thread. An empty task is ignored.
    void post(Task task);

    // Runs, in order and on the calling thread, the tasks queued before the call. A task posted
    // while draining (by a task or by another thread) waits for the next drain, so a task that
    // re-posts itself cannot keep one frame from ending.
    void drain();

    // Tasks waiting for the next drain.
    std::size_t pendingCount() const;

    // Drops the waiting tasks unrun (the work of a process that is gone).
    void discard();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
