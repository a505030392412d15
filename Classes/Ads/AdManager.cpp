/*
 * Routes each named ad placement to one of three ad networks. A call first asks getDeliveryAspId
 * for the network number, which comes from the Pellora configuration or a fixed fallback, and then
 * branches to that network's module. The number is not cached here, so loading, showing and hiding
 * a banner each look it up again and agree just as long as the configuration stays the same. For
 * i-mobile banners the view id travels from load to show and hide through StoredFlags, so loading
 * has to come first.
 */
#include "Ads/AdManager.h"

#include "Ads/AdModules.h"
#include "Ads/Adfurikun.h"
#include "Ads/Pellora.h"
#include "Common/CommFunc.h"
#include "Common/Settings.h"
#include "Common/StoredFlags.h"
#include "engine/base/Log.h"
#include "engine/platform/Random.h"

namespace Ads {

namespace {
// Has to equal the number Pellora returns for an absent type or slot, since configured()
// recognises a gap by it alone.
constexpr int kMissing = -99;

std::string setting(const char* key) { return common::Settings::getInstance().getString(key); }

// A configured value, or the fallback when the configuration lacks it.
int configured(int value, int fallback) { return value == kMissing ? fallback : value; }

}  // namespace

// Only an absent slot falls back: with no type "1" held, Pellora returns -99 and "banner_1"
// becomes 5, nend, while a configured "0" stays 0 and means no ad. The two banners share type "1",
// in slots 0 and 1.
int AdManager::getDeliveryAspId(const std::string& placement) {
    if (placement == "banner_1") return configured(Pellora::getAdNetwork("1", 0), NetworkNend);
    if (placement == "banner_story") return configured(Pellora::getAdNetwork("1", 1), NetworkNend);
    // The training placement borrows the network of "inters", though getFrequency reads its own
    // slot 2.
    if (placement == "inters" || placement == "inters_training_replace")
        return configured(Pellora::getAdNetwork("3", 0), NetworkNend);
    return NetworkNone;
}

int AdManager::getFrequency(const std::string& placement) {
    if (placement == "inters") {
        int f = configured(Pellora::getFrequency("3", 0), 100);
        engine::log("表示確率:%d", f);
        return f;
    }
    if (placement == "inters_training_replace") {
        int f = configured(Pellora::getFrequency("3", 2), 5);
        engine::log("育成遷移時　表示確率:%d", f);
        return f;
    }
    if (placement == "inters_training_chara") return configured(Pellora::getFrequency("3", 1), 20);
    if (placement == "movie_training_chara") return configured(Pellora::getFrequency("5", 0), 50);
    return 100;
}

void AdManager::loadBanner(engine::Vec2 position) {
    int n = getDeliveryAspId("banner_1");
    engine::log("バナー読み込み:%d", n);
    switch (n) {
        case NetworkNone: engine::log("バナーけす"); return;
        case NetworkAdfurikun: Adfurikun::loadBanner(0, position.y * 0.5f - 45); return;
        case NetworkNend:
            engine::log("バナーねんど");
            NendModule::createNADView(setting("nend_banner_key"), setting("nend_banner_spot"), engine::Vec2(0, 192),
                                      true);
            return;
        // Any number other than 0, 1 and 5 lands here, so an unknown network is served by i-mobile
        // too; it differs from 7 just in passing true for the size adjustment.
        default: {
            engine::log("アイモバイルバナー");
            std::string spot = setting("imobile_banner_spot");
            IMobileModule::registerSpotInline(setting("imobile_publisher_id"), setting("imobile_media_id"), spot);
            float y = IMobileModule::getDisplayHeight() - 100;
            // The float arguments select the overload that takes a position; on a display 1136
            // high, y is 1036.
            int id = IMobileModule::show(spot, 1, 0.0f, y, n != NetworkIMobile);
            common::StoredFlags::setImobileSpotViewId(spot, id);
        }
    }
}

namespace {
void setMainBannerVisible(bool visible) {
    int n = AdManager::getDeliveryAspId("banner_1");
    if (n == AdManager::NetworkNone) return;
    if (n == AdManager::NetworkAdfurikun) {
        visible ? Adfurikun::showBanner() : Adfurikun::hideBanner();
    } else if (n == AdManager::NetworkNend) {
        std::string spot = setting("nend_banner_spot");
        visible ? NendModule::showNADView(spot) : NendModule::hideNADView(spot);
    } else {
        IMobileModule::setVisibility(
            common::StoredFlags::getImobileSpotViewId(setting("imobile_banner_spot")), visible);
    }
}

void setStoryBannerVisible(bool visible) {
    int n = AdManager::getDeliveryAspId("banner_story");
    if (n == AdManager::NetworkNone) return;
    if (n == AdManager::NetworkAdfurikun) {
        visible ? Adfurikun::showBanner2() : Adfurikun::hideBanner2();
    } else if (n == AdManager::NetworkNend) {
        std::string spot = setting("nend_story_spot");
        visible ? NendModule::showNADView(spot) : NendModule::hideNADView(spot);
    } else {
        IMobileModule::setVisibility(common::StoredFlags::getImobileSpotViewId(setting("imobile_story_spot")),
                                     visible);
    }
}
}  // namespace

void AdManager::showBanner() { setMainBannerVisible(true); }
void AdManager::hideBanner() { setMainBannerVisible(false); }

void AdManager::loadStoryBanner(engine::Vec2 position) {
    int n = getDeliveryAspId("banner_story");
    engine::log("バナー読み込み:%d", n);
    switch (n) {
        case NetworkNone: return;
        case NetworkAdfurikun: Adfurikun::loadBanner2(0, position.y * 0.5f); return;
        case NetworkNend:
            engine::log("バナーねんど");
            NendModule::createNADViewBottom(setting("nend_story_key"), setting("nend_story_spot"), true);
            return;
        default: {
            engine::log("アイモバイルバナー");
            std::string spot = setting("imobile_story_spot");
            IMobileModule::registerSpotInline(setting("imobile_publisher_id"), setting("imobile_media_id"), spot);
            // Integer arguments select the overload that aligns the banner, so the position passed
            // in plays no part in this branch.
            int id = IMobileModule::show(spot, 1, 1, 0, true);
            common::StoredFlags::setImobileSpotViewId(spot, id);
        }
    }
}

void AdManager::showStoryBanner() { setStoryBannerVisible(true); }
void AdManager::hideStoryBanner() { setStoryBannerVisible(false); }

// Prepares nend and i-mobile whichever network is configured, so showAllScreenImage can turn to
// either later; Adfurikun gets no preparation call here.
void AdManager::loadAllScreen() {
    NendInterstitialModule::createNADInterstitial(setting("nend_inters_key"), setting("nend_inters_spot"));
    IMobileModule::registerSpotFullScreen(setting("imobile_publisher_id"), setting("imobile_media_id"),
                                          setting("imobile_fullscreen_spot"));
}

void AdManager::showAllScreenImage(const std::string& placement) {
    // The draw comes before the network lookup, so a losing draw ends the call without touching an
    // ad module.
    if (!common::CommFunc::execProbability(getFrequency(placement))) return;
    engine::log("全画面表示します");
    int n = getDeliveryAspId(placement);
    engine::log("AdManager::showAllScreenImage %d", n);
    switch (n) {
        case NetworkAdfurikun: Adfurikun::showIntersAd(); break;
        case NetworkNend: NendInterstitialModule::showNADInterstitialView(); break;
        case NetworkIMobile:
            engine::log("アイモバイルインターステイシャル");
            IMobileModule::show(setting("imobile_fullscreen_spot"));
            break;
        default: break;
    }
}

// Skips the frequency draw, and shows nothing when the network is i-mobile or none.
void AdManager::showAllScreenRecommend() {
    int n = getDeliveryAspId("inters");
    if (n == NetworkAdfurikun) {
        Adfurikun::showIntersAd();
    } else if (n == NetworkNend) {
        NendInterstitialModule::showNADInterstitialView();
    }
}

void AdManager::showAllScreenImageProbability(int percent) {
    // Two draws in a row: after this one passes, showAllScreenImage draws again with the "inters"
    // frequency, so percent alone does not set how often the ad appears.
    if (engine::Random::nextInt(0, 99) < percent) showAllScreenImage("inters");
}

}  // namespace Ads
