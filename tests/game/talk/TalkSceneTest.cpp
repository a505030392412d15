#include "Scene/TalkScene.h"

#include <algorithm>
#include <set>
#include <filesystem>

#include "Common/TalkReplies.h"
#include "Common/TalkThread.h"
#include "Scene/TalkListScene.h"
#include "Sprite/TalkCharacter.h"
#include "Sprite/TalkPlayer.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Random.h"
#include "engine/scene/TransitionSlideIn.h"
#include "tests/game/talk/TalkFixture.h"

using common::DataManager;
using engine::Value;
using engine::ValueMap;

class TalkSceneTest : public talktest::TalkTest {
protected:
    void SetUp() override {
        TalkTest::SetUp();
        engine::TextInput::setInstance(nullptr);  // a fresh headless keyboard
        engine::Random::seed(7);
    }
    TalkScene* open(int id) { return open(character(id)); }
    TalkScene* open(const ValueMap& info) {
        run(TalkScene::createScene(info));
        return view<TalkScene>();
    }
    static engine::HeadlessTextInput& keyboard() {
        return static_cast<engine::HeadlessTextInput&>(engine::TextInput::getInstance());
    }
    // Types into the chat box as the player does: a tap on the box, the text, return.
    void type(TalkScene* talk, const std::string& text) {
        ASSERT_TRUE(talk && talk->editBox);
        tap(talk->editBox);
        ASSERT_TRUE(keyboard().type(text));
    }
    // The balloon cells on screen, newest first.
    static std::vector<engine::Node*> cells(TalkScene* talk) {
        std::vector<engine::Node*> out;
        for (auto& child : talk->scrollView->getChildren())
            if (dynamic_cast<TalkCharacter*>(child.get()) || dynamic_cast<TalkPlayer*>(child.get()))
                out.push_back(child.get());
        return out;
    }
    // Newest (lowest) first, as the thread is read from the bottom.
    static std::vector<engine::Node*> separators(TalkScene* talk) {
        std::vector<engine::Node*> out;
        for (auto& child : talk->scrollView->getChildren())
            if (child->getName() == "daySeparator") out.push_back(child.get());
        std::sort(out.begin(), out.end(),
                  [](engine::Node* a, engine::Node* b) { return a->getPositionY() < b->getPositionY(); });
        return out;
    }
    // Where every balloon and separator stands, with its name and read mark, for comparing
    // one layout with another.
    static std::vector<std::string> layoutOf(TalkScene* talk) {
        std::vector<std::string> out;
        for (auto& child : talk->scrollView->getChildren()) {
            bool read = child->getChildByName("kidoku") != nullptr;
            out.push_back(child->getName() + " " + std::to_string(child->getPositionX()) + "," +
                          std::to_string(child->getPositionY()) + (read ? " read" : ""));
        }
        std::sort(out.begin(), out.end());
        out.push_back("inner " + std::to_string(talk->scrollView->getInnerContainerSize().height));
        return out;
    }
    template <typename Cell>
    static Cell* cell(TalkScene* talk, int key) {
        return dynamic_cast<Cell*>(talk->scrollView->getChildByName("post" + std::to_string(key)));
    }
    static std::string contentsOf(int chara, int key) {
        return engine::valueAt(record(chara, key), "contents").asString();
    }
    // The text of the balloon of record key, of either kind; "?" when there is none.
    static std::string shown(TalkScene* talk, int key) {
        engine::Node* node = talk->scrollView->getChildByName("post" + std::to_string(key));
        if (auto* his = dynamic_cast<TalkCharacter*>(node)) return his->labelContents->getString();
        if (auto* mine = dynamic_cast<TalkPlayer*>(node)) return mine->labelContents->getString();
        return "?";
    }
    static size_t threadSize(int chara) { return DataManager::getInstance().getTalkLogMap(chara).size(); }
};

TEST_F(TalkSceneTest, FirstVisitShowsTheUnreadStoryPostAndStoresItRead) {
    post(1, "character", localNoon(0), false, "今天跑得真痛快！");
    TalkScene* talk = open(1);
    ASSERT_TRUE(talk && talk->scrollView);
    EXPECT_EQ(talk->labelTitle->getString(), "日向翔太");
    EXPECT_FLOAT_EQ(talk->labelTitle->getScale(), 0.6f);
    auto* c = cell<TalkCharacter>(talk, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->labelContents->getString(), "今天跑得真痛快！");
    EXPECT_EQ(c->labelName->getString(), "日向翔太");
    EXPECT_TRUE(engine::valueAt(record(1, 1), "kidoku").asBool());
    EXPECT_EQ(DataManager::getInstance().getNotReadCount(1), 0);
    EXPECT_EQ(effectCount("talk"), 1);
    EXPECT_EQ(hostCalls("trackView").back(), "trackView 谈话场景");
}

// Records are walked from the newest, y growing upwards: the newest sits at the bottom and each
// day's separator 40 above its oldest post.
TEST_F(TalkSceneTest, BalloonsStackUpwardsWithASeparatorAboveEachDaysOldestPost) {
    struct Case {
        std::vector<int> days;  // of posts 1..n, oldest first
        size_t separators;
    };
    const Case cases[] = {{{0, 0}, 1}, {{0, 1}, 2}, {{0, 0, 2, 2, 2}, 2}, {{}, 0}};
    int chara = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(chara);
        for (size_t i = 0; i < c.days.size(); ++i)
            post(chara, i % 2 ? "player" : "character", localNoon(c.days[i]) + static_cast<int>(i), true,
                 "第" + std::to_string(i + 1) + "条");
        TalkScene* talk = open(chara);
        ASSERT_TRUE(talk && talk->scrollView);
        auto shown = cells(talk);
        ASSERT_EQ(shown.size(), c.days.size());
        auto seps = separators(talk);
        EXPECT_EQ(seps.size(), c.separators);

        float y = -30, total = 0;
        size_t sep = 0;
        for (int k = static_cast<int>(c.days.size()); k >= 1; --k) {
            engine::Node* node = talk->scrollView->getChildByName("post" + std::to_string(k));
            ASSERT_TRUE(node);
            auto* player = dynamic_cast<TalkPlayer*>(node);
            auto* his = dynamic_cast<TalkCharacter*>(node);
            float h = player ? player->imgBalloon9Sprite->getPreferredSize().height
                             : his->imgBalloon9Sprite->getPreferredSize().height;
            y += 70 + h;
            total += h + 70;
            EXPECT_FLOAT_EQ(node->getPositionX(), player ? 590 : 5);
            EXPECT_FLOAT_EQ(node->getPositionY(), y);
            if (k == 1 || c.days[static_cast<size_t>(k - 2)] != c.days[static_cast<size_t>(k - 1)]) {
                ASSERT_LT(sep, seps.size());
                EXPECT_FLOAT_EQ(seps[sep]->getPositionY(), y + 40);
                EXPECT_FLOAT_EQ(seps[sep]->getPositionX(), 320);
                ++sep;
                y += 30;
                total += 30;
            }
        }
        EXPECT_FLOAT_EQ(talk->scrollView->getInnerContainerSize().height,
                        std::max(total, talk->scrollView->getContentSize().height));
        ++chara;
    }
}

TEST_F(TalkSceneTest, APostIsStoredShownAndAnsweredAfterEightTenthsOfASecond) {
    TalkScene* talk = open(2);
    ASSERT_TRUE(talk);
    audio->clear();
    type(talk, "今天也辛苦了");
    EXPECT_EQ(talk->editBox->getText(), "");
    ASSERT_EQ(threadSize(2), 1u);
    ValueMap mine = record(2, 1);
    EXPECT_EQ(engine::valueAt(mine, "post_user").asString(), "player");
    EXPECT_EQ(engine::valueAt(mine, "contents").asString(), "今天也辛苦了");
    EXPECT_EQ(engine::valueAt(mine, "post_timestamp").asInt(), now);
    EXPECT_TRUE(engine::valueAt(mine, "kidoku").asBool());
    auto* balloon = cell<TalkPlayer>(talk, 1);
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->labelContents->getString(), "今天也辛苦了");
    EXPECT_FALSE(balloon->getChildByName("kidoku"));
    EXPECT_EQ(hostCalls("trackEvent"), std::vector<std::string>{"trackEvent トーク キャラ_2 "});

    frames(47);  // 0.78 s
    EXPECT_EQ(threadSize(2), 1u);
    frames(2);
    ASSERT_EQ(threadSize(2), 2u);
    ValueMap reply = record(2, 2);
    EXPECT_EQ(engine::valueAt(reply, "post_user").asString(), "character");
    EXPECT_TRUE(engine::valueAt(reply, "kidoku").asBool());
    // The line comes from the character's reply pool.
    auto scripts = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Talk.plist");
    bool fromPool = false;
    for (auto& [key, line] :
         engine::valueAt(engine::valueAt(scripts, "2").asValueMap(), "default").asValueMap())
        fromPool = fromPool || common::readReplyLine(line)->text == engine::valueAt(reply, "contents").asString();
    EXPECT_TRUE(fromPool);
    // The clock has not moved: the reply carries the same second, and the post it follows
    // reads as read all the same.
    EXPECT_EQ(engine::valueAt(reply, "post_timestamp").asInt(), now);
    balloon = cell<TalkPlayer>(talk, 1);
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->getChildByName("kidoku"));
    ASSERT_TRUE(cell<TalkCharacter>(talk, 2));
    EXPECT_EQ(effectCount("talk"), 2);  // one lay-out for the post, one for the reply

    frames(120);  // the reply asks for no reply of its own
    EXPECT_EQ(threadSize(2), 2u);
}

TEST_F(TalkSceneTest, EmptyPostsAreRefusedAndTypedTextIsKeptAsTyped) {
    TalkScene* talk = open(3);
    ASSERT_TRUE(talk);
    tap(talk->editBox);
    ASSERT_TRUE(keyboard().pressReturn());
    frames(60);
    EXPECT_EQ(threadSize(3), 0u);
    EXPECT_TRUE(hostCalls("trackEvent").empty());

    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"你好😀🎉", "你好😀🎉"},  // emoji the bitmap font lacks
        {"ab\xff\xfe"
         "cd\xc3",
         "abcd"},                              // broken UTF-8 bytes are dropped by the box
        {"  \xe2\x80\x8b", "  \xe2\x80\x8b"},  // spaces and a zero-width space are still text
    };
    int key = 1;
    for (const Case& c : cases) {
        type(talk, c.typed);
        EXPECT_EQ(contentsOf(3, key), c.stored) << "post " << key;
        auto* balloon = cell<TalkPlayer>(talk, key);
        ASSERT_TRUE(balloon);
        EXPECT_EQ(balloon->labelContents->getFontKind(), engine::Label::FontKind::System);
        EXPECT_EQ(balloon->labelContents->getString(), c.stored);
        frames(60);  // the reply
        key += 2;
    }
    EXPECT_EQ(threadSize(3), 6u);
}

TEST_F(TalkSceneTest, AFailedWriteSkipsTheRefreshAndTheReply) {
    post(4, "character", localNoon(0), true, "前辈～");
    TalkScene* talk = open(4);
    ASSERT_TRUE(talk);
    ASSERT_EQ(cells(talk).size(), 1u);
    // A folder where the thread's temporary file would go makes every write fail.
    std::filesystem::remove(dataDir + "TalkLog4.plist");
    std::filesystem::create_directories(dataDir + "TalkLog4.plist");
    audio->clear();
    type(talk, "收到");
    frames(120);
    EXPECT_EQ(effectCount("talk"), 0);  // no refresh
    ASSERT_EQ(cells(talk).size(), 1u);
    EXPECT_TRUE(cell<TalkCharacter>(talk, 1));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "TalkLog4.plist"));
}

TEST_F(TalkSceneTest, TheScreenShowsTheFiftyNewestPosts) {
    for (int i = 1; i <= 50; ++i)
        post(5, i % 2 ? "character" : "player", localNoon(0) + i, true, "帖" + std::to_string(i));
    TalkScene* talk = open(5);
    ASSERT_TRUE(talk);
    EXPECT_EQ(cells(talk).size(), 50u);
    type(talk, "第五十一条");
    EXPECT_EQ(threadSize(5), 50u);
    EXPECT_EQ(cells(talk).size(), 50u);
    EXPECT_EQ(shown(talk, 1), "帖2");  // "帖1" dropped
    EXPECT_EQ(shown(talk, 50), "第五十一条");
    frames(60);
    EXPECT_EQ(cells(talk).size(), 50u);
    EXPECT_EQ(shown(talk, 1), "帖3");
    EXPECT_EQ(shown(talk, 49), "第五十一条");
    EXPECT_TRUE(cell<TalkCharacter>(talk, 50));  // the reply
}

TEST_F(TalkSceneTest, LeavingBeforeTheReplyDropsIt) {
    TalkScene* talk = open(1);
    ASSERT_TRUE(talk);
    type(talk, "晚安");
    frames(40);  // the reply would come 0.13 s into the slide out
    tap(talk->getChildByName("btnBack"));
    frames(1);
    auto* slide = dynamic_cast<engine::TransitionSlideIn*>(engine::Director::getInstance().getRunningScene());
    ASSERT_TRUE(slide);
    EXPECT_FLOAT_EQ(slide->getDuration(), 0.25f);
    frames(120);
    auto* list = view<TalkListScene>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mode, TalkListScene::ModeTalk);
    EXPECT_EQ(threadSize(1), 1u);
}

TEST_F(TalkSceneTest, ACharacterWithoutReplyLinesStaysSilent) {
    ValueMap stranger = character(1);
    stranger["id"] = Value(9);  // no entry in the chat scripts
    TalkScene* talk = open(stranger);
    ASSERT_TRUE(talk);
    type(talk, "有人吗");
    frames(120);
    EXPECT_EQ(threadSize(9), 1u);
}

TEST_F(TalkSceneTest, GapsAndDamagedRecordsAreLeftOut) {
    ValueMap good{{"post_user", Value("character")},
                  {"contents", Value("还在")},
                  {"post_timestamp", Value(localNoon(0))}};
    ValueMap broken{{"post_user", Value("player")},
                    {"contents", Value(std::string("坏\xff"))},
                    {"post_timestamp", Value(localNoon(0) + 1)}};
    ValueMap thread{{"1", Value(good)}, {"2", Value("not a post")}, {"4", Value(broken)}, {"5", Value(good)}};
    ASSERT_TRUE(DataManager::getInstance().writeTalkData(2, thread));
    TalkScene* talk = open(2);
    ASSERT_TRUE(talk);
    // Key 5 is the newest, 4 shown, 3 missing, 2 not a post, 1 shown.
    EXPECT_EQ(cells(talk).size(), 3u);
    EXPECT_TRUE(cell<TalkCharacter>(talk, 5));
    EXPECT_TRUE(cell<TalkPlayer>(talk, 4));
    EXPECT_TRUE(cell<TalkCharacter>(talk, 1));
    EXPECT_LT(cell<TalkCharacter>(talk, 5)->getPositionY(), cell<TalkPlayer>(talk, 4)->getPositionY());
    EXPECT_TRUE(cell<TalkPlayer>(talk, 4)->getChildByName("kidoku"));  // 5 answered it
    EXPECT_EQ(separators(talk).size(), 1u);  // same day: one, above the oldest shown
    // The next post goes after the newest, not into the gap.
    type(talk, "还在吗");
    EXPECT_TRUE(cell<TalkPlayer>(talk, 6));
    // The damaged record survives the rewrite that marks the others read.
    EXPECT_EQ(engine::valueAt(DataManager::getInstance().getTalkLogMap(2), "2").asString(), "not a post");
}

// A post is read once a character post follows it in the thread, whatever the clock says: a
// second post typed while the first still waits for its answer is not read at once, and times
// in the thread never go backwards.
TEST_F(TalkSceneTest, TheReadMarkWaitsForAReplyThatFollowsThePost) {
    TalkScene* talk = open(2);
    ASSERT_TRUE(talk);
    type(talk, "第一条");
    frames(50);  // answered, and the clock still shows the same second
    ASSERT_TRUE(cell<TalkCharacter>(talk, 2));
    EXPECT_TRUE(cell<TalkPlayer>(talk, 1)->getChildByName("kidoku"));
    type(talk, "第二条");
    ASSERT_TRUE(cell<TalkPlayer>(talk, 3));
    EXPECT_FALSE(cell<TalkPlayer>(talk, 3)->getChildByName("kidoku"));
    frames(50);
    EXPECT_TRUE(cell<TalkPlayer>(talk, 3)->getChildByName("kidoku"));

    // Two posts in a row: the first one's answer follows both.
    type(talk, "第三条");
    frames(20);
    type(talk, "第四条");
    ASSERT_TRUE(cell<TalkPlayer>(talk, 6));
    EXPECT_FALSE(cell<TalkPlayer>(talk, 6)->getChildByName("kidoku"));
    frames(30);
    ASSERT_TRUE(cell<TalkCharacter>(talk, 7));
    EXPECT_TRUE(cell<TalkPlayer>(talk, 5)->getChildByName("kidoku"));
    EXPECT_TRUE(cell<TalkPlayer>(talk, 6)->getChildByName("kidoku"));
    frames(30);  // the second one's answer
    ASSERT_TRUE(cell<TalkCharacter>(talk, 8));

    now -= 3600;  // the phone's clock is set back an hour
    type(talk, "第五条");
    ASSERT_TRUE(cell<TalkPlayer>(talk, 9));
    EXPECT_FALSE(cell<TalkPlayer>(talk, 9)->getChildByName("kidoku"));
    frames(60);
    auto thread = DataManager::getInstance().getTalkLogMap(2);
    ASSERT_EQ(thread.size(), 10u);
    auto timeOf = [&](int k) {
        return engine::valueAt(engine::valueAt(thread, std::to_string(k)).asValueMap(), "post_timestamp").asInt();
    };
    for (int k = 2; k <= 10; ++k) EXPECT_GE(timeOf(k), timeOf(k - 1)) << "post " << k;
}

// Posting adds the new balloon to those shown; what it shows must be exactly what laying the
// whole thread out again shows, across days, read marks and the fifty-post cut.
TEST_F(TalkSceneTest, APostShowsWhatAFreshLayoutOfTheThreadShows) {
    for (int i = 1; i <= 47; ++i)
        post(5, i % 3 ? "character" : "player", localNoon(i / 20 - 3) + i, true, "帖" + std::to_string(i));
    TalkScene* talk = open(5);
    ASSERT_TRUE(talk);
    engine::Node* kept = talk->scrollView->getChildByName("post47");
    type(talk, "零");
    frames(60);
    EXPECT_EQ(talk->scrollView->getChildByName("post47"), kept);  // not made again
    for (const char* text : {"一", "二", "三"}) {
        type(talk, text);
        frames(60);
        now = localNoon(1);  // the next post on another day
        std::vector<std::string> shown = layoutOf(talk);
        talk->setTalkContents();
        EXPECT_EQ(shown, layoutOf(talk)) << "after " << text;
    }
    EXPECT_EQ(threadSize(5), 50u);
}

// A post is as long as a phone's messenger allows; the box shows its count as it fills.
TEST_F(TalkSceneTest, APostIsAtMostTwoHundredCharacters) {
    TalkScene* talk = open(1);
    ASSERT_TRUE(talk && talk->labelLength);
    tap(talk->editBox);
    std::string some;
    for (int i = 0; i < TalkScene::CountShownFrom - 1; ++i) some += "字";
    ASSERT_TRUE(keyboard().insert(some));
    EXPECT_FALSE(talk->labelLength->isVisible());
    ASSERT_TRUE(keyboard().insert("字"));
    EXPECT_TRUE(talk->labelLength->isVisible());
    EXPECT_EQ(talk->labelLength->getString(), "160/200");
    ASSERT_TRUE(keyboard().insert(std::string(100, 'x')));
    EXPECT_EQ(talk->labelLength->getString(), "200/200");
    ASSERT_TRUE(keyboard().pressReturn());
    EXPECT_EQ(contentsOf(1, 1), some + "字" + std::string(40, 'x'));
    EXPECT_FALSE(talk->labelLength->isVisible());
}

// A line of the reply pool may wait for a date: it is never picked before that many of the
// member's dates are finished. Plain lines and lines of another shape behave as before.
TEST_F(TalkSceneTest, ALineThatSpeaksOfADateComesOnlyAfterIt) {
    TalkScene* talk = open(3);
    ASSERT_TRUE(talk);
    talk->talkInfo["default"] = Value(ValueMap{
        {"1", Value("平常")},
        {"2", Value(ValueMap{{"text", Value("第三次约会之后")}, {"afterStory", Value(3)}})},
        {"3", Value(ValueMap{{"text", Value("随时")}})},
        {"4", Value(ValueMap{{"afterStory", Value(0)}})},  // no text: never said
    });
    auto newestText = [] {
        ValueMap thread = DataManager::getInstance().getTalkLogMap(3);
        common::TalkPost newest = common::newestTalkPost(thread);
        return newest.record ? engine::valueAt(*newest.record, "contents").asString() : std::string();
    };
    auto repliesAfter = [&](int datesFinished) {
        DataManager::getInstance().setStoryNo(3, datesFinished + 1);
        std::set<std::string> said;
        for (int i = 0; i < 60; ++i) {
            talk->addCharacterTalkLog();
            said.insert(newestText());
        }
        return said;
    };
    EXPECT_EQ(repliesAfter(2), (std::set<std::string>{"平常", "随时"}));
    EXPECT_EQ(repliesAfter(3), (std::set<std::string>{"平常", "随时", "第三次约会之后"}));
}

TEST_F(TalkSceneTest, ShareWaitsForTheShareSheetBeforeAnotherTap) {
    TalkScene* talk = open(1);
    ASSERT_TRUE(talk);
    engine::Node* share = talk->getChildByName("btnTweet");
    ASSERT_TRUE(share);
    audio->clear();
    tap(share);
    EXPECT_TRUE(talk->isBusy);
    tap(share);
    EXPECT_EQ(effectCount("button"), 1);
    engine::NotificationCenter::getInstance().postNotification("screen_shot_image_finish");
    EXPECT_FALSE(talk->isBusy);
    tap(share);
    EXPECT_EQ(effectCount("button"), 2);
}
