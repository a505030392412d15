/*
 * Checks the way from Java into the game and the start-up that sets it up. Methods of the test
 * activity call natives that must be registered first; these only queue work, and draining the
 * main-thread queue turns it into notifications or a back key for the running screen. The fixture
 * collects the notifications in `posted`, so a test can compare the state before and after a
 * drain. The install tests prove both directions, using the records kept on the Java side for
 * outgoing calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Settings.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/HostBridge.h"
#include "JniTestSupport.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/jni/HostNatives.h"

namespace {

using jnitest::JniTest;
using jnitest::Jvm;

// Has no behaviour of its own; its address identifies both subscriptions, so one call can remove
// them together.
struct Observer : engine::Ref {};

// A screen that counts the back keys it hears.
class BackCounter : public engine::Node, public engine::BackKeyHandler {
public:
    bool onBackKey() override {
        ++presses;
        return true;
    }
    int presses = 0;
};

class HostNativesTest : public JniTest {
protected:
    void SetUp() override {
        JniTest::SetUp();
        auto& center = engine::NotificationCenter::getInstance();
        // The callback keeps the bare pointer `name`, which stays valid after the loop because
        // string literals live as long as the program.
        for (const char* name : {"ad_movie_finish", "screen_shot_image_finish"})
            center.addObserver(
                &observer_, [this, name](engine::Ref*) { posted.push_back(name); }, name);
    }
    void TearDown() override {
        // The callbacks hold `this` and the centre outlives the fixture, so a post after this test
        // would otherwise reach a destroyed object.
        engine::NotificationCenter::getInstance().removeAllObservers(&observer_);
        JniTest::TearDown();
    }
    // A class that is not found is passed on as null, so the refusal is left to
    // registerHostNatives. The local reference is released here because this thread does not
    // return to Java, which would free it.
    bool registerOn(const char* className) {
        jclass cls = Jvm::findClass(className);
        bool ok = hosts::registerHostNatives(env(), cls);
        if (cls) env()->DeleteLocalRef(cls);
        return ok;
    }

    std::vector<std::string> posted;

private:
    Observer observer_;
};

// Compared as a sequence, so the queue has to keep the order in which Java made the calls.
const std::vector<std::string> kBoth = {"ad_movie_finish", "screen_shot_image_finish"};

// The callbacks arrive from Java on whatever thread the SDK uses; the game sees them only when
// the frame loop drains the main-thread queue.
TEST_F(HostNativesTest, CallbacksFromJavaArePostedOnTheNextDrain) {
    ASSERT_TRUE(registerOn("org/example/clubroom/AppActivity"));
    for (const char* fire : {"fireCallbacks", "fireCallbacksOnThread"}) {
        SCOPED_TRACE(fire);
        // Without clearing, the second round would end with four names instead of two.
        posted.clear();
        Jvm::callStatic("org/example/clubroom/AppActivity", fire);
        EXPECT_EQ(posted, std::vector<std::string>{});
        EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 2u);
        engine::MainThreadQueue::getInstance().drain();
        EXPECT_EQ(posted, kBoth);
    }
}

// The phone's back key reaches the running screen the way Escape does on the desktop, in the
// frame loop and never on the Java thread that pressed it.
TEST_F(HostNativesTest, TheBackKeyFromJavaReachesTheRunningScreenOnTheNextDrain) {
    ASSERT_TRUE(registerOn("org/example/clubroom/AppActivity"));
    auto& director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    // The test holds its own reference so that it can read `presses` whatever the scene does with
    // the node.
    engine::RefPtr<BackCounter> screen(new BackCounter());
    scene->addChild(screen);
    director.runWithScene(scene);
    Jvm::callStatic("org/example/clubroom/AppActivity", "pressBack");
    EXPECT_EQ(screen->presses, 0);
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pendingCount(), 1u);
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(posted, std::vector<std::string>{});
    director.reset();
}

TEST_F(HostNativesTest, AClassWithoutTheNativesIsRefusedWithoutAPendingException) {
    // JNI leaves a NoSuchMethodError pending when a native cannot be bound, and most JNI calls are
    // forbidden until it is cleared. All three names are logged, so the check does not stop at the
    // first missing one.
    EXPECT_FALSE(registerOn("org/example/clubroom/HostRecord"));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(logCount("unityAdsCallBack"), 1);
    EXPECT_EQ(logCount("postShareNotification"), 1);
    EXPECT_EQ(logCount("backKeyPressed"), 1);
    EXPECT_FALSE(hosts::registerHostNatives(env(), nullptr));
    EXPECT_FALSE(hosts::registerHostNatives(nullptr, nullptr));
}

// The start-up JNI_OnLoad runs, from the thread that holds the VM, as the host's loadLibrary would.
TEST_F(HostNativesTest, InstallingTheHostBindsTheNativesAndTheBridge) {
    ASSERT_TRUE(hosts::installJniHost(Jvm::vm(), hostClasses()));
    EXPECT_EQ(hosts::javaVm(), Jvm::vm());
    // This call shows the outgoing bridge at work; fireCallbacks below shows the incoming natives.
    Ext::GoogleAnalytics::trackView("installed");
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{"trackView|installed"});
    Jvm::callStatic("org/example/clubroom/AppActivity", "fireCallbacks");
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(posted, kBoth);
}

TEST_F(HostNativesTest, InstallingWithoutTheActivityClassLeavesAHostWithoutMethods) {
    auto classes = hostClasses();
    // The result is false, yet a bridge is in place: the later trackView is dropped and logged
    // instead of crashing.
    classes.activityClass = "org/example/clubroom/Absent";
    EXPECT_FALSE(hosts::installJniHost(Jvm::vm(), classes));
    EXPECT_FALSE(env()->ExceptionCheck());
    Ext::GoogleAnalytics::trackView("lost");
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{});
    EXPECT_GE(logCount("org/example/clubroom/Absent"), 2);
}

// JNI_OnLoad names the host's classes from the settings, so a build can rename them.
TEST_F(HostNativesTest, LoadingTheLibraryTakesTheClassesFromTheSettings) {
    struct Case {
        const char* activityClass;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"org/example/clubroom/AppActivity", {"trackView|loaded"}},
        {"org/example/clubroom/Absent", {}},
    };
    for (const Case& c : cases) {
        // The setting has to be written before JNI_OnLoad, which reads it. The version is returned
        // even when the class is absent, since a VM refuses to load a library that answers with an
        // unsupported one. The empty records of the second case also show that each load replaces
        // the earlier bridge.
        common::Settings::getInstance().set("host_activity_class", c.activityClass);
        EXPECT_EQ(JNI_OnLoad(Jvm::vm(), nullptr), JNI_VERSION_1_6);
        Ext::GoogleAnalytics::trackView("loaded");
        EXPECT_EQ(Jvm::takeRecords(), c.records) << c.activityClass;
    }
}

}  // namespace
