/*
 * Drives the typing of story lines in small time steps and checks what a tap does at each stage. A
 * tap during typing completes the line, a tap on a finished line moves `textNo` on, and a tap
 * while `isActionRunning` is set is ignored. Each test opens a set by name, so the expected values
 * depend on that set's lines and on the exact order of waits and taps.
 */
#include "Layer/HeaderLayer.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

class StoryTextTest : public storytest::StoryTest {};

TEST_F(StoryTextTest, LettersAppearEveryFiftyMillisecondsAndATapCompletesTheLineWithoutAdvancing) {
    ASSERT_TRUE(openSet("typing"));
    ASSERT_TRUE(story->labelText);
    Label& label = *story->labelText;
    ASSERT_EQ(label.getStringLength(), 5);
    // The checks below dereference these letters, so a null one has to stop the test here.
    for (int k = 0; k < 5; ++k) ASSERT_NE(label.getLetter(k), nullptr) << "the font lacks letter " << k;
    EXPECT_EQ(story->labelTalkName->getString(), "翔太");
    EXPECT_TRUE(story->frameName->isVisible());

    // Letter k is due at k × 0.05 s. One frame, 0.017 s, shows letter 0 alone; four frames in all
    // pass letter 1 at 0.05 s but not letter 2 at 0.1 s.
    frames(1);
    EXPECT_TRUE(label.getLetter(0)->isVisible());
    EXPECT_FALSE(label.getLetter(1)->isVisible());
    frames(3);  // 0.067 s
    EXPECT_TRUE(label.getLetter(1)->isVisible());
    EXPECT_FALSE(label.getLetter(2)->isVisible());
    EXPECT_FALSE(story->isTextFinished);

    tapText();
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(label.getLetter(k)->isVisible());
    EXPECT_TRUE(story->isTextFinished);
    EXPECT_EQ(effectsPlayed("se_door"), 1);  // the end directions ran
    EXPECT_EQ(story->textNo, 1);
    EXPECT_EQ(label.getString(), "一二三四五");

    wait(0.5f);  // the reveals still pending find the line finished
    EXPECT_EQ(effectsPlayed("se_door"), 1);

    tapText();
    EXPECT_EQ(story->textNo, 2);
    EXPECT_EQ(label.getString(), "下一句");
    EXPECT_FALSE(story->frameName->isVisible());  // narration has no name plate
    EXPECT_FALSE(label.getLetter(1)->isVisible());
}

TEST_F(StoryTextTest, TheLastLetterCompletesTheLineByItself) {
    ASSERT_TRUE(openSet("typing"));
    // Eleven frames make 0.183 s, still short of the last letter. Two more make 0.217 s, a frame
    // past it, so rounding in the summed frame times can't decide the result.
    frames(11);  // letter 4 is due at 0.2 s, in frame 12
    EXPECT_FALSE(story->isTextFinished);
    frames(2);
    EXPECT_TRUE(story->isTextFinished);
    EXPECT_EQ(effectsPlayed("se_door"), 1);
    tapText();
    EXPECT_EQ(story->textNo, 2);
}

TEST_F(StoryTextTest, ATapWhileAnEffectRunsDoesNothingNotEvenCompletingTheLine) {
    ASSERT_TRUE(openSet("busyTap"));
    const int last = story->labelText->getStringLength() - 1;
    // Letter 24 is due at 24 × 0.05 = 1.2 s, so with a higher last index the line is still typing
    // when the effect ends.
    ASSERT_GT(last, 24);  // typing outlasts the 1.2 s of the effect
    wait(0.3f);
    EXPECT_TRUE(story->isActionRunning);
    tapText();
    EXPECT_FALSE(story->isTextFinished);
    EXPECT_FALSE(story->labelText->getLetter(last)->isVisible());
    EXPECT_EQ(story->textNo, 1);

    wait(1.0f);  // the fade's completion step has run
    EXPECT_FALSE(story->isActionRunning);
    tapText();
    EXPECT_TRUE(story->isTextFinished);
    EXPECT_TRUE(story->labelText->getLetter(last)->isVisible());
    EXPECT_EQ(effectsPlayed("se_bell"), 1);
    EXPECT_EQ(story->textNo, 1);
}

TEST_F(StoryTextTest, EndDirectionsAreDroppedWhenAStartEffectStillRunsAtTheLastLetter) {
    ASSERT_TRUE(openSet("dropEnd"));
    // Drops the calls recorded while the set opened, so the checks below see only what the end of
    // the line plays or stops.
    audio->clear();
    Node* speaker = character("1_normal");
    ASSERT_TRUE(speaker);
    wait(1.0f);
    EXPECT_TRUE(story->isTextFinished);
    EXPECT_EQ(effectsPlayed("se_bell"), 0);                    // "endSe"
    EXPECT_TRUE(audio->callsNamed("stopAllEffects").empty());  // "endSeStop"
    EXPECT_FLOAT_EQ(speaker->getScale(), 1.0f);                // the character's "endAction"
    EXPECT_NE(story->getAnimationManager()->getLastFinishedTimeline(), "heartbeat");  // "endAction"
    EXPECT_FALSE(story->isActionRunning);
    tapText();  // nothing is postponed: the next tap moves on
    EXPECT_EQ(story->textNo, 2);
}

TEST_F(StoryTextTest, EndEffectsCostOneMoreTap) {
    ASSERT_TRUE(openSet("endEffect"));
    wait(0.2f);
    ASSERT_TRUE(story->isTextFinished);
    // The line is finished, yet this tap only starts the end effect. The second tap is swallowed,
    // and the third moves on once the effect's node is gone.
    tapText();
    EXPECT_EQ(story->textNo, 1);
    EXPECT_EQ(story->effectOnText->getChildrenCount(), 1u);
    tapText();  // the effect holds taps while it runs
    EXPECT_EQ(story->textNo, 1);
    wait(0.6f);
    EXPECT_EQ(story->effectOnText->getChildrenCount(), 0u);
    tapText();
    EXPECT_EQ(story->textNo, 2);
}

TEST_F(StoryTextTest, HideUiOnTheFirstEntryWorksBeforeTheHeaderExists) {
    ASSERT_TRUE(openSet("hideUiFirst"));
    EXPECT_FALSE(story->textBox->isVisible());
    EXPECT_TRUE(story->btnAllScreen->isVisible());
    // The header is built after the first entry, so its bar was never touched.
    ASSERT_TRUE(story->headerLayer);
    ASSERT_TRUE(story->headerLayer->imgHeaderBar);
    EXPECT_TRUE(story->headerLayer->imgHeaderBar->isVisible());

    // With the text box hidden, this button takes its taps and follows the same two steps: the
    // first completes the line, the second moves on.
    tap(story->btnAllScreen);
    EXPECT_TRUE(story->isTextFinished);
    tap(story->btnAllScreen);
    EXPECT_EQ(story->textNo, 2);
    EXPECT_TRUE(story->textBox->isVisible());
    EXPECT_FALSE(story->btnAllScreen->isVisible());
    EXPECT_TRUE(story->headerLayer->imgHeaderBar->isVisible());
}

TEST_F(StoryTextTest, BgmReplacesTheMusicAndStopSilencesIt) {
    ASSERT_TRUE(openSet("bgm"));
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("story_daily"));
    EXPECT_TRUE(audio->musicLoops());
    tapText();
    tapText();
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("story_sad"));
    tapText();
    tapText();
    EXPECT_FALSE(audio->isMusicPlaying());
}

// A timeline alone holds taps only until it ends; a timeline the layout lacks holds none.
TEST_F(StoryTextTest, ATimelineHoldsTapsUntilItCompletes) {
    ASSERT_TRUE(openSet("timeline"));
    EXPECT_EQ(story->getAnimationManager()->getRunningTimeline(), "shake");
    wait(0.1f);
    // Both taps land about 0.1 s in, while the timeline runs, so they neither complete the line
    // nor move on.
    tapText();
    tapText();
    EXPECT_EQ(story->textNo, 1);
    wait(0.4f);
    EXPECT_FALSE(story->isActionRunning);
    // One tap is enough here, because the line has finished typing by itself during the waits.
    tapText();
    EXPECT_EQ(story->textNo, 2);
    EXPECT_FALSE(story->isActionRunning);
    tapText();
    tapText();
    EXPECT_EQ(story->textNo, 3);
}
