/*
 * Checks that restarting the game inside one process acts like killing it and launching it again.
 * The first test fills the engine's shared state by hand, calls discardGameProcess and then tries
 * to wake anything that was left. The headless tests run the real game through scripts: they save,
 * restart, and check that the save and the clock go on while scenes, sounds and queued tasks do
 * not. A kill runs no exit handlers, so a value written by one is the sign of a wrong restart.
 */
#include <sstream>

#include "Ads/Pellora.h"
#include "AppFixture.h"
#include "Common/Settings.h"
#include "app/GameRestart.h"
#include "app/HeadlessSession.h"
#include "app/SceneOpeners.h"
#include "engine/actions/IntervalActions.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/actions/InstantActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture.h"

using app::ScriptDriver;

namespace {

// A screen that saves on its way out, as the job screen stores its customers.
class SavingNode : public engine::Node {
public:
    void onExit() override {
        // Leaves a mark in the store, which outlives the node and shows whether the handler ran.
        engine::KeyValueStore::getInstance().setBoolForKey("saved_on_exit", true);
        Node::onExit();
    }
};

class GameRestartTest : public apptest::AppTest {};

TEST_F(GameRestartTest, TheOldRunIsDroppedWithoutItsExitHandlersAndLeavesNothingBehind) {
    auto& director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    engine::RefPtr<SavingNode> screen(new SavingNode());
    scene->addChild(screen.get());
    director.runWithScene(scene.get());
    // Does not keep the node alive, so it turns empty once the last real owner lets go.
    engine::WeakPtr<SavingNode> watched(screen.get());

    // One counter is shared by the timer, action, observer, listener and queued task, so a single
    // check at the end covers them together.
    int fired = 0;
    screen->schedule([&fired](float) { ++fired; }, "tick", 0);
    screen->runAction(engine::Sequence::make(engine::DelayTime::create(0.01f),
                                             engine::CallFunc::create([&fired] { ++fired; })));
    engine::NotificationCenter::getInstance().addObserver(
        screen.get(), [&fired](engine::Ref*) { ++fired; }, "some_notification");
    auto listener = engine::TouchListener::create();
    listener->onTouchBegan = [&fired](engine::Touch*) { return ++fired > 0; };
    director.getEventDispatcher().addListenerWithFixedPriority(listener.get(), -1);
    engine::MainThreadQueue::getInstance().post([&fired] { ++fired; });
    // 4 x 4 pixels of 4 bytes each make the 64 bytes.
    auto texture = engine::Texture::createFromPixels(4, 4, std::vector<uint8_t>(64, 255));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 4, 4)).get(), "left_over.png");
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({dir.string()});
    // This lookup fails and is remembered; the file is written only afterwards. It is found later
    // only if the restart clears what was remembered.
    ASSERT_FALSE(files.isFileExist("late.plist"));  // remembered as nowhere
    std::ofstream(dir / "late.plist") << "<plist><dict/></plist>";
    Pellora::adSetting["release_status"] = engine::Value(1);
    common::Settings::getInstance().set("game_title", "left over");
    // The test gives up its own references, so from here the screen lives only through the
    // engine's.
    screen.reset();
    scene.reset();

    app::discardGameProcess();

    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_FALSE(watched) << "the old screen is gone, not kept by a timer or an observer";
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey("saved_on_exit")) << "no exit handler ran";
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 0u);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
    EXPECT_TRUE(files.isFileExist("late.plist")) << "file lookups are made afresh";
    EXPECT_NE(Pellora::getReleaseStatus(), 1);
    EXPECT_NE(common::Settings::getInstance().getString("game_title"), "left over");
    // Sends the notification, a touch and a few frames, which would set off whatever was still
    // registered.
    engine::NotificationCenter::getInstance().postNotification("some_notification");
    director.getEventDispatcher().touchBegan(1, engine::Vec2(10, 10));
    director.getEventDispatcher().touchEnded(1, engine::Vec2(10, 10));
    frames(3);
    EXPECT_EQ(fired, 0) << "a timer, action, observer, listener or queued task of the old run still ran";
}

// The real game under the headless session, restarted from the job screen.
class HeadlessRestartTest : public ::testing::Test {
protected:
    // Sets only the options, because the session starts the engine itself. The folder is cleared
    // but not created here, and the fixed start time makes runs repeatable.
    void SetUp() override {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("clubroom-restart-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        options.headless = true;
        options.dataDir = dir.string();
        options.now = 1700000000;
        app::registerGameOpeners();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    int run(ScriptDriver& driver, const std::string& script) {
        std::istringstream in(script);
        return driver.run(in);
    }

    std::filesystem::path dir;
    app::AppOptions options;
    std::ostringstream output;
};

TEST_F(HeadlessRestartTest, TheGameLaunchesAgainWithTheSameSaveAndClockAndNothingOfTheOldRun) {
    app::HeadlessSession session(options);
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    ScriptDriver driver(session.services(), output);
    ASSERT_EQ(run(driver,
                  "set TUTORIAL_END bool true\n"
                  "set app_money int 1234\n"
                  "open training 1\n"
                  "wait 1\n"
                  "expect-scene TrainingScene\n"),
              ScriptDriver::Passed)
        << output.str();
    // Kept to compare addresses only; after the restart it may point to a destroyed object and
    // must not be read through.
    const auto* oldAudio = session.services().audio;
    ASSERT_TRUE(oldAudio && oldAudio->isMusicPlaying()) << "the job screen plays its music";
    int64_t before = engine::Clock::now();
    // Declared outside the task and alive to the end of the test, so a task that wrongly ran late
    // would still write to a valid variable.
    bool oldTaskRan = false;
    engine::MainThreadQueue::getInstance().post([&oldTaskRan] { oldTaskRan = true; });

    // The last line gives a key with no value, which expects the key to be unset. The job screen
    // was open when the game restarted, so the key would exist if its exit handler had run.
    ASSERT_EQ(run(driver,
                  "restart\n"
                  "expect-scene splash\n"
                  "expect-get app_money 1234\n"
                  // Leaving the job screen stores its customers; a killed game never leaves it.
                  "expect-get customer_remaining_count_1\n"),
              ScriptDriver::Passed)
        << output.str();
    // The services are asked for again because the restart replaces the sound engine.
    ASSERT_NE(session.services().audio, oldAudio);
    EXPECT_FALSE(session.services().audio->isMusicPlaying()) << "a new sound engine, silent";
    EXPECT_EQ(run(driver,
                  "wait 2.1\n"
                  "expect-scene loading\n"
                  "wait 10\n"
                  "expect-scene MenuScene\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_FALSE(oldTaskRan);
    // The two waits add up to 12.1 s, so whole seconds must have grown by at least 12. A clock set
    // back to its start time would fail this.
    EXPECT_GE(engine::Clock::now(), before + 12) << "the clock goes on where it was";
    session.stop();
}

TEST_F(HeadlessRestartTest, ARunWithoutARestartingHostSaysSo) {
    std::ostringstream out;
    std::istringstream in("restart\n");
    // Empty services offer no way to restart, so the command must end as a script error that names
    // its line, not as a failed expectation.
    EXPECT_EQ(ScriptDriver(app::DriverServices{}, out).run(in), ScriptDriver::Error);
    EXPECT_NE(out.str().find("ERROR line 1: this run cannot restart the game"), std::string::npos) << out.str();
}

}  // namespace
