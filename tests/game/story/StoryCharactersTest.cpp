/*
 * Plays small text sets and checks what the scene does with character pictures, the cover layer
 * and effect pictures. Each test opens its set first, since that fills the story pointer the
 * helpers read, then steps the clock in frames of 1/60 s and looks at the state between steps. The
 * checks sit on either side of a moment, so the order and length of the waits matter.
 */
#include <set>

#include "tests/game/story/StoryFixture.h"

using namespace engine;

class StoryCharactersTest : public storytest::StoryTest {
protected:
    // Gathers the tags into a set, so the order of the children does not matter and two pictures
    // sharing a tag would count as one.
    std::set<int> effectTags() const {
        std::set<int> tags;
        for (const auto& child : story->effectOnText->getChildren()) tags.insert(child->getTag());
        return tags;
    }
};

TEST_F(StoryCharactersTest, TwoPlacementsShowBothAndOnlyTheSpeakerIsWhite) {
    ASSERT_TRUE(openSet("pair"));
    Node* shota = character("1_normal");
    Node* rei = character("2_smile");
    ASSERT_TRUE(shota && rei);
    EXPECT_TRUE(shota->isVisible());
    EXPECT_TRUE(rei->isVisible());
    EXPECT_EQ(rei->getColor(), Color3B::white());
    EXPECT_EQ(shota->getColor(), Color3B::gray());
    // The pictures under a node take its colour.
    ASSERT_GT(shota->getChildrenCount(), 0u);
    EXPECT_EQ(shota->getChildren().front()->getDisplayedColor(), Color3B::gray());

    // The first tap completes the line still being typed, the second moves on.
    tapText();
    tapText();  // entry 2: "hide" wins over the placement beside it
    EXPECT_EQ(story->textNo, 2);
    EXPECT_FALSE(shota->isVisible());
    EXPECT_FALSE(rei->isVisible());
}

TEST_F(StoryCharactersTest, FrameInWithDurationZeroArrivesAtOnceAndHoldsTapsForAFifthOfASecond) {
    ASSERT_TRUE(openSet("frameIn0"));
    Node* shota = character("1_normal");
    ASSERT_TRUE(shota);
    EXPECT_FLOAT_EQ(shota->getPositionX(), 640.0f);
    EXPECT_TRUE(story->isActionRunning);
    frames(1);
    EXPECT_FLOAT_EQ(shota->getPositionX(), 0.0f);
    // The hold of 0.2 s is 12 frames: 1 + 9 = 10 is still inside it, 4 more make 14 and are past
    // it.
    frames(9);  // 0.17 s
    EXPECT_TRUE(story->isActionRunning);
    frames(4);  // 0.23 s
    EXPECT_FALSE(story->isActionRunning);
}

TEST_F(StoryCharactersTest, AFadeToFullCoverMovesOnByItselfAndOtherFadesWaitForATap) {
    ASSERT_TRUE(openSet("fade"));
    LayerColor* layer = story->layerEffectOn;
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(layer->getOpacity(), 0);
    wait(0.6f);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(story->textNo, 1);
    wait(0.15f);  // 0.2 s after the fade
    EXPECT_EQ(story->textNo, 2);
    EXPECT_EQ(story->labelText->getString(), "半");

    wait(1.0f);  // entry 2 fades back to 128 and then waits
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(story->textNo, 2);
    // One tap is enough here, as the line was typed out during the wait.
    tapText();
    EXPECT_EQ(story->textNo, 3);
}

TEST_F(StoryCharactersTest, TwoEffectPicturesTakeTagsOneAndTwoAndLeaveIndependently) {
    ASSERT_TRUE(openSet("sprites"));
    EXPECT_EQ(effectTags(), (std::set<int>{1, 2}));
    for (const auto& child : story->effectOnText->getChildren()) {
        EXPECT_EQ(child->getAnchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_EQ(child->getPosition(), Vec2(0, 0));
    }
    // 27 frames: the first picture has left, the second stays until some time before 0.85 s in
    // all.
    wait(0.45f);
    EXPECT_EQ(effectTags(), (std::set<int>{2}));
    EXPECT_FALSE(story->isActionRunning);  // the first completion ends the wait
    wait(0.4f);
    EXPECT_TRUE(effectTags().empty());
}
