#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AppFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/HostOverlays.h"
#include "hosts/desktop/RecordingHostBridge.h"
#include "hosts/desktop/UrlOpener.h"

using namespace engine;
using desktop::DesktopHostBridge;
using Ext::HostArg;
using Ext::HostClass;
using Ext::HostMethod;

namespace {

// Signatures in JNI form: the argument types in brackets, then V for no result. S1 takes one
// string and S3 takes three.
constexpr const char* S1 = "(Ljava/lang/String;)V";
constexpr const char* S3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

const HostMethod ShowVideo{HostClass::Activity, "showVideo", "()V"};
const HostMethod Interstitial{HostClass::Activity, "showAdfurikunIntersAd", "()V"};
const HostMethod SnsPost{HostClass::Activity, "snsPost", S3};

class DesktopHostTest : public apptest::AppTest {
protected:
    // The base goes first because it resets the director, which would drop a scene started
    // earlier.
    void SetUp() override {
        AppTest::SetUp();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        auto& nc = NotificationCenter::getInstance();
        // Both notifications go into one list in order of arrival, so a test can check their
        // sequence as well as their number. The name is copied into each observer.
        for (const char* name : {"ad_movie_finish", "screen_shot_image_finish"})
            nc.addObserver(
                scene, [this, n = std::string(name)](Ref*) { notes.push_back(n); }, name);
    }
    std::unique_ptr<DesktopHostBridge> makeHost(DesktopHostBridge::Mode mode) {
        DesktopHostBridge::Options o;
        o.mode = mode;
        o.logPath = (dir / "host.log").string();
        // Records the address in place of starting a browser, and returns true as a successful
        // opener would.
        o.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        return std::make_unique<DesktopHostBridge>(o);
    }
    // A button filling the screen that counts its taps, to see whether an overlay lets touches by.
    ControlButton* addScreenButton() {
        auto b = ControlButton::create();
        b->setPreferredSize(Size(640, 1136));
        // With the anchor at the corner, position (0, 0) puts the 640 x 1136 button exactly over
        // the whole screen.
        b->setAnchorPoint(Vec2(0, 0));
        b->setPosition(0, 0);
        b->addTargetWithActionForControlEvents(
            scene, [this](Ref*, ControlEvent) { ++buttonTaps; }, ControlEvent::TouchUpInside);
        scene->addChild(b);
        return b;
    }
    static void tap(Vec2 p) {
        auto& ev = Director::getInstance().getEventDispatcher();
        // Began and ended must carry the same touch id to count as one tap; both come at the same
        // point, so the button sees a release inside itself.
        ev.touchBegan(5, p);
        ev.touchEnded(5, p);
    }

    RefPtr<Scene> scene;
    std::vector<std::string> notes, opened;
    int buttonTaps = 0;
};

TEST_F(DesktopHostTest, AnswersTheGamesTableAndNothingElse) {
    auto host = makeHost(DesktopHostBridge::Mode::Headless);
    // One row per call: the method, its arguments, which of the three call functions to use and
    // whether the host should answer. The later rows change one thing at a time from a known
    // method, so a match on the name alone would fail them.
    struct Call {
        HostMethod method;
        std::vector<HostArg> args;
        char kind;  // v, b, s
        bool present;
    } calls[] = {
        {{HostClass::Activity, "trackView", S1}, {std::string("メニューシーン")}, 'v', true},
        {{HostClass::Activity, "trackEvent", S3},
         {std::string("a"), std::string("b"), std::string("c")},
         'v',
         true},
        {{HostClass::Activity, "adfurikunLoadBanner2", "()V"}, {}, 'v', true},
        {{HostClass::Activity, "canShowVideo", "()Z"}, {}, 'b', true},
        {{HostClass::Pellora, "getVersionNo", "()Ljava/lang/String;"}, {}, 's', true},
        // The uncalled extras are not on the desktop.
        {{HostClass::Activity, "showTweetDialog", S1}, {std::string("x")}, 'v', false},
        {{HostClass::Activity, "ReviewGoogleReview", "()V"}, {}, 'v', false},
        {{HostClass::Activity, "showLocalNotification", "(Ljava/lang/String;II)V"},
         {std::string("m"), 1, 2},
         'v',
         false},
        // A known name with another class, signature, result kind or arguments is not that method.
        {{HostClass::Pellora, "trackView", S1}, {std::string("x")}, 'v', false},
        {{HostClass::Activity, "trackView", "(I)V"}, {1}, 'v', false},
        {{HostClass::Activity, "canShowVideo", "()Z"}, {}, 'v', false},
        {{HostClass::Activity, "trackView", S1}, {7}, 'v', false},
        {{HostClass::Activity, "trackView", S1}, {}, 'v', false},
    };
    // Answered means true from callVoid but a filled optional from the other two. A false from
    // callBool would still count as an answer, which is why has_value is used.
    for (const Call& c : calls) {
        SCOPED_TRACE(c.method.name);
        bool answered = c.kind == 'v'   ? host->callVoid(c.method, c.args)
                        : c.kind == 'b' ? host->callBool(c.method, c.args).has_value()
                                        : host->callString(c.method, c.args).has_value();
        EXPECT_EQ(answered, c.present);
    }
    // The table only shows that an answer came; these lines check its value.
    EXPECT_EQ(host->callBool({HostClass::Activity, "canShowVideo", "()Z"}, {}), std::optional<bool>(true));
    EXPECT_EQ(host->callString({HostClass::Pellora, "getVersionNo", "()Ljava/lang/String;"}, {}),
              std::optional<std::string>(DesktopHostBridge::versionNumber()));
    EXPECT_FALSE(DesktopHostBridge::versionNumber().empty());
}

TEST_F(DesktopHostTest, LogsOneLinePerCallWithTheTimeAndArguments) {
    auto host = makeHost(DesktopHostBridge::Mode::Headless);
    host->callVoid({HostClass::Activity, "trackView", S1}, {std::string("育成シーン")});
    host->callVoid(SnsPost, {std::string("第一行\n第二行"), std::string("twitter_image.jpg"),
                             std::string("com.twitter")});
    host->callVoid({HostClass::Activity, "showTweetDialog", S1},
                   {std::string("missing methods are not logged")});
    // Fields are parted by tabs and calls by line ends, so the line break inside the post text is
    // written as a backslash and n to keep one call on one line. The time is the fixture's clock,
    // 1700000000, in UTC. The third call leaves no line because the host does not have that
    // method.
    EXPECT_EQ(readFile(dir / "host.log"),
              "2023-11-14T22:13:20Z\ttrackView\t育成シーン\n"
              "2023-11-14T22:13:20Z\tsnsPost\t第一行\\n第二行\ttwitter_image.jpg\tcom.twitter\n");
}

TEST_F(DesktopHostTest, AVideoCoversTheScreenCountsDownAndReportsItsEnd) {
    ControlButton* under = addScreenButton();
    (void)under;
    auto host = makeHost(DesktopHostBridge::Mode::Window);
    ASSERT_TRUE(host->callVoid(ShowVideo, {}));
    // The counted reference keeps the overlay alive after the host removes it, so its missing
    // parent can be checked below.
    RefPtr<desktop::AdOverlay> overlay = host->getAdOverlay();  // kept to look at after it is gone
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getParent(), scene.get());
    EXPECT_EQ(overlay->getLocalZOrder(), desktop::AdOverlayZOrder);
    EXPECT_EQ(overlay->getCountdownText(), "3");
    tap(Vec2(320, 568));
    EXPECT_EQ(buttonTaps, 0) << "the ad takes every touch";
    host->callVoid(Interstitial, {});  // a second ad while one shows is ignored
    // The count starts at 3 and drops once a second. 61 frames are 1.02 s and show 2, 121 are 2.02
    // s and show 1, and 181 are 3.02 s and end the ad. The one extra frame keeps each check clear
    // of rounding at the exact second.
    frames(61);
    EXPECT_EQ(overlay->getCountdownText(), "2");
    frames(60);
    EXPECT_EQ(overlay->getCountdownText(), "1");
    EXPECT_TRUE(notes.empty());
    frames(60);
    EXPECT_FALSE(host->isAdShowing());
    EXPECT_EQ(overlay->getParent(), nullptr);
    frames(1);  // the host's callback arrives through the main-thread queue
    EXPECT_EQ(notes, std::vector<std::string>{"ad_movie_finish"});
    // The same tap that the ad swallowed now reaches the button, so the overlay took its touch
    // handling with it.
    tap(Vec2(320, 568));
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(DesktopHostTest, AnInterstitialEndsWithoutAVideoCallback) {
    auto host = makeHost(DesktopHostBridge::Mode::Window);
    host->callVoid(Interstitial, {});
    EXPECT_TRUE(host->isAdShowing());
    // Four seconds is long enough for the ad to close by itself and for a late callback to arrive,
    // so the empty list means none was sent.
    frames(4 * 60);
    EXPECT_FALSE(host->isAdShowing());
    EXPECT_TRUE(notes.empty());
}

TEST_F(DesktopHostTest, HeadlessAdsAndSharesWaitUntilTheScriptEndsThem) {
    auto host = makeHost(DesktopHostBridge::Mode::Headless);
    host->callVoid(ShowVideo, {});
    host->callVoid(SnsPost, {std::string("t"), std::string("twitter_image.jpg"), std::string("com.twitter")});
    // Ten seconds, far beyond the three a video lasts in Window mode, to show that no timer runs
    // in Headless mode.
    frames(600);
    EXPECT_TRUE(host->isAdShowing());
    EXPECT_EQ(host->getAdOverlay()->getCountdownText(), "");
    EXPECT_TRUE(notes.empty());
    // Returns whether an ad was there to end, so the second call below gives false.
    EXPECT_TRUE(host->finishVideo());
    // The notifications are still only queued at this point; the next frame delivers them in the
    // order the ad and the share were ended.
    host->finishShare();
    frames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"ad_movie_finish", "screen_shot_image_finish"}));
    EXPECT_FALSE(host->finishVideo()) << "no ad was showing";
}

TEST_F(DesktopHostTest, EachShareSheetClosesAMomentLater) {
    auto host = makeHost(DesktopHostBridge::Mode::Window);
    host->callVoid(SnsPost, {std::string("a"), std::string("twitter_image.jpg"), std::string("com.twitter")});
    frames(10);
    host->callVoid({HostClass::Activity, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
                   {std::string("b"), std::string("twitter.android")});
    // The first share is now 35 frames old and the second 25. Only one callback has come, so each
    // share runs its own timer and the second neither restarts nor replaces the first. Ten frames
    // later the second is as old as the first was here, and its callback is in as well.
    frames(25);  // 0.58 s after the first, 0.42 s after the second
    EXPECT_EQ(notes.size(), 1u);
    frames(10);
    EXPECT_EQ(notes, (std::vector<std::string>{"screen_shot_image_finish", "screen_shot_image_finish"}));
}

TEST_F(DesktopHostTest, BannersFollowTheRunningSceneUntilHidden) {
    auto host = makeHost(DesktopHostBridge::Mode::Headless);
    // Counts the banner strips directly under a scene by their type, as the scene may hold other
    // children.
    auto strips = [](Scene* s) {
        int n = 0;
        for (auto& c : s->getChildren()) n += dynamic_cast<desktop::BannerStrip*>(c.get()) != nullptr;
        return n;
    };
    host->callVoid({HostClass::Activity, "adfurikunLoadBanner", "()V"}, {});
    host->callVoid({HostClass::Activity, "adfurikunLoadBanner2", "()V"}, {});
    // Both banners were loaded and only the story one is hidden, so one strip must remain and the
    // two states must not affect each other.
    host->callVoid({HostClass::Activity, "hideBannerAd2", "()V"}, {});
    EXPECT_TRUE(host->isBannerShown());
    EXPECT_FALSE(host->isStoryBannerShown());
    EXPECT_EQ(strips(scene), 1);
    auto next = Scene::create();
    Director::getInstance().replaceScene(next);
    // The director switches scenes in its loop, so the strip can move only once frames have run.
    // The fixture still holds the old scene, which makes it possible to check that its strip is
    // gone.
    frames(2);
    EXPECT_EQ(strips(scene), 0);
    EXPECT_EQ(strips(next), 1);
    host->callVoid({HostClass::Activity, "hideBannerAd", "()V"}, {});
    EXPECT_EQ(strips(next), 0);
}

TEST_F(DesktopHostTest, TheDeviceIdIsMadeOnceAndKept) {
    int made = 0;
    DesktopHostBridge::Options o;
    // Each call gives a new id, so a second call to the maker would show as id-2.
    o.makeUniqueId = [&made] { return "id-" + std::to_string(++made); };
    const HostMethod uniqueId{HostClass::Pellora, "getUniqueId", "()Ljava/lang/String;"};
    {
        // This host is destroyed at the end of the block, so the next one can know the id only
        // from the store.
        DesktopHostBridge host(o);
        EXPECT_EQ(host.callString(uniqueId, {}), std::optional<std::string>("id-1"));
        EXPECT_EQ(host.callString(uniqueId, {}), std::optional<std::string>("id-1"));
    }
    DesktopHostBridge again(o);  // a later run reads it from the store
    EXPECT_EQ(again.callString(uniqueId, {}), std::optional<std::string>("id-1"));
    EXPECT_EQ(made, 1);
    // The default id is 128 random bits in hex.
    KeyValueStore::getInstance().deleteValueForKey(DesktopHostBridge::UniqueIdKey);
    // Default options use the real id maker. The stored id was deleted just above, or this host
    // would return id-1 and never make one.
    DesktopHostBridge real{DesktopHostBridge::Options{}};
    std::string id = real.callString(uniqueId, {}).value_or("");
    // 128 bits at 4 bits per hex digit give 32 digits, so leading zeros have to be kept.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(DesktopHostTest, OnlyWebAddressesAreHandedOn) {
    auto host = makeHost(DesktopHostBridge::Mode::Window);
    const HostMethod openUrl{HostClass::Activity, "showOpenUrl", S1};
    host->callVoid(openUrl, {std::string("https://example.com/app?id=1")});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/app?id=1"});

    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"https://example.com/", true},
        {"HTTP://example.com", true},
        {"http://a.b/c?d=e&f=g#h", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///x", false},
        {"https://a.b/ -e foo", false},
        {"https://a.b/\nx", false},
        {"", false},
        {"--help https://a.b", false},
        {"ftp://example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::isWebUrl(c.url), c.web) << c.url;
}

TEST_F(DesktopHostTest, TheBrowserGetsTheAddressAsOneArgumentWithNoShell) {
    // A stand-in browser that writes how many arguments it got and the first one.
    auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    auto out = dir / "args.txt";
    {
        std::ofstream script(bin / "fake-open");
        script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    // The launcher can run the script only if it is executable.
    chmod((bin / "fake-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    // Full of characters a shell would act on; they must arrive unchanged as plain text.
    std::string url = "https://example.com/?q=$(touch%20pwned);rm&x=`id`";
    bool started = desktop::openUrlInBrowser(url, "fake-open");
    EXPECT_FALSE(desktop::openUrlInBrowser("https://example.com/", "no-such-browser-here"));
    EXPECT_FALSE(desktop::openUrlInBrowser("file:///etc/passwd", "fake-open"));
    // Put back before the assertion, which would leave the function and keep the changed path for
    // later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    for (int i = 0; i < 200 && readFile(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The first line is the argument count and the second the argument itself, so a split or
    // altered address would fail here.
    EXPECT_EQ(readFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

TEST(RecordingHostBridge, RecordsEveryCallAndPassesItOn) {
    // Gives three different answers, true, false and none, so the wrapper is seen to pass on each
    // as it is and not turn false into no answer.
    struct Inner : Ext::HostBridge {
        bool callVoid(const HostMethod&, const std::vector<HostArg>&) override { return true; }
        std::optional<bool> callBool(const HostMethod&, const std::vector<HostArg>&) override {
            return false;
        }
        std::optional<std::string> callString(const HostMethod&, const std::vector<HostArg>&) override {
            return std::nullopt;
        }
    };
    desktop::RecordingHostBridge rec(std::make_unique<Inner>());
    EXPECT_TRUE(rec.callVoid(SnsPost, {std::string("say \"hi\"\n\\o/"), std::string("a.jpg"), 3}));
    EXPECT_EQ(rec.callBool({HostClass::Activity, "canShowVideo", "()Z"}, {}), std::optional<bool>(false));
    EXPECT_EQ(rec.callString({HostClass::Pellora, "getUniqueId", "()Ljava/lang/String;"}, {}), std::nullopt);
    auto calls = rec.takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    // Strings are quoted with quotes, line breaks and backslashes escaped, while numbers stand
    // bare.
    EXPECT_EQ(calls[0].describe(), R"(snsPost "say \"hi\"\n\\o/" "a.jpg" 3)");
    EXPECT_EQ(calls[1].describe(), "canShowVideo");
    // Taking the calls also empties the record.
    EXPECT_TRUE(rec.takeCalls().empty());

    rec.setLimit(2);
    // With a limit of 2, recording a, b and c drops the oldest and leaves b and c.
    for (const char* name : {"a", "b", "c"}) rec.callVoid({HostClass::Activity, name, "()V"}, {});
    ASSERT_EQ(rec.calls().size(), 2u);
    EXPECT_EQ(rec.calls()[0].method, "b");
}

}  // namespace
