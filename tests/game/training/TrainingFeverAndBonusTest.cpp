/*
 * Drives the job screen with posted item uses, taps and stepped frames, and checks what fever,
 * money, fill and bonus items do to the screen, the stored data and the music. Stored data that a
 * test needs is written before open, and items are used after it. Time has two independent
 * sources: frames runs animations and scheduled steps, while setNow moves the clock that decides
 * when a bonus ends. A test of the bonus label therefore moves both.
 */
#include "Layer/FooterMenuLayer.h"
#include "Layer/TrainingFeverLayer.h"
#include "tests/game/training/TrainingFixture.h"

using namespace engine;
using trainingtest::PostCounter;
using trainingtest::TrainingTest;

class TrainingFeverAndBonusTest : public TrainingTest {
protected:
    // The item key travels as the name of the posted node. Tests read the results straight after
    // this call, without running a frame, so the screen has to be open and listening beforehand.
    static void useItem(const std::string& key) {
        auto item = Node::create();
        item->setName(key);
        NotificationCenter::getInstance().postNotification("training_item_use", item);
    }
    // Null once no such layer is left in the scene, which the countdown loop uses as its sign that
    // the fever is over.
    static TrainingFeverLayer* fever() {
        return dynamic_cast<TrainingFeverLayer*>(findType("TrainingFeverLayer"));
    }
    // Runs frames until the opening animation has handed over to the countdown.
    static void untilCounting() {
        // The cap of 600 frames, ten seconds at 60 a second, turns an opening that never ends into
        // failing checks instead of a hang. The screen must be open, as its pointer is not tested.
        for (int i = 0; i < 600 && !screen()->isScheduled("updateFeverTime"); ++i) frames(1);
    }
};

TEST_F(TrainingFeverAndBonusTest, FeverCountsDownFromTenOncePerSecondAndEndsASecondAfterZero) {
    data().setItemCount("training_item_fever", 2);
    open(1);
    useItem("training_item_fever");
    EXPECT_EQ(data().getItemCount("training_item_fever"), 1);
    ASSERT_TRUE(screen()->feverActive);
    ASSERT_TRUE(fever());
    EXPECT_EQ(fever()->labelTime->getString(), "10");
    EXPECT_EQ(screen()->effectLayer->getLocalZOrder(), 1);  // the opening covers the customers
    frames(1);
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("job_fever"));

    untilCounting();
    ASSERT_TRUE(fever());
    EXPECT_EQ(screen()->effectLayer->getLocalZOrder(), 0);  // customers in front again
    std::vector<std::string> shown;
    int framesCounting = 0;
    // Repeated figures are collapsed, so each one enters the list once, when it first shows. The
    // limit of 1,200 frames leaves room beyond the expected 660 and still ends the loop if the
    // layer stays.
    while (fever() && framesCounting < 60 * 20) {
        std::string figure = fever()->labelTime->getString();
        if (shown.empty() || shown.back() != figure) shown.push_back(figure);
        frames(1);
        ++framesCounting;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // Eleven one-second steps, the last one ending the fever.
    EXPECT_NEAR(framesCounting / 60.0, 11, 2.0 / 60);
    EXPECT_FALSE(screen()->feverActive);
    EXPECT_FALSE(screen()->isScheduled("updateFeverTime"));
    EXPECT_EQ(audio->musicPath(), common::Sounds::getBgmPath("job_conveni"));
}

TEST_F(TrainingFeverAndBonusTest, DuringFeverThePlaceRefillsEveryFrameAndTheButtonsRest) {
    data().setTrainingLevel(1, 3);  // 30 taps to the next level: no level-up dialog in the way
    open(1);
    useItem("training_item_fever");
    untilCounting();
    int normalMoney = 0;
    // Eight taps stay below the 30 for a level; the money goes 170, 340 and so on up to 1,360.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(tapCustomer());
        normalMoney += 170;
        EXPECT_EQ(data().getMoney(), normalMoney);  // fever pays the normal amount
        frames(1);
        EXPECT_EQ(screen()->getCustomerCount(), TrainingScene::CustomerCapacity);
    }
    tap(screen()->footerMenu->buttonLeft);
    tap(screen()->btnNext);
    // A replaced scene is up only after a frame, so reading the place at once would give 1 even if
    // a button had worked.
    frames(1);
    EXPECT_EQ(screen()->trainingType, 1);  // neither the menu nor the next place
    EXPECT_TRUE(screen()->replaceEnabled);
}

TEST_F(TrainingFeverAndBonusTest, MoneyItemsPayAtOnceAndRefreshTheFooter) {
    struct Case {
        const char* key;
        int money;
    };
    open(1);
    // Created after open, so posts made while the screen is being set up are not counted.
    PostCounter refresh("footer_set_money");
    int expected = 0;
    for (const Case& c :
         {Case{"training_item_100_money", 1000000}, Case{"training_item_500_money", 5000000}}) {
        SCOPED_TRACE(c.key);
        useItem(c.key);
        expected += c.money;
        EXPECT_EQ(data().getMoney(), expected);
    }
    EXPECT_EQ(refresh.count, 2);
    EXPECT_EQ(screen()->footerMenu->labelMoney->getString(), "6,000,000");
}

TEST_F(TrainingFeverAndBonusTest, TheImmediateItemFillsThePlaceAndOtherKeysDoNothingButTakeOne) {
    // With both values stored the place opens with exactly one customer, leaving the item four to
    // add.
    data().setCustomerRemainingCount(1, 1);
    data().setNowCustomerTouchedTime(1);
    data().setItemCount("training_item_immediately_appearance", 3);
    data().setItemCount("present_item_1", 1);
    open(1);
    ASSERT_EQ(screen()->getCustomerCount(), 1);
    useItem("training_item_immediately_appearance");
    EXPECT_EQ(screen()->getCustomerCount(), 5);
    EXPECT_EQ(screen()->labelItemCount->getString(), "2");
    useItem("present_item_1");
    EXPECT_EQ(data().getItemCount("present_item_1"), 0);
    EXPECT_EQ(screen()->getCustomerCount(), 5);
    useItem("present_item_1");  // none left: the count stays at 0
    EXPECT_EQ(data().getItemCount("present_item_1"), 0);
}

TEST_F(TrainingFeverAndBonusTest, AFreshHourOfBonusFirstShows59Minutes59SecondsASecondLater) {
    open(1);
    useItem("training_item_2_bonus_60minute");
    EXPECT_FALSE(screen()->labelMoneyBonusTime->isVisible());
    // Of 3,600 seconds 3,599 are left, and the 60 frames let the one-second step run that first
    // shows the label.
    setNow(now + 1);
    frames(60);
    EXPECT_TRUE(screen()->labelMoneyBonusTime->isVisible());
    EXPECT_TRUE(screen()->imgMoneyBonus->isVisible());
    EXPECT_EQ(screen()->labelMoneyBonusTime->getString(), "剩余\n59 : 59");
}

TEST_F(TrainingFeverAndBonusTest, ALaterBonusReplacesTheEndTimeInsteadOfAddingToIt) {
    open(1);
    useItem("training_item_2_bonus_60minute");
    // setNow moves `now` as well, so the end expected below is 400 seconds after the first use;
    // adding the times up would give 3,900.
    setNow(now + 100);
    useItem("training_item_2_bonus_5minute");
    EXPECT_EQ(data().getMoneyBonusItemEffectTime(), now + 300);
}

TEST_F(TrainingFeverAndBonusTest, ABonusEndingWhileOpenHidesAtTheNextStepAndTapsPayNormallyAgain) {
    open(1);
    useItem("training_item_2_bonus_5minute");
    setNow(now + 299);
    frames(60);
    EXPECT_EQ(screen()->labelMoneyBonusTime->getString(), "剩余\n00 : 01");
    tapCustomer();
    EXPECT_EQ(data().getMoney(), 200);
    // The clock now stands exactly at the end time, and that second already pays 100 instead of
    // 200.
    setNow(now + 1);
    tapCustomer();
    EXPECT_EQ(data().getMoney(), 300);
    EXPECT_TRUE(screen()->labelMoneyBonusTime->isVisible());  // until the next one-second step
    frames(60);
    EXPECT_FALSE(screen()->labelMoneyBonusTime->isVisible());
    EXPECT_FALSE(screen()->imgMoneyBonus->isVisible());
    EXPECT_FALSE(screen()->isScheduled("updateMoneyBonus"));
}

TEST_F(TrainingFeverAndBonusTest, ABonusStartedElsewhereShowsOneSecondAfterEntering) {
    data().setMoneyBonusItemEffectTime(900);
    open(1);
    EXPECT_FALSE(screen()->labelMoneyBonusTime->isVisible());
    // The end time is 900 and the clock reaches 60, which leaves 840 seconds, or 14 minutes.
    setNow(now + 60);
    frames(60);
    EXPECT_EQ(screen()->labelMoneyBonusTime->getString(), "剩余\n14 : 00");
}
