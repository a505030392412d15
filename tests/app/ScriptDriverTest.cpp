#include <SDL.h>
#include <SDL_image.h>

#include <sstream>

#include "AppFixture.h"
#include "app/ScriptDriver.h"
#include "app/VirtualClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"
#include "tests/e2e/TestScene.h"

using app::ScriptDriver;

namespace {

// The driver with every service a headless run has, over the engine-only test scene.
class ScriptDriverTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        e2e::registerTestScene();
        clock = std::make_unique<app::VirtualClock>(1000);
        auto audio = std::make_unique<engine::RecordingAudio>();
        services.audio = audio.get();
        engine::AudioEngine::setInstance(std::move(audio));
        auto text = std::make_unique<engine::HeadlessTextInput>();
        services.textInput = text.get();
        engine::TextInput::setInstance(std::move(text));
        desktop::DesktopHostBridge::Options o;
        o.mode = desktop::DesktopHostBridge::Mode::Headless;
        auto host = std::make_unique<desktop::DesktopHostBridge>(o);
        services.desktopHost = host.get();
        auto rec = std::make_unique<desktop::RecordingHostBridge>(std::move(host));
        services.host = rec.get();
        Ext::HostBridge::setInstance(std::move(rec));
        services.clock = clock.get();
        services.enteredBackground = [this] { lifecycle += "background;"; };
        services.willEnterForeground = [this] { lifecycle += "foreground;"; };
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        Ext::HostBridge::setInstance(nullptr);
        engine::TextInput::setInstance(nullptr);
        engine::AudioEngine::setInstance(nullptr);
        clock.reset();
        AppTest::TearDown();
    }
    // Runs the script (the test scene is opened first) and keeps what it printed.
    int run(const std::string& script) {
        std::istringstream in("open test-scene\n" + script);
        output.str("");
        return ScriptDriver(services, output).run(in);
    }

    std::unique_ptr<app::VirtualClock> clock;
    app::DriverServices services;
    std::ostringstream output;
    std::string lifecycle;
};

TEST_F(ScriptDriverTest, TapsReachTheButtonAndItsEffectsCanBeChecked) {
    EXPECT_EQ(run("scene\n"
                  "tap btnCount\n"
                  "tap btnCount\n"
                  "expect labelCount text count 2\n"
                  "get test_count\n"
                  "sounds\n"
                  "host-calls\n"
                  "host-calls\n"
                  "print labelCount\n"),
              ScriptDriver::Passed)
        << output.str();
    std::string out = output.str();
    EXPECT_NE(out.find("scene TestView\n"), std::string::npos) << out;
    EXPECT_NE(out.find("test_count=2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("playEffect se/button.ogg"), std::string::npos) << out;
    // Each host call once: the second host-calls has nothing new to print.
    EXPECT_NE(out.find("trackEvent \"test\" \"count\" \"1\"\ntrackEvent \"test\" \"count\" \"2\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("Label name=\"labelCount\" tag=-1 visible=yes text=\"count 2\" position=(320.0,880.0)"),
        std::string::npos)
        << out;
}

TEST_F(ScriptDriverTest, ADialogTakesTheTouchesMeantForWhatLiesBeneath) {
    EXPECT_EQ(run("tap btnDialog\n"
                  "expect dialog/btnClose visible\n"
                  "tap btnCount\n"
                  "expect labelCount text count 0\n"
                  "tap dialog/btnClose\n"
                  "expect dialog missing\n"
                  "tap btnCount\n"
                  "expect labelCount text count 1\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, FailuresAndErrorsStopTheScriptWithTheirLine) {
    struct Case {
        const char* line;
        int outcome;
        const char* says;  // part of the printed line
    } cases[] = {
        {"expect btnCount hidden", ScriptDriver::Failed,
         "FAIL line 2: expect btnCount hidden: it is visible"},
        {"expect btnHidden visible", ScriptDriver::Failed, "hidden by an ancestor"},
        {"expect nothing exists", ScriptDriver::Failed, "no node matches nothing"},
        {"expect btnCount missing", ScriptDriver::Failed, "found ControlButton"},
        {"expect labelCount text count 9", ScriptDriver::Failed, "the text is \"count 0\""},
        {"expect btnDisabled enabled", ScriptDriver::Failed, "it is disabled"},
        {"expect redSquare enabled", ScriptDriver::Failed, "a Sprite has no enabled state"},
        {"expect-scene MenuScene", ScriptDriver::Failed, "the scene is TestView"},
        {"tap nothing", ScriptDriver::Failed, "FAIL line 2"},
        {"print nothing", ScriptDriver::Failed, "FAIL line 2"},
        {"type labelCount hello", ScriptDriver::Failed, "not an edit box"},
        {"frobnicate", ScriptDriver::Error, "ERROR line 2: unknown command"},
        {"wait -1", ScriptDriver::Error, "ERROR line 2"},
        {"wait soon", ScriptDriver::Error, "ERROR line 2"},
        {"frames 1.5", ScriptDriver::Error, "ERROR line 2"},
        {"expect btnCount sparkly", ScriptDriver::Error, "ERROR line 2"},
        {"expect btnCount visible now", ScriptDriver::Error, "ERROR line 2"},
        {"open no-such-scene", ScriptDriver::Error, "no scene called \"no-such-scene\"; known: "},
        {"open test-scene a b", ScriptDriver::Error, "usage: test-scene [NAME]"},
        {"tap a//b", ScriptDriver::Error, "empty step"},
        {"tap #x", ScriptDriver::Error, "tag number"},
        {"set k float 1", ScriptDriver::Error, "int, bool or string"},
        {"set k int 12abc", ScriptDriver::Error, "not a 32-bit integer"},
        {"set k bool maybe", ScriptDriver::Error, "true, false, 1 or 0"},
        {"release btnCount", ScriptDriver::Error, "no finger is pressed"},
        {"screenshot out.png", ScriptDriver::Error, "no renderer"},
    };
    for (const Case& c : cases) {
        // The line after the failing one must not run: it would change the count.
        int outcome = run(std::string(c.line) + "\ntap btnCount\n");
        EXPECT_EQ(outcome, c.outcome) << c.line << "\n" << output.str();
        EXPECT_NE(output.str().find(c.says), std::string::npos) << c.line << "\n" << output.str();
        EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey("test_count"), 0) << c.line;
    }
}

TEST_F(ScriptDriverTest, ExpectationsThatHoldPass) {
    EXPECT_EQ(run("# a comment, then a blank line\n"
                  "\n"
                  "   expect btnCount visible\n"
                  "expect btnCount enabled\n"
                  "expect btnDisabled disabled\n"
                  "expect btnHidden hidden\n"
                  "expect hiddenGroup/btnHidden exists\n"
                  "expect nothing missing\n"
                  "expect #7 exists\n"
                  "expect #1/labelCount text count 0\n"
                  "expect title text 测试场景\n"
                  "expect labelStatus text \n"
                  "expect-scene TestView\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, TapIfTapsOnlyWhatIsShown) {
    EXPECT_EQ(run("tap-if btnHidden\n"
                  "tap-if nothing\n"
                  "tap-if btnCount\n"
                  "expect labelCount text count 1\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, PressAndReleaseAreTheTwoHalvesOfATap) {
    EXPECT_EQ(run("press btnCount\n"
                  "frames 5\n"
                  "release btnCount\n"
                  "expect labelCount text count 1\n"
                  "press btnCount\n"
                  "release labelName\n"  // the finger slides off: no tap
                  "expect labelCount text count 1\n"
                  "tap-at 320 780\n"
                  "expect labelCount text count 2\n"),
              ScriptDriver::Passed)
        << output.str();
}

TEST_F(ScriptDriverTest, TheStoreIsReadAndWrittenAsText) {
    EXPECT_EQ(run("set n int -5\n"
                  "set b bool true\n"
                  "set s string two words\n"
                  "set e string\n"
                  "set m string line\\nbreak\n"
                  "get n\nget b\nget s\nget e\nget m\nget absent\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_EQ(output.str(), "n=-5\nb=1\ns=two words\ne=\nm=line\\nbreak\nabsent=\n");
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("m"), "line\nbreak");
}

TEST_F(ScriptDriverTest, TimeMovesOnlyWithTheScript) {
    auto& d = engine::Director::getInstance();
    EXPECT_EQ(run("wait 2.5\n"), ScriptDriver::Passed);
    EXPECT_EQ(engine::Clock::now(), 1002);
    unsigned before = d.getTotalFrames();
    EXPECT_EQ(run("frames 30\nnow 5000\nwait 1\n"), ScriptDriver::Passed);
    EXPECT_EQ(d.getTotalFrames() - before, 1u + 30u + 60u);  // open runs one frame
    EXPECT_EQ(engine::Clock::now(), 5001);
}

TEST_F(ScriptDriverTest, TypingGoesIntoTheEditBoxAndPressesReturn) {
    EXPECT_EQ(run("type editName 你好 world\n"
                  "expect labelName text 你好 world\n"
                  "expect editName text 你好 world\n"),
              ScriptDriver::Passed)
        << output.str();
    // Behind a dialog the box cannot be reached.
    EXPECT_EQ(run("tap btnDialog\ntype editName x\n"), ScriptDriver::Failed);
    EXPECT_NE(output.str().find("did not start editing"), std::string::npos) << output.str();
}

TEST_F(ScriptDriverTest, VideosAndSharesFinishWhenTheScriptSays) {
    EXPECT_EQ(run("tap btnVideo\n"
                  "wait 10\n"
                  "tap btnCount\n"  // the ad covers the screen
                  "expect labelCount text count 0\n"
                  "video-finish\n"
                  "frames 1\n"
                  "expect labelStatus text video done\n"
                  "tap btnShare\n"
                  "wait 5\n"
                  "expect labelStatus text video done\n"
                  "share-finish\n"
                  "frames 1\n"
                  "expect labelStatus text share done\n"
                  "host-calls\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_NE(output.str().find("showVideo\nshowShareDialog \"分享\\n一下\" \"twitter.android\"\n"),
              std::string::npos)
        << output.str();
}

TEST_F(ScriptDriverTest, LifecycleTreeAndSceneNames) {
    EXPECT_EQ(run("background\nforeground\ntree hiddenGroup\nopen test-scene Named\nscene\n"),
              ScriptDriver::Passed)
        << output.str();
    EXPECT_EQ(lifecycle, "background;foreground;");
    std::string out = output.str();
    EXPECT_NE(out.find("Node name=\"hiddenGroup\" tag=-1 visible=no position=(0.0,0.0) size=(0.0,0.0)\n"
                       "  ControlButton name=\"btnHidden\" tag=-1 visible=yes enabled=yes text=\"隐藏\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scene Named\n"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, ScreenshotsShowTheFrameAsDrawn) {
    std::string error;
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1136, error);
    ASSERT_TRUE(renderer) << error;
    services.renderer = renderer.get();
    engine::Director::getInstance().setRenderer(renderer.get());
    std::string png = (dir / "shot.png").string();
    if (const char* keep = std::getenv("CLUBROOM_KEEP_SHOT")) png = keep;
    EXPECT_EQ(run("screenshot " + png + "\n"), ScriptDriver::Passed) << output.str();
    EXPECT_EQ(run("screenshot " + (dir / "no" / "such" / "x.png").string() + "\n"), ScriptDriver::Error);
    engine::Director::getInstance().setRenderer(nullptr);

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 1136);
    auto px = [s](int x, int designY) {
        const uint8_t* p = static_cast<uint8_t*>(s->pixels) + (1136 - designY) * s->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The red square spans x 40..140 and design y 980..1080; the background is light grey.
    EXPECT_EQ(px(90, 1030), (std::vector<int>{220, 20, 20}));
    EXPECT_EQ(px(10, 10), (std::vector<int>{230, 230, 230}));
    // The title "测试场景" is drawn in dark letters around (400, 1030).
    int dark = 0;
    for (int y = 1000; y < 1060; ++y)
        for (int x = 300; x < 500; ++x) dark += px(x, y)[0] < 100;
    EXPECT_GT(dark, 200) << "the title's glyphs are on the picture";
    SDL_FreeSurface(s);
}

}  // namespace
