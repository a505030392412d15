#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/StoryResultDialog.h"
#include "Layer/StoryLogLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/StoryGestures.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

class StoryReadingTest : public storytest::StoryTest {
protected:
    common::DataManager& data = common::DataManager::getInstance();

    void advance() {
        if (!story->isTextFinished) tapText();
        tapText();
    }
    template <typename T>
    static T* popUp(Node* in = nullptr) {
        T* found = nullptr;
        Node* scene = in ? in : Director::getInstance().getRunningScene();
        for (auto& child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }
    int shownLetters() const {
        int shown = 0;
        for (int k = 0; k < story->labelText->getStringLength(); ++k)
            if (Sprite* letter = story->labelText->getLetter(k); letter && letter->isVisible()) ++shown;
        return shown;
    }
    static void press(Node* node) {
        Director::getInstance().getEventDispatcher().touchBegan(0, centre(node));
    }
    static void lift(Vec2 at) { Director::getInstance().getEventDispatcher().touchEnded(0, at); }
    static Vec2 centre(Node* node) {
        const Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
};

// Each text speed shows letter k of a line k x its interval after the line starts; "at once"
// shows the whole line in the first frame. Timed in frames of 1/60 s from the line's start.
TEST_F(StoryReadingTest, EachTextSpeedTypesALineInItsOwnTime) {
    struct Case {
        int speed;
        int frames;  // after the first frame
        int shown;   // of the five letters of "一二三四五"
    };
    const Case cases[] = {
        {0, 5, 2}, {0, 18, 4}, {0, 19, 5},  // slow: 0.08 s a letter, the last at 0.32 s (frame 20)
        {1, 5, 3}, {1, 10, 4}, {1, 11, 5},  // normal: 0.05 s, the last at 0.2 s (frame 12)
        {2, 3, 3}, {2, 4, 4},  {2, 5, 5},   // fast: 0.025 s, the last at 0.1 s (frame 6)
        {3, 0, 5},                          // at once
    };
    ASSERT_TRUE(openSet("typing"));  // from here on each opening replaces a running scene
    for (const Case& c : cases) {
        data.setTextSpeed(c.speed);
        ASSERT_TRUE(openSet("typing"));
        frames(c.frames);
        EXPECT_EQ(shownLetters(), c.shown) << "speed " << c.speed << " after " << c.frames + 1 << " frames";
        EXPECT_EQ(story->isTextFinished, c.shown == 5) << "speed " << c.speed;
    }
    EXPECT_FLOAT_EQ(StoryScene::letterInterval(1), 0.05f);  // the normal speed is the one of old
}

TEST_F(StoryReadingTest, AutoModeMovesOnAfterAPauseThatGrowsWithTheLineAndStopsAtQuestions) {
    data.setAutoSpeed(4);
    ASSERT_TRUE(openStory(1, 4));
    frames(2);
    EXPECT_FLOAT_EQ(StoryAutoPlay::pauseFor(1, 4), (0.8f + 0.04f) * 0.45f);
    EXPECT_GT(StoryAutoPlay::pauseFor(30, 2), StoryAutoPlay::pauseFor(3, 2));
    EXPECT_GT(StoryAutoPlay::pauseFor(3, 0), StoryAutoPlay::pauseFor(3, 4));
    tap(story->btnAuto);
    EXPECT_TRUE(story->isAutoOn());
    EXPECT_TRUE(story->btnAuto->isSelected());
    wait(0.3f);
    EXPECT_EQ(story->textNo, 1);  // typed, but the pause is not over
    wait(0.2f);
    EXPECT_EQ(story->textNo, 2);  // 0.38 s after the one-letter line was typed
    wait(3.0f);
    EXPECT_TRUE(story->frameChoice->isVisible());  // through "三" to "四" and its answers
    EXPECT_EQ(story->textNo, 5);
    wait(3.0f);
    EXPECT_TRUE(story->frameChoice->isVisible());  // it waits for the answer
    tap(answer(2));
    EXPECT_EQ(story->labelText->getString(), "五");
    wait(0.85f);  // taps wait a moment after an answer
    tapText();  // a tap still works: the typed line moves on at once
    EXPECT_EQ(story->labelText->getString(), "六");

    story->openHistory();  // the history holds it
    const int line = story->textNo;
    wait(3.0f);
    EXPECT_EQ(story->textNo, line);
    ASSERT_TRUE(popUp<StoryLogLayer>());
    wait(0.5f);
    tap(popUp<StoryLogLayer>()->btnClose);
    wait(0.6f);
    EXPECT_EQ(story->textNo, line + 1);
    tap(story->btnAuto);  // off: the last line stays
    EXPECT_FALSE(story->isAutoOn());
    wait(3.0f);
    EXPECT_EQ(story->labelText->getString(), "七");
    EXPECT_EQ(nextView(), nullptr);
}

TEST_F(StoryReadingTest, TheHistoryListsTheDatesLinesNamesAndAnswersAndTheLineWaitsUnderIt) {
    data.setCharaStoryCountLog(1, 4, 1);
    ASSERT_TRUE(openStory(1, 1));
    advance();
    wait(0.5f);
    tap(answer(2));  // 不要
    data.setTextSpeed(0);
    // The next line types under the panel only while the panel is closed.
    tap(story->btnLog);
    StoryLogLayer* panel = popUp<StoryLogLayer>();
    ASSERT_TRUE(panel);
    std::vector<std::string> texts;
    for (auto& child : panel->scrollLog->getInnerContainer()->getChildren())
        texts.push_back(static_cast<Label*>(child.get())->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"翔太", "问题来了", "▶ 不要", "之后"}));
    EXPECT_FALSE(panel->labelEmpty->isVisible());
    const bool typedBefore = story->isTextFinished;
    const int lettersBefore = shownLetters();
    wait(2.0f);
    EXPECT_EQ(shownLetters(), lettersBefore);
    EXPECT_EQ(story->isTextFinished, typedBefore);
    tapText();  // covered by the panel
    EXPECT_EQ(story->labelText->getString(), "之后");
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());  // the back key closes the panel
    EXPECT_EQ(popUp<StoryLogLayer>(), nullptr);
    EXPECT_FALSE(story->isHistoryOpen());
    EXPECT_EQ(popUp<CommonDialog>(), nullptr);  // and only the panel
}

TEST_F(StoryReadingTest, ALongPressShowsThePictureAndTheNextTapOnlyBringsTheTextBack) {
    ASSERT_TRUE(openStory(1, 4));
    wait(0.5f);
    press(story->btnScreen);
    wait(0.3f);
    EXPECT_TRUE(story->textBox->isVisible());  // not long enough yet
    wait(0.4f);
    EXPECT_FALSE(story->textBox->isVisible());
    EXPECT_FALSE(story->btnLog->isVisible());
    EXPECT_FALSE(story->headerLayer->isVisible());
    lift(centre(story->btnScreen));
    EXPECT_EQ(story->textNo, 1);  // the long press was no tap
    wait(3.0f);
    EXPECT_FALSE(story->textBox->isVisible());

    tapText();  // anywhere: the text comes back, nothing else happens
    EXPECT_TRUE(story->textBox->isVisible());
    EXPECT_TRUE(story->btnLeave->isVisible());
    EXPECT_TRUE(story->headerLayer->isVisible());
    EXPECT_FALSE(story->btnAllScreen->isVisible());  // as it was
    EXPECT_EQ(story->textNo, 1);
    tapText();
    EXPECT_EQ(story->textNo, 2);

    // The back key brings the text back too.
    story->getGestures()->showPicture();
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    EXPECT_TRUE(story->textBox->isVisible());
    EXPECT_EQ(popUp<CommonDialog>(), nullptr);
}

TEST_F(StoryReadingTest, DraggingTheTextDownOrTurningTheWheelUpOpensTheHistory) {
    ASSERT_TRUE(openStory(1, 4));
    wait(0.5f);
    auto& events = Director::getInstance().getEventDispatcher();
    Vec2 from = centre(story->textBox);
    events.touchBegan(0, from);
    events.touchMoved(0, from + Vec2(0, -40));
    events.touchMoved(0, from + Vec2(0, -90));
    events.touchEnded(0, from + Vec2(0, -90));
    EXPECT_TRUE(story->isHistoryOpen());
    EXPECT_EQ(story->textNo, 1);  // the drag was no tap
    wait(0.5f);
    tap(popUp<StoryLogLayer>()->btnClose);
    EXPECT_FALSE(story->isHistoryOpen());

    EXPECT_FALSE(story->onWheel(60));  // down: nothing
    EXPECT_FALSE(story->isHistoryOpen());
    EXPECT_TRUE(story->onWheel(-60));
    EXPECT_TRUE(story->isHistoryOpen());
}

TEST_F(StoryReadingTest, TheBackKeyAsksToLeaveTheDateAndNoKeepsItGoing) {
    ASSERT_TRUE(openStory(1, 4));
    wait(0.5f);
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());
    auto* ask = popUp<CommonDialog>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->labelText->getString(), "结束约会？下次可以从这里继续。");
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());  // still appearing: nothing
    ASSERT_TRUE(popUp<CommonDialog>());
    wait(0.5f);
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());  // its No
    EXPECT_EQ(popUp<CommonDialog>(), nullptr);
    EXPECT_EQ(nextView(), nullptr);
    tapText();
    EXPECT_EQ(story->textNo, 2);

    tap(story->btnLeave);
    wait(0.5f);
    tap(popUp<CommonDialog>()->btnYes);
    EXPECT_TRUE(dynamic_cast<CharacterRoomScene*>(nextView()));
    EXPECT_TRUE(data.isStoryPlaying(1, 4));
}

TEST_F(StoryReadingTest, AFinishedDateLeavesItsResultCardOverTheRoom) {
    data.setCloseness(1, 65);
    ASSERT_TRUE(openStory(1, 5));
    advance();
    wait(0.5f);
    tap(answer(1));  // +5: the good ending
    wait(0.9f);
    advance();
    Node* next = Director::getInstance().getNextScene();
    ASSERT_TRUE(next);
    auto* card = popUp<StoryResultDialog>(next);
    ASSERT_TRUE(card);
    frames(1);
    EXPECT_EQ(card->labelGiven->getString(), "这次约会：亲密度+5");
    EXPECT_EQ(card->labelTotal->getString(), "现在的亲密度：70%");
    EXPECT_EQ(card->labelCount->getString(), "约会次数：5/5");
    EXPECT_TRUE(card->labelEnding->isVisible());
    EXPECT_EQ(card->labelEnding->getString(), "结局：「河堤上伸出的手」");
    EXPECT_GT(card->getLocalZOrder(), ModalLayer::PriorityZOrder);  // over the room's own dialogs

    struct Case {
        int change;
        const char* shown;
    };
    for (const Case& c : {Case{12, "+12"}, Case{-3, "-3"}, Case{0, "±0"}})
        EXPECT_EQ(StoryResultDialog::signedChange(c.change), c.shown);
    EXPECT_EQ(StoryResultDialog::endingTitle(1, "1_BAD_ENDING"), "属于他的欢呼");
    EXPECT_EQ(StoryResultDialog::endingTitle(1, "1_4"), "");
}
