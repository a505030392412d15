/*
 * Puts a footer bar on a running scene and checks what it shows and what it posts. The amounts are
 * not passed to it: a test writes them to DataManager, then calls the setter or posts a
 * notification, and the bar reads them back. Refresh notifications have one name for all bars,
 * while button presses go out under a prefix given at creation, which lets two bars overlap
 * without answering for each other. Frames are stepped by hand to catch the bounces at their
 * peaks.
 */
#include "Layer/FooterMenuLayer.h"

#include "Common/DataManager.h"
#include "tests/game/hub/HubFixture.h"

using namespace engine;
using common::DataManager;

class FooterMenuLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        scene = run(Scene::create());
        footer = FooterMenuLayerCreator::createUi();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use footer
        // without checking it.
        ASSERT_TRUE(footer);
        scene->addChild(footer);
    }
    Scene* scene = nullptr;
    RefPtr<FooterMenuLayer> footer;
};

TEST_F(FooterMenuLayerTest, ShowsMoneyWithSeparatorsAndCoinsPlain) {
    ASSERT_TRUE(footer->labelMoney);
    ASSERT_TRUE(footer->labelPoint);
    EXPECT_FLOAT_EQ(footer->labelMoney->getScale(), 0.44f);
    EXPECT_FLOAT_EQ(footer->labelPoint->getScale(), 0.4f);
    struct Case {
        int money, coins;
        const char *moneyText, *coinText;
    };
    // 999 and 1000 lie on either side of the first separator, 1234567 needs two, and a million
    // coins must still come out without one.
    for (const Case& c : {Case{1234567, 1500, "1,234,567", "1500"}, Case{999, 0, "999", "0"},
                          Case{0, 12, "0", "12"}, Case{1000, 1000000, "1,000", "1000000"}}) {
        DataManager::getInstance().setMoney(c.money);
        DataManager::getInstance().setPoint(c.coins);
        footer->setMoney(FooterMenuLayer::Motion::Still);
        footer->setPoint(false);
        EXPECT_EQ(footer->labelMoney->getString(), c.moneyText);
        EXPECT_EQ(footer->labelPoint->getString(), c.coinText);
    }
}

TEST_F(FooterMenuLayerTest, EveryFooterOnStageRefreshesOnTheNotifications) {
    auto second = FooterMenuLayerCreator::createUi("item_list_");
    scene->addChild(second, 10);
    DataManager::getInstance().setMoney(4200);
    // The prefix of the second bar applies to its buttons alone; both bars answer to the same
    // refresh name.
    NotificationCenter::getInstance().postNotification("footer_set_money");
    EXPECT_EQ(footer->labelMoney->getString(), "4,200");
    EXPECT_EQ(second->labelMoney->getString(), "4,200");
    DataManager::getInstance().setMoney(500000);
    NotificationCenter::getInstance().postNotification("money_update");
    EXPECT_EQ(second->labelMoney->getString(), "500,000");
    DataManager::getInstance().setPoint(7);
    NotificationCenter::getInstance().postNotification("footer_set_point");
    EXPECT_EQ(footer->labelPoint->getString(), "7");
    EXPECT_EQ(second->labelPoint->getString(), "7");

    // A footer off stage no longer listens.
    second->removeFromParent();
    DataManager::getInstance().setPoint(8);
    NotificationCenter::getInstance().postNotification("footer_set_point");
    // The stored value is 8 by now, so a label still at 7 shows that the notification did not
    // reach this bar.
    EXPECT_EQ(second->labelPoint->getString(), "7");
}

TEST_F(FooterMenuLayerTest, ButtonsPostTheirPrefixedNamesOnly) {
    hubtest::PostCounter screenRight("footer_button_right"), screenLeft("footer_button_left");
    hubtest::PostCounter listRight("item_list_footer_button_right");
    tap(footer->buttonLeft);
    EXPECT_EQ(screenLeft.count, 1);

    // The item list's footer lies over the screen's; its press is its own.
    auto listFooter = FooterMenuLayerCreator::createUi("item_list_");
    scene->addChild(listFooter, 10);
    audio->clear();
    tap(listFooter->buttonRight);
    EXPECT_EQ(listRight.count, 1);
    // Zero here means two things: the press was posted under the prefix, and the touch did not
    // fall through to the bar below.
    EXPECT_EQ(screenRight.count, 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
}

TEST_F(FooterMenuLayerTest, CaptionsDefaultAndBounceWhenAsked) {
    ASSERT_TRUE(footer->rightCaption);
    EXPECT_EQ(footer->rightCaption->getString(), "道具");
    EXPECT_EQ(footer->leftCaption->getString(), "菜单");
    EXPECT_EQ(footer->rightCaption->getParent(), footer->buttonRight.get());
    footer->setRightButtonString("确定", FooterMenuLayer::Motion::Bounce);
    EXPECT_EQ(footer->rightCaption->getString(), "确定");
    // The button bounce takes 0.1 s up to 1.2 and 0.1 s back, 6 frames each way.
    frames(6);  // 0.1 s
    EXPECT_NEAR(footer->buttonRight->getScale(), 1.2f, 0.01f);
    frames(6);
    EXPECT_NEAR(footer->buttonRight->getScale(), 1.0f, 0.01f);
    footer->setLeftButtonString("返回", FooterMenuLayer::Motion::Still);
    // Still changes the text without starting a scale action.
    EXPECT_FLOAT_EQ(footer->buttonLeft->getScale(), 1.0f);

    // A caption set before the bar is on stage survives its entering.
    auto early = FooterMenuLayerCreator::createUi();
    early->setLeftButtonString("返回", FooterMenuLayer::Motion::Still);
    scene->addChild(early);
    EXPECT_EQ(early->leftCaption->getString(), "返回");

    footer->setMoney(FooterMenuLayer::Motion::Bounce);
    // The money icon bounces slower and further than the buttons: 24 frames up to twice its size
    // and 24 back.
    frames(24);  // 0.4 s
    EXPECT_NEAR(footer->imgMoney->getScale(), 2.0f, 0.01f);
    frames(24);
    EXPECT_NEAR(footer->imgMoney->getScale(), 1.0f, 0.01f);
}
