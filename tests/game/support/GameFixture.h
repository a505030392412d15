#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Sounds.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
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

    // Fingers go through the real touch dispatcher, so whatever covers a node gets the touch.
    static engine::Vec2 centreOf(engine::Node* n) {
        return n->convertToWorldSpace(
            engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    static void press(engine::Vec2 p) { engine::Director::getInstance().getEventDispatcher().touchBegan(0, p); }
    static void lift(engine::Vec2 p) { engine::Director::getInstance().getEventDispatcher().touchEnded(0, p); }
    static void tapAt(engine::Vec2 p) {
        press(p);
        lift(p);
    }
    static void tap(engine::Node* n) { tapAt(centreOf(n)); }

    // Runs the scene and lets the director put it on stage.
    static engine::Scene* run(engine::RefPtr<engine::Scene> scene) {
        auto& director = engine::Director::getInstance();
        if (director.getRunningScene()) {
            director.replaceScene(scene);
            frames(1);
        } else {
            director.runWithScene(scene);
        }
        return director.getRunningScene();
    }

    // The logical names ("button", "ok", ...) of the effects played since the audio record was
    // last cleared, in order; an effect no name of Sounds.plist plays shows as "?" and its path.
    std::vector<std::string> effects() const {
        const engine::ValueMap sounds =
            engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Sounds.plist");
        const engine::Value& se = engine::valueAt(sounds, "se");
        std::vector<std::string> out;
        for (const auto& c : audio->calls()) {
            if (c.name != "playEffect") continue;
            std::string name = "?" + c.path;
            if (se.getType() == engine::Value::Type::Map)
                for (const auto& entry : se.asValueMap())
                    if (common::Sounds::getSePath(entry.first) == c.path) name = entry.first;
            out.push_back(name);
        }
        return out;
    }
    // How often the effect of this logical name was played since the record was last cleared.
    int effectsPlayed(const std::string& name) const {
        int n = 0;
        for (const auto& c : audio->callsNamed("playEffect"))
            if (c.path == common::Sounds::getSePath(name)) ++n;
        return n;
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
