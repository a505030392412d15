/*
 * Feeds a queue of tasks to threads that sleep until one arrives. The queue, the running count and
 * the stop flag are shared under one mutex, which is released while a task runs. Destruction
 * empties the queue, wakes the threads and joins them.
 */
#include "engine/base/WorkerThreads.h"

namespace engine {

WorkerThreads::~WorkerThreads() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(tasks_);
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerThreads::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (threads_.empty())
        for (int i = 0; i < count_; ++i) threads_.emplace_back([this] { work(); });
    tasks_.push_back(std::move(task));
    wake_.notify_one();
}

void WorkerThreads::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void WorkerThreads::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Counted under the same lock as the pop, so waitIdle can't see an empty queue while a
            // task is between queued and running. A task that calls waitIdle would wait for
            // itself.
            ++running_;
        }
        task();
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_.notify_all();
    }
}

}  // namespace engine
