#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Ext/HostBridge.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

namespace desktop {

class AdOverlay;
class BannerStrip;

// The host the desktop offers the game, for every method of the game's host table: analytics
// and shares are written to a log file, web addresses open in the browser, reward videos and
// interstitials are a full-screen "广告" stand-in with a countdown, banners a strip at the
// bottom of the screen. A method outside the table (or called with another signature, kind or
// arguments) is missing, as on a host that lacks it.
//
// In headless mode nothing finishes by itself: the ad stays until finishVideo() and a share
// sheet until finishShare(), so scripts decide when; no browser is started.
class DesktopHostBridge : public Ext::HostBridge {
public:
    enum class Mode { Window, Headless };
    struct Options {
        Mode mode = Mode::Window;
        // One line per call (UTC time, method, arguments); empty: no log.
        std::string logPath;
        // Makes the device id the first time one is asked for (default: 128 random bits in hex).
        std::function<std::string()> makeUniqueId;
        // Opens a web address (default: the browser in window mode, nothing when headless).
        std::function<bool(const std::string& url)> openUrl;
        // Shows a share sheet for the text and picture (may be ""), in window mode; whoever shows
        // it calls Ext::hostShareFinished() when it closes. Default: a sheet that closes by
        // itself after ShareSeconds.
        std::function<void(const std::string& text, const std::string& image)> share;
    };
    static constexpr float AdSeconds = 3.0f;
    static constexpr float ShareSeconds = 0.5f;
    // Store key of the device id.
    static constexpr const char* UniqueIdKey = "desktop_unique_id";

    explicit DesktopHostBridge(Options options);
    ~DesktopHostBridge() override;
    DesktopHostBridge(const DesktopHostBridge&) = delete;
    DesktopHostBridge& operator=(const DesktopHostBridge&) = delete;

    bool callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) override;
    std::optional<bool> callBool(const Ext::HostMethod& method,
                                 const std::vector<Ext::HostArg>& args) override;
    std::optional<std::string> callString(const Ext::HostMethod& method,
                                          const std::vector<Ext::HostArg>& args) override;

    // Ends the ad shown, if any; a reward video (or no ad at all) reports a finished video to
    // the game. Returns whether an ad was shown.
    bool finishVideo();
    // The share sheet closes: the game is told.
    void finishShare();

    bool isAdShowing() const { return adShowing_; }
    bool isBannerShown() const { return mainBanner_; }
    bool isStoryBannerShown() const { return storyBanner_; }
    AdOverlay* getAdOverlay() const;
    // The build's version, as getVersionNo answers it.
    static std::string versionNumber();

private:
    enum class Kind { Void, Bool, String };
    // Which of the table's methods this is; -1 when missing (after one log line).
    int lookUp(const Ext::HostMethod& method, Kind kind, const std::vector<Ext::HostArg>& args) const;
    void writeLog(const char* method, const std::vector<Ext::HostArg>& args) const;
    void showAd(bool rewardVideo);
    void endAd();
    void share(const std::vector<Ext::HostArg>& args);
    void updateBanners();
    void keepOverlaysOnStage();
    std::string uniqueId();

    Options options_;
    engine::RefPtr<engine::Ref> ticker_;  // the scheduler target of the bridge's timers
    engine::RefPtr<AdOverlay> overlay_;
    engine::RefPtr<BannerStrip> mainStrip_, storyStrip_;
    bool adShowing_ = false;
    bool adIsVideo_ = false;
    int secondsLeft_ = 0;
    bool mainBanner_ = false, storyBanner_ = false;
    unsigned shares_ = 0;
};

}  // namespace desktop
