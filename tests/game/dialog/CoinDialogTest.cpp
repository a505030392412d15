/*
 * Drives the coin dialog through scene, touch and notifications: build a layer, show it with
 * showPriority, advance frames, tap. The tests pin down when the coins are credited and announced,
 * how stacked dialogs hold back touches, when the ready flag turns true, and what happens if the
 * layout supplies a node of the wrong kind. DataManager and NotificationCenter are shared
 * singletons, so the balance and the observers live outside the dialog.
 */
#include "Dialog/CoinDialog.h"

#include "Common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

class CoinDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    RefPtr<Scene> scene;
};

TEST_F(CoinDialogTest, CreditsOnceFullyShownAndClosesOnce) {
    int pointPosts = 0;
    auto observer = Node::create();
    NotificationCenter::getInstance().addObserver(observer, [&](Ref*) { ++pointPosts; }, "footer_set_point");
    auto dialog = CoinDialogCreator::createLayer(3, 3);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->btnNo);
    ASSERT_TRUE(dialog->labelText);
    dialog->showPriority();
    EXPECT_EQ(dialog->getLocalZOrder(), ModalLayer::PriorityZOrder);
    EXPECT_EQ(common::DataManager::getInstance().getPoint(), 3);  // before the player closes it
    EXPECT_EQ(pointPosts, 1);
    EXPECT_EQ(dialog->labelText->getString(), "获得3枚硬币！");

    Vec2 button = centreOf(dialog->btnNo);
    tapAt(button);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(dialog->btnNo->isEnabled());
    EXPECT_EQ(common::DataManager::getInstance().getPoint(), 3);
    // The callback writes to the local counter, so the registration must not outlive this test.
    NotificationCenter::getInstance().removeAllObservers(observer);
}

TEST_F(CoinDialogTest, ADialogBlocksTheScreenBeneathAndTheReadyFlagWaits) {
    int beneath = 0;
    auto button = ControlButton::create();
    button->setPreferredSize(Size(640, 1136));
    button->setPosition(320, 568);
    button->addTargetWithActionForControlEvents(button, [&](Ref*, ControlEvent) { ++beneath; },
                                                static_cast<uint32_t>(ControlEvent::TouchUpInside));
    scene->addChild(button);
    tapAt(Vec2(10, 10));
    EXPECT_EQ(beneath, 1);

    auto dialog = CoinDialogCreator::createLayer(1, 1);
    dialog->showPriority();
    EXPECT_FALSE(dialog->isReady());
    tapAt(Vec2(10, 10));
    EXPECT_EQ(beneath, 1);
    // At 60 frames a second 0.4 s is 24 frames, so after 23 the flag must still be false.
    frames(23);
    EXPECT_FALSE(dialog->isReady());
    frames(1);  // 0.4 s on stage
    EXPECT_TRUE(dialog->isReady());

    // A second dialog above the first: closing it leaves the first one working.
    auto top = CoinDialogCreator::createLayer(2, 5);
    top->showPriority();
    tapAt(centreOf(top->btnNo));
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_NE(dialog->getParent(), nullptr);
    tapAt(centreOf(dialog->btnNo));
    EXPECT_EQ(dialog->getParent(), nullptr);
    tapAt(Vec2(10, 10));
    // The count moves from 1 to 2 only now, with both dialogs gone; the taps that closed them
    // never reached the button beneath.
    EXPECT_EQ(beneath, 2);
}

TEST_F(CoinDialogTest, MemberOfTheWrongKindLogsTheAssertionLineAndStaysEmpty) {
    auto& files = FileUtils::getInstance();
    files.setSearchPaths({std::string(CLUBROOM_TEST_DATA) + "/game", CLUBROOM_RESOURCES});
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is taken out right after the dialog is built,
    // before an ASSERT can return early.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto dialog = CoinDialogCreator::createLayer(1, 1);
    setLogSink(nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->labelText);  // a picture where a label belongs
    EXPECT_TRUE(dialog->btnNo);
    bool assertion = false;
    // rfind with position 0 matches at the start of the line alone, so the source name has to lead
    // the message.
    for (auto& l : lines)
        if (l.rfind("CoinDialog.cpp function:", 0) == 0 && l.find(" line:") != std::string::npos) assertion = true;
    EXPECT_TRUE(assertion);
    dialog->showPriority();  // a missing member must not crash the dialog
    EXPECT_TRUE(dialog->isRunning());
}
