#include "Common/DataManager.h"

#include <climits>

#include "engine/store/KeyValueStore.h"
#include "tests/game/support/GameFixture.h"

using common::DataManager;

class DataManagerTest : public gametest::GameTest {
protected:
    DataManager& data = DataManager::getInstance();
};

TEST_F(DataManagerTest, NewInstallationReadsEveryDefault) {
    EXPECT_EQ(data.getMoney(), 0);
    EXPECT_EQ(data.getPoint(), 0);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(data.getCloseness(c), 0);
        EXPECT_EQ(data.getStoryNo(c), 1);
    }
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(data.getTrainingLevel(t), 1);
    EXPECT_TRUE(data.isBgmEnable());
    EXPECT_TRUE(data.isSeEnable());
    EXPECT_EQ(data.getTutorialNo(), 1);
    EXPECT_EQ(data.getPlayingBgmPath().asString(), "stop");
    EXPECT_EQ(data.getStoryCountLog(3), 1);
}

TEST_F(DataManagerTest, BoundsAreAppliedOnWrite) {
    data.setCloseness(1, 150);
    EXPECT_EQ(data.getCloseness(1), 100);
    data.setCloseness(2, 20);
    data.addCloseness(2, -30);
    EXPECT_EQ(data.getCloseness(2), 0);

    data.setMoney(300);
    data.minusMoney(500);
    EXPECT_EQ(data.getMoney(), 0);
    data.setMoney(-7);
    EXPECT_EQ(data.getMoney(), 0);

    data.minusItemCount("present_item_1", 1);
    EXPECT_EQ(data.getItemCount("present_item_1"), 0);

    data.setPoint(-3);  // coins are stored unchanged by the setter
    EXPECT_EQ(data.getPoint(), -3);
    data.setPoint(2);
    data.minusPoint(5);
    EXPECT_EQ(data.getPoint(), 0);
}

TEST_F(DataManagerTest, MoneyAndCoinsSaturateInsteadOfWrapping) {
    data.setMoney(INT_MAX - 10);
    data.addMoney(1000);
    EXPECT_EQ(data.getMoney(), INT_MAX);
    data.setPoint(INT_MAX);
    data.addPoint(1);
    EXPECT_EQ(data.getPoint(), INT_MAX);
    data.setPoint(INT_MIN + 1);
    data.addPoint(-5);
    EXPECT_EQ(data.getPoint(), INT_MIN);
    data.setMoney(5);
    data.minusMoney(INT_MIN);  // a hostile amount must not overflow into a huge balance
    EXPECT_GE(data.getMoney(), 0);
}

TEST_F(DataManagerTest, KeysUseTheirDocumentedFormats) {
    auto& store = engine::KeyValueStore::getInstance();
    data.setStoryPlaying(3, 2, true);
    data.setCharaStoryCountLog(4, 5, 7);
    data.setTrainingExperience(2, 6, 40);
    data.setReadedStoryKey("3_5_GOOD", true);
    data.setItemCount("training_item_fever", 4);
    data.addPoint(9);
    EXPECT_TRUE(store.getBoolForKey("story_playing_chara_3_story_2"));
    EXPECT_EQ(store.getIntegerForKey("chara_4_story_count_5"), 7);
    EXPECT_EQ(store.getIntegerForKey("training_exp_type_2_level_6"), 40);
    EXPECT_TRUE(store.getBoolForKey("story_key_readed_3_5_GOOD"));
    EXPECT_EQ(store.getIntegerForKey("item_count_training_item_fever"), 4);
    EXPECT_EQ(store.getIntegerForKey(DataManager::PointKey), 9);
}

TEST_F(DataManagerTest, TutorialStepNeverPassesTheLastDefinedStep) {
    int steps = static_cast<int>(engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Tutorial.plist").size());
    ASSERT_GT(steps, 1);
    data.setTutorialNo(99);
    EXPECT_EQ(data.getTutorialNo(), steps);
    data.setTutorialNo(2);
    data.addTutorialNo(1);
    EXPECT_EQ(data.getTutorialNo(), 3);
}

TEST_F(DataManagerTest, VideoOfferWaitsExactlyFiveMinutes) {
    EXPECT_TRUE(data.canShowVideoAdTimeLimit());  // nothing recorded yet
    data.setVideoAdFinishTime(static_cast<int>(now));
    setNow(now + 299);
    EXPECT_FALSE(data.canShowVideoAdTimeLimit());
    setNow(now + 1);
    EXPECT_TRUE(data.canShowVideoAdTimeLimit());
}

TEST_F(DataManagerTest, MoneyBonusWindowIsAbsoluteAndDailyBonusIsPerLocalDay) {
    data.setMoneyBonusItemEffectTime(60);
    EXPECT_TRUE(data.isMoneyBonusItemEffectTime());
    setNow(now + 60);
    EXPECT_FALSE(data.isMoneyBonusItemEffectTime());

    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    setNow(1710082799);  // 2024-03-10 23:59:59 in Tokyo
    EXPECT_FALSE(data.isGrantDailyBonus());
    data.setGrantDailyBonus(true);
    EXPECT_TRUE(data.isGrantDailyBonus());
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("daily_bonus_2024-3-10"));
    setNow(1710082800);  // one second later: the next day
    EXPECT_FALSE(data.isGrantDailyBonus());
    unsetenv("TZ");
    tzset();
}
