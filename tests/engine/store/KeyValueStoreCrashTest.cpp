/*
 * Kills a writing child process at random moments and checks what the store file still holds. The
 * child sends each number through a pipe only after its writes have returned, so the parent knows
 * which writes must be there when it opens the same file. Each round carries on from the file the
 * previous one left, so harm done by an early kill would also show later. One test covers single
 * writes, the other groups of writes that must appear whole or not at all.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

std::string writeKey(int n) {
    return "write_" + std::to_string(n);
}

// Every tenth write is a value spanning several pages, so kills also land inside large commits.
bool isLargeWrite(int n) {
    return n % 10 == 0;
}
std::string largeValue(int n) {
    // The letter repeats for large writes 130 apart, such as 0 and 130, so the appended number is
    // what makes each value unique.
    return std::string(20000, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

// The child: continues the numbered stream from what the store holds, reporting each number on
// the pipe only after its set has returned. It never returns; the parent kills it.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) _exit(2);
    // The default of -1 makes a new store start at 0. After a kill between the two sets below, the
    // next child writes the same number again with the same value.
    for (int n = store.getIntegerForKey("last", -1) + 1;; ++n) {
        if (isLargeWrite(n)) {
            store.setStringForKey(writeKey(n), largeValue(n));
        } else {
            store.setIntegerForKey(writeKey(n), n);
        }
        // Set after the value, so a stored "last" of n means that write n was made before it.
        store.setIntegerForKey("last", n);
        // An int is far below the size up to which pipe writes are atomic, so a kill can't leave
        // half a number in the pipe.
        if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    }
}

// Reads every number the child reported before it died.
std::vector<int> readReports(int fd) {
    std::vector<int> numbers;
    int n = 0;
    ssize_t got = 0;
    // Reports still in the pipe outlive the child. The loop ends at end of file, which comes only
    // once every write end is closed, and a read interrupted by a signal is tried again.
    while ((got = read(fd, &n, sizeof n)) == static_cast<ssize_t>(sizeof n) || (got < 0 && errno == EINTR)) {
        if (got == static_cast<ssize_t>(sizeof n)) numbers.push_back(n);
    }
    return numbers;
}

::testing::AssertionResult allPresent(KeyValueStore& store, const std::vector<int>& reported) {
    for (int n : reported) {
        // Neither default can pass for a real value: numbers start at 0, and a large value is
        // never empty.
        bool present = isLargeWrite(n) ? store.getStringForKey(writeKey(n)) == largeValue(n)
                                       : store.getIntegerForKey(writeKey(n), -1) == n;
        if (!present) return ::testing::AssertionFailure() << "reported write " << n << " is lost";
    }
    return ::testing::AssertionSuccess();
}

using KeyValueStoreCrashTest = StoreFixture;

TEST_F(KeyValueStoreCrashTest, AKilledWriterLosesNoReportedWriteAndNeverDamagesTheStore) {
    const std::string path = pathOf("store.db");
    const unsigned seed = std::random_device{}();
    // Printed with a failure, so that the same series of delays can be tried again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Delays near zero may kill the child before its first report; such a round still checks that
    // the store opens.
    std::uniform_int_distribution<int> killAfterMicros(0, 15000);

    std::vector<int> allReported;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path, fds[1]);
        }
        // The parent must drop its copy of the write end, or readReports would wait forever for
        // end of file.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Killing a child that has already exited but not been waited for also succeeds, so only
        // the status shows whether the writer failed by itself, with code 2 or 3.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
        std::vector<int> reported = readReports(fds[0]);
        close(fds[0]);

        // Lives only for this round: a store still open here would make the next child's open
        // fail.
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        // The child logs into its own copy of this vector, so a line here comes from the parent's
        // open.
        ASSERT_TRUE(logLines_.empty()) << logLines_.front();
        ASSERT_TRUE(allPresent(store, reported));
        if (!reported.empty()) {
            // The store may be ahead of the reports: killed between the set and the pipe write, it
            // holds 8 while the last report is 7.
            EXPECT_GE(store.getIntegerForKey("last", -1), reported.back());
        }
        allReported.insert(allReported.end(), reported.begin(), reported.end());
    }

    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(allPresent(store, allReported));
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    // Kills at random moments must have landed among the writes, not only before the first.
    EXPECT_GT(allReported.size(), 100u);
}

// The child writes pairs that must count together (a story's place and the closeness its answer
// gave), each pair in one commitTogether, with a large value between the two halves.
[[noreturn]] void runPairWriter(const std::string& path, int reportFd) {
    KeyValueStore store;
    if (!store.open(path)) _exit(2);
    // "pairs" holds the number of complete pairs, which is also the index of the next one to
    // write.
    for (int n = store.getIntegerForKey("pairs", 0);; ++n) {
        store.commitTogether([&] {
            store.setIntegerForKey("first_" + std::to_string(n), n);
            store.setStringForKey("filler", largeValue(n));
            store.setIntegerForKey("second_" + std::to_string(n), n);
            store.setIntegerForKey("pairs", n + 1);
        });
        if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    }
}

TEST_F(KeyValueStoreCrashTest, WritesCommittedTogetherSurviveAKillAllOrNotAtAll) {
    const std::string path = pathOf("pairs.db");
    // Ended inside the transaction: nothing of it is there afterwards.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store;
        if (!store.open(path)) _exit(2);
        store.setIntegerForKey("before", 1);
        store.commitTogether([&] {
            store.setIntegerForKey("first_0", 0);
            store.setIntegerForKey("second_0", 0);
            // Leaves at once, with no destructor run and commitTogether never returning. Status 0
            // therefore proves that the callback was reached; code 4 below would mean that the
            // call came back.
            _exit(0);
        });
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        // Written before the group began, so it must survive although the group is lost.
        EXPECT_EQ(store.getIntegerForKey("before"), 1);
        EXPECT_FALSE(store.hasKey("first_0"));
        EXPECT_FALSE(store.hasKey("second_0"));
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicros(0, 15000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runPairWriter(path, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::vector<int> reported = readReports(fds[0]);
        close(fds[0]);

        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        const int pairs = store.getIntegerForKey("pairs", 0);
        if (!reported.empty()) {
            // Reporting pair 6 means that a count of 7 was committed; the count may be higher if
            // the kill came before the next report.
            ASSERT_GE(pairs, reported.back() + 1);
        }
        for (int n = 0; n < pairs; ++n)
            ASSERT_TRUE(store.hasKey("first_" + std::to_string(n)) && store.hasKey("second_" + std::to_string(n)))
                << "pair " << n;
        // With a count of 7, pairs 0 to 6 are whole and index 7 is the one the kill may have cut
        // short, so neither of its keys may exist.
        ASSERT_FALSE(store.hasKey("first_" + std::to_string(pairs))) << "half a pair after the last";
        ASSERT_FALSE(store.hasKey("second_" + std::to_string(pairs))) << "half a pair after the last";
    }
}

}  // namespace
}  // namespace engine::test
