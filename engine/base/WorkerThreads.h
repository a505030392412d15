#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Runs tasks in the order they are posted on a few threads of its own, so slow work (decoding,
// encoding) stays off the frame. The threads start with the first task, so a program that never
// posts one (the browser's, which has none) never makes them. Tasks still queued when it goes are
// dropped; the ones running are finished first. Declare it after whatever its tasks use, so it
// goes before them.
class WorkerThreads {
public:
    explicit WorkerThreads(int count) : count_(count) {}
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void post(std::function<void()> task);
    // Blocks until no task is queued or running.
    void waitIdle();

private:
    void work();

    const int count_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
