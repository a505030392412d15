#include "Common/DataManager.h"
#include "Scene/CharacterRoomScene.h"
#include "engine/events/NotificationCenter.h"
#include "engine/textures/TextureCache.h"
#include "tests/game/story/StoryFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;
using Kind = StoryScene::NextScene::Kind;

class StoryChoicesTest : public storytest::StoryTest {
protected:
    common::DataManager& data = common::DataManager::getInstance();

    // Completes the line on display, then taps once more to move past it.
    void advance() {
        if (!story->isTextFinished) tapText();
        tapText();
    }
    std::string captionOf(int tag) {
        Node* button = answer(tag);
        auto* caption = button ? button->getChildByName<Label>("labelQuestion") : nullptr;
        return caption ? caption->getString() : "";
    }
    bool backgroundIs(const char* path) {
        return story->imgBg && story->imgBg->getTexture() == TextureCache::getInstance().addImage(path);
    }
};

TEST_F(StoryChoicesTest, AnswersArmAfterHalfASecondCountOnceAndLeadToTheNextEntry) {
    ASSERT_TRUE(openStory(1, 1));
    int posts = 0, tag = 0;
    std::string name;
    Vec2 position;
    auto observer = Node::create();
    NotificationCenter::getInstance().addObserver(
        observer,
        [&](Ref* object) {
            auto* node = dynamic_cast<Node*>(object);
            ASSERT_TRUE(node);
            ++posts;
            tag = node->getTag();
            name = node->getName();
            position = node->getPosition();
        },
        "closeness_add_header_anime");

    advance();
    ASSERT_TRUE(story->frameChoice->isVisible());
    EXPECT_EQ(story->labelText->getString(), "问题来了");  // the question's line stays under the answers
    EXPECT_EQ(effectsPlayed("choice_dialog"), 1);
    EXPECT_EQ(captionOf(1), "好啊");
    EXPECT_EQ(captionOf(2), "不要");
    EXPECT_TRUE(answer(1)->isVisible());
    EXPECT_TRUE(answer(2)->isVisible());
    EXPECT_FALSE(answer(3)->isVisible());  // no question for it this turn
    tapText();                             // the text does not react under the answers
    EXPECT_EQ(story->textNo, 2);
    EXPECT_TRUE(story->frameChoice->isVisible());

    tap(answer(1));  // not armed yet
    EXPECT_EQ(data.getCloseness(1), 0);
    EXPECT_EQ(posts, 0);
    wait(0.5f);
    tap(answer(1));
    EXPECT_EQ(data.getCloseness(1), 5);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(tag, 5);
    EXPECT_EQ(name, "1");
    EXPECT_EQ(position, Vec2(320, Director::getInstance().getWinSize().height - 350));
    EXPECT_FALSE(story->frameChoice->isVisible());
    EXPECT_EQ(story->textNo, 2);
    EXPECT_EQ(story->labelText->getString(), "之后");

    story->onChoice(answer(1), ControlEvent::TouchUpInside);  // a second press
    EXPECT_EQ(data.getCloseness(1), 5);
    EXPECT_TRUE(story->isActionRunning);  // taps wait 0.8 s after an answer
    wait(0.85f);
    EXPECT_FALSE(story->isActionRunning);
    NotificationCenter::getInstance().removeAllObservers(observer);
}

TEST_F(StoryChoicesTest, AQuestionNoButtonCanShowIsPassedByInsteadOfHoldingTheStory) {
    ASSERT_TRUE(openSet("noAnswers"));
    advance();
    EXPECT_FALSE(story->frameChoice->isVisible());
    EXPECT_EQ(story->textNo, 2);
    EXPECT_EQ(story->labelText->getString(), "之后");
    EXPECT_EQ(data.getCloseness(1), 0);
}

TEST_F(StoryChoicesTest, TheFirstEndingWhoseThresholdIsMetWins) {
    auto endings = [](int first, int second) {
        return ValueMap{{"1", ValueMap{{"closeness", first}, {"endingKey", "A"}}},
                        {"2", ValueMap{{"closeness", second}, {"endingKey", "B"}}}};
    };
    struct Case {
        int first, second, closeness;
        const char* chosen;
    };
    for (const Case& c : {Case{70, 0, 70, "A"}, Case{70, 0, 69, "B"}, Case{70, 0, 100, "A"},
                          Case{0, 70, 100, "A"}, Case{0, 70, 0, "A"}, Case{70, 50, 10, ""}})
        EXPECT_EQ(StoryScene::chooseEnding(endings(c.first, c.second), c.closeness), c.chosen)
            << c.first << "/" << c.second << " at " << c.closeness;
}

TEST_F(StoryChoicesTest, ASetThatRunsOutPlaysTheEndingItsClosenessEarns) {
    for (auto [closeness, line] : {std::pair{70, "好结局"}, std::pair{69, "坏结局"}}) {
        data.setCloseness(1, closeness);
        data.setStoryPlaying(1, 2, false);  // paid for anew: the date left before does not go on
        ASSERT_TRUE(openStory(1, 2));
        advance();
        EXPECT_EQ(story->labelText->getString(), line) << "closeness " << closeness;
        EXPECT_EQ(story->textNo, 1);
        EXPECT_TRUE(story->isTouchEnabled);
    }
    EXPECT_TRUE(data.isReadedStoryKey("1_GOOD_ENDING"));
    EXPECT_TRUE(data.isReadedStoryKey("1_BAD_ENDING"));
}

TEST_F(StoryChoicesTest, AnAnswerOnTheLastEntryCountsBeforeTheEndingIsChosen) {
    gametest::ScopedHost host;
    data.setCloseness(1, 65);
    ASSERT_TRUE(openStory(1, 5));
    advance();
    wait(0.5f);
    tap(answer(1));  // +5 reaches the good ending's 70
    EXPECT_EQ(data.getCloseness(1), 70);
    EXPECT_EQ(story->endingKey, "1_GOOD_ENDING");
    EXPECT_EQ(story->labelText->getString(), "好结局");

    wait(0.9f);
    advance();  // the ending set runs out: the fifth date ends
    EXPECT_FALSE(story->isTouchEnabled);
    EXPECT_EQ(data.getClearCount(1), 1);
    EXPECT_EQ(data.getLastViewEndingCharacterId(), 1);
    EXPECT_EQ(data.getStoryNo(1), 2);
    bool endingEvent = false;
    for (const auto& call : host.host->calls)
        if (call.text() == "trackEvent エンディング キャラ_1 1_GOOD_ENDING") endingEvent = true;
    EXPECT_TRUE(endingEvent);
    auto* room = dynamic_cast<CharacterRoomScene*>(nextView());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->endingReferer, 1);
}

TEST_F(StoryChoicesTest, AWeakAnswerOnTheLastEntryLeadsToTheBadEnding) {
    data.setCloseness(1, 65);
    ASSERT_TRUE(openStory(1, 5));
    advance();
    wait(0.5f);
    tap(answer(2));
    EXPECT_EQ(data.getCloseness(1), 65);
    EXPECT_EQ(story->labelText->getString(), "坏结局");
}

TEST_F(StoryChoicesTest, SkipStopsAtTheNextQuestionOrTheLastEntryAndRestoresMusicAndBackground) {
    data.setCharaStoryCountLog(1, 4, 1);  // seen once: the skip button is there
    ASSERT_TRUE(openStory(1, 4));
    ASSERT_TRUE(story->btnSkip->isVisible());
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("story_daily"));

    tap(story->btnSkip);
    EXPECT_EQ(story->textNo, 4);
    EXPECT_EQ(story->labelText->getString(), "四");
    EXPECT_FALSE(audio->isMusicPlaying());  // entry 2 said "stop"
    EXPECT_TRUE(backgroundIs("bg/track.png"));
    EXPECT_TRUE(story->isTouchEnabled);

    advance();
    ASSERT_TRUE(story->frameChoice->isVisible());
    tap(story->btnSkip);  // ignored under the answers
    EXPECT_EQ(story->textNo, 5);
    EXPECT_TRUE(story->frameChoice->isVisible());
    wait(0.5f);
    tap(answer(2));
    EXPECT_EQ(story->labelText->getString(), "五");

    tap(story->btnSkip);  // nothing ahead stops it: the last entry
    EXPECT_EQ(story->textNo, 7);
    EXPECT_EQ(story->labelText->getString(), "七");
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("story_sad"));
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(backgroundIs("bg/station.png"));

    wait(1.0f);
    tap(story->btnSkip);  // on the last entry it shows that entry again
    EXPECT_EQ(story->textNo, 7);
    EXPECT_FALSE(story->isTextFinished);
}

// A text set that names no music plays on with what the date played before it; a skip inside
// it leaves that music playing, also after the set has chained on to another.
TEST_F(StoryChoicesTest, SkipKeepsTheMusicOfEarlierTextSetsWhenTheSkippedEntriesNameNone) {
    data.setCharaStoryCountLog(1, 6, 1);
    ASSERT_TRUE(openStory(1, 6));
    const std::string happy = common::Sounds::getBgmPath("story_happy");
    advance();
    advance();
    ASSERT_TRUE(story->frameChoice->isVisible());
    wait(0.5f);
    tap(answer(1));
    ASSERT_EQ(story->labelText->getString(), "甲");
    wait(1.0f);
    tap(story->btnSkip);
    EXPECT_EQ(story->labelText->getString(), "丙");
    EXPECT_EQ(audio->musicPath(), happy);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(backgroundIs("bg/track.png"));

    advance();  // on into the chained set
    ASSERT_EQ(story->labelText->getString(), "丁");
    tap(story->btnSkip);
    EXPECT_EQ(story->labelText->getString(), "戊");
    EXPECT_EQ(audio->musicPath(), happy);
    EXPECT_TRUE(audio->isMusicPlaying());
}

// A skip ends on a question's line; the next skip there must not pass the question by, or its
// answers and the closeness they give are lost.
TEST_F(StoryChoicesTest, ASecondSkipOnTheQuestionsLineDoesNothing) {
    data.setCharaStoryCountLog(1, 4, 1);
    ASSERT_TRUE(openStory(1, 4));
    tap(story->btnSkip);
    ASSERT_EQ(story->textNo, 4);
    wait(1.0f);
    tap(story->btnSkip);
    EXPECT_EQ(story->textNo, 4);
    EXPECT_EQ(story->labelText->getString(), "四");
    EXPECT_TRUE(story->isTextFinished);  // the line stays as it was, not typed again
    EXPECT_TRUE(story->isTouchEnabled);
    advance();
    ASSERT_TRUE(story->frameChoice->isVisible());
    wait(0.5f);
    tap(answer(1));
    EXPECT_EQ(data.getCloseness(1), 1);
    EXPECT_EQ(story->labelText->getString(), "五");
}

TEST_F(StoryChoicesTest, TheEndStoresProgressLeavesAnUnreadPostAndAsksForAReviewOnce) {
    ASSERT_TRUE(openStory(1, 3));
    advance();
    EXPECT_FALSE(story->isTouchEnabled);
    EXPECT_EQ(data.getStoryNo(1), 2);
    EXPECT_FALSE(data.isStoryPlaying(1, 3));
    EXPECT_EQ(data.getNotReadCount(1), 1);
    EXPECT_EQ(data.getClearCount(1), 0);
    auto* room = dynamic_cast<CharacterRoomScene*>(nextView());
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->showReviewDialog);  // the third date asks for a review

    tapText();
    tap(story->btnSkip);
    EXPECT_EQ(data.getStoryNo(1), 2);
    EXPECT_EQ(data.getNotReadCount(1), 1);

    data.setDisplayedReviewDialog(true);  // asked once: the plain room from now on
    ASSERT_TRUE(openStory(1, 3));
    advance();
    room = dynamic_cast<CharacterRoomScene*>(nextView());
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->showReviewDialog);
    EXPECT_EQ(room->endingReferer, 0);
}

TEST_F(StoryChoicesTest, TheNextSceneDependsOnTheStoryAndTheReviewRequest) {
    struct Case {
        const char* key;
        int storyNo, chara;
        bool reviewShown;
        StoryScene::NextScene next;
    };
    const Case cases[] = {
        {"TUTORIAL", 0, 0, false, {Kind::Menu, 0}},
        {"", 3, 2, false, {Kind::CharacterRoomShowReview, 0}},  // the review request comes once
        {"", 3, 2, true, {Kind::CharacterRoom, 0}},
        {"", 5, 4, false, {Kind::CharacterRoomRefererEnding, 4}},
        {"", 5, 4, true, {Kind::CharacterRoomRefererEnding, 4}},
        {"", 1, 1, false, {Kind::CharacterRoom, 0}},
        {"", 4, 5, true, {Kind::CharacterRoom, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StoryScene::decideNextScene(c.key, c.storyNo, c.chara, c.reviewShown) == c.next)
            << c.key << " story " << c.storyNo << " review shown " << c.reviewShown;
}

// The prologue's end starts the tutorial at its first step and job level; played again over a
// tutorial that has moved on, it takes back nothing.
TEST_F(StoryChoicesTest, ThePrologueEndsAtTheMenuAndTakesBackNoProgress) {
    data.setTutorialNo(5);
    data.setTrainingLevel(1, 3);
    ASSERT_TRUE(openSet("TUTORIAL", 0));
    advance();
    advance();
    EXPECT_FALSE(story->isTouchEnabled);
    EXPECT_FALSE(data.isStoryPlaying(0, 0));
    EXPECT_EQ(data.getStoryNo(0), 2);
    EXPECT_EQ(data.getTutorialNo(), 5);
    EXPECT_EQ(data.getTrainingLevel(1), 3);
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("tutorial_no", 0), 5);
    EXPECT_EQ(data.getNotReadCount(0), 0);  // there is no thread 0
    Node* next = nextView();
    ASSERT_TRUE(next);
    EXPECT_STREQ(next->getTypeName(), "MenuScene");
}
