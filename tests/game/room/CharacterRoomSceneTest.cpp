/*
 * Plays through the character room: choosing a member, opening his profile, asking for a date,
 * paying for it and landing in the story scene, plus the dialogs that wait on entry after an
 * ending or a review request. Progress, money and tutorial step are written into the shared
 * DataManager before the room is entered, because much of what the room shows is settled on entry;
 * some tests change them again while it is open. The footer's two buttons change meaning with the
 * state, so the order of taps matters: pick a member, open the profile, then ask. Scene changes
 * take effect on a later frame, which is why frames run before the running scene is checked.
 */
#include "Scene/CharacterRoomScene.h"

#include <optional>

#include "Dialog/CoinDialog.h"
#include "Layer/TutorialLayer.h"
#include "Scene/StoryScene.h"
#include "tests/game/room/RoomFixture.h"

using namespace engine;
using common::DataManager;

class CharacterRoomTest : public roomtest::RoomTest {
protected:
    // The story is found as the child tagged 1 of the running scene, so this gives null while the
    // room is still showing.
    StoryScene* runningStory() const {
        Scene* scene = Director::getInstance().getRunningScene();
        return scene ? scene->getChildByTag<StoryScene>(1) : nullptr;
    }
};

// The price rule is a static function fed with hand-made tables, so it needs neither a scene nor
// the shipped prices.
TEST(CharacterRoomDatePrice, PlainAutoHalvedAndMissingPrices) {
    ValueMap byCount2{{"1", Value(8000)}, {"2", Value(10000)}, {"over", Value(12000)}};
    ValueMap onlyOver{{"over", Value(30000)}};
    ValueMap neither{{"2", Value(5)}};
    // Shape of the automatic price table: the date's number, then the play count, with "over" for
    // counts that are not listed.
    ValueMap table{{"needMoney",
                    Value(ValueMap{{"2", Value(byCount2)}, {"3", Value(onlyOver)}, {"4", Value(neither)}})}};
    // One price of each kind: plain numbers, "auto" for a lookup in the table, a number held as
    // text, text that is not a number, and a negative. Date 9 is left out on purpose.
    ValueMap prices{{"1", Value(1000)}, {"2", Value("auto")}, {"3", Value("auto")},  {"4", Value("auto")},
                    {"5", Value(999)},  {"6", Value("1500")}, {"7", Value("a lot")}, {"8", Value(-10)}};
    ValueMap entry{{"id", Value(1)}, {"needMoney", Value(prices)}};
    struct Case {
        int story, playCount, clears;
        // No value means that the date has no usable price, which is different from a price of 0.
        std::optional<int> price;
    };
    // The lookup comes first and the halving last: date 2 at play count 1 finds 8000, and one
    // clear makes it 4000. Play count 7 is not listed, so "over" gives 12000. Three clears halve
    // once, not three times: 1000 becomes 500.
    for (const Case& c : {
             Case{1, 1, 0, 1000},
             Case{1, 1, 1, 500},  // half price once the set has been cleared
             Case{1, 1, 3, 500},
             Case{5, 1, 0, 999},
             Case{5, 1, 1, 499},  // integer halving
             Case{2, 1, 0, 8000},
             Case{2, 2, 0, 10000},
             Case{2, 7, 0, 12000},  // a play count the table does not list
             Case{2, 1, 1, 4000},
             Case{3, 1, 0, 30000},  // no "1" entry: the "over" price
             Case{4, 1, 0, std::nullopt},
             Case{6, 1, 0, 1500},
             Case{7, 1, 0, std::nullopt},
             Case{8, 1, 0, std::nullopt},  // a negative price would pay the player
             Case{9, 1, 0, std::nullopt},
         }) {
        SCOPED_TRACE("story " + std::to_string(c.story) + " count " + std::to_string(c.playCount) +
                     " clears " + std::to_string(c.clears));
        EXPECT_EQ(CharacterRoomScene::datePrice(table, entry, c.story, c.playCount, c.clears), c.price);
    }
}

TEST_F(CharacterRoomTest, EnteringNamesTheMembersAndSetsUpTheBars) {
    setTutorialEnd(true);
    enterRoom();
    EXPECT_EQ(runningSceneName(), "CharacterRoomScene");
    // In a member's node, tag 1 is the name plate, which holds its label under tag 1 again, and
    // tag 2 is the mark shown while he is selected.
    auto* label = member(1)->getChildByTag(1)->getChildByTag<Label>(1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "日向翔太");
    EXPECT_FLOAT_EQ(label->getScale(), 0.42f);
    EXPECT_EQ(label->getColor(), Color3B::black());
    EXPECT_FALSE(member(1)->getChildByTag(1)->isVisible());
    EXPECT_FALSE(room_->headerLayer->btnImgShare->isVisible());
    EXPECT_FALSE(room_->headerLayer->btnCharaDetailHelp->isVisible());
    // With nobody selected there is nothing to confirm, so the right button stays hidden.
    EXPECT_FALSE(footer()->buttonRight->isVisible());
    EXPECT_EQ(footer()->leftCaption->getString(), "菜单");
    EXPECT_EQ(room_->getChildByName("btnTalk") != nullptr, true);
    EXPECT_FALSE(room_->imgTalkBadge->isVisible());
    // The resting draw orders, to which a member must return when another is picked.
    for (int chara : {1, 2, 3, 4, 5})
        EXPECT_EQ(member(chara)->getLocalZOrder(), room_->homeZOrders.at(chara));
}

TEST_F(CharacterRoomTest, Member5StaysAwayUntilTheOthersHaveEachSeenTheirFifthDate) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // The room is entered before each new date is logged, so the passes see zero, one, two and
    // three members done. The fourth is logged on the last pass, and it takes one more entry for
    // member 5 to appear.
    for (int seen = 1; seen <= 4; ++seen) {
        enterRoom();
        EXPECT_FALSE(member(5)->isVisible()) << seen - 1 << " members have seen their fifth date";
        data.setCharaStoryCountLog(seen, 5, 1);
    }
    enterRoom();
    EXPECT_TRUE(member(5)->isVisible());
}

TEST_F(CharacterRoomTest, TalkBadgeCountsUnreadPosts) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // Two posts from two different members, both stored as unread, add up to a single total on the
    // badge.
    data.addTalkLog(1, Value("character"), Value("早上好！"), Value(1700000000), false);
    data.addTalkLog(3, Value("character"), Value("书看完了吗？"), Value(1700000010), false);
    enterRoom();
    EXPECT_TRUE(room_->imgTalkBadge->isVisible());
    EXPECT_EQ(room_->labelTalkBadge->getString(), "2");
    EXPECT_FLOAT_EQ(room_->labelTalkBadge->getScale(), 0.46f);
}

TEST_F(CharacterRoomTest, SelectingAMemberBringsHimForwardAndShowsHisCloseness) {
    setTutorialEnd(true);
    DataManager::getInstance().setCloseness(3, 40);
    // The number is that of the next date, so 3 means two are behind him and the header reads
    // "2/5".
    DataManager::getInstance().setStoryNo(3, 3);
    enterRoom();
    // Taken before the selection starts the jump, to check later that the plate lands where it
    // began.
    Vec2 platePlace = member(3)->getChildByTag(1)->getPosition();
    audio->clear();

    // A finger put down on him is not yet a choice: only lifting it inside is.
    auto& events = Director::getInstance().getEventDispatcher();
    events.touchBegan(0, centreOf(memberButton(3)));
    EXPECT_EQ(room_->selectedCharacter, 0);
    events.touchEnded(0, centreOf(memberButton(3)));
    EXPECT_EQ(room_->selectedCharacter, 3);
    EXPECT_EQ(played("cara_select"), 1);
    // 100 lifts him above the resting orders checked below (3, 4 and 5).
    EXPECT_EQ(member(3)->getLocalZOrder(), 100);
    EXPECT_TRUE(member(3)->getChildByTag(2)->isVisible());
    Node* plate = member(3)->getChildByTag(1);
    EXPECT_TRUE(plate->isVisible());
    // The plate is visible at once but transparent, and fades in over the following frames.
    EXPECT_EQ(plate->getOpacity(), 0);
    EXPECT_TRUE(footer()->buttonRight->isVisible());
    EXPECT_EQ(footer()->rightCaption->getString(), "确定");
    frames(60);
    EXPECT_EQ(plate->getOpacity(), 255);
    EXPECT_EQ(plate->getPosition(), platePlace);  // jumped in place
    EXPECT_EQ(room_->headerLayer->storyCountLabel->getString(), "2/5");
    EXPECT_EQ(room_->headerLayer->percentageLabel->getString(), "40%");

    // Another member mid-jump: the first goes back to his place and loses his marks.
    tap(memberButton(2));
    // Five frames leave member 2's jump unfinished, so the next choice has to stop it and put his
    // plate back.
    frames(5);
    tap(memberButton(4));
    EXPECT_EQ(room_->selectedCharacter, 4);
    EXPECT_EQ(member(3)->getLocalZOrder(), 3);
    EXPECT_EQ(member(2)->getLocalZOrder(), 4);
    EXPECT_FALSE(member(3)->getChildByTag(2)->isVisible());
    EXPECT_FALSE(member(2)->getChildByTag(1)->isVisible());
    // The plates share one resting offset, so member 4's, read right after he is picked, shows
    // where member 2's must be again.
    EXPECT_EQ(member(2)->getChildByTag(1)->getPosition(), member(4)->getChildByTag(1)->getPosition());
}

TEST_F(CharacterRoomTest, ProfileOpensOnTheRightButtonAndClosesOnTheLeft) {
    setTutorialEnd(true);
    enterRoom();
    // Nobody selected: the right button has nothing to open.
    NotificationCenter::getInstance().postNotification("footer_button_right");
    // The notification was posted directly because the button is hidden while nobody is selected.
    EXPECT_EQ(detail(), nullptr);

    tap(memberButton(2));
    // The first press opens the profile; from then on the same button, with its new caption, asks
    // for the date, and the left one goes back instead of to the menu.
    tap(footer()->buttonRight);
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->charaId, 2);
    EXPECT_EQ(footer()->rightCaption->getString(), "约会");
    EXPECT_EQ(footer()->leftCaption->getString(), "返回");
    EXPECT_TRUE(room_->headerLayer->btnCharaDetailHelp->isVisible());
    frames(30);
    // Members cannot be changed while the profile is open.
    tap(memberButton(4));
    EXPECT_EQ(room_->selectedCharacter, 2);
    // 5 is member 4's resting order, so he has not been brought forward.
    EXPECT_EQ(member(4)->getLocalZOrder(), 5);

    tap(footer()->buttonLeft);
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(footer()->leftCaption->getString(), "菜单");
    EXPECT_EQ(footer()->rightCaption->getString(), "确定");
    EXPECT_FALSE(room_->headerLayer->btnCharaDetailHelp->isVisible());
    // Closing the profile keeps the selection, so the right button can open it again without a new
    // choice.
    EXPECT_EQ(room_->selectedCharacter, 2);

    // With the profile shut, the same button now leaves for the menu.
    tap(footer()->buttonLeft);
    frames(1);
    EXPECT_EQ(runningSceneName(), "MenuScene");
}

TEST_F(CharacterRoomTest, HeaderHelpButtonOpensTheProfileHelp) {
    setTutorialEnd(true);
    enterRoom();
    tap(memberButton(1));
    tap(footer()->buttonRight);
    frames(30);
    // The button belongs to the room's header and the help page to the profile layer, so this
    // covers the link between them, which the profile's own tests bypass by posting the
    // notification.
    tap(room_->headerLayer->btnCharaDetailHelp);
    EXPECT_TRUE(detail()->imgHelp->isVisible());
    tap(room_->headerLayer->btnCharaDetailHelp);
    EXPECT_FALSE(detail()->imgHelp->isVisible());
}

// Whatever way the profile closes, the toggle and the help pages open and shut together.
TEST_F(CharacterRoomTest, TheHelpToggleFollowsTheHelpPagesAcrossProfiles) {
    setTutorialEnd(true);
    enterRoom();
    ControlButton* help = room_->headerLayer->btnCharaDetailHelp.get();
    tap(memberButton(1));
    tap(footer()->buttonRight);
    frames(30);
    tap(help);
    ASSERT_TRUE(detail()->imgHelp->isVisible());
    // The toggle's tag carries its state: 1 while the help is open, -1 while it is shut.
    EXPECT_EQ(help->getTag(), 1) << "the close icon while the help shows";

    // Leaves the profile with its help still open, then opens a new one.
    tap(footer()->buttonLeft);
    tap(footer()->buttonRight);
    frames(30);
    EXPECT_FALSE(detail()->imgHelp->isVisible());
    EXPECT_EQ(help->getTag(), -1) << "a new profile starts shut, and so does its toggle";
    // Counts the sounds of the next tap alone. A toggle still marked open from the last profile
    // would treat that tap as closing the help and play "cancel" instead of "button".
    audio->clear();
    tap(help);
    EXPECT_TRUE(detail()->imgHelp->isVisible());
    EXPECT_EQ(help->getTag(), 1);
    EXPECT_EQ(played("button"), 1);
    EXPECT_EQ(played("cancel"), 0);
}

TEST_F(CharacterRoomTest, ConfirmedDateChargesThePriceAndStartsTheStory) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // 5000 is below the 6000 that this member's second date costs.
    data.setMoney(5000);
    data.setStoryNo(1, 2);
    enterRoom();
    CommonDialog* request = askForDate(1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->kind, CommonDialog::KindWantDate);
    EXPECT_EQ(request->needMoney, 6000);
    EXPECT_EQ(request->storyNo, 2);
    // 6,000 is more than the player has: the request says so and takes nothing.
    tap(request->btnClose);
    EXPECT_EQ(data.getMoney(), 5000);

    data.setMoney(7000);
    tap(footer()->buttonRight);  // the profile is still open: straight to the request
    // Gives the dialog time to open before its buttons are tapped.
    frames(20);
    request = topDialog<CommonDialog>();
    ASSERT_NE(request, nullptr);
    tap(footer()->buttonRight);  // the dialog covers the footer: no second request
    EXPECT_EQ(dialogCount(), 1);
    tap(request->btnYes);
    // 7000 - 6000 = 1000, taken as soon as the answer is yes, before the story scene is running.
    EXPECT_EQ(data.getMoney(), 1000);
    frames(1);
    StoryScene* story = runningStory();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->charaId, 1);
    EXPECT_EQ(story->storyNo, 2);
}

TEST_F(CharacterRoomTest, ClearedSetsHalveThePriceAndAutoDatesUseTheTable) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // Enough for any price below, so that being short of money cannot change the request.
    data.setMoney(1000000);
    struct Case {
        int chara, story, clears, price;
        bool half;
    };
    // Member 1's first date costs 1000 and is halved to 500 after one clear; his fourth falls from
    // 50000 to 25000 after two. The uncleared cases show the full price and no half-price mark.
    for (const Case& c : {Case{1, 1, 1, 500, true}, Case{4, 3, 0, 30000, false}, Case{1, 4, 0, 50000, false},
                          Case{1, 4, 2, 25000, true}}) {
        SCOPED_TRACE("member " + std::to_string(c.chara) + " date " + std::to_string(c.story));
        data.setStoryNo(c.chara, c.story);
        data.setClearCount(c.chara, c.clears);
        // Entering again for each case starts from a fresh room, without the previous request.
        enterRoom();
        CommonDialog* request = askForDate(c.chara);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->needMoney, c.price);
        EXPECT_EQ(request->halfPrice, c.half);
    }
}

TEST_F(CharacterRoomTest, HalfPlayedDateResumesWithoutCharging) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // Less than the 1000 that a first date costs, so a resume that still looked at the price could
    // not go through.
    data.setMoney(300);
    data.setStoryPlaying(1, 1, true);
    enterRoom();
    CommonDialog* request = askForDate(1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->kind, CommonDialog::KindWantDateResume);
    tap(request->btnYes);
    frames(1);
    EXPECT_EQ(data.getMoney(), 300);
    ASSERT_NE(runningStory(), nullptr);
    EXPECT_EQ(runningStory()->storyNo, 1);
}

TEST_F(CharacterRoomTest, NoSixthDate) {
    setTutorialEnd(true);
    // There are five dates, so 6 stands for a member whose dates are all done. The money is
    // plentiful, which rules out the price as the reason for the refusal.
    DataManager::getInstance().setStoryNo(2, 6);
    DataManager::getInstance().setMoney(1000000);
    enterRoom();
    CommonDialog* answer = askForDate(2);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->kind, CommonDialog::KindPlain);
    EXPECT_EQ(answer->key, "cantDateCleared");
    // The answer stands alone, with no date request beside it.
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(CharacterRoomTest, ResetStartsTheDatesAgainAndKeepsTheCounters) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    data.setStoryNo(1, 4);
    data.setCloseness(1, 55);
    data.setClearCount(1, 1);
    data.setCharaStoryCountLog(1, 1, 2);
    // A place in the middle of the fourth date. It is stored for members 1 and 2 alike, so that
    // the reset can be seen to clear one and leave the other.
    common::StoryPlace leftAt;
    leftAt.textSet = "1_4";
    leftAt.line = 40;
    leftAt.closenessGiven = 8;
    data.setStoryPlace(1, 4, leftAt);
    data.setStoryPlace(2, 4, leftAt);
    enterRoom();
    tap(memberButton(1));
    tap(footer()->buttonRight);
    frames(30);
    tap(detail()->buttonCharaReset);
    CommonDialog* ask = topDialog<CommonDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->kind, CommonDialog::KindResetCharacter);
    frames(20);
    tap(ask->btnYes);
    EXPECT_EQ(data.getStoryNo(1), 1);
    EXPECT_EQ(data.getCloseness(1), 0);
    // The clear count and the count of opened dates survive: the first keeps the half price and
    // the second keeps the gallery pictures open.
    EXPECT_EQ(data.getClearCount(1), 1);
    EXPECT_EQ(data.getCharaStoryCountLog(1, 1), 2);
    // The date he was left in starts again from its first line; another member's is kept.
    EXPECT_FALSE(data.getStoryPlace(1, 4).isStored());
    EXPECT_TRUE(data.getStoryPlace(2, 4).isStored());
    frames(60);
    // The next date is number 1 again, so none counts as done.
    EXPECT_EQ(room_->headerLayer->storyCountLabel->getString(), "0/5");
    EXPECT_EQ(room_->headerLayer->percentageLabel->getString(), "0%");
}

TEST_F(CharacterRoomTest, EndingGrantsTheCoinsAndTheFirstClearBonus) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    struct Case {
        std::vector<std::pair<int, int>> clears;  // member, clear count
        bool bonus;
    };
    // The bonus belongs to the very first clear. One clear by member 1 earns it; a second member's
    // clear does not, and neither does the same member's second, even though nobody else has
    // cleared.
    for (const Case& c : {Case{{{1, 1}}, true}, Case{{{1, 1}, {2, 1}}, false}, Case{{{3, 2}}, false}}) {
        // Clears what the previous case left, since the cases share one store.
        for (int chara = 1; chara <= 5; ++chara) data.setClearCount(chara, 0);
        for (auto [chara, count] : c.clears) data.setClearCount(chara, count);
        // Read before entering, because the five coins are added on entry and do not wait for the
        // dialog to be closed.
        int coins = data.getPoint();
        enter(CharacterRoomScene::createSceneRefererEnding(c.clears.front().first));
        EXPECT_EQ(dialogCount(), c.bonus ? 2 : 1);
        auto* coinDialog = topDialog<CoinDialog>();
        ASSERT_NE(coinDialog, nullptr);
        EXPECT_EQ(coinDialog->titleNo, 2);
        EXPECT_EQ(coinDialog->coins, 5);
        EXPECT_EQ(data.getPoint(), coins + 5);
        CommonDialog* bonus = topDialog<CommonDialog>();
        EXPECT_EQ(bonus != nullptr, c.bonus);
        if (bonus) {
            EXPECT_EQ(bonus->key, "clearBonus");
            // Not stacked: the bonus waits, hidden, until the coins are closed.
            EXPECT_FALSE(bonus->isVisible());
            coinDialog->hide();
            EXPECT_TRUE(bonus->isVisible());
        }
    }
}

TEST_F(CharacterRoomTest, ReviewRequestAfterTheThirdDateUnlessAlreadyGranted) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // An ordinary entry neither asks for a review nor marks the request as shown.
    enterRoom();
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_FALSE(data.displayedReviewDialog());

    enter(CharacterRoomScene::createSceneShowReviewDialog());
    EXPECT_TRUE(data.displayedReviewDialog());
    CommonDialog* review = topDialog<CommonDialog>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->kind, CommonDialog::KindReviewGrant);

    // The mark is taken back so that the stored grant is the one thing that can stop the request.
    // The request still counts as shown, although no dialog opens.
    data.setDisplayedReviewDialog(false);
    KeyValueStore::getInstance().setBoolForKey("review_grant", true);
    enter(CharacterRoomScene::createSceneShowReviewDialog());
    EXPECT_TRUE(data.displayedReviewDialog());
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(CharacterRoomTest, GrantedReviewIsThankedHalfASecondLater) {
    setTutorialEnd(true);
    enterRoom();
    // Starts counting after the entry, so updates posted while the room was being set up are left
    // out.
    hubtest::PostCounter moneyUpdates("money_update");
    NotificationCenter::getInstance().postNotification("review_grant");
    // 28 frames are about 0.47 s and 32 about 0.53 s, which puts the half second between the two
    // checks.
    frames(28);
    EXPECT_EQ(moneyUpdates.count, 0);
    EXPECT_EQ(dialogCount(), 0);
    frames(4);
    EXPECT_EQ(moneyUpdates.count, 1);
    ASSERT_NE(topDialog<CommonDialog>(), nullptr);
    EXPECT_EQ(topDialog<CommonDialog>()->key, "review_thanks");
}

TEST_F(CharacterRoomTest, TutorialLetsOnlyMember1ThroughOneStepPerPress) {
    setTutorialEnd(false);
    auto& data = DataManager::getInstance();
    // Step 9 is the one where the player is to pick member 1; picking him moves on to 10.
    data.setTutorialNo(9);
    data.setMoney(1000);  // the first date's price
    enterRoom();
    // The overlay is looked for by type among the room's direct children.
    bool overlay = false;
    for (auto& child : room_->getChildren()) overlay |= dynamic_cast<TutorialLayer*>(child.get()) != nullptr;
    EXPECT_TRUE(overlay);
    for (int chara : {2, 3, 4, 5}) EXPECT_FALSE(memberButton(chara)->isEnabled()) << chara;
    EXPECT_TRUE(memberButton(1)->isEnabled());

    // His button fires on touch-down and touch-up-inside: still one step for one press.
    hubtest::PostCounter steps("tutorial_next_show");
    tap(memberButton(1));
    EXPECT_EQ(steps.count, 1);
    EXPECT_EQ(data.getTutorialNo(), 10);

    // The way back and the room buttons wait for the tutorial's end.
    tap(footer()->buttonLeft);
    tap(room_->getChildByName("btnTalk"));
    // Two frames would be enough for a scene change to show if either tap had started one.
    frames(2);
    EXPECT_EQ(runningSceneName(), "CharacterRoomScene");

    // Unless the date cannot be paid: then the menu button takes the player back to work,
    // and the step stays where it is.
    data.setMoney(999);
    tap(footer()->buttonLeft);
    frames(2);
    EXPECT_EQ(runningSceneName(), "MenuScene");
    EXPECT_EQ(data.getTutorialNo(), 10);
}

// A game closed after the member was picked comes back with him picked.
TEST_F(CharacterRoomTest, TheTutorialsLastStepFindsMember1PickedAgain) {
    setTutorialEnd(false);
    // Step 10 means that he was already picked. Entering restores the selection but must not count
    // as another press, so the step stays at 10.
    DataManager::getInstance().setTutorialNo(10);
    enterRoom();
    EXPECT_EQ(room_->selectedCharacter, 1);
    EXPECT_TRUE(footer()->buttonRight->isVisible());
    EXPECT_TRUE(member(1)->getChildByTag(2)->isVisible());
    EXPECT_EQ(DataManager::getInstance().getTutorialNo(), 10);
}

TEST_F(CharacterRoomTest, TutorialDateEndsTheTutorialAndStartsOnceTheGiftIsClosed) {
    setTutorialEnd(false);
    auto& data = DataManager::getInstance();
    data.setTutorialNo(9);
    // The first date's 1000 plus 100, so that a charge leaves a remainder that is easy to tell
    // apart.
    data.setMoney(1100);
    enterRoom();

    // Saying no leaves the tutorial where it was.
    CommonDialog* request = askForDate(1);
    ASSERT_NE(request, nullptr);
    // During the tutorial the yes button carries an arrow.
    EXPECT_NE(request->btnYes->getChildByName("arrow"), nullptr);
    tap(request->btnNo);
    frames(10);
    EXPECT_EQ(runningSceneName(), "CharacterRoomScene");
    // Nothing is charged for a no, and the profile stays open, so the next press goes straight to
    // a new request.
    EXPECT_EQ(data.getMoney(), 1100);

    tap(footer()->buttonRight);
    frames(20);
    request = topDialog<CommonDialog>();
    ASSERT_NE(request, nullptr);
    tap(request->btnYes);
    EXPECT_EQ(data.getMoney(), 100);
    // The charge and the end of the tutorial are both stored at the yes, before the gift appears
    // and before the story starts.
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("TUTORIAL_END", false));
    frames(10);
    CommonDialog* gift = topDialog<CommonDialog>();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->key, "tutorial");
    // The story waits: the room is still running behind the gift, and closing the gift is what
    // starts the date.
    EXPECT_EQ(runningSceneName(), "CharacterRoomScene");

    frames(20);
    tap(gift->btnClose);
    frames(2);
    ASSERT_NE(runningStory(), nullptr);
    EXPECT_EQ(runningStory()->charaId, 1);
    EXPECT_EQ(runningStory()->storyNo, 1);
    // Still 100: starting the story after the gift does not charge a second time.
    EXPECT_EQ(data.getMoney(), 100);
}
