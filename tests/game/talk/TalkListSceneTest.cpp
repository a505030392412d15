/*
 * Drives the chat list screen in its two tabs and checks which threads it lists, what each row
 * shows and where its buttons lead. Most tests write unlocks and posts through the data manager
 * first, then open the screen, since the rows are read from that stored state. Rows are found by
 * name and menu items by tag, and taps are followed by some frames before the running scene is
 * looked at again. The unlock rule and the choice of the newest post are also tested alone,
 * through static functions that need no screen.
 */
#include "Scene/TalkListScene.h"

#include "Scene/MenuScene.h"
#include "Scene/TalkScene.h"
#include "Sprite/TalkListBase.h"
#include "engine/scene/TransitionSlideIn.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/talk/TalkFixture.h"

using common::DataManager;
using engine::Value;
using engine::ValueMap;

class TalkListSceneTest : public talktest::TalkTest {
protected:
    // Opens character id's thread: its first date viewed once (the shipped unlock rule).
    static void unlock(int id) { DataManager::getInstance().setCharaStoryCountLog(id, 1, 1); }
    // Each call runs a new scene, so rows and items taken from an earlier list should be looked up
    // again. Returns null if the running scene's view is not a chat list.
    TalkListScene* open(int mode) {
        run(TalkListScene::createScene(mode));
        return view<TalkListScene>();
    }
    // Finds a row by its character id, for example "talkRow3", not by its place in the list. Null
    // stands for a missing list, container or row, so callers assert on it before reading labels.
    static TalkListBase* row(TalkListScene* list, int id) {
        return list && list->characters ? dynamic_cast<TalkListBase*>(list->characters->getChildByName(
                                              "talkRow" + std::to_string(id)))
                                        : nullptr;
    }
    // Tag 1 is the friends tab, 2 the talk tab, 3 share and 4 the way to the menu. The list must
    // not be null here, as it is used unchecked.
    static engine::MenuItem* item(TalkListScene* list, int tag) {
        return dynamic_cast<engine::MenuItem*>(list->menus->getChildByTag(tag));
    }
};

TEST_F(TalkListSceneTest, UnlockRuleNeedsTheRuleAndAtLeastItsCount) {
    // Character 2 has viewed date 3 twice: a rule asking for 2 is met, and one asking for 3 is
    // not.
    DataManager::getInstance().setCharaStoryCountLog(2, 3, 2);
    ValueMap rule{{"storyNo", Value(3)}, {"count", Value(2)}};
    struct Case {
        ValueMap entry;
        bool enabled;
    };
    const Case cases[] = {
        {{{"id", Value(2)}}, false},                                      // no rule at all
        {{{"id", Value(2)}, {"talkEnableStoryNo", Value(rule)}}, true},   // count met exactly
        {{{"id", Value(1)}, {"talkEnableStoryNo", Value(rule)}}, false},  // never viewed
        {{{"id", Value(2)},
          {"talkEnableStoryNo", Value(ValueMap{{"storyNo", Value(3)}, {"count", Value(3)}})}},
         false},  // one short
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TalkListScene::isTalkEnabled(cases[i].entry), cases[i].enabled) << "case " << i;
}

TEST_F(TalkListSceneTest, ListsOnlyUnlockedThreadsInIdOrderInBothTabs) {
    // Unlocked in reverse, so the ascending order checked below has to come from the list itself.
    unlock(3);
    unlock(1);
    DataManager::getInstance().setCharaStoryCountLog(2, 2, 5);  // a later date does not open it
    for (int mode : {TalkListScene::ModeFriends, TalkListScene::ModeTalk}) {
        SCOPED_TRACE(mode);
        TalkListScene* list = open(mode);
        ASSERT_TRUE(list && list->characters);
        // Exactly two children also means that locked characters leave no hidden or empty row
        // behind.
        ASSERT_EQ(list->characters->getChildrenCount(), 2u);
        TalkListBase* first = row(list, 1);
        TalkListBase* second = row(list, 3);
        ASSERT_TRUE(first && second);
        // Rows hang from their top-left corners, stacked downwards from the container's origin.
        EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_FLOAT_EQ(first->getPositionY(), 0);
        // Rows are stacked by their place among the listed ones: id 3 sits one row height down,
        // with no gap for the locked id 2.
        EXPECT_FLOAT_EQ(second->getPositionY(), -first->getContentSize().height);
        EXPECT_EQ(first->labelName->getString(), "日向翔太");
        EXPECT_EQ(second->labelName->getString(), "白石悠真");
    }
}

TEST_F(TalkListSceneTest, TalkTabShowsTheNewestPostItsTimeAndTheUnreadBadge) {
    for (int id : {1, 2, 3}) unlock(id);
    // Noon plus 307 seconds is 12:05:07, shown without its seconds.
    int t = localNoon(0) + 5 * 60 + 7;  // 12:05
    // This older post stays unread in the log, yet the row's badge must stay hidden because a read
    // post follows it.
    post(1, "character", t - 100, false, "旧的");
    post(1, "player", t, true, "我来啦😀");  // a player post is the newest message too
    // The last of these has i = 3, so the row shows the fourth text while the badge counts all
    // four.
    for (int i = 0; i < 4; ++i) post(2, "character", t + i, false, "第" + std::to_string(i + 1) + "条");
    // Character 3 has no thread file at all.

    TalkListScene* list = open(TalkListScene::ModeTalk);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->labelTitle->getString(), "聊天");
    EXPECT_FLOAT_EQ(list->labelTitle->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(list->labelBack->getScale(), 0.6f);
    // The item of the open tab is disabled, and only the other one can be tapped.
    EXPECT_FALSE(item(list, 2)->isEnabled());
    EXPECT_TRUE(item(list, 1)->isEnabled());

    TalkListBase* one = row(list, 1);
    TalkListBase* two = row(list, 2);
    TalkListBase* three = row(list, 3);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(one->labelLastTalk->getString(), "我来啦😀");
    // Posts can hold emoji, which the bitmap font lacks, so the text must use a system font.
    EXPECT_EQ(one->labelLastTalk->getFontKind(), engine::Label::FontKind::System);
    EXPECT_EQ(one->labelLastTalk->getDimensions(), engine::Size(410, 30));
    EXPECT_EQ(one->labelLastTalk->getColor(), engine::Color3B::black());
    EXPECT_EQ(one->labelLastTalkDate->getString(), "12:05");
    EXPECT_FALSE(one->imgBadge->isVisible());  // the newest post is read

    EXPECT_EQ(two->labelLastTalk->getString(), "第4条");
    EXPECT_TRUE(two->imgBadge->isVisible());
    EXPECT_EQ(two->labelBadge->getString(), "4");
    EXPECT_FLOAT_EQ(two->labelBadge->getScale(), 0.46f);

    // An unlocked character without any post still gets a row, with empty texts and not a
    // placeholder.
    EXPECT_EQ(three->labelLastTalk->getString(), "");
    EXPECT_EQ(three->labelLastTalkDate->getString(), "");
    EXPECT_FALSE(three->imgBadge->isVisible());
}

TEST_F(TalkListSceneTest, ANewestPostTooLongForTheRowIsCutWithAnEllipsis) {
    unlock(1);
    int t = localNoon(0);
    // The line break and the closing "……" are both traps: the row has a single line, and the
    // post's own dots must not be mistaken for the cut's.
    const std::string longPost = "今天训练结束以后，我一个人在河堤上又跑了三圈，\n看到晚霞的时候突然很想告诉你……";
    post(1, "character", t, false, longPost);
    TalkListScene* list = open(TalkListScene::ModeTalk);
    ASSERT_TRUE(list);
    engine::Label* last = row(list, 1)->labelLastTalk.get();
    const std::string shown = last->getString();
    EXPECT_EQ(last->getStringNumLines(), 1);
    // "…" takes three bytes in UTF-8, so a shorter string would make the unsigned size() - 3 wrap
    // around in the next check.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_NE(shown.substr(shown.size() - 6), "……") << "no dots left over from the cut";
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Together with the check for '\n' it means that the cut falls no later than the line break.
    EXPECT_EQ(longPost.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "the start of the post, cut";
    // Every letter lies inside the 410-wide box of the row.
    for (int k = 0; k < last->getStringLength(); ++k) {
        if (engine::Sprite* letter = last->getLetter(k)) {
            EXPECT_LE(letter->getBoundingBox().maxX(), 410.5f) << k;
        }
    }
}

TEST_F(TalkListSceneTest, FriendsTabShowsNamesOnly) {
    unlock(2);
    post(2, "character", 1000, false, "未读");
    TalkListScene* list = open(TalkListScene::ModeFriends);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->labelTitle->getString(), "好友");
    EXPECT_FALSE(item(list, 1)->isEnabled());
    EXPECT_TRUE(item(list, 2)->isEnabled());
    TalkListBase* r = row(list, 2);
    ASSERT_TRUE(r);
    // With no message line beneath it, the name is centred on the row's height.
    EXPECT_FLOAT_EQ(r->labelName->getPositionY(), r->getContentSize().height / 2);
    EXPECT_FALSE(r->labelLastTalk->isVisible());
    EXPECT_FALSE(r->labelLastTalkDate->isVisible());
    EXPECT_FALSE(r->imgBadge->isVisible());  // hidden even with an unread post
}

// The newest post is the one with the highest key, as the thread itself shows it.
TEST_F(TalkListSceneTest, NewestPostIsTheOneWithTheHighestKey) {
    // This map hides the fixture's post() within the test; the threads are handed straight to
    // getLastTalk and nothing is stored.
    ValueMap post{{"post_user", Value("character")},
                  {"contents", Value("在吗")},
                  {"post_timestamp", Value(localNoon(0))}};
    // An hour earlier, so picking the wrong record would show both another text and 11:00.
    ValueMap older{{"post_user", Value("player")},
                   {"contents", Value("早")},
                   {"post_timestamp", Value(localNoon(0) - 3600)}};
    struct Case {
        ValueMap thread;
        std::string text, time;
    };
    // In the third case the thread has two records but its newest key is 3, so the size cannot
    // serve as the key. In the fourth, key 2 is no map and the result falls back to key 1. In the
    // last, "01" does not count as 1.
    const Case cases[] = {
        {{}, "", ""},
        {{{"1", Value(post)}}, "在吗", "12:00"},
        {{{"1", Value(older)}, {"3", Value(post)}}, "在吗", "12:00"},  // a gap below the newest
        {{{"1", Value(post)}, {"2", Value("damaged")}}, "在吗", "12:00"},  // a newest that is no post
        {{{"01", Value(older)}, {"x", Value(older)}}, "", ""},  // no decimal key at all
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto last = TalkListScene::getLastTalk(cases[i].thread);
        EXPECT_EQ(last.text, cases[i].text) << "case " << i;
        EXPECT_EQ(last.time, cases[i].time) << "case " << i;
    }
}

TEST_F(TalkListSceneTest, TabItemsReplaceTheListAndShareStaysOnIt) {
    unlock(1);
    TalkListScene* list = open(TalkListScene::ModeTalk);
    ASSERT_TRUE(list);
    // Drops the sounds made while opening, so the count below covers the tap alone.
    audio->clear();
    tap(item(list, 1));
    frames(1);
    TalkListScene* friends = view<TalkListScene>();
    ASSERT_TRUE(friends);
    EXPECT_NE(friends, list);
    EXPECT_EQ(friends->mode, TalkListScene::ModeFriends);
    EXPECT_EQ(effectCount("button"), 1);

    tap(item(friends, 2));
    frames(1);
    TalkListScene* talk = view<TalkListScene>();
    ASSERT_TRUE(talk);
    EXPECT_EQ(talk->mode, TalkListScene::ModeTalk);

    tap(item(talk, 3));
    frames(1);
    // The same pointer as before shows that sharing neither replaces nor reloads the list.
    EXPECT_EQ(view<TalkListScene>(), talk);
    auto shares = hostCalls("snsPost");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_NE(shares[0].find("和万事部的部员们谈一场恋爱吧！"), std::string::npos);
    EXPECT_NE(shares[0].find("twitter_image.jpg"), std::string::npos);
    EXPECT_EQ(hostCalls("trackView").front(), "trackView 谈话场景一览");
}

TEST_F(TalkListSceneTest, ARowSlidesItsThreadInAndTheBadgeIsGoneOnTheWayBack) {
    unlock(4);
    for (int i = 0; i < 4; ++i) post(4, "character", 1000 + i, false, "故事" + std::to_string(i));
    TalkListScene* list = open(TalkListScene::ModeTalk);
    TalkListBase* r = row(list, 4);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->labelBadge->getString(), "4");

    tap(r->getChildByName("btnRow"));
    frames(1);
    // While the slide runs, the transition is itself the running scene, so it has to be caught
    // after one frame, before the thread takes over.
    auto* slide = dynamic_cast<engine::TransitionSlideIn*>(engine::Director::getInstance().getRunningScene());
    ASSERT_TRUE(slide);
    EXPECT_FLOAT_EQ(slide->getDuration(), 0.25f);
    // At 60 frames a second the 0.25 s slide takes 15 frames, so 20 are enough to end it.
    frames(20);
    auto* thread = view<TalkScene>();
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->charaId, 4);
    // Opening the thread marks its posts read in the store, which is what leaves the row without a
    // badge after going back.
    EXPECT_EQ(DataManager::getInstance().getNotReadCount(4), 0);

    tap(thread->getChildByName("btnBack"));
    frames(20);
    TalkListScene* back = view<TalkListScene>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, TalkListScene::ModeTalk);
    TalkListBase* again = row(back, 4);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->imgBadge->isVisible());
    EXPECT_EQ(again->labelLastTalk->getString(), "故事3");
}

TEST_F(TalkListSceneTest, BackAndTheMenuItemReturnToTheMenu) {
    for (bool viaItem : {false, true}) {
        SCOPED_TRACE(viaItem);
        TalkListScene* list = open(TalkListScene::ModeTalk);
        ASSERT_TRUE(list);
        // Cleared on each pass, so every way out is held to one button sound of its own.
        audio->clear();
        tap(viaItem ? static_cast<engine::Node*>(item(list, 4)) : list->getChildByName("btnBack"));
        frames(1);
        // One frame is enough here, as the menu is the running scene at once, with no slide to
        // wait for.
        EXPECT_TRUE(view<MenuScene>());
        EXPECT_EQ(effectCount("button"), 1);
    }
}
