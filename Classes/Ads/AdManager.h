#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace Ads {

// Named ad placements over three networks; the remote configuration picks the network and
// the frequency of full-screen ads, with fixed fallbacks until it has arrived.
class AdManager {
public:
    static constexpr int NetworkNone = 0;
    static constexpr int NetworkAdfurikun = 1;
    static constexpr int NetworkNend = 5;
    static constexpr int NetworkIMobile = 7;

    static int getDeliveryAspId(const std::string& placement);
    static int getFrequency(const std::string& placement);

    static void loadBanner(engine::Vec2 position);
    static void showBanner();
    static void hideBanner();
    static void loadStoryBanner(engine::Vec2 position);
    static void showStoryBanner();
    static void hideStoryBanner();

    static void loadAllScreen();
    static void showAllScreenImage(const std::string& placement);
    static void showAllScreenRecommend();
    static void showAllScreenImageProbability(int percent);
    static int getIntersCustomRate(int rate) { return rate; }
};

}  // namespace Ads
