/*
 * Opens the hub menu and taps its buttons to check what they open, what they refuse and what they
 * show. The stored state (tutorial, bonus, job levels, story log, talk log) decides how the menu
 * is built, so the cases write it first and then open a new scene. The menu itself is the running
 * scene's child with tag 1, and its pop-ups are found among that scene's direct children. A tap
 * that changes the scene takes effect one frame later, while pop-ups are there as soon as the tap
 * returns.
 */
#include "Scene/MenuScene.h"

#include "Common/DataManager.h"
#include "Dialog/CoinDialog.h"
#include "Dialog/CommonDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/SettingLayer.h"
#include "Layer/TutorialLayer.h"
#include "Scene/HelpScene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;
using common::DataManager;

class MenuSceneTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // An unfinished tutorial would lay its overlay over the menu and refuse buttons other than
        // the one its step wants.
        setTutorialEnd(true);
        DataManager::getInstance().setGrantDailyBonus(true);  // most cases are not about the bonus
    }
    // A tap on a locked job stays on the menu, plays "dialog_ng" and says what opens it.
    void expectLockExplained(MenuScene* menu, int tag, const char* dialog) {
        // Sounds from before the tap are dropped, because the comparison below demands exactly one
        // effect.
        audio->clear();
        tap(button(menu, tag));
        // A scene change takes hold at the next frame, so without this step a locked button that
        // did leave the menu would go unnoticed.
        frames(1);
        EXPECT_EQ(Director::getInstance().getRunningScene()->getChildByTag(1), menu);
        EXPECT_EQ(effects(), std::vector<std::string>{"dialog_ng"});
        auto shown = dialogs<CommonDialog>();
        // Ends only this helper when the count differs, which keeps shown[0] from reading an empty
        // vector. The calling test goes on.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->key, dialog);
    }
    static void setTutorialEnd(bool done) {
        KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", done);
    }
    // Runs a newly built menu in place of the scene before it. A failed cast is recorded as a
    // failure but still returns null. The pointer does not own the menu, which belongs to its
    // scene.
    MenuScene* open() {
        Scene* scene = run(MenuScene::createScene());
        auto* menu = dynamic_cast<MenuScene*>(scene->getChildByTag(1));
        EXPECT_TRUE(menu);
        return menu;
    }
    // Finds a button by its tag, 1 to 10, and gives null when the menu has no button container.
    static ControlButton* button(MenuScene* menu, int tag) {
        return menu->menus ? menu->menus->getChildByTag<ControlButton>(tag) : nullptr;
    }
    // Collects the pop-ups of type T, or of a type derived from it, in child order. Only direct
    // children of the running scene are looked at, so dialogs left on a replaced scene are not
    // counted. The pointers do not keep the dialogs alive.
    template <typename T>
    static std::vector<T*> dialogs() {
        std::vector<T*> out;
        for (auto& child : Director::getInstance().getRunningScene()->getChildren())
            if (auto* d = dynamic_cast<T*>(child.get())) out.push_back(d);
        return out;
    }
};

TEST_F(MenuSceneTest, NamesTheSceneCaptionsTheButtonsAndPlaysTheMenuMusic) {
    // Has to exist before the menu opens: the screen report is expected as the very first call
    // recorded while the scene starts.
    gametest::ScopedHost host;
    MenuScene* menu = open();
    ASSERT_TRUE(menu->menus);
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "MenuScene");
    EXPECT_EQ(host.host->calls.at(0).text(), "trackView メニューシーン");
    // The expected names are keyed by the tag written as text, so button 7 is looked up under "7".
    // A missing entry makes at() throw and fails the test.
    ValueMap table = FileUtils::getInstance().getValueMapFromFile("gameInfos/Menu.plist");
    for (int tag = 1; tag <= 10; ++tag) {
        ControlButton* b = button(menu, tag);
        ASSERT_TRUE(b) << tag;
        Label* caption = nullptr;
        // A button may hold further labels, so its caption is recognised by the height it sits at,
        // y = -21.
        for (auto& child : b->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get()); l && l->getPositionY() == -21) caption = l;
        ASSERT_TRUE(caption) << tag;
        EXPECT_EQ(caption->getString(), table.at(std::to_string(tag)).asValueMap().at("name").asString());
        EXPECT_FLOAT_EQ(caption->getScale(), 0.42f);
    }
    ASSERT_TRUE(menu->footer);
    EXPECT_FALSE(menu->footer->buttonLeft->isVisible());
    EXPECT_FALSE(menu->footer->buttonRight->isVisible());
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("menu"));
    EXPECT_TRUE(audio->musicLoops());
}

TEST_F(MenuSceneTest, JobThreeOpensAtLevelFourOfJobOneOrTwo) {
    struct Case {
        int job1, job2;
        bool open;
    };
    auto& data = DataManager::getInstance();
    // 3/3 is one level short on both sides, while 4/3 and 3/4 reach level 4 on one side each, so
    // either job alone has to be enough. Both levels are written anew in each pass, since the
    // stored data lasts through the loop.
    for (const Case& c : {Case{3, 3, false}, Case{4, 3, true}, Case{3, 4, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.job1) + "/" + std::to_string(c.job2));
        data.setTrainingLevel(1, c.job1);
        data.setTrainingLevel(2, c.job2);
        MenuScene* menu = open();
        ControlButton* job3 = button(menu, 7);
        SpriteFrame* on = SpriteFrameCache::getInstance().getSpriteFrameByName("menu/btn_job3_on.png");
        // Without this a missing picture would be null and could equal the empty picture of a
        // button, which would read as open.
        ASSERT_TRUE(on);
        // Checks both directions: an open job must show exactly this frame, and a locked one must
        // show something else.
        EXPECT_EQ(job3->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame() == on, c.open);
        if (c.open) {
            tap(job3);
            frames(1);
            EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "TrainingScene");
        } else {
            expectLockExplained(menu, 7, "jobLocked3");
        }
    }
    // No fifth date has been recorded in this case, so button 8 is still locked.
    expectLockExplained(open(), 8, "jobLocked4");
}

TEST_F(MenuSceneTest, AnUnlockedPictureDroppedByAPurgeComesBack) {
    MenuScene* menu = open();
    tap(button(menu, 9));  // purges while job 3 is locked and its open picture unused
    frames(1);
    DataManager::getInstance().setTrainingLevel(1, 4);
    // The level is read while a menu is built, so a second one is opened. It has to bring back the
    // picture that the purge dropped.
    ControlButton* job3 = button(open(), 7);
    EXPECT_TRUE(job3->isEnabled());
    SpriteFrame* shown = job3->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame();
    // Guards the comparison below, where two missing pictures would be equal as null.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, SpriteFrameCache::getInstance().getSpriteFrameByName("menu/btn_job3_on.png"));
}

TEST_F(MenuSceneTest, JobFourOpensOnceAnyFifthDateHasBeenSeen) {
    auto& data = DataManager::getInstance();
    // The second argument is what counts: 4 leaves the job locked even with a 3 behind it, while 5
    // with a 1 opens it. The first argument changes from 2 to 4 because any character will do.
    data.setCharaStoryCountLog(2, 4, 3);
    expectLockExplained(open(), 8, "jobLocked4");
    data.setCharaStoryCountLog(4, 5, 1);
    MenuScene* menu = open();
    tap(button(menu, 8));
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene()->getSceneName(), "TrainingScene");
}

TEST_F(MenuSceneTest, TalkBadgeShowsTheUnreadCount) {
    MenuScene* none = open();
    ASSERT_TRUE(none->imgTalkBadge);
    EXPECT_FALSE(none->imgTalkBadge->isVisible());

    auto& data = DataManager::getInstance();
    // 1 + i % 3 spreads the twelve unread entries over ids 1, 2 and 3, four to each, so the badge
    // has to show the sum and not the count of one id.
    for (int i = 0; i < 12; ++i)
        data.addTalkLog(1 + i % 3, Value(1), Value("你好"), Value(1700000000 + i), false);
    MenuScene* twelve = open();
    EXPECT_TRUE(twelve->imgTalkBadge->isVisible());
    EXPECT_EQ(twelve->labelTalkBadge->getString(), "12");
    EXPECT_FLOAT_EQ(twelve->labelTalkBadge->getScale(), 0.46f);
}

TEST_F(MenuSceneTest, DailyBonusOncePerLocalDay) {
    // Takes back what SetUp stored, so that the next menu owes the bonus.
    DataManager::getInstance().setGrantDailyBonus(false);
    open();
    auto bonus = dialogs<CoinDialog>();
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0]->titleNo, 3);
    EXPECT_EQ(DataManager::getInstance().getPoint(), 3);

    open();  // the same day
    // The first dialog went with its scene, so one found here could only come from a second grant.
    EXPECT_TRUE(dialogs<CoinDialog>().empty());
    EXPECT_EQ(DataManager::getInstance().getPoint(), 3);

    // 86400 seconds on is another local day, so the bonus is paid again: 3 + 3 = 6 points.
    setNow(now + 24 * 3600);
    open();
    EXPECT_EQ(dialogs<CoinDialog>().size(), 1u);
    EXPECT_EQ(DataManager::getInstance().getPoint(), 6);
}

TEST_F(MenuSceneTest, TutorialStepOneLetsOnlyTheFirstJobThrough) {
    setTutorialEnd(false);
    // With the bonus still owed, its absence below can only be due to the unfinished tutorial.
    DataManager::getInstance().setGrantDailyBonus(false);
    MenuScene* menu = open();
    EXPECT_TRUE(dialogs<CoinDialog>().empty());  // no bonus before the tutorial is over
    TutorialLayer* overlay = nullptr;
    // The overlay is a child of the menu and not of the scene, so dialogs() would not find it.
    for (auto& child : menu->getChildren())
        if (auto* t = dynamic_cast<TutorialLayer*>(child.get())) overlay = t;
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->arrowMenuConbini->isVisible());

    hubtest::PostCounter next("tutorial_next");
    audio->clear();
    // Button 1 is not the one step 1 waits for. The press must leave no trace: no notification, no
    // sound and the step still at 1.
    tap(button(menu, 1));
    EXPECT_EQ(next.count, 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(DataManager::getInstance().getTutorialNo(), 1);

    // Button 5 is the one let through. Its press posts "tutorial_next", and the overlay answers by
    // moving the stored step from 1 to 2.
    tap(button(menu, 5));
    EXPECT_EQ(next.count, 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    EXPECT_EQ(DataManager::getInstance().getTutorialNo(), 2);
}

TEST_F(MenuSceneTest, TutorialStepsFiveAndEightLetTheirButtonsThrough) {
    setTutorialEnd(false);
    struct Case {
        int step, allowed, refused;
    };
    // Each step is asked about one button it wants and one it refuses: step 5 takes 6 but not 5,
    // step 8 takes 1 but not 6. The check reads stored state alone, so no menu has to be open.
    for (const Case& c : {Case{5, 6, 5}, Case{8, 1, 6}}) {
        DataManager::getInstance().setTutorialNo(c.step);
        EXPECT_TRUE(MenuScene::tutorialAllows(c.allowed));
        EXPECT_FALSE(MenuScene::tutorialAllows(c.refused));
    }
    DataManager::getInstance().setTutorialNo(2);
    // Here button 9 is allowed although the tutorial is not over.
    EXPECT_TRUE(MenuScene::tutorialAllows(9));
}

TEST_F(MenuSceneTest, ScreenButtonsReplaceTheMenu) {
    struct Case {
        int tag;
        const char* view;
    };
    DataManager::getInstance().setTrainingLevel(1, 4);
    // Unlocks button 8, which would otherwise stay on the menu and explain its lock.
    DataManager::getInstance().setCharaStoryCountLog(1, 5, 1);
    for (const Case& c : {Case{1, "CharacterRoomScene"}, Case{4, "TalkListScene"}, Case{5, "TrainingScene"},
                          Case{8, "TrainingScene"}, Case{9, "HelpScene"}}) {
        SCOPED_TRACE(c.tag);
        // The tap replaces the menu, so each pass needs one of its own.
        tap(button(open(), c.tag));
        frames(1);
        Node* view = Director::getInstance().getRunningScene()->getChildByTag(1);
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->getTypeName(), c.view);
    }
}

TEST_F(MenuSceneTest, ShopSettingsAndShareOpenOverTheMenu) {
    gametest::ScopedHost host;
    MenuScene* menu = open();
    tap(button(menu, 10));
    auto settings = dialogs<SettingLayer>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->getLocalZOrder(), ModalLayer::PriorityZOrder);
    // The press purged the caches first: the pictures the settings share with the menu are back.
    EXPECT_TRUE(
        settings[0]->btnReview->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame());
    // Taps go to whatever lies on top, so the settings have to be gone before the shop button can
    // be reached.
    settings[0]->hideLayer();

    tap(button(menu, 2));
    // A reference to the live child list, in which the shop just opened is the last entry.
    auto& children = Director::getInstance().getRunningScene()->getChildren();
    ASSERT_FALSE(children.empty());
    EXPECT_STREQ(children.back()->getTypeName(), "ItemListLayer");
    EXPECT_EQ(children.back()->getLocalZOrder(), ModalLayer::PriorityZOrder);
    children.back()->removeFromParent();

    // Leaves only what the share button causes, so that exactly one call can be demanded.
    host.host->calls.clear();
    tap(button(menu, 3));
    ASSERT_EQ(host.host->calls.size(), 1u);
    // The tweet dialog: the share text with the picture, to the twitter package.
    EXPECT_EQ(host.host->calls[0].name, "snsPost");
    const auto& args = host.host->calls[0].args;
    ASSERT_EQ(args.size(), 3u);
    // Only this phrase is looked for, so the rest of the share text may change freely. std::get
    // throws if the argument is not a string.
    EXPECT_NE(std::get<std::string>(args[0]).find("下载地址："), std::string::npos);
    EXPECT_EQ(std::get<std::string>(args[1]), "twitter_image.jpg");
    EXPECT_EQ(std::get<std::string>(args[2]), "com.twitter");
    EXPECT_EQ(Director::getInstance().getRunningScene()->getChildByTag(1), menu);
}

TEST_F(MenuSceneTest, ReviewGrantShowsTheMoneyAndThanksHalfASecondLater) {
    open();
    // Created after the menu is open, so updates posted while it was built are not counted.
    hubtest::PostCounter moneyUpdates("money_update");
    NotificationCenter::getInstance().postNotification("review_grant");
    // At 60 frames a second the half second is 30 frames: nothing may happen up to the 29th, and
    // both effects are due on the next one.
    frames(29);
    EXPECT_EQ(moneyUpdates.count, 0);
    EXPECT_TRUE(dialogs<CommonDialog>().empty());
    frames(1);
    EXPECT_EQ(moneyUpdates.count, 1);
    auto thanks = dialogs<CommonDialog>();
    ASSERT_EQ(thanks.size(), 1u);
    EXPECT_EQ(thanks[0]->key, "review_thanks");
}
