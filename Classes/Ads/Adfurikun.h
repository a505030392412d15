#pragma once

namespace Ads {

// Adfurikun banners and interstitials, served by the host. Positions are not passed on.
class Adfurikun {
public:
    static void showIntersAd();
    static void loadBanner(float x, float y);
    static void showBanner();
    static void hideBanner();
    // The story banner.
    static void loadBanner2(float x, float y);
    static void showBanner2();
    static void hideBanner2();
};

// Unity Ads reward videos, served by the host; completion comes back as the video callback.
class MyUnityAds {
public:
    static bool canShowVideo();
    static void showVideo();
};

}  // namespace Ads
