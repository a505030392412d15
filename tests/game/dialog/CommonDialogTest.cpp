/*
 * Exercises the table-driven dialog and its special forms: character reset, date request, review,
 * house ad and screenshot wait. A test sets up the stored state (money, story progress, the
 * tutorial and review flags), builds a dialog with one of the creator's functions, shows it and
 * taps a button, then reads back the balance, the posted notifications and the dialog's place in
 * the scene. The creator picks the kind from that stored state, so state has to be set before the
 * create call. Buttons stay deaf for a short time after showing, which the shared helper waits
 * out.
 */
#include "Dialog/CommonDialog.h"

#include "Common/DataManager.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/game/support/RecordingHost.h"

using namespace engine;
using common::DataManager;

class CommonDialogTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        run(Scene::create());
    }
    // The least a character entry needs for these dialogs: the id ties it to the stored story
    // progress, the name goes into the texts.
    static ValueMap member1() {
        ValueMap entry;
        entry["id"] = Value(1);
        entry["name"] = Value("日向翔太");
        return entry;
    }
    // Shows the dialog and waits the 0.3 s after which its buttons answer.
    static RefPtr<CommonDialog> shown(RefPtr<CommonDialog> d) {
        // EXPECT, not ASSERT: the fatal macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_TRUE(d);
        if (!d) return d;
        d->showPriority();
        // 20 frames are 0.33 s at 60 frames a second, just past the 18 that 0.3 s takes.
        frames(20);
        return d;
    }
    static std::string text(const RefPtr<CommonDialog>& d) {
        return d->labelText ? d->labelText->getString() : "";
    }
    // Looks through the direct children of imgFrame and needs an exact match of the whole string,
    // line breaks included, in pure red. A caption nested deeper or tinted slightly differently
    // counts as absent.
    static bool hasRedCaption(const RefPtr<CommonDialog>& d, const std::string& caption) {
        for (auto& child : d->imgFrame->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get()))
                if (l->getString() == caption && l->getColor() == Color3B(255, 0, 0)) return true;
        return false;
    }
    // Names come out in the fixed order btnClose, btnYes, btnNo, btnYesCenter, whatever the
    // layout's order, so expected lists must follow it. A button that was not bound is treated
    // like a hidden one.
    static std::vector<std::string> visibleButtons(const RefPtr<CommonDialog>& d) {
        std::vector<std::string> out;
        for (auto& [name, b] :
             std::vector<std::pair<std::string, ControlButton*>>{{"btnClose", d->btnClose},
                                                                 {"btnYes", d->btnYes},
                                                                 {"btnNo", d->btnNo},
                                                                 {"btnYesCenter", d->btnYesCenter}})
            if (b && b->isVisible()) out.push_back(name);
        return out;
    }
    // Date requests behave differently before and after the tutorial, so date tests choose this
    // flag before they build a dialog.
    static void setTutorialEnd(bool done) {
        KeyValueStore::getInstance().setBoolForKey("TUTORIAL_END", done);
    }
};

TEST_F(CommonDialogTest, TextsAndButtonsComeFromTheTable) {
    struct Case {
        const char* key;
        std::vector<std::string> buttons;
    };
    // The expected texts are read from the dialog's own table, so rewording an entry does not
    // break the test, while a removed key makes at() throw.
    ValueMap table = FileUtils::getInstance().getValueMapFromFile("gameInfos/CommonDialog.plist");
    for (const Case& c : {Case{"cantDateCleared", {"btnClose"}}, Case{"review_thanks", {"btnClose"}},
                          Case{"itemPresentBuyFailure", {"btnClose"}}}) {
        SCOPED_TRACE(c.key);
        auto d = shown(CommonDialogCreator::createLayer(c.key));
        EXPECT_EQ(text(d), table.at(c.key).asValueMap().at("text").asString());
        EXPECT_EQ(visibleButtons(d), c.buttons);
        d->hide();
    }
    auto reset = shown(CommonDialogCreator::createResetCharacter(member1()));
    EXPECT_EQ(reset->kind, CommonDialog::KindResetCharacter);
    EXPECT_EQ(visibleButtons(reset), (std::vector<std::string>{"btnYes", "btnNo"}));
    // Built before the tap, since it has to be listening when the button posts.
    hubtest::PostCounter resets("resetCharacter");
    tap(reset->btnYes);
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(reset->getParent(), nullptr);
}

TEST_F(CommonDialogTest, UnknownDialogStillOffersAWayOut) {
    auto d = shown(CommonDialogCreator::createLayer("noSuchDialog"));
    // With no table entry to choose buttons from, the dialog must still show the one that closes
    // it; otherwise the player would be stuck under it.
    EXPECT_EQ(visibleButtons(d), std::vector<std::string>{"btnClose"});
    tap(d->btnClose);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(CommonDialogTest, ButtonsIgnoreTapsForTheFirstThirdOfASecondAndFireOnce) {
    // Shown by hand, because the shown helper would already wait out the time under test.
    auto d = CommonDialogCreator::createLayer("review_thanks");
    d->showPriority();
    tap(d->btnClose);
    EXPECT_NE(d->getParent(), nullptr);
    frames(17);  // 0.28 s
    tap(d->btnClose);
    EXPECT_NE(d->getParent(), nullptr);
    // 17 + 2 = 19 frames, or 0.32 s: the first tap past the 0.3 s limit.
    frames(2);
    // Forgets what sounded up to here, so the list below holds the sound of the accepted tap
    // alone.
    audio->clear();
    tap(d->btnClose);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_FALSE(d->btnClose->isEnabled());
    EXPECT_EQ(effects(), std::vector<std::string>{"cancel"});
}

TEST_F(CommonDialogTest, DateRequestPricesResumesOrRefuses) {
    setTutorialEnd(true);
    auto& data = DataManager::getInstance();
    // Exactly the price: 1000 against 1000 is enough, and the 999 further down is the first amount
    // that is refused.
    data.setMoney(1000);
    auto ask = shown(CommonDialogCreator::createWantDate(member1(), 1000, 1, false));
    EXPECT_EQ(ask->kind, CommonDialog::KindWantDate);
    EXPECT_EQ(text(ask), "花费1,000金钱，\n邀请日向翔太约会吗？");
    EXPECT_EQ(ask->btnYes->getChildByName("arrow"), nullptr);  // no arrow after the tutorial
    ask->hide();

    data.setMoney(999);
    auto poor = shown(CommonDialogCreator::createWantDate(member1(), 1000, 1, false));
    // Refusal keeps the same kind; what differs is the text and that btnClose replaces the yes and
    // no pair.
    EXPECT_EQ(poor->kind, CommonDialog::KindWantDate);
    EXPECT_EQ(text(poor), "这次约会需要1,000金钱，\n现在还差一点呢。\n去打工攒攒钱吧！");
    EXPECT_EQ(visibleButtons(poor), std::vector<std::string>{"btnClose"});
    tap(poor->btnClose);
    EXPECT_EQ(data.getMoney(), 999);

    // A date left half-way resumes for free.
    data.setStoryPlaying(1, 2, true);
    hubtest::PostCounter dates("wantDate");
    // The half-finished date is number 2 of character 1, matching the third argument here. The
    // price of 6000 is far above the 999 in hand, so resuming has to win over the check for enough
    // money.
    auto resume = shown(CommonDialogCreator::createWantDate(member1(), 6000, 2, false));
    EXPECT_EQ(resume->kind, CommonDialog::KindWantDateResume);
    EXPECT_EQ(text(resume), "和日向翔太的约会还没有结束。\n要接着约会吗？\n（这次不用再付钱）");
    tap(resume->btnYes);
    EXPECT_EQ(data.getMoney(), 999);
    EXPECT_EQ(dates.count, 1);

    data.setMoney(5000);
    // The last argument adds the half-price caption but does not change the sum: 3000 is charged
    // as passed, leaving 5000 - 3000 = 2000.
    auto half = shown(CommonDialogCreator::createWantDate(member1(), 3000, 3, true));
    EXPECT_TRUE(hasRedCaption(half, "※半价"));
    tap(half->btnYes);
    EXPECT_EQ(data.getMoney(), 2000);
    // The counter runs on from the resumed date, so 2 means one post for each accepted request.
    EXPECT_EQ(dates.count, 2);
}

TEST_F(CommonDialogTest, FirstDateEndsTheTutorialWithItsGift) {
    setTutorialEnd(false);
    auto& data = DataManager::getInstance();
    data.setMoney(1100);
    hubtest::PostCounter dates("wantDate"), money("footer_set_money");
    auto first = shown(CommonDialogCreator::createWantDate(member1(), 1000, 1, false));
    ASSERT_TRUE(first->btnYes->getChildByName("arrow"));
    tap(first->btnYes);
    EXPECT_EQ(data.getMoney(), 100);
    // The price is already gone, 1100 - 1000 = 100, yet the date is not announced while the gift
    // dialog is open.
    EXPECT_EQ(dates.count, 0);
    EXPECT_EQ(money.count, 1);  // the footer beneath the gift shows the charge
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("TUTORIAL_END", false));
    for (const char* item : {"training_item_immediately_appearance", "training_item_fever",
                             "training_item_2_bonus_5minute", "present_item_1", "present_item_2",
                             "present_item_3", "present_item_4", "present_item_5", "present_item_6"})
        EXPECT_EQ(data.getItemCount(item), 1) << item;
    // The gift is opened by the tap, so the test has no handle to it and searches the running
    // scene; the last matching child wins, which is the one added latest.
    CommonDialog* gift = nullptr;
    for (auto& child : Director::getInstance().getRunningScene()->getChildren())
        if (auto* d = dynamic_cast<CommonDialog*>(child.get())) gift = d;
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->key, "tutorial");
    EXPECT_TRUE(hasRedCaption(RefPtr<CommonDialog>(gift), "新手教学完成奖励！\n获得了道具！"));

    // The next date is an ordinary one.
    auto second = shown(CommonDialogCreator::createWantDate(member1(), 50, 2, false));
    tap(second->btnYes);
    EXPECT_EQ(dates.count, 1);
    // Still 1, so the tutorial's gift is handed out once and not with each date.
    EXPECT_EQ(data.getItemCount("present_item_1"), 1);
}

// The first date is paid inside the tutorial but starts only when its gift is closed: a game
// closed before that must not ask for the price again when the player comes back for it.
TEST_F(CommonDialogTest, TutorialDatePaidBeforeItsGiftClosedIsOfferedAgainFree) {
    setTutorialEnd(false);
    auto& data = DataManager::getInstance();
    data.setMoney(1100);
    auto first = shown(CommonDialogCreator::createWantDate(member1(), 1000, 1, false));
    tap(first->btnYes);
    ASSERT_EQ(data.getMoney(), 100);
    // Paying marks date 1 of character 1 as in progress at once. That mark is what makes the later
    // request a free one.
    EXPECT_TRUE(data.isStoryPlaying(1, 1));
    EXPECT_FALSE(data.isStoryPlaying(1, 2));

    // What the club room asks after a restart, with the gift never closed.
    hubtest::PostCounter dates("wantDate");
    // Only 100 is left against a price of 1000, so an ordinary request would be refused here; the
    // stored progress has to turn it into a resume.
    auto again = shown(CommonDialogCreator::createWantDate(member1(), 1000, 1, false));
    EXPECT_EQ(again->kind, CommonDialog::KindWantDateResume);
    tap(again->btnYes);
    EXPECT_EQ(data.getMoney(), 100);
    EXPECT_EQ(dates.count, 1);
}

TEST_F(CommonDialogTest, ReviewRewardIsOfferedUntilTaken) {
    gametest::ScopedHost host;
    auto& data = DataManager::getInstance();
    hubtest::PostCounter grants("review_grant");
    auto offer = shown(CommonDialogCreator::createReview());
    EXPECT_EQ(offer->kind, CommonDialog::KindReviewGrant);  // no configuration: status -99
    EXPECT_TRUE(hasRedCaption(offer, "限时谢礼！\n现在评分，\n就送50万金钱！"));
    tap(offer->btnYes);
    EXPECT_EQ(data.getMoney(), 500000);
    // This stored flag is what turns the next review dialog into the plain one without a reward.
    EXPECT_TRUE(KeyValueStore::getInstance().getBoolForKey("review_grant", false));
    EXPECT_EQ(grants.count, 1);
    EXPECT_EQ(host.host->names(), std::vector<std::string>{"showOpenUrl"});

    auto plain = shown(CommonDialogCreator::createReview());
    EXPECT_EQ(plain->kind, CommonDialog::KindReview);
    tap(plain->btnYes);
    EXPECT_EQ(data.getMoney(), 500000);
    EXPECT_EQ(grants.count, 1);
    // The host's calls add up over both dialogs: the rating page is opened each time, while the
    // money stays at 500000.
    EXPECT_EQ(host.host->calls.size(), 2u);
}

TEST_F(CommonDialogTest, HouseAdSpeaksForTheLastEndingOrFallsBack) {
    ValueMap ad =
        FileUtils::getInstance().getValueMapFromFile("gameInfos/HouseAd.plist").at("1").asValueMap();
    auto& data = DataManager::getInstance();
    for (int chara : {3, 0, 9}) {
        SCOPED_TRACE(chara);
        data.setLastViewEndingCharacterId(chara);
        auto d = shown(CommonDialogCreator::createHouseAd(1));
        const ValueMap& texts = ad.at("texts").asValueMap();
        // Repeats the rule the dialog must follow: the character id, as a string, is looked up in
        // "texts", and the general "text" is used when it has no entry.
        auto said = texts.find(std::to_string(chara));
        EXPECT_EQ(text(d), said != texts.end() ? said->second.asString() : ad.at("text").asString());
        EXPECT_FLOAT_EQ(d->labelText->getPositionY(), 170);
        EXPECT_FLOAT_EQ(d->labelText->getScale(), 0.6f);
        d->hide();
    }
}

TEST_F(CommonDialogTest, ScreenshotWaitIsTransparentAndClosesWhenTheShareEnds) {
    auto d = shown(CommonDialogCreator::createScreenShotWait());
    ASSERT_TRUE(d->layerBg);
    EXPECT_EQ(d->layerBg->getOpacity(), 0);
    EXPECT_EQ(d->key, "screenShotSave");
    // Nothing is tapped; the end of the share alone takes the dialog off the scene.
    NotificationCenter::getInstance().postNotification("screen_shot_image_finish");
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(CommonDialogTest, FormatFillsOnlyTheTextsPlaceholders) {
    EXPECT_EQ(CommonDialog::formatText("花费%s金钱，邀请%s", {"1,000", "A"}), "花费1,000金钱，邀请A");
    // The second %s has no argument left and becomes empty, hence the two spaces; %d is passed
    // through as it is and %% shrinks to one percent sign.
    EXPECT_EQ(CommonDialog::formatText("%s %s %d 100%%", {"x"}), "x  %d 100%");
    EXPECT_EQ(CommonDialog::formatText("trailing %", {}), "trailing %");
}
