/*
 * Follows the start of the game from the splash through the loading screen to the menu or the
 * prologue, and checks when the ads are loaded. The answer to the configuration request raises the
 * stored "pelloraLoaded" flag, and loading the ads lowers it again, so one answer leads to one
 * load. During the splash the flag is only raised, and an unfinished tutorial keeps it raised for
 * later.
 */
#include "AppDelegate.h"

#include "Common/CommFunc.h"
#include "Scene/Loading.h"
#include "Scene/SplashScene.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;

class StartUpTest : public hubtest::HubTest {
protected:
    static std::string sceneName() {
        Scene* s = Director::getInstance().getRunningScene();
        return s ? s->getSceneName() : "";
    }
    // Despite its name, true means that the configuration has arrived and the ads are still to be
    // loaded.
    static bool pelloraLoaded() { return KeyValueStore::getInstance().getBoolForKey("pelloraLoaded", false); }
    static void setTutorialEnd(bool done) {
        KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", done);
    }
    // Declared before the app, so it is set up first and torn down last, and calls made by the app
    // are recorded throughout.
    gametest::ScopedHost host;
    AppDelegate app;
};

TEST_F(StartUpTest, ScreenFitKeepsTheWidthOnTallPhonesAndShowsAllOnSquarerOnes) {
    struct Case {
        float width, height;
        ResolutionPolicy policy;
    };
    // The width divided by the height decides: 0.5625 and 0.74 keep the width, 0.75 shows
    // everything. A frame of 0 by 0 has no ratio and must still get an answer.
    for (const Case& c :
         {Case{1080, 1920, ResolutionPolicy::FixedWidth}, Case{1536, 2048, ResolutionPolicy::ShowAll},
          Case{740, 1000, ResolutionPolicy::FixedWidth}, Case{0, 0, ResolutionPolicy::FixedWidth}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(AppDelegate::policyForFrame(c.width, c.height), c.policy);
    }
    auto& director = Director::getInstance();
    director.setFrameSize(1080, 1920);
    AppDelegate::fitScreen();
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 640);
    // The width is fixed at 640, so the height follows the frame: 640 * 1920 / 1080 = 1137.8.
    EXPECT_NEAR(director.getVisibleSize().height, 1137.8f, 0.05f);
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.0f);
}

TEST_F(StartUpTest, SplashTwoSecondsThenLoadingThenTheMenuWhichLoadsTheAds) {
    setTutorialEnd(true);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(sceneName(), "splash");
    frames(60);  // the configuration request has answered (no service here) during the splash
    EXPECT_TRUE(pelloraLoaded());
    // 60 + 59 = 119 frames, one short of two seconds.
    frames(59);
    EXPECT_EQ(sceneName(), "splash");
    frames(2);  // 2.0 s, and the replacement at the next frame
    EXPECT_EQ(sceneName(), "loading");
    EXPECT_TRUE(pelloraLoaded());
    frames(100);  // the loading timeline, then the menu
    EXPECT_EQ(sceneName(), "MenuScene");
    EXPECT_FALSE(pelloraLoaded());  // the loading scene loaded the ads as it left
    EXPECT_GT(host.host->calls.size(), 1u);
}

TEST_F(StartUpTest, FirstRunLeadsIntoThePrologueWithoutLoadingAds) {
    setTutorialEnd(false);
    app.applicationDidFinishLaunching();
    // 121 frames for the splash and its replacement, then 100 for the loading screen.
    frames(121 + 100);
    EXPECT_EQ(sceneName(), "StoryScene");
    EXPECT_TRUE(pelloraLoaded());  // kept for the end of the tutorial
}

TEST_F(StartUpTest, ConfigurationArrivingLaterLoadsTheAdsAtOnceButNotDuringTheSplash) {
    run(SplashScene::scene());
    // With the splash running the answer is only noted, and the flag stays up.
    AppDelegate::pelloraCallback(0);
    EXPECT_TRUE(pelloraLoaded());

    // Needed for the second half, since an unfinished tutorial would hold the ads back.
    setTutorialEnd(true);
    auto menu = Scene::create();
    // An empty scene under the menu's name is enough, as only the callback is tried here.
    menu->setSceneName("MenuScene");
    run(menu);
    AppDelegate::pelloraCallback(-1);  // a failed request is handled like an answer
    EXPECT_FALSE(pelloraLoaded());
}

TEST_F(StartUpTest, AdsLoadOncePerConfigurationWhicheverScreenItArrivesOn) {
    struct Case {
        const char* arrival;  // when the configuration answers
        int expectedLoads;
    };
    const Case cases[] = {{"splash", 1}, {"loading", 1}, {"menu", 1}, {"never", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrival);
        host.host->calls.clear();
        setTutorialEnd(true);
        // Clears what an earlier pass may have left, so "never" really starts without a waiting
        // configuration.
        KeyValueStore::getInstance().setBoolForKey("pelloraLoaded", false);
        // Called at three points of the run but answers only at the one the case names. "never"
        // matches none of them.
        auto arriveIf = [&](const char* now) {
            if (std::string(c.arrival) == now) AppDelegate::pelloraCallback(201);
        };
        // The splash is run directly and the app is not launched, so the only answer is the one
        // sent by arriveIf.
        run(SplashScene::scene());
        arriveIf("splash");
        frames(121);
        ASSERT_EQ(sceneName(), "loading");
        arriveIf("loading");
        frames(100);
        ASSERT_EQ(sceneName(), "MenuScene");
        arriveIf("menu");
        common::CommFunc::loadAd();  // a later caller finds nothing left to load
        // One interstitial is created per load, so counting these calls counts the loads.
        int loads = 0;
        for (auto& call : host.host->calls)
            if (call.name == "createNADInterstitial") ++loads;
        EXPECT_EQ(loads, c.expectedLoads);
    }
}
