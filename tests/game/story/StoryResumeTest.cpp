#include "Common/DataManager.h"
#include "Dialog/CommonDialog.h"
#include "Layer/StoryLogLayer.h"
#include "Scene/CharacterRoomScene.h"
#include "engine/textures/TextureCache.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

class StoryResumeTest : public storytest::StoryTest {
protected:
    common::DataManager& data = common::DataManager::getInstance();

    void advance() {
        if (!story->isTextFinished) tapText();
        tapText();
    }
    bool backgroundIs(const char* path) {
        return story->imgBg && story->imgBg->getTexture() == TextureCache::getInstance().addImage(path);
    }
    // The topmost pop-up of the running scene of the given kind.
    template <typename T>
    static T* popUp() {
        T* found = nullptr;
        for (auto& child : Director::getInstance().getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }
    // Leaves the date with its button and the dialog's Yes; the room is the next scene.
    void leave() {
        tap(story->btnLeave);
        auto* ask = popUp<CommonDialog>();
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->labelText->getString(), "结束约会？下次可以从这里继续。");
        wait(0.5f);
        tap(ask->btnYes);
        ASSERT_TRUE(dynamic_cast<CharacterRoomScene*>(nextView()));
        frames(1);
    }
    // The texts the history panel lists, top to bottom.
    std::vector<std::string> historyTexts() {
        tap(story->btnLog);
        auto* panel = popUp<StoryLogLayer>();
        std::vector<std::string> texts;
        if (!panel) return texts;
        for (auto& label : panel->scrollLog->getInnerContainer()->getChildren())
            if (auto* l = dynamic_cast<Label*>(label.get())) texts.push_back(l->getString());
        wait(0.5f);
        tap(panel->btnClose);
        return texts;
    }
};

TEST_F(StoryResumeTest, ALeftDateGoesOnAtItsLineWithItsMusicBackgroundAndCloseness) {
    ASSERT_TRUE(openStory(1, 4));
    advance();
    advance();
    ASSERT_EQ(story->labelText->getString(), "三");
    common::StoryPlace place = data.getStoryPlace(1, 4);
    EXPECT_EQ(place.textSet, "1_4");
    EXPECT_EQ(place.line, 3);
    EXPECT_EQ(place.bgm, "stop");
    EXPECT_EQ(place.background, "bg/track.png");
    leave();
    EXPECT_TRUE(data.isStoryPlaying(1, 4));  // still paid for: the room offers it again free

    ASSERT_TRUE(openStory(1, 4));
    EXPECT_EQ(story->textNo, 3);
    EXPECT_EQ(story->labelText->getString(), "三");
    EXPECT_TRUE(backgroundIs("bg/track.png"));
    EXPECT_FALSE(audio->isMusicPlaying());
    advance();
    advance();
    ASSERT_TRUE(story->frameChoice->isVisible());
    wait(0.5f);
    tap(answer(1));
    EXPECT_EQ(data.getCloseness(1), 1);
    place = data.getStoryPlace(1, 4);
    EXPECT_EQ(place.line, 5);  // past the question: it is never asked, nor counted, again
    EXPECT_EQ(place.closenessGiven, 1);

    // Closed without leaving (a kill): the date goes on after the answer, which counted once.
    ASSERT_TRUE(openStory(1, 4));
    EXPECT_EQ(story->labelText->getString(), "五");
    EXPECT_EQ(data.getCloseness(1), 1);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"一", "二", "三", "四", "▶ 是", "五"}));
    wait(1.0f);
    advance();  // 六 names its music and background again
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("story_sad"));
    advance();
    advance();  // the set runs out: the date ends
    EXPECT_FALSE(data.isStoryPlaying(1, 4));
    EXPECT_FALSE(data.getStoryPlace(1, 4).isStored());
}

TEST_F(StoryResumeTest, ADatePaidForAnewOrAPlaceTheFileNoLongerHasStartsAtTheFirstLine) {
    common::StoryPlace old;
    old.textSet = "1_4";
    old.line = 6;
    old.closenessGiven = 9;
    data.setStoryPlace(1, 4, old);
    ASSERT_TRUE(openStory(1, 4));  // not playing: a new date
    EXPECT_EQ(story->labelText->getString(), "一");
    EXPECT_EQ(data.getStoryPlace(1, 4).line, 1);
    EXPECT_EQ(data.getStoryPlace(1, 4).closenessGiven, 0);

    for (auto [set, line] : {std::pair{"1_4", 99}, std::pair{"gone", 1}}) {
        common::StoryPlace stale;
        stale.textSet = set;
        stale.line = line;
        data.setStoryPlace(1, 4, stale);
        data.setStoryPlaying(1, 4, true);
        ASSERT_TRUE(openStory(1, 4));
        EXPECT_EQ(story->labelText->getString(), "一") << set << " " << line;
    }
}

TEST_F(StoryResumeTest, TheStageAnEarlierLineLeftComesBackWithTheLine) {
    ASSERT_TRUE(openStory(1, 7));  // line 1 hides the text box
    advance();
    wait(0.5f);  // line 2 dims the picture
    ASSERT_EQ(story->labelText->getString(), "暗");
    leave();
    ASSERT_TRUE(openStory(1, 7));
    EXPECT_EQ(story->labelText->getString(), "暗");
    EXPECT_FALSE(story->textBox->isVisible());
    EXPECT_TRUE(story->btnAllScreen->isVisible());
    wait(0.5f);
    EXPECT_TRUE(story->layerEffectUnder->isVisible());
    EXPECT_EQ(story->layerEffectUnder->getOpacity(), 128);
    // The first line hid the text box before the header was there, so the bar stayed.
    EXPECT_TRUE(story->headerLayer->imgHeaderBar->isVisible());
}

TEST_F(StoryResumeTest, ThePrologueIsNoDateNoPlaceAndNoLeaveButton) {
    ASSERT_TRUE(openSet("TUTORIAL", 0));
    EXPECT_FALSE(story->btnLeave->isVisible());
    advance();
    EXPECT_FALSE(data.getStoryPlace(0, 0).isStored());
    EXPECT_TRUE(Director::getInstance().dispatchBackKey());  // the key stops at the story
    EXPECT_EQ(popUp<CommonDialog>(), nullptr);
}
