/*
 * Checks that the rule for opening job places gives the same answer through JobUnlock, the job
 * screen (TrainingScene) and the menu (MenuScene). Each case stores its inputs through
 * DataManager, then asks all three.
 */
#include "Common/JobUnlock.h"

#include "Common/DataManager.h"
#include "Scene/MenuScene.h"
#include "Scene/TrainingScene.h"
#include "tests/game/support/GameFixture.h"

using common::JobUnlock;

class JobUnlockTest : public gametest::GameTest {};

// The menu's job buttons 7 and 8 and the job screen's places 3 and 4 open together.
TEST_F(JobUnlockTest, PlacesThreeAndFourOpenAtTheirThresholdsOnTheMenuAndTheJobScreen) {
    // Place 3 needs level 4 in either training type: 3 and 3 leave it shut, 4 and 1 open it. Place
    // 4 ignores the levels and needs one fifth date of member 3.
    struct Case {
        int level1, level2, fifthDatesOfMember3;
        bool place3, place4;
    } cases[] = {
        {3, 3, 0, false, false}, {4, 1, 0, true, false}, {1, 4, 0, true, false},
        {1, 1, 1, false, true},  {8, 8, 2, true, true},
    };
    auto& data = common::DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level1 << " " << c.level2 << " " << c.fifthDatesOfMember3);
        // All three inputs are rewritten on each pass, so nothing carries over from the case
        // before.
        data.setTrainingLevel(1, c.level1);
        data.setTrainingLevel(2, c.level2);
        data.setCharaStoryCountLog(3, 5, c.fifthDatesOfMember3);
        EXPECT_EQ(JobUnlock::isPlaceOpen(3), c.place3);
        EXPECT_EQ(JobUnlock::isPlaceOpen(4), c.place4);
        EXPECT_EQ(TrainingScene::isPlaceOpen(3), c.place3);
        EXPECT_EQ(TrainingScene::isPlaceOpen(4), c.place4);
        EXPECT_EQ(MenuScene::isUnlocked(7), c.place3);
        EXPECT_EQ(MenuScene::isUnlocked(8), c.place4);
        EXPECT_TRUE(JobUnlock::isPlaceOpen(1));
        EXPECT_TRUE(JobUnlock::isPlaceOpen(2));
        EXPECT_FALSE(MenuScene::isUnlocked(5)) << "only buttons 7 and 8 have a rule";
    }
}
