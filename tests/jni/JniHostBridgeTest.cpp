/*
 * Checks the calls that go from the game into Java through JniHostBridge. A wrapper asks the
 * current bridge for a host class, a method name and a JNI signature; the bridge converts the
 * arguments, makes the call and brings back the answer. The Java side notes each call as its
 * method name and arguments joined by bars, and takeRecords hands these notes over and empties
 * them. Tests that need other classes install their own bridge with setInstance before using a
 * wrapper, and the rest use the one from the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Ads/AdModules.h"
#include "Ads/Adfurikun.h"
#include "Ads/Pellora.h"
#include "Ext/GoogleAnalytics.h"
#include "Ext/HostBridge.h"
#include "Ext/OpenUrl.h"
#include "Ext/SnsShare.h"
#include "JniTestSupport.h"
#include "hosts/jni/JniHostBridge.h"

namespace {

using jnitest::JniTest;
using jnitest::Jvm;

// The call is stored as a function so that the table can be built first and each wrapper run
// later, inside its own trace with its own records.
struct WrapperCase {
    const char* label;
    std::function<void()> call;
    std::vector<std::string> records;
};

// Mixes three-byte Chinese characters with a four-byte emoji, so the cases that use it also test
// the text conversion.
const std::string kShareText = "今天和社团的大家一起😀 #社团恋爱物语";

// The expected records also show what a wrapper leaves out, adds or translates. loadBanner(12, 34)
// reaches Java without its numbers, showTweetDialog appends the name of the target app, and
// showShareDialog turns 0 into twitter.android and 1 into facebook.katana.
std::vector<WrapperCase> wrapperCases() {
    using namespace Ads;
    using namespace Ext;
    // The text cases near the end depend on exact bytes. The lengths 3 and 13 keep the embedded
    // NUL, at which a plain literal would be cut. In the broken text the lone byte ff becomes one
    // replacement character, and the unfinished pair e4 b8 together becomes one more.
    return {
        {"Adfurikun::showIntersAd", [] { Adfurikun::showIntersAd(); }, {"showAdfurikunIntersAd"}},
        {"Adfurikun::loadBanner", [] { Adfurikun::loadBanner(12, 34); }, {"adfurikunLoadBanner"}},
        {"Adfurikun::showBanner", [] { Adfurikun::showBanner(); }, {"showBannerAd"}},
        {"Adfurikun::hideBanner", [] { Adfurikun::hideBanner(); }, {"hideBannerAd"}},
        {"Adfurikun::loadBanner2", [] { Adfurikun::loadBanner2(0, 0); }, {"adfurikunLoadBanner2"}},
        {"Adfurikun::showBanner2", [] { Adfurikun::showBanner2(); }, {"showBannerAd2"}},
        {"Adfurikun::hideBanner2", [] { Adfurikun::hideBanner2(); }, {"hideBannerAd2"}},
        {"MyUnityAds::showVideo", [] { MyUnityAds::showVideo(); }, {"showVideo"}},
        {"GoogleAnalytics::trackView",
         [] { GoogleAnalytics::trackView("MenuScene"); },
         {"trackView|MenuScene"}},
        {"GoogleAnalytics::trackEvent drops the value",
         [] { GoogleAnalytics::trackEvent("故事", "选择", "1_2", 5); },
         {"trackEvent|故事|选择|1_2"}},
        {"OpenUrl::show",
         [] { OpenUrl::show("https://clubroom.example/dl?a=1&b=二"); },
         {"showOpenUrl|https://clubroom.example/dl?a=1&b=二"}},
        {"SnsShare::showTweetDialog",
         [] { SnsShare::showTweetDialog(kShareText, "twitter_image.jpg"); },
         {"snsPost|" + kShareText + "|twitter_image.jpg|com.twitter"}},
        {"SnsShare::showFbDialog",
         [] { SnsShare::showFbDialog("fb", "twitter_image.jpg"); },
         {"snsPost|fb|twitter_image.jpg|com.facebook.katana"}},
        {"SnsShare::showLineDialog",
         [] { SnsShare::showLineDialog("line", "twitter_image.jpg"); },
         {"snsPost|line|twitter_image.jpg|line.android"}},
        {"SnsShare::showShareDialog twitter",
         [] { SnsShare::showShareDialog(kShareText, 0); },
         {"showShareDialog|" + kShareText + "|twitter.android"}},
        {"SnsShare::showShareDialog facebook",
         [] { SnsShare::showShareDialog("x", 1); },
         {"showShareDialog|x|facebook.katana"}},
        {"SnsShare::showShareDialog one argument",
         [] { SnsShare::showShareDialog("单"); },
         {"showShareDialogJava|单"}},
        {"AppTweet::showTweetDialog", [] { AppTweet::showTweetDialog("推"); }, {"showTweetDialog|推"}},
        {"LocalNotification::show",
         [] { LocalNotification::show("体力回复了", 3600, -7); },
         {"showLocalNotification|体力回复了|3600|-7"}},
        {"LocalNotification::cancel",
         [] { LocalNotification::cancel(2147483647); },
         {"cancelLocalNotification|2147483647"}},
        {"Review::popupShow", [] { Review::popupShow(); }, {"ReviewGoogleReview"}},
        {"NendModule::createNADView",
         [] {
             // The width of 12.7 arrives as 12: the fraction is cut off, where rounding would give
             // 13.
             NendModule::createNADView("key", "spot", {12.7f, 30.0f}, true);
         },
         {"createNADView|key|spot|12|30|true"}},
        {"NendModule::createNADViewBottom",
         [] { NendModule::createNADViewBottom("key", "spot", false); },
         {"createNADViewBottom|key|spot|false"}},
        {"NendModule::showNADView", [] { NendModule::showNADView("spot"); }, {"showNADView|spot"}},
        {"NendModule::hideNADView", [] { NendModule::hideNADView("spot"); }, {"hideNADView|spot"}},
        {"NendInterstitialModule::createNADInterstitial",
         [] { NendInterstitialModule::createNADInterstitial("key", "spot"); },
         {"createNADInterstitial|key|spot"}},
        {"NendInterstitialModule::showNADInterstitialView",
         [] { NendInterstitialModule::showNADInterstitialView(); },
         {"showNADInterstitialView"}},
        {"IMobileModule::registerSpotInline",
         [] { IMobileModule::registerSpotInline("p", "m", "s"); },
         {"registerSpotInline|p|m|s"}},
        {"IMobileModule::registerSpotFullScreen",
         [] { IMobileModule::registerSpotFullScreen("p", "m", "s"); },
         {"registerSpotFullScreen|p|m|s"}},
        {"IMobileModule::show full screen", [] { IMobileModule::show("s"); }, {"showFullScreen|s"}},
        {"IMobileModule::setVisibility",
         [] { IMobileModule::setVisibility(3, true); },
         {"setVisibility|3|true"}},
        // A NUL inside the text survives (modified UTF-8 would need it re-encoded), and broken
        // UTF-8 arrives as replacement characters instead of failing the call.
        {"text with a NUL",
         [] { Ext::GoogleAnalytics::trackView(std::string("a\0b", 3)); },
         {std::string("trackView|a\0b", 13)}},
        {"broken UTF-8",
         [] { Ext::GoogleAnalytics::trackView("\xff ok \xe4\xb8"); },
         {"trackView|\xef\xbf\xbd ok \xef\xbf\xbd"}},
    };
}

class JniWrapperTest : public JniTest {};

TEST_F(JniWrapperTest, EveryWrapperReachesItsHostMethodWithItsArguments) {
    for (auto& c : wrapperCases()) {
        SCOPED_TRACE(c.label);
        c.call();
        // Taking the records also empties them, so each case sees just its own call and a wrapper
        // that called twice would fail here.
        EXPECT_EQ(Jvm::takeRecords(), c.records);
    }
    // An empty log means that no wrapper asked for a missing method or passed arguments that its
    // signature does not allow.
    EXPECT_EQ(logLines(), std::vector<std::string>{});
}

TEST_F(JniWrapperTest, AnswersOfTheHostComeBack) {
    EXPECT_TRUE(Ads::MyUnityAds::canShowVideo());
    EXPECT_EQ(Pellora::getVersionNo(), "1.0.7");
    EXPECT_EQ(Pellora::getUniqueId(), "设备-😀-42");
    // This call ends in showInline, with 10.9 cut to 10, and the next one in showAligned. The
    // different answers 7 and 8 show that each result comes from the method that was really
    // called.
    EXPECT_EQ(Ads::IMobileModule::show("s", 1, 10.9f, 20.0f, true), 7);
    EXPECT_EQ(Ads::IMobileModule::show("s", 2, 1, 3, false), 8);
    EXPECT_EQ(Jvm::takeRecords(),
              (std::vector<std::string>{"canShowVideo", "getVersionNo", "getUniqueId",
                                        "showInline|s|1|10|20|true", "showAligned|s|2|1|3|false"}));
}

// The Java side sees the very UTF-16 the compiler makes of these literals: Chinese in the BMP,
// the emoji as one surrogate pair, not the six-byte form NewStringUTF would misread.
TEST_F(JniWrapperTest, ChineseAndEmojiArriveAsJavaCharacters) {
    Ext::GoogleAnalytics::trackView("社团😀");
    Ext::LocalNotification::show("🎉体力满了🎉", 60, 1);
    // Compared as UTF-16 because turning the text back into UTF-8 could undo a mistake made on the
    // way in. The emoji U+1F600, for example, has to be the two units D83D DE00.
    EXPECT_EQ(Jvm::takeRecordsUtf16(),
              (std::vector<std::u16string>{u"trackView|社团😀", u"showLocalNotification|🎉体力满了🎉|60|1"}));
}

class JniMissingTest : public JniTest {};

TEST_F(JniMissingTest, MissingMethodsAndClassesDoNothingAndAnswerFalseOrEmpty) {
    // Three kinds of failure are set up at once: an activity that exists but lacks the methods, a
    // class that does not exist, and a class with no name.
    auto classes = hostClasses();
    classes.activityClass = "org/example/clubroom/LegacyActivity";
    classes.pelloraClass = "jp/ravu/Pellora/Absent";
    classes.nendClass = "";
    // The bridge is handed over to HostBridge, and the wrappers below go through it from here on.
    Ext::HostBridge::setInstance(std::make_unique<hosts::JniHostBridge>(Jvm::vm(), classes));

    // LegacyActivity has canShowVideo()I, which is not the method asked for.
    EXPECT_FALSE(Ads::MyUnityAds::canShowVideo());
    Ads::MyUnityAds::showVideo();
    EXPECT_EQ(Pellora::getVersionNo(), "");
    Ads::NendModule::showNADView("spot");
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{});
    EXPECT_EQ(logCount("canShowVideo()Z"), 1);
    EXPECT_EQ(logCount("showVideo()V"), 1);
    EXPECT_EQ(logCount("jp/ravu/Pellora/Absent"), 1);
    EXPECT_EQ(logCount("nend のクラス名がありません"), 1);
    // Two lines for the activity's methods and one for each unusable class; a further line would
    // mean that a failure was reported twice.
    EXPECT_EQ(logLines().size(), 4u);

    // The class itself was found and nothing was left pending: the next call goes through.
    Ext::GoogleAnalytics::trackView("after");
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{"trackView|after"});
}

TEST_F(JniMissingTest, ExceptionsOfTheHostAreClearedAndTheCallCountsAsDone) {
    auto classes = hostClasses();
    classes.activityClass = "org/example/clubroom/ThrowingActivity";
    classes.pelloraClass = "org/example/clubroom/ThrowingActivity";
    // Called directly rather than through wrappers, because the optional result matters here: a
    // call that threw gives false or an empty string, while a call that was never made gives
    // nullopt.
    auto bridge = std::make_unique<hosts::JniHostBridge>(Jvm::vm(), classes);

    EXPECT_TRUE(bridge->callVoid({Ext::HostClass::Activity, "trackView", "(Ljava/lang/String;)V"}, {"x"}));
    EXPECT_EQ(logCount("java.lang.IllegalStateException: boom"), 1);
    EXPECT_EQ(bridge->callBool({Ext::HostClass::Activity, "canShowVideo", "()Z"}, {}), false);
    EXPECT_EQ(bridge->callString({Ext::HostClass::Pellora, "getVersionNo", "()Ljava/lang/String;"}, {}), "");
    EXPECT_EQ(bridge->callString({Ext::HostClass::Pellora, "getUniqueId", "()Ljava/lang/String;"}, {}), "");
    EXPECT_EQ(logCount("java.lang.SecurityException: no device id permission"), 1);
    EXPECT_FALSE(env()->ExceptionCheck());
    // The record shows that the Java method did start and threw only afterwards, which is why
    // callVoid answers true above.
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{"trackView|x"});
}

// One call the bridge must turn down. `kind` chooses the entry point, so a method can be asked for
// a result type that its signature does not have.
struct RefusedCase {
    const char* label;
    Ext::HostMethod method;
    // The literal in each case fixes the type of the argument: {5} passes an int and {"5"} a
    // string.
    std::vector<Ext::HostArg> args;
    enum { Void, Bool, String } kind;
};

// Calls that do not fit the signature are refused before Java sees them: JNI would otherwise read
// an int as a string reference, or a boolean result through the void entry.
TEST_F(JniMissingTest, CallsThatDoNotFitTheirSignatureAreRefused) {
    using Ext::HostClass;
    // The cases go from wrong argument types and counts, through a parameter type that the int
    // given does not fit and signatures or names that cannot be used, to three sound signatures
    // called through the wrong entry. The methods named are mostly real ones, so a call that
    // slipped through would leave a record.
    const std::vector<RefusedCase> cases = {
        {"int for a String",
         {HostClass::Activity, "trackView", "(Ljava/lang/String;)V"},
         {5},
         RefusedCase::Void},
        {"String for an int",
         {HostClass::Activity, "cancelLocalNotification", "(I)V"},
         {"5"},
         RefusedCase::Void},
        {"too few arguments",
         {HostClass::Activity, "trackView", "(Ljava/lang/String;)V"},
         {},
         RefusedCase::Void},
        {"too many arguments", {HostClass::Activity, "showVideo", "()V"}, {1}, RefusedCase::Void},
        {"long parameter", {HostClass::Activity, "showVideo", "(J)V"}, {1}, RefusedCase::Void},
        {"malformed signature", {HostClass::Activity, "showVideo", "()"}, {}, RefusedCase::Void},
        {"null signature", {HostClass::Activity, "showVideo", nullptr}, {}, RefusedCase::Void},
        {"null name", {HostClass::Activity, nullptr, "()V"}, {}, RefusedCase::Void},
        {"void method asked for a boolean", {HostClass::Activity, "showVideo", "()V"}, {}, RefusedCase::Bool},
        {"boolean method asked for nothing",
         {HostClass::Activity, "canShowVideo", "()Z"},
         {},
         RefusedCase::Void},
        {"boolean method asked for a String",
         {HostClass::Activity, "canShowVideo", "()Z"},
         {},
         RefusedCase::String},
    };
    auto& bridge = Ext::HostBridge::getInstance();
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The log grows from case to case, so each refusal is measured against the length before
        // it and must add exactly one line.
        int before = static_cast<int>(logLines().size());
        switch (c.kind) {
            case RefusedCase::Void:
                EXPECT_FALSE(bridge.callVoid(c.method, c.args));
                break;
            case RefusedCase::Bool:
                // nullopt, not false: a refused call has to stay distinct from a host that
                // answered no.
                EXPECT_EQ(bridge.callBool(c.method, c.args), std::nullopt);
                break;
            case RefusedCase::String:
                EXPECT_EQ(bridge.callString(c.method, c.args), std::nullopt);
                break;
        }
        EXPECT_EQ(static_cast<int>(logLines().size()), before + 1);
    }
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{});
}

TEST_F(JniMissingTest, ABridgeWithoutAVmHasNoMethods) {
    // With no VM there is no environment to call through, so both entries have to give up before
    // any JNI use.
    hosts::JniHostBridge bridge(nullptr, hostClasses());
    EXPECT_FALSE(bridge.callVoid({Ext::HostClass::Activity, "showVideo", "()V"}, {}));
    EXPECT_EQ(bridge.callBool({Ext::HostClass::Activity, "canShowVideo", "()Z"}, {}), std::nullopt);
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{});
}

class JniThreadTest : public JniTest {
protected:
    // Returns a local reference that the caller must delete, or null on failure. An exception from
    // the lookup is cleared here so that it does not stay pending in the caller's next JNI call.
    jobject systemLoader() {
        jclass loaderClass = env()->FindClass("java/lang/ClassLoader");
        jmethodID get =
            env()->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = env()->CallStaticObjectMethod(loaderClass, get);
        if (env()->ExceptionCheck()) {
            env()->ExceptionClear();
            loader = nullptr;
        }
        env()->DeleteLocalRef(loaderClass);
        return loader;
    }
};

// A thread the VM has never seen is attached for the call and detached after it: a native thread
// that ends attached would keep the VM from shutting down.
TEST_F(JniThreadTest, AnotherThreadIsAttachedForTheCallAndDetachedAfter) {
    jobject loader = systemLoader();
    ASSERT_NE(loader, nullptr);
    auto classes = hostClasses();
    // On a thread attached from native code there is no calling Java class whose loader FindClass
    // could use, so the bridge is given one to find the host classes with.
    classes.classLoader = loader;
    Ext::HostBridge::setInstance(std::make_unique<hosts::JniHostBridge>(Jvm::vm(), classes));
    // The loader is released before the worker starts. A local reference is valid only on its own
    // thread anyway, so the bridge has to hold a lasting one of its own.
    env()->DeleteLocalRef(loader);

    // Starts as JNI_OK, so the check for JNI_EDETACHED below cannot pass unless the worker has
    // stored its own result.
    jint afterCall = JNI_OK;
    std::string versionNo;
    std::thread worker([&] {
        Ext::GoogleAnalytics::trackView("from a worker");
        versionNo = Pellora::getVersionNo();
        void* e = nullptr;
        // GetEnv only reports whether the current thread is attached and does not attach it, so it
        // can be asked here without changing the answer.
        afterCall = Jvm::vm()->GetEnv(&e, JNI_VERSION_1_6);
    });
    // The results are plain variables written by the worker; joining first makes it correct to
    // read them here.
    worker.join();
    EXPECT_EQ(afterCall, JNI_EDETACHED);
    EXPECT_EQ(versionNo, "1.0.7");
    EXPECT_EQ(Jvm::takeRecords(), (std::vector<std::string>{"trackView|from a worker", "getVersionNo"}));
}

TEST_F(JniThreadTest, ThreadsMayCallAtTheSameTime) {
    constexpr int kThreads = 4, kCalls = 50;
    std::vector<std::thread> workers;
    // `t` is captured by value, since the loop changes it while earlier threads are still running.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kCalls; ++i) Ext::LocalNotification::show("t", t, i);
        });
    for (auto& w : workers) w.join();
    auto records = Jvm::takeRecords();
    // Four threads with 50 calls each make 200 records. Their order depends on scheduling, so
    // below each pair is only counted: thread 2 and call 7, for instance, must appear once as
    // showLocalNotification|t|2|7. A lost, doubled or mixed-up call changes one of these counts.
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kCalls));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kCalls; ++i) {
            std::string expected = "showLocalNotification|t|" + std::to_string(t) + "|" + std::to_string(i);
            EXPECT_EQ(std::count(records.begin(), records.end(), expected), 1) << expected;
        }
}

TEST_F(JniThreadTest, AnythingButAClassLoaderFallsBackToFindClass) {
    // A Java string is a valid object of the wrong class. Calling loader methods on it would be
    // undefined in JNI, so the bridge has to check the type before using it.
    jstring notALoader = env()->NewStringUTF("loader");
    auto classes = hostClasses();
    classes.classLoader = notALoader;
    Ext::HostBridge::setInstance(std::make_unique<hosts::JniHostBridge>(Jvm::vm(), classes));
    env()->DeleteLocalRef(notALoader);
    Ext::GoogleAnalytics::trackView("v");
    EXPECT_EQ(Jvm::takeRecords(), std::vector<std::string>{"trackView|v"});
    // The fallback is reported once, and the call still arrives because FindClass works on this
    // thread.
    EXPECT_EQ(logCount("ClassLoader"), 1);
}

// The main thread stays attached and never returns to Java, so a local reference kept per call
// would pile up there; checked JNI reports that past its local capacity and the fixture fails
// on any such report.
TEST_F(JniThreadTest, ManyCallsOnTheMainThreadLeaveNoLocalReferences) {
    // Each call passes three strings, so 6,000 references would be left if they were not released.
    // The loop after it does the same for strings that Java returns.
    for (int i = 0; i < 2000; ++i) Ext::GoogleAnalytics::trackEvent("a", "b", "c", i);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Pellora::getUniqueId(), "设备-😀-42");
    // 2,000 events and 200 questions: none was dropped along the way.
    EXPECT_EQ(Jvm::takeRecords().size(), 2200u);
}

}  // namespace
