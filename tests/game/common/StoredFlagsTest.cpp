/*
 * Checks that saved flags and counters stay under fixed keys in KeyValueStore. Each accessor is
 * tested in both directions against the raw store: a value placed under the key must be seen by
 * the reader, and a value set by the writer must appear under the key. Renaming a key would drop
 * what existing saves hold.
 */
#include "Common/StoredFlags.h"

#include <functional>

#include "Common/TutorialProgress.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/support/GameFixture.h"

using common::StoredFlags;

class StoredFlagsTest : public gametest::GameTest {};

// Stored saves hold these exact keys: each accessor reads and writes its own.
TEST_F(StoredFlagsTest, EachFlagIsKeptUnderItsOwnKey) {
    struct Case {
        const char* key;
        std::function<bool()> read;
        std::function<void(bool)> write;
    } cases[] = {
        {"TUTORIAL_END", [] { return common::TutorialProgress::isComplete(); },
         [](bool v) {
             // setComplete takes no value, so completion can be set but not cleared through it;
             // false is ignored, and the loop passes only true.
             if (v) common::TutorialProgress::setComplete();
         }},
        {"pelloraLoaded", StoredFlags::isPelloraLoaded, StoredFlags::setPelloraLoaded},
        {"review_grant", StoredFlags::isReviewGrant, StoredFlags::setReviewGrant},
        {"HELP_CHARA_DETAIL_FIRST_VIEW", StoredFlags::isHelpCharaDetailFirstView,
         StoredFlags::setHelpCharaDetailFirstView},
        {"ITEM_LIST_FIRST_VIEW", StoredFlags::isItemListFirstView, StoredFlags::setItemListFirstView},
    };
    auto& store = engine::KeyValueStore::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(c.read());
        store.setBoolForKey(c.key, true);
        EXPECT_TRUE(c.read());
        // Removes the value stored by hand. Otherwise the last check would pass even if the writer
        // used a different key.
        store.deleteValueForKey(c.key);
        c.write(true);
        EXPECT_TRUE(store.getBoolForKey(c.key, false));
    }
}

TEST_F(StoredFlagsTest, TheAttractCountAndTheAdSpotsKeepTheirKeys) {
    auto& store = engine::KeyValueStore::getInstance();
    // With nothing stored, the count starts at its full allowance.
    EXPECT_EQ(StoredFlags::getAttractCount(), StoredFlags::AttractUses);
    StoredFlags::setAttractCount(7);
    EXPECT_EQ(store.getIntegerForKey("training_attract_count", 0), 7);
    store.setIntegerForKey("training_attract_count", 0);  // a damaged save
    // Reads are held to 1..AttractUses, so a stored 0 counts as 1 and 999 as AttractUses.
    EXPECT_EQ(StoredFlags::getAttractCount(), 1);
    store.setIntegerForKey("training_attract_count", 999);
    EXPECT_EQ(StoredFlags::getAttractCount(), StoredFlags::AttractUses);

    EXPECT_EQ(StoredFlags::getImobileSpotViewId("000001"), 0);
    StoredFlags::setImobileSpotViewId("000001", 42);
    EXPECT_EQ(store.getIntegerForKey("imobile_spot_000001", 0), 42);
    // The spot id is part of the key, so setting 000001 leaves 000002 at its default of 0.
    EXPECT_EQ(StoredFlags::getImobileSpotViewId("000002"), 0);
}
