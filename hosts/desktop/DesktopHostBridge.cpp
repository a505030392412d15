/*
 * Answers the game's host calls on the desktop by matching each one against a fixed table and then
 * acting it out with timers and nodes drawn over the game. The three call methods all go through
 * lookUp first, and the later code relies on the argument count and types it has checked. Ads and
 * banners are kept as flags plus overlay nodes, and a repeating "stage" timer carries those nodes
 * into whichever scene is running. All timers share one scheduler target, ticker_, so the
 * destructor can cancel them together. Results of ads and shares go back to the game through the
 * Ext::host... functions.
 */
#include "hosts/desktop/DesktopHostBridge.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include "engine/base/EscapedText.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "hosts/desktop/HostOverlays.h"
#include "hosts/desktop/UrlOpener.h"

#ifndef CLUBROOM_VERSION
#error "CLUBROOM_VERSION must name the build's version (set by the build from the project version)"
#endif

namespace desktop {

namespace {

using Ext::HostClass;

// Values start at 0, which leaves -1 free for lookUp to mean a missing method.
enum Method {
    IntersAd,
    LoadBanner,
    ShowBanner,
    HideBanner,
    LoadBanner2,
    ShowBanner2,
    HideBanner2,
    CanShowVideo,
    ShowVideo,
    TrackView,
    TrackEvent,
    OpenUrl,
    SnsPost,
    ShareDialog,
    VersionNo,
    UniqueId,
};

// Owner and name select a row; the signature must then match exactly. A name can therefore have
// only one signature per owner, because lookUp stops at the first row whose owner and name fit.
struct Entry {
    HostClass owner;
    const char* name;
    const char* signature;
    Method method;
};

constexpr const char* S1 = "(Ljava/lang/String;)V";
constexpr const char* S2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* S3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* StringResult = "()Ljava/lang/String;";

// A new method needs a row here and a value in Method. A void one also needs a case in callVoid,
// or it is only logged; a new string one needs its own branch in callString, which answers
// everything but VersionNo with the device id.
constexpr Entry Table[] = {
    {HostClass::Activity, "showAdfurikunIntersAd", "()V", IntersAd},
    {HostClass::Activity, "adfurikunLoadBanner", "()V", LoadBanner},
    {HostClass::Activity, "showBannerAd", "()V", ShowBanner},
    {HostClass::Activity, "hideBannerAd", "()V", HideBanner},
    {HostClass::Activity, "adfurikunLoadBanner2", "()V", LoadBanner2},
    {HostClass::Activity, "showBannerAd2", "()V", ShowBanner2},
    {HostClass::Activity, "hideBannerAd2", "()V", HideBanner2},
    {HostClass::Activity, "canShowVideo", "()Z", CanShowVideo},
    {HostClass::Activity, "showVideo", "()V", ShowVideo},
    {HostClass::Activity, "trackView", S1, TrackView},
    {HostClass::Activity, "trackEvent", S3, TrackEvent},
    {HostClass::Activity, "showOpenUrl", S1, OpenUrl},
    {HostClass::Activity, "snsPost", S3, SnsPost},
    {HostClass::Activity, "showShareDialog", S2, ShareDialog},
    {HostClass::Pellora, "getVersionNo", StringResult, VersionNo},
    {HostClass::Pellora, "getUniqueId", StringResult, UniqueId},
};

// The argument kinds a signature takes ('S' string, 'I' int) and its result ('V', 'Z', 'S').
bool parseSignature(const char* sig, std::string& params, char& result) {
    // Appends to params, so the caller must pass it in empty. For example
    // "(Ljava/lang/String;Ljava/lang/String;)V" gives params "SS" and result 'V', and "()Z" gives
    // "" and 'Z'. Any other parameter or result type makes it return false.
    if (*sig != '(') return false;
    ++sig;
    while (*sig && *sig != ')') {
        if (*sig == 'I') {
            params += 'I';
            ++sig;
        } else if (std::strncmp(sig, "Ljava/lang/String;", 18) == 0) {
            params += 'S';
            // 18 is the length of "Ljava/lang/String;", the same count that strncmp compared.
            sig += 18;
        } else {
            return false;
        }
    }
    if (*sig != ')') return false;
    ++sig;
    if (std::strcmp(sig, "V") == 0 || std::strcmp(sig, "Z") == 0)
        result = *sig;
    else if (std::strcmp(sig, "Ljava/lang/String;") == 0)
        result = 'S';
    else
        return false;
    return true;
}

// Four 32-bit values give eight hex digits each, 32 characters in all. Digits come out lowest
// first: 0x1234abcd becomes "dcba4321".
std::string randomId() {
    std::random_device rd;
    std::string id;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        for (int k = 0; k < 8; ++k, v >>= 4) id += hex[v & 15];
    }
    return id;
}

// Carries no data; it exists to be a scheduler target of the bridge's own, so cancelling by target
// touches no other timers.
struct Ticker : engine::Ref {};

}  // namespace

// makeUniqueId is always set after this, so uniqueId() calls it unchecked. openUrl stays empty in
// headless mode unless the caller gave one, so callVoid tests it first.
DesktopHostBridge::DesktopHostBridge(Options options) : options_(std::move(options)), ticker_(new Ticker()) {
    if (!options_.makeUniqueId) options_.makeUniqueId = randomId;
    if (!options_.openUrl && options_.mode == Mode::Window)
        options_.openUrl = [](const std::string& url) { return openUrlInBrowser(url); };
}

// The "ad" and "stage" timers capture this, so they must be gone before the members are. The nodes
// are taken off the scene because it holds references of its own and would go on showing them.
DesktopHostBridge::~DesktopHostBridge() {
    engine::Director::getInstance().getScheduler().unscheduleAll(ticker_.get());
    for (engine::Node* n :
         {static_cast<engine::Node*>(overlay_.get()), static_cast<engine::Node*>(mainStrip_.get()),
          static_cast<engine::Node*>(storyStrip_.get())})
        if (n) n->removeFromParent();
}

std::string DesktopHostBridge::versionNumber() {
    return CLUBROOM_VERSION;
}

AdOverlay* DesktopHostBridge::getAdOverlay() const {
    return adShowing_ ? overlay_.get() : nullptr;
}

// Finds the row by owner and name, then checks signature, result kind and arguments in turn. A
// mismatch on a known name is logged; a name that is not in the table returns -1 without a log
// line.
int DesktopHostBridge::lookUp(const Ext::HostMethod& method, Kind kind,
                              const std::vector<Ext::HostArg>& args) const {
    for (const Entry& e : Table) {
        if (e.owner != method.owner || std::strcmp(e.name, method.name) != 0) continue;
        std::string params;
        char result = 0;
        if (!method.signature || std::strcmp(e.signature, method.signature) != 0 ||
            !parseSignature(e.signature, params, result)) {
            engine::log("desktop host: %s has the signature %s, not %s", e.name, e.signature,
                        method.signature ? method.signature : "(none)");
            return -1;
        }
        // The kind stands for the call method used: callVoid wants 'V', callBool 'Z' and
        // callString 'S'. Calling canShowVideo through callVoid therefore fails here, since its
        // result is 'Z'.
        char wanted = kind == Kind::Void ? 'V' : kind == Kind::Bool ? 'Z' : 'S';
        bool argsMatch = params.size() == args.size();
        // The size test comes first, so params[i] and args[i] are both in range; the loop stops at
        // the first argument of the wrong type.
        for (size_t i = 0; argsMatch && i < args.size(); ++i)
            argsMatch = (params[i] == 'S') == std::holds_alternative<std::string>(args[i]);
        if (result != wanted || !argsMatch) {
            engine::log("desktop host: %s%s called with other arguments or result", e.name, e.signature);
            return -1;
        }
        return e.method;
    }
    return -1;  // a method the desktop does not have: the game goes on without it
}

// Writes one tab-separated line: UTC time, method name, then each argument, strings escaped and
// integers in decimal. The file is opened in append mode for each call, and a failed write is only
// logged, so the call itself still goes ahead.
void DesktopHostBridge::writeLog(const char* method, const std::vector<Ext::HostArg>& args) const {
    if (options_.logPath.empty()) return;
    std::time_t now = static_cast<std::time_t>(engine::Clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + "\t" + method;
    for (const Ext::HostArg& a : args)
        line += "\t" + (std::holds_alternative<std::string>(a)
                            ? engine::escapeText(std::get<std::string>(a), false)
                            : std::to_string(std::get<int>(a)));
    std::ofstream out(options_.logPath, std::ios::app);
    out << line << '\n';
    if (!out) engine::log("desktop host: cannot write %s", options_.logPath.c_str());
}

// Returns false only when lookUp finds no fitting method. Ignored ads and failed log writes still
// return true, because the method exists.
bool DesktopHostBridge::callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) {
    int m = lookUp(method, Kind::Void, args);
    if (m < 0) return false;
    writeLog(method.name, args);
    // Cannot throw for a string parameter, since lookUp has already matched the arguments to the
    // signature.
    auto arg = [&](size_t i) { return std::get<std::string>(args[i]); };
    switch (m) {
        case IntersAd:
            showAd(false);
            break;
        case ShowVideo:
            showAd(true);
            break;
        // Loading and showing have the same effect, so either one puts the strip up and calling
        // both leaves a single strip.
        case LoadBanner:
        case ShowBanner:
            mainBanner_ = true;
            updateBanners();
            break;
        case HideBanner:
            mainBanner_ = false;
            updateBanners();
            break;
        case LoadBanner2:
        case ShowBanner2:
            storyBanner_ = true;
            updateBanners();
            break;
        case HideBanner2:
            storyBanner_ = false;
            updateBanners();
            break;
        case OpenUrl:
            if (options_.openUrl) options_.openUrl(arg(0));
            break;
        case SnsPost:
        case ShareDialog:
            share(args);
            break;
        default:  // analytics: the log line is all
            break;
    }
    return true;
}

std::optional<bool> DesktopHostBridge::callBool(const Ext::HostMethod& method,
                                                const std::vector<Ext::HostArg>& args) {
    int m = lookUp(method, Kind::Bool, args);
    if (m < 0) return std::nullopt;
    writeLog(method.name, args);
    return m == CanShowVideo;  // the stand-in video is always ready
}

// Unlike the other two call methods, this one writes no log line.
std::optional<std::string> DesktopHostBridge::callString(const Ext::HostMethod& method,
                                                         const std::vector<Ext::HostArg>& args) {
    int m = lookUp(method, Kind::String, args);
    if (m < 0) return std::nullopt;
    if (m == VersionNo) return versionNumber();
    return uniqueId();
}

// The id is made once and stored, so later runs with the same store get the same one. An empty
// stored string counts as no id.
std::string DesktopHostBridge::uniqueId() {
    auto& store = engine::KeyValueStore::getInstance();
    std::string id = store.getStringForKey(UniqueIdKey);
    if (!id.empty()) return id;
    id = options_.makeUniqueId();
    store.setStringForKey(UniqueIdKey, id);
    return id;
}

// Only one ad can be up at a time, and a request during an ad is dropped. In headless mode it
// returns before any timer starts, so the overlay stays with an empty countdown until
// finishVideo() is called.
void DesktopHostBridge::showAd(bool rewardVideo) {
    if (adShowing_) {
        engine::log("desktop host: an ad is already showing; %s ignored",
                    rewardVideo ? "video" : "interstitial");
        return;
    }
    adShowing_ = true;
    adIsVideo_ = rewardVideo;
    overlay_ = AdOverlay::create();
    keepOverlaysOnStage();
    if (options_.mode == Mode::Headless) return;
    secondsLeft_ = static_cast<int>(AdSeconds);
    overlay_->setSecondsLeft(secondsLeft_);
    // Ticks once a second. With AdSeconds at 3 the label starts at 3 and the ticks bring it to 2,
    // 1 and 0; the tick that reaches 0 ends the ad. The label is set before finishVideo(), which
    // resets overlay_.
    engine::Director::getInstance().getScheduler().schedule(
        ticker_.get(), "ad",
        [this](float) {
            overlay_->setSecondsLeft(--secondsLeft_);
            if (secondsLeft_ <= 0) finishVideo();
        },
        1.0f, static_cast<unsigned>(AdSeconds) - 1, 0, false);
}

// Clears the overlay before calling keepOverlaysOnStage(), which then stops the "stage" timer if
// no banner is left either.
void DesktopHostBridge::endAd() {
    adShowing_ = false;
    engine::Director::getInstance().getScheduler().unschedule(ticker_.get(), "ad");
    if (overlay_) overlay_->removeFromParent();
    overlay_.reset();
    keepOverlaysOnStage();
}

// Also the normal end of an interstitial, which closes without a report to the game. With no ad
// up, video is true, so the game still gets a finished video while the return value is false.
// adIsVitdeo_ is read before endAd() and the report follows it, so the ad is already gone by then.
bool DesktopHostBridge::finishVideo() {
    bool shown = adShowing_;
    bool video = !shown || adIsVideo_;
    if (shown) endAd();
    // Delivered through the main-thread queue, as a host's callback would be.
    if (video) Ext::hostVideoFinished();
    return shown;
}

void DesktopHostBridge::share(const std::vector<Ext::HostArg>& args) {
    if (options_.mode == Mode::Headless) return;
    if (options_.share) {
        // snsPost(text, image, package) and showShareDialog(text, package): the text comes first.
        const std::string& text = std::get<std::string>(args[0]);
        // Three arguments mean snsPost, whose second is the picture; with two there is no picture
        // and "" is passed.
        options_.share(text, args.size() == 3 ? std::get<std::string>(args[1]) : std::string());
        return;
    }
    // A key per share: each sheet closes on its own, however close together they open.
    std::string key = "share" + std::to_string(++shares_);
    // Runs once, after a delay of ShareSeconds. It captures nothing, but it hangs on ticker_, so
    // destroying the bridge first cancels the report.
    engine::Director::getInstance().getScheduler().schedule(
        ticker_.get(), key, [](float) { Ext::hostShareFinished(); }, 0, 0, ShareSeconds, false);
}

void DesktopHostBridge::finishShare() {
    Ext::hostShareFinished();
}

// Brings the strips in line with the two flags: one is created only if its flag is set and none
// exists, and dropped once the flag is cleared. Repeated calls change nothing.
void DesktopHostBridge::updateBanners() {
    if (mainBanner_ && !mainStrip_) mainStrip_ = BannerStrip::create(BannerStrip::Kind::Main);
    if (!mainBanner_ && mainStrip_) {
        mainStrip_->removeFromParent();
        mainStrip_.reset();
    }
    if (storyBanner_ && !storyStrip_) storyStrip_ = BannerStrip::create(BannerStrip::Kind::Story);
    if (!storyBanner_ && storyStrip_) {
        storyStrip_->removeFromParent();
        storyStrip_.reset();
    }
    keepOverlaysOnStage();
}

// Called after every change to the overlay or strips. It places them at once, then keeps one
// per-frame timer running for as long as any of them exists.
void DesktopHostBridge::keepOverlaysOnStage() {
    auto& scheduler = engine::Director::getInstance().getScheduler();
    bool any = overlay_ || mainStrip_ || storyStrip_;
    if (!any) {
        scheduler.unschedule(ticker_.get(), "stage");
        return;
    }
    auto attach = [this](float) {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        // Before the first scene runs there is nowhere to attach; the per-frame timer tries again
        // until there is.
        if (!scene) return;
        // The game replaces whole scenes; what the host shows moves to the new one.
        auto place = [scene](engine::Node* n, int z) {
            // Nodes already in the running scene are left alone, so most frames do no work.
            if (!n || n->getParent() == scene) return;
            engine::RefPtr<engine::Node> keep(n);
            n->removeFromParent(false);
            scene->addChild(n, z);
        };
        place(mainStrip_.get(), BannerZOrder);
        place(storyStrip_.get(), BannerZOrder);
        place(overlay_.get(), AdOverlayZOrder);
    };
    // The direct call makes the change visible without waiting for the timer. The isScheduled test
    // keeps later calls from scheduling it again.
    attach(0);
    if (!scheduler.isScheduled(ticker_.get(), "stage"))
        scheduler.schedule(ticker_.get(), "stage", attach, 0, engine::Scheduler::RepeatForever, 0, false);
}

}  // namespace desktop
