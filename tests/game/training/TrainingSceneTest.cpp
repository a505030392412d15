/*
 * Checks how the job screen moves between places, what its buttons do and how it follows the
 * tutorial. Conditions such as levels, story log, tutorial step and money are stored before open,
 * and tutorial tests first undo the finished state that the fixture sets. Taps act at once on data
 * and flags, while frames let customers leave, dialogs close and scenes change, so the order of
 * taps, frames and checks is part of what is tested.
 */
#include "Dialog/TrainingLevelUpDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/TutorialLayer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/training/TrainingFixture.h"

using namespace engine;
using trainingtest::PostCounter;
using trainingtest::TrainingTest;

class TrainingSceneTest : public TrainingTest {
protected:
    // The log entry for (3, 5) decides on place 4: 1 opens it and 0 keeps it closed.
    static void openPlace4() { data().setCharaStoryCountLog(3, 5, 1); }
    static std::string sceneName() { return Director::getInstance().getRunningScene()->getSceneName(); }
};

TEST_F(TrainingSceneTest, PlaceChangesSkipThePlacesThatAreClosed) {
    struct Case {
        const char* what;
        bool place3, place4;
        int from;
        bool forward;
        int to;
    };
    // The places form a ring from 1 to 4 in which closed ones are passed over. With 3 closed and 4
    // open, forward from 2 gives 4; with both closed it wraps round to 1.
    const Case cases[] = {
        {"only 1 and 2, forward from 2", false, false, 2, true, 1},
        {"only 1 and 2, backward from 1", false, false, 1, false, 2},
        {"4 without 3, forward from 2", false, true, 2, true, 4},
        {"4 without 3, backward from 4", false, true, 4, false, 2},
        {"all open, backward from 1", true, true, 1, false, 4},
        {"3 without 4, forward from 3", true, false, 3, true, 1},
        {"3 without 4, backward from 1", true, false, 1, false, 3},
        {"all open, forward from 3", true, true, 3, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three values are written for each case, because the stored data carries over from
        // one case to the next. Place 3 follows the level of place 2: open at 4, closed at 1.
        data().setTrainingLevel(1, 1);
        data().setTrainingLevel(2, c.place3 ? 4 : 1);
        data().setCharaStoryCountLog(3, 5, c.place4 ? 1 : 0);
        const auto direction =
            c.forward ? TrainingScene::Direction::Forward : TrainingScene::Direction::Backward;
        EXPECT_EQ(TrainingScene::getReplaceDestination(c.from, direction), c.to);
    }
}

TEST_F(TrainingSceneTest, ThePlaceButtonsChangeThePlaceOncePerScreen) {
    // Place 3 stays closed, so 2 and 4 are neighbours and the two buttons lead back and forth
    // between them.
    openPlace4();
    // Empty places, so no customer stands over a button.
    for (int place : {2, 4}) {
        data().setCustomerRemainingCount(place, 0);
        data().setNowCustomerTouchedTime(place);
    }
    open(2);
    ASSERT_EQ(screen()->btnNext->getTag(), 1);
    tap(screen()->btnNext);
    // No frame runs between the two taps, so the old screen is still up and only its cleared
    // replaceEnabled can stop the second one.
    tap(screen()->btnBack);  // a second tap before the new screen is up does nothing
    EXPECT_FALSE(screen()->replaceEnabled);
    frames(1);
    EXPECT_EQ(screen()->trainingType, 4);
    tap(screen()->btnBack);
    frames(1);
    EXPECT_EQ(screen()->trainingType, 2);
    // Three taps, two sounds: the refused tap is silent as well.
    EXPECT_EQ(effectsPlayed("button"), 2);
}

TEST_F(TrainingSceneTest, TheMenuButtonLeavesForTheMenuAndUnloadsThePlacesPictures) {
    open(1);
    // A local called `frames` would hide the fixture function that is called further down, hence
    // the underscore.
    auto& frames_ = SpriteFrameCache::getInstance();
    // Without this check the two absences below would also hold if the pictures had never been
    // loaded.
    ASSERT_TRUE(frames_.findSpriteFrame("training/training1_customer.png"));
    tap(screen()->footerMenu->buttonLeft);
    EXPECT_FALSE(frames_.findSpriteFrame("training/training1_customer.png"));
    EXPECT_FALSE(frames_.findSpriteFrame("gauge.png"));
    frames(1);
    EXPECT_EQ(sceneName(), "MenuScene");
}

// The job's own steps keep the player at work except the two that send him back (4 and 7);
// at a step of another screen (back at work for the first date) the way out is open.
TEST_F(TrainingSceneTest, DuringTheTutorialTheMenuButtonWorksAtSteps4And7AndOffTheJobSteps) {
    setTutorialEnd(false);
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        data().setTutorialNo(step);
        open(1);
        PostCounter next("tutorial_next");
        // Calling the callback directly keeps the result independent of whatever the tutorial lays
        // over the button.
        screen()->footerButtonLeftCallback(nullptr);
        frames(1);
        // Leaving and moving on are separate results. Step 3 stays and posts nothing, step 4
        // leaves and posts once, and step 5 leaves without a post because it is no job step.
        bool movesOn = step == 4 || step == 7;
        bool jobStep = (step >= 2 && step <= 4) || step == 6 || step == 7;
        EXPECT_EQ(sceneName(), movesOn || !jobStep ? "MenuScene" : "TrainingScene");
        EXPECT_EQ(next.count, movesOn ? 1 : 0);
    }
}

TEST_F(TrainingSceneTest, TheTutorialShowsOneArrowedCustomerThenFiveMore) {
    setTutorialEnd(false);
    data().setTutorialNo(2);
    open(1);
    ASSERT_EQ(customers().size(), 1u);
    TrainingCustomer* first = customers().front();
    Node* arrow = first->getChildByName("arrow");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(static_cast<Sprite*>(arrow)->isFlippedY());
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(0.5f, 1));
    // The arrow is a child of the customer, so this position is in the customer's own coordinates
    // and the arrow travels along with it.
    EXPECT_EQ(arrow->getPosition(), Vec2(first->getContentSize().width / 2, -20));
    EXPECT_FALSE(screen()->attractCustomers->isVisible());
    EXPECT_FALSE(screen()->btnNext->isVisible());
    EXPECT_FALSE(screen()->btnBack->isVisible());
    EXPECT_TRUE(findType("TutorialLayer"));

    tap(first);
    // Right after the tap the leaving customer still makes up the raw count; the five arrive once
    // it is gone.
    EXPECT_EQ(screen()->getRawCustomerCount(), 1);
    frames(60);  // it has left
    EXPECT_EQ(screen()->getCustomerCount(), 5);
    EXPECT_EQ(screen()->getRawCustomerCount(), 5);
}

TEST_F(TrainingSceneTest, TheLevelUpStepOfTheTutorialWaitsForTheFingerSoTheNextTapReadsIt) {
    setTutorialEnd(false);
    data().setTutorialNo(2);
    open(1);
    auto* overlay = static_cast<TutorialLayer*>(findType("TutorialLayer"));
    ASSERT_TRUE(overlay);
    tapCustomer();
    frames(60);
    // The first tap came before the loop, so four taps are done after it and the press below is
    // the fifth, which raises the level. Inside the loop the counter hides the fixture's tap
    // function.
    for (int tap = 2; tap <= 4; ++tap) {
        ASSERT_TRUE(tapCustomer());
        frames(60);
    }
    EXPECT_EQ(data().getTutorialNo(), 2);
    // The tap that raises the level: its lift must not also move past the level-up message.
    TrainingCustomer* last = customers(TrainingScene::TagWalking).back();
    // The point is kept before the press, so that the lift lands on the same spot even if the
    // customer has moved. Press and lift are sent apart because the level changes on the first and
    // the step on the second.
    Vec2 at = centreOf(last);
    press(at);
    EXPECT_EQ(data().getTrainingLevel(1), 2);
    EXPECT_EQ(data().getTutorialNo(), 2);
    lift(at);
    EXPECT_EQ(data().getTutorialNo(), 3);
    EXPECT_TRUE(overlay->arrowTraStatus->isVisible());
    frames(60);
    // Taps on the level-up dialog, its close button too, are the dialog's: the message and its
    // arrow wait under it until it is gone.
    tapAt(Vec2(320, 600));
    // A missing dialog stays null through the cast, so the assertion also proves that the tap just
    // made did not close it.
    auto* dialog = static_cast<TrainingLevelUpDialog*>(findType("TrainingLevelUpDialog"));
    ASSERT_TRUE(dialog);
    tap(dialog->btnClose);
    frames(30);
    EXPECT_EQ(findType("TrainingLevelUpDialog"), nullptr);
    EXPECT_EQ(data().getTutorialNo(), 3);
    EXPECT_TRUE(overlay->arrowTraStatus->isVisible());
    tapAt(Vec2(320, 600));  // any tap, now the arrow shows
    EXPECT_EQ(data().getTutorialNo(), 4);
    EXPECT_TRUE(overlay->arrowFootBtnLeft->isVisible());
    EXPECT_EQ(data().getPoint(), 1);
}

TEST_F(TrainingSceneTest, AtTutorialStep6TheMoneyForTheFirstDateMovesTheStepOn) {
    setTutorialEnd(false);
    data().setTutorialNo(6);
    // The first tap gives 900, which is still short, and the second gives 1,050, which is enough.
    // The step changes within the tap, before any frame.
    data().setMoney(750);  // member 1's first date costs 1,000; job 2 pays 150
    open(2);
    ASSERT_TRUE(tapCustomer());
    EXPECT_EQ(data().getMoney(), 900);
    EXPECT_EQ(data().getTutorialNo(), 6);
    frames(60);
    ASSERT_TRUE(tapCustomer());
    EXPECT_EQ(data().getMoney(), 1050);
    EXPECT_EQ(data().getTutorialNo(), 7);
    frames(60);
    // The money is now 1,200 and still covers the date, so a check that ignored the step would
    // move on again.
    ASSERT_TRUE(tapCustomer());
    EXPECT_EQ(data().getTutorialNo(), 7);  // only step 6 looks at the money
}

TEST_F(TrainingSceneTest, TheItemButtonPulsesUntilTheItemListHasBeenOpenedOnce) {
    open(1);
    // After 40 frames the pulse is under way, so the scale differs from 1. Opening the list must
    // put scale and colour back as well as stop the action, or the button would keep the size it
    // had when stopped.
    frames(40);
    EXPECT_GT(screen()->btnAppearItem->getNumberOfRunningActions(), 0u);
    EXPECT_NE(screen()->btnAppearItem->getScale(), 1.0f);
    tap(screen()->btnAppearItem);
    EXPECT_EQ(screen()->btnAppearItem->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(screen()->btnAppearItem->getScale(), 1.0f);
    EXPECT_EQ(screen()->btnAppearItem->getColor(), Color3B::white());
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("ITEM_LIST_FIRST_VIEW", false));
    // A new screen has a new button, so its stillness can only come from the stored flag.
    open(2);
    frames(40);
    EXPECT_EQ(screen()->btnAppearItem->getNumberOfRunningActions(), 0u);
}

TEST_F(TrainingSceneTest, TheItemBadgeCountsTheFirstItemOfTheTable) {
    data().setItemCount("training_item_immediately_appearance", 7);
    open(1);
    EXPECT_EQ(screen()->labelItemCount->getString(), "7");
    // 0.46 has no exact float form, so this comparison allows for rounding.
    EXPECT_FLOAT_EQ(screen()->labelItemCount->getScale(), 0.46f);
    EXPECT_FALSE(screen()->imgItemCount->isVisible());
    EXPECT_FALSE(screen()->btnImgShare->isVisible());
    EXPECT_EQ(screen()->footerMenu->rightCaption->getString(), "商店");
    EXPECT_EQ(screen()->footerMenu->leftCaption->getString(), "菜单");
}

TEST_F(TrainingSceneTest, TheShareButtonSendsTheShareTextWithThePicture) {
    open(1);
    tap(screen()->btnTweet);
    ASSERT_EQ(hostCalls("snsPost"), 1);
    // The host records calls of other kinds too, so they are filtered by name. The text is
    // searched for a part only, which leaves the rest of the wording free, while the picture name
    // must match in full.
    for (auto& call : host.host->calls)
        if (call.name == "snsPost") {
            EXPECT_NE(std::get<std::string>(call.args[0]).find("和万事部的部员们谈一场恋爱吧！"),
                      std::string::npos);
            EXPECT_EQ(std::get<std::string>(call.args[1]), "twitter_image.jpg");
        }
}
