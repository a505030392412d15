#include "Ads/AdManager.h"

#include "Ads/Pellora.h"
#include "engine/platform/Random.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/RecordingHost.h"

using Ads::AdManager;

class AdManagerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Pellora::adSetting.clear();
    }
    void configure(const char* json) { Pellora::setJsonData(json); }
    int shown(const std::string& name) {
        int n = 0;
        for (auto& c : host.host->calls)
            if (c.name == name) ++n;
        return n;
    }
    gametest::ScopedHost host;
};

TEST_F(AdManagerTest, FallbacksWithoutConfiguration) {
    EXPECT_EQ(AdManager::getDeliveryAspId("banner_1"), AdManager::NetworkNend);
    EXPECT_EQ(AdManager::getDeliveryAspId("banner_story"), AdManager::NetworkNend);
    EXPECT_EQ(AdManager::getDeliveryAspId("inters_training_chara"), AdManager::NetworkNone);
    EXPECT_EQ(AdManager::getFrequency("inters"), 100);
    EXPECT_EQ(AdManager::getFrequency("inters_training_replace"), 5);
    EXPECT_EQ(AdManager::getFrequency("inters_training_chara"), 20);
    EXPECT_EQ(AdManager::getFrequency("movie_training_chara"), 50);
    EXPECT_EQ(AdManager::getFrequency("anything_else"), 100);
    for (int i = 0; i < 20; ++i) AdManager::showAllScreenImage("inters");
    EXPECT_EQ(shown("showNADInterstitialView"), 20);
}

TEST_F(AdManagerTest, JobChangeInterstitialAppearsAboutOneTimeInTwenty) {
    engine::Random::seed(3);
    for (int i = 0; i < 2000; ++i) AdManager::showAllScreenImage("inters_training_replace");
    int n = shown("showNADInterstitialView");
    EXPECT_GT(n, 60);
    EXPECT_LT(n, 150);
}

TEST_F(AdManagerTest, NetworkZeroBannerDoesNothingAndUnknownPlacementShowsNothing) {
    configure(R"({"1": [{"ad_network_id": "0", "frequency": "0"}]})");
    AdManager::loadBanner(engine::Vec2(0, 1036));
    AdManager::showBanner();
    AdManager::hideBanner();
    AdManager::showAllScreenImage("some_placement");
    EXPECT_TRUE(host.host->calls.empty());
}

TEST_F(AdManagerTest, IMobileBannerRemembersItsViewId) {
    configure(R"({"1": [{"ad_network_id": "7", "frequency": "0"}]})");
    host.host->strings["showInline"] = "31";
    AdManager::loadBanner(engine::Vec2(0, 1036));
    AdManager::hideBanner();
    ASSERT_FALSE(host.host->calls.empty());
    auto last = host.host->calls.back();
    EXPECT_EQ(last.name, "setVisibility");
    EXPECT_EQ(std::get<int>(last.args[0]), 31);
    EXPECT_EQ(std::get<int>(last.args[1]), 0);
}

TEST_F(AdManagerTest, AdfurikunServesBannersThroughTheHost) {
    configure(R"({"1": [{"ad_network_id": "1", "frequency": "0"}, {"ad_network_id": "1", "frequency": "0"}],
                  "3": [{"ad_network_id": "1", "frequency": "100"}]})");
    AdManager::loadBanner(engine::Vec2(0, 1036));
    AdManager::loadStoryBanner(engine::Vec2(0, 1036));
    AdManager::hideStoryBanner();
    AdManager::showAllScreenRecommend();
    EXPECT_EQ(host.host->names(),
              (std::vector<std::string>{"adfurikunLoadBanner", "adfurikunLoadBanner2", "hideBannerAd2",
                                        "showAdfurikunIntersAd"}));
}
