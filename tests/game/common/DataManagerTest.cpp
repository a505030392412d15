/*
 * Checks how DataManager stores game progress and reads it back: defaults, ranges, key formats and
 * time windows. Tests write either through its setters or straight into KeyValueStore under the
 * raw key; the second way skips the limits applied on writing and so exercises those applied on
 * reading. Both objects are singletons working on the same stored values. Time is moved with
 * setNow, so no test has to wait.
 */
#include "Common/DataManager.h"

#include <climits>
#include <functional>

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
    // Characters are numbered 1 to 5 and training types 1 to 4. Closeness starts at 0, but story
    // numbers and levels start at 1.
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(data.getCloseness(c), 0);
        EXPECT_EQ(data.getStoryNo(c), 1);
    }
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(data.getTrainingLevel(t), 1);
    EXPECT_TRUE(data.isBgmEnable());
    EXPECT_TRUE(data.isSeEnable());
    EXPECT_EQ(data.getTutorialNo(), 1);
    // "stop" stands for no recorded track; Sounds::stopBgm leaves the same value.
    EXPECT_EQ(data.getPlayingBgmPath().asString(), "stop");
    EXPECT_EQ(data.getStoryCountLog(3), 1);
}

TEST_F(DataManagerTest, BoundsAreAppliedOnWrite) {
    // Closeness is held to 0..100: 150 is cut to 100, and 20 - 30 ends at 0 instead of -10.
    data.setCloseness(1, 150);
    EXPECT_EQ(data.getCloseness(1), 100);
    data.setCloseness(2, 20);
    data.addCloseness(2, -30);
    EXPECT_EQ(data.getCloseness(2), 0);

    data.setMoney(300);
    // Spending more than is held is not refused; 300 - 500 simply leaves 0.
    data.minusMoney(500);
    EXPECT_EQ(data.getMoney(), 0);
    data.setMoney(-7);
    EXPECT_EQ(data.getMoney(), 0);

    // Taking an item that was never owned leaves 0, not -1.
    data.minusItemCount("present_item_1", 1);
    EXPECT_EQ(data.getItemCount("present_item_1"), 0);

    data.setPoint(-3);  // coins are stored unchanged by the setter, and read as none
    EXPECT_EQ(engine::KeyValueStore::getInstance().getIntegerForKey(DataManager::PointKey), -3);
    EXPECT_EQ(data.getPoint(), 0);
    data.setPoint(2);
    data.minusPoint(5);
    EXPECT_EQ(data.getPoint(), 0);
}

TEST_F(DataManagerTest, MoneyAndCoinsSaturateInsteadOfWrapping) {
    data.setMoney(INT_MAX - 10);
    // The plain int sum would pass INT_MAX, which is undefined behaviour in C++, so the limit has
    // to be applied without first overflowing.
    data.addMoney(1000);
    EXPECT_EQ(data.getMoney(), INT_MAX);
    data.setPoint(INT_MAX);
    data.addPoint(1);
    EXPECT_EQ(data.getPoint(), INT_MAX);
    data.setPoint(INT_MAX - 1);
    // A negative amount subtracts as usual: INT_MAX - 1 - 5 is INT_MAX - 6. Saturation must not
    // pin values that are merely close to the limit.
    data.addPoint(-5);
    EXPECT_EQ(data.getPoint(), INT_MAX - 6);
    // Taking a negative amount adds it, saturating like addMoney; wrapping would give a negative
    // difference, which would be stored as 0.
    data.setMoney(5);
    // INT_MIN has no positive counterpart in int, so negating the amount before adding it would
    // itself overflow.
    data.minusMoney(INT_MIN);
    EXPECT_EQ(data.getMoney(), INT_MAX);
    data.setPoint(5);
    data.minusPoint(INT_MIN);
    EXPECT_EQ(data.getPoint(), INT_MAX);
}

TEST_F(DataManagerTest, KeysUseTheirDocumentedFormats) {
    // Values are written through DataManager and read under literal keys, so a changed key format
    // fails here instead of silently losing the progress in existing saves.
    auto& store = engine::KeyValueStore::getInstance();
    // The two numbers differ on purpose: character 3, story 2 must land in chara_3_story_2, and
    // swapped arguments would produce another key.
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
    // The last step is the number of entries in Tutorial.plist, so the expected limit follows the
    // game data when steps are added.
    int steps = static_cast<int>(
        engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Tutorial.plist").size());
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
    // Each setNow also moves now, so the offsets add up: 299 seconds after the video the offer is
    // still held back, and one more second makes exactly 300 and opens it.
    setNow(now + 299);
    EXPECT_FALSE(data.canShowVideoAdTimeLimit());
    setNow(now + 1);
    EXPECT_TRUE(data.canShowVideoAdTimeLimit());
}

TEST_F(DataManagerTest, MoneyBonusWindowIsAbsoluteAndDailyBonusIsPerLocalDay) {
    // The argument is a duration in seconds. The end is exclusive: at exactly now + 60 the bonus
    // is over.
    data.setMoneyBonusItemEffectTime(60);
    EXPECT_TRUE(data.isMoneyBonusItemEffectTime());
    setNow(now + 60);
    EXPECT_FALSE(data.isMoneyBonusItemEffectTime());

    // Midnight in Tokyo is 15:00 UTC, so the two instants below share one UTC date. Only a
    // calculation by local date tells them apart.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    setNow(1710082799);  // 2024-03-10 23:59:59 in Tokyo
    EXPECT_FALSE(data.isGrantDailyBonus());
    data.setGrantDailyBonus(true);
    EXPECT_TRUE(data.isGrantDailyBonus());
    // Month and day are written without leading zeros: 2024-3-10, not 2024-03-10. Padding them
    // would make a bonus already granted look ungranted.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("daily_bonus_2024-3-10"));
    setNow(1710082800);  // one second later: the next day
    EXPECT_FALSE(data.isGrantDailyBonus());
    // The zone belongs to the whole process, so it is put back for the tests that follow.
    unsetenv("TZ");
    tzset();
}

// Values the game never writes but a damaged or edited save may hold are read within the range
// the game's own writes keep.
TEST_F(DataManagerTest, EveryStoredValueIsHeldToItsRangeOnRead) {
    // Taken from the game data, so the expected upper bound for training type 1 moves with the
    // level table.
    const int levels1 = DataManager::getTrainingLevelCount(1);
    const int steps = static_cast<int>(
        engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Tutorial.plist").size());
    ASSERT_GT(levels1, 1);
    // Upper bound for moments that already happened, such as a touch, a purchase or a finished
    // video: a stored time in the future reads as the present.
    const int t = static_cast<int>(now);
    struct Case {
        const char* key;
        int stored;
        // Deferred in a function because the value must be read after the loop has stored it, not
        // while the table is being built.
        std::function<int()> read;
        int expected;
    };
    // Values outside a range usually read as the nearest bound, so closeness INT_MAX gives 100.
    // The last viewed ending differs: 6 is no character and reads as 0, not as 5. The bonus end
    // time lies ahead of the present, so it is capped at t + 3600 instead of t.
    const Case cases[] = {
        {"app_money", INT_MIN, [&] { return data.getMoney(); }, 0},
        {"app_money", -100, [&] { return data.getMoney(); }, 0},
        {"app_money", INT_MAX, [&] { return data.getMoney(); }, INT_MAX},
        {DataManager::PointKey, INT_MIN, [&] { return data.getPoint(); }, 0},
        {DataManager::PointKey, INT_MAX, [&] { return data.getPoint(); }, INT_MAX},
        {"chara_closeness_2", INT_MIN, [&] { return data.getCloseness(2); }, 0},
        {"chara_closeness_2", INT_MAX, [&] { return data.getCloseness(2); }, 100},
        {"chara_closeness_2", 55, [&] { return data.getCloseness(2); }, 55},
        {"character_story_no_3", INT_MIN, [&] { return data.getStoryNo(3); }, 1},
        {"character_story_no_3", 98, [&] { return data.getStoryNo(3); }, 6},
        {"character_story_no_3", 6, [&] { return data.getStoryNo(3); }, 6},
        {"chara_1_story_count_5", INT_MIN, [&] { return data.getCharaStoryCountLog(1, 5); }, 0},
        {"chara_1_story_count_5", INT_MAX, [&] { return data.getCharaStoryCountLog(1, 5); }, INT_MAX},
        {"story_count_4", INT_MIN, [&] { return data.getStoryCountLog(4); }, 1},
        {"clear_count_4", -1, [&] { return data.getClearCount(4); }, 0},
        {"last_view_ending_character_id", 6, [&] { return data.getLastViewEndingCharacterId(); }, 0},
        {"last_view_ending_character_id", INT_MIN, [&] { return data.getLastViewEndingCharacterId(); }, 0},
        {"last_view_ending_character_id", 5, [&] { return data.getLastViewEndingCharacterId(); }, 5},
        {"training_level_1", INT_MAX, [&] { return data.getTrainingLevel(1); }, levels1},
        {"training_level_1", INT_MIN, [&] { return data.getTrainingLevel(1); }, 1},
        {"training_level_1", 0, [&] { return data.getTrainingLevel(1); }, 1},
        {"training_exp_type_1_level_2", INT_MIN, [&] { return data.getTrainingExperience(1, 2); }, 0},
        {"customer_touched_time_2", INT_MAX, [&] { return data.getCustomerTouchedTime(2); }, t},
        {"customer_touched_time_2", INT_MIN, [&] { return data.getCustomerTouchedTime(2); }, 0},
        {"customer_remaining_count_2", INT_MAX, [&] { return data.getCustomerRemainingCount(2); }, 5},
        {"customer_remaining_count_2", INT_MIN, [&] { return data.getCustomerRemainingCount(2); }, 0},
        {"money_bonus_item_effect_time", INT_MAX, [&] { return data.getMoneyBonusItemEffectTime(); },
         t + 3600},
        {"money_bonus_item_effect_time", INT_MIN, [&] { return data.getMoneyBonusItemEffectTime(); }, 0},
        {"item_count_training_item_fever", INT_MAX, [&] { return data.getItemCount("training_item_fever"); },
         99},
        {"item_count_training_item_fever", INT_MIN, [&] { return data.getItemCount("training_item_fever"); },
         0},
        {"item_buy_time_present_item_4", INT_MAX, [&] { return data.getItemBuyTime("present_item_4"); }, t},
        {"video_ad_finish_time", INT_MAX, [&] { return data.getVideoAdFinishTime(); }, t},
        {"video_ad_finish_time", INT_MIN, [&] { return data.getVideoAdFinishTime(); }, 0},
        {"tutorial_no", INT_MAX, [&] { return data.getTutorialNo(); }, steps},
        {"tutorial_no", INT_MIN, [&] { return data.getTutorialNo(); }, 1},
    };
    auto& store = engine::KeyValueStore::getInstance();
    for (const auto& c : cases) {
        // Stored raw, because a setter could limit the value first and hide a missing check in the
        // getter. Each case overwrites its key, so repeated keys do not affect one another.
        store.setIntegerForKey(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
    }
}

// Changes must start from the value as read, not from the raw stored one. Closeness INT_MAX counts
// as 100, so -10 gives 90; an item count of INT_MAX counts as 99, so taking one gives 98.
TEST_F(DataManagerTest, ArithmeticOnExtremeStoredValuesStaysInRange) {
    auto& store = engine::KeyValueStore::getInstance();
    store.setIntegerForKey("app_money", -100);
    data.addMoney(50);  // earns from 0, not from -100
    EXPECT_EQ(data.getMoney(), 50);
    store.setIntegerForKey("character_story_no_1", INT_MAX);
    // Adding to the raw INT_MAX would overflow; starting from the limited value, the result stays
    // at the top story number, 6.
    data.addStoryNo(1);
    EXPECT_EQ(data.getStoryNo(1), 6);
    store.setIntegerForKey("chara_closeness_1", INT_MAX);
    data.addCloseness(1, -10);
    EXPECT_EQ(data.getCloseness(1), 90);
    store.setIntegerForKey("item_count_present_item_1", INT_MAX);
    data.minusItemCount("present_item_1", 1);
    EXPECT_EQ(data.getItemCount("present_item_1"), 98);
}
