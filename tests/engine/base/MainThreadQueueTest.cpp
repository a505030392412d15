/*
 * Checks the queue that carries tasks from other threads to the one that drains it. post() only
 * stores a task; drain() runs those waiting, in order, on the calling thread. A task posted during
 * a drain is left for the next one, so a drain ends even if a task posts again.
 */
#include "engine/base/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using engine::MainThreadQueue;

TEST(MainThreadQueue, DrainRunsTasksInOrderOfPosting) {
    MainThreadQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) queue.post([&ran, i] { ran.push_back(i); });
    queue.post(nullptr);  // ignored, not a crash at drain
    // The null task was dropped when posted, so it is not counted either.
    EXPECT_EQ(queue.pendingCount(), 5u);
    EXPECT_TRUE(ran.empty()) << "posting must never run a task";

    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.pendingCount(), 0u);
    queue.drain();
    EXPECT_EQ(ran.size(), 5u) << "a task runs once";
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("posted by first"); });
    });
    queue.post([&] { ran.push_back("second"); });

    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(MainThreadQueue, TasksFromManyThreadsAllRunOnTheDrainingThreadInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    // Sized before the threads start and then touched only by tasks, which run on the draining
    // thread. That is why neither this nor allOnDrainer needs a lock.
    std::vector<std::vector<int>> seen(Threads);
    bool allOnDrainer = true;
    const auto drainer = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                // t and i are copied because the task may run after the loop has moved on or the
                // posting thread has ended.
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    if (std::this_thread::get_id() != drainer) allOnDrainer = false;
                });
            }
        });
    }
    // Drain while the others post, as the frame loop does.
    while (true) {
        queue.drain();
        size_t total = 0;
        for (auto& s : seen) total += s.size();
        // Ends on the count of tasks run, 4 * 2000 = 8000, not on the threads finishing, so drains
        // and posts overlap.
        if (total == Threads * PerThread) break;
        std::this_thread::yield();
    }
    for (auto& p : posters) p.join();

    EXPECT_TRUE(allOnDrainer);
    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(PerThread));
        // Order is promised only within one posting thread; how the threads interleave is left
        // open.
        for (int i = 0; i < PerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}
