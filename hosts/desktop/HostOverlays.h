#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/events/BackKeyHandler.h"
#include "engine/events/TouchListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"

namespace desktop {

// Where the host's pictures sit above the game: over everything the game shows, dialogs
// (z-order 10000) included.
constexpr int AdOverlayZOrder = 1 << 30;
constexpr int BannerZOrder = AdOverlayZOrder - 1;

// A full-screen stand-in for a video or interstitial ad: a dark screen with "广告" and the
// seconds left. While it is on stage it takes every touch and the back key, as a real ad would:
// the game beneath hears neither until the ad is over.
class AdOverlay : public engine::Layer, public engine::BackKeyHandler {
public:
    static engine::RefPtr<AdOverlay> create();
    const char* getTypeName() const override { return "AdOverlay"; }
    bool onBackKey() override { return true; }

    // Shows the seconds left; 0 or less shows none (the headless host waits to be told).
    void setSecondsLeft(int seconds);
    const std::string& getCountdownText() const;

    void onEnter() override;
    void onExit() override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

private:
    AdOverlay();
    engine::RefPtr<engine::TouchListener> listener_;
    engine::RefPtr<engine::Label> countdown_;
};

// A thin strip across the bottom of the screen where a banner ad would be. It takes no
// touches: on the phone the game's buttons stay where they are around a banner.
class BannerStrip : public engine::Node {
public:
    static constexpr float Height = 90;  // design units
    enum class Kind { Main, Story };
    static engine::RefPtr<BannerStrip> create(Kind kind);
    const char* getTypeName() const override { return "BannerStrip"; }
    // Follows the width of the visible area (it changes when the window is resized).
    void onEnter() override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

private:
    explicit BannerStrip(Kind kind) : kind_(kind) {}
    Kind kind_;
};

}  // namespace desktop
