/*
 * Gives each test a clean engine to run against, since the director, store, clock, file utilities
 * and task queue are process-wide singletons that would carry state from one test to the next.
 * SetUp makes a folder, opens the store in it, resets the director and fixes the clock; TearDown
 * undoes this in the order the parts depend on each other. Tests then move time on only by calling
 * frames.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/MainThreadQueue.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

namespace apptest {

// A clean director (640 x 1136 design units on a 640 x 1136 frame), a store and a writable
// folder of its own per test, and a fixed wall clock.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart and the counter keeps tests of one run apart.
        dir = std::filesystem::temp_directory_path() /
              ("clubroom-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::FileUtils::getInstance().setWritablePath(dir.string());
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open((dir / "save.sqlite").string()));
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(640, 1136);
        d.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FixedWidth);
        engine::Clock::setSource([] { return int64_t{1700000000}; });
    }
    void TearDown() override {
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setRenderer(nullptr);
        // Empties the shared queue while the store is still open, so a task left here cannot reach
        // the next test.
        engine::MainThreadQueue::getInstance().drain();
        engine::Clock::setSource({});
        engine::KeyValueStore::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static void frames(int n) {
        // Each step is 1/60 s, so frames(60) is about one second of game time.
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(1.0f / 60);
    }
    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
};

}  // namespace apptest
