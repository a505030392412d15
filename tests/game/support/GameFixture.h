#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

namespace gametest {

// Each test gets a fresh data folder and store, the shipped content on the search path, a
// recording audio engine and a fixed wall clock.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto base = std::filesystem::temp_directory_path() /
                    ("clubroom-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        dataDir = base.string() + "/";
        auto& files = engine::FileUtils::getInstance();
        files.setWritablePath(dataDir);
        files.setSearchPaths({CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open(dataDir + "save.sqlite"));
        auto audio = std::make_unique<engine::RecordingAudio>();
        this->audio = audio.get();
        engine::AudioEngine::setInstance(std::move(audio));
        setNow(1700000000);
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(640, 1136);
        d.setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::KeyValueStore::getInstance().close();
        engine::Clock::setSource(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void setNow(int64_t t) {
        now = t;
        engine::Clock::setSource([this] { return now; });
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(1.0f / 60);
    }
    static int& counter() {
        static int c = 0;
        return c;
    }

    std::string dataDir;
    int64_t now = 0;
    engine::RecordingAudio* audio = nullptr;
};

}  // namespace gametest
