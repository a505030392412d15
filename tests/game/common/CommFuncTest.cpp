/*
 * Checks the results of the CommFunc helpers: number and time formatting, a wrapping counter, a
 * percentage roll, share text, ad loading, the video-finished callback and opacity cascading. The
 * tests call the static helpers directly, then look at the return value or at what was left in the
 * shared singletons (Settings, KeyValueStore, DataManager, NotificationCenter). Those that change
 * the time zone or add an observer undo it before they end, because both reach beyond one test
 * body.
 */
#include "Common/CommFunc.h"

#include "Common/DataManager.h"
#include "Common/Settings.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/RecordingHost.h"

using common::CommFunc;

class CommFuncTest : public gametest::GameTest {};

TEST_F(CommFuncTest, NumberFormatGroupsFromAThousand) {
    // Grouping starts at four digits: 999 stays bare, while 1005 becomes 1,005 with its inner
    // zeros kept. Negative numbers are expected ungrouped, so -5000 has no comma.
    const std::pair<long long, std::string> cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},         {1005, "1,005"},
        {999999, "999,999"}, {1000000, "1,000,000"}, {1234567, "1,234,567"}, {-5000, "-5000"},
        {2147483647, "2,147,483,647"},
    };
    for (auto& [n, text] : cases) EXPECT_EQ(CommFunc::numberFormat(n, ""), text) << n;
    EXPECT_EQ(CommFunc::numberFormat(0, "金钱"), "0金钱");
}

TEST_F(CommFuncTest, NextNumberAndProbabilityEdges) {
    // At the limit the counter returns to its start value (5 of 5 gives 1); below it, it steps by
    // one (3 of 5 gives 4).
    EXPECT_EQ(CommFunc::getNextNumber(5, 5, 1), 1);
    EXPECT_EQ(CommFunc::getNextNumber(3, 5, 1), 4);
    engine::Random::seed(7);
    // 0 and 100 must hold for every draw; the fixed seed makes a failure at either edge
    // repeatable.
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(CommFunc::execProbability(0));
        EXPECT_TRUE(CommFunc::execProbability(100));
    }
}

TEST_F(CommFuncTest, FormatUnixtimeIsLocalAndTruncatedAt254) {
    setenv("TZ", "UTC", 1);
    // The C library rereads TZ here; without it the expected 1970 text would depend on the
    // machine's zone.
    tzset();
    EXPECT_EQ(CommFunc::formatUnixtime(0, "%Y/%m/%d %H:%M"), "1970/01/01 00:00");
    // No conversion specifiers, so the untruncated output would be 300 characters long.
    std::string longFormat(300, 'x');
    EXPECT_EQ(CommFunc::formatUnixtime(0, longFormat).size(), 254u);
    unsetenv("TZ");
    tzset();
}

TEST_F(CommFuncTest, ShareTextCarriesTitleAndDownloadLineAndIgnoresPercentInTitle) {
    auto& settings = common::Settings::getInstance();
    // The title holds %s and a bare %, so it must be inserted as plain text and never used as a
    // format itself.
    settings.set("game_title", "社团%s100%");
    settings.set("share_download_link", "https://example.invalid/dl");
    std::string text = CommFunc::getShareText(CommFunc::getShareTemplate());
    EXPECT_EQ(text,
              "和万事部的部员们谈一场恋爱吧！\n恋爱养成游戏「社团%s100%」\n下载地址：https://example.invalid/dl \n #社团%s100%");
    settings.reload();
}

TEST_F(CommFuncTest, LoadAdRunsOncePerConfigurationArrival) {
    gametest::ScopedHost host;
    auto& store = engine::KeyValueStore::getInstance();
    CommFunc::loadAd();
    EXPECT_TRUE(host.host->calls.empty());
    // The flag triggers the load and is consumed by it: the call before it reaches the host with
    // nothing, and the call after it adds nothing.
    store.setBoolForKey("pelloraLoaded", true);
    CommFunc::loadAd();
    size_t first = host.host->calls.size();
    EXPECT_GT(first, 0u);
    EXPECT_FALSE(store.getBoolForKey("pelloraLoaded"));
    CommFunc::loadAd();
    EXPECT_EQ(host.host->calls.size(), first);
}

TEST_F(CommFuncTest, VideosFinishedInsideTheWindowKeepTheFirstTimeButBothPost) {
    int posts = 0;
    auto observer = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(observer, [&](engine::Ref*) { ++posts; }, "ad_movie_finish");
    CommFunc::unityAdsCallBack();
    int first = common::DataManager::getInstance().getVideoAdFinishTime();
    EXPECT_EQ(first, static_cast<int>(now));
    // 200 seconds is still inside the 300-second wait between video offers, so the second finish
    // must not restart that wait.
    setNow(now + 200);
    CommFunc::unityAdsCallBack();
    EXPECT_EQ(common::DataManager::getInstance().getVideoAdFinishTime(), first);
    EXPECT_EQ(posts, 2);
    // The callback captures the local posts by reference, so it must be gone before this test
    // returns.
    engine::NotificationCenter::getInstance().removeAllObservers(observer);
}

TEST_F(CommFuncTest, CascadeOpacityReachesEveryDescendant) {
    auto root = engine::Node::create();
    auto child = engine::Node::create();
    auto leaf = engine::Node::create();
    root->addChild(child);
    child->addChild(leaf);
    CommFunc::setCascadeOpacity(root);
    root->setOpacity(100);
    // Checked on the grandchild, because the opacity has to pass through child and not stop at it.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);
}
