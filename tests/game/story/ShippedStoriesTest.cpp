#include "Common/DataManager.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

// Every shipped story, played by a player who taps whenever something can be tapped, reaches
// its end and stores its progress.
class ShippedStoriesTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        FileUtils::getInstance().setSearchPaths({CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
    }

    // Taps every 0.1 s until the story has ended; false when ten virtual minutes were not enough.
    // Answers are picked by `pick`, so different runs take different branches.
    bool playToTheEnd(int pick) {
        auto ended = [this] { return !story->isTouchEnabled && Director::getInstance().getNextScene(); };
        int turn = 0;
        for (int tick = 0; tick < 6000; ++tick) {
            if (story->frameChoice && story->frameChoice->isVisible()) {
                std::vector<Node*> shown;
                for (int tag = 1; tag <= 3; ++tag)
                    if (Node* a = answer(tag); a && a->isVisible()) shown.push_back(a);
                if (!shown.empty()) tap(shown[(pick + turn++) % shown.size()]);
            } else if (story->btnAllScreen && story->btnAllScreen->isVisible()) {
                tap(story->btnAllScreen);
            } else {
                tapText();
            }
            // Stops before the next screen enters, so the next story can take its place.
            for (int f = 0; f < 6; ++f) {
                if (ended()) return true;
                frames(1);
            }
        }
        return false;
    }
    std::string where() const {
        return "stalled at entry " + std::to_string(story->textNo) + ": " + story->labelText->getString();
    }
};

TEST_F(ShippedStoriesTest, ThePrologueEndsAtTheMenu) {
    auto& data = common::DataManager::getInstance();
    ASSERT_TRUE(openSet("TUTORIAL", 0));
    ASSERT_TRUE(playToTheEnd(0)) << where();
    EXPECT_EQ(data.getTutorialNo(), 1);
    EXPECT_EQ(data.getTrainingLevel(1), 1);
    EXPECT_FALSE(data.isStoryPlaying(0, 0));
    ASSERT_TRUE(nextView());
    EXPECT_STREQ(nextView()->getTypeName(), "MenuScene");
}

TEST_F(ShippedStoriesTest, EveryDateOfEveryCharacterEndsAndStoresItsProgress) {
    auto& data = common::DataManager::getInstance();
    for (int chara = 1; chara <= 5; ++chara) {
        for (int no = 1; no <= 5; ++no) {
            SCOPED_TRACE("character " + std::to_string(chara) + " story " + std::to_string(no));
            const int unread = data.getNotReadCount(chara);
            ASSERT_TRUE(openStory(chara, no));
            EXPECT_TRUE(data.isStoryPlaying(chara, no));
            ASSERT_TRUE(playToTheEnd(chara + no)) << where();
            EXPECT_EQ(data.getStoryNo(chara), no + 1);
            EXPECT_FALSE(data.isStoryPlaying(chara, no));
            EXPECT_EQ(data.getCharaStoryCountLog(chara, no), 1);
            EXPECT_EQ(data.getNotReadCount(chara), unread + 1);  // the date's chat post
        }
        EXPECT_EQ(data.getClearCount(chara), 1);
        EXPECT_EQ(data.getLastViewEndingCharacterId(), chara);
        EXPECT_TRUE(data.isReadedStoryKey(std::to_string(chara) + "_GOOD_ENDING") ||
                    data.isReadedStoryKey(std::to_string(chara) + "_BAD_ENDING"));
    }
}
