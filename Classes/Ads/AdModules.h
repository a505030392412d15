#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace Ads {

// The nend SDK module: banners by key and spot.
class NendModule {
public:
    static void createNADView(const std::string& apiKey, const std::string& spotId, engine::Vec2 position,
                              bool adjustSize);
    static void createNADViewBottom(const std::string& apiKey, const std::string& spotId, bool adjustSize);
    static void showNADView(const std::string& spotId);
    static void hideNADView(const std::string& spotId);
};

class NendInterstitialModule {
public:
    static void createNADInterstitial(const std::string& apiKey, const std::string& spotId);
    static void showNADInterstitialView();
};

// The i-mobile SDK module: spots are registered, then shown; a shown banner is a view id.
class IMobileModule {
public:
    static void registerSpotInline(const std::string& publisherId, const std::string& mediaId,
                                   const std::string& spotId);
    static void registerSpotFullScreen(const std::string& publisherId, const std::string& mediaId,
                                       const std::string& spotId);
    // Inline banner at a position; returns the view id.
    static int show(const std::string& spotId, int adType, float x, float y, bool adjustSize);
    // Inline banner by alignment; returns the view id.
    static int show(const std::string& spotId, int adType, int horizontalAlign, int verticalAlign, bool adjustSize);
    // Full-screen ad.
    static void show(const std::string& spotId);
    static void setVisibility(int viewId, bool visible);
    // Height of the display the module draws on, in device pixels.
    static float getDisplayHeight();
};

}  // namespace Ads
