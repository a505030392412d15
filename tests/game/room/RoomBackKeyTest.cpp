// The back key on the hub's screens and over their dialogs: it does what the screen's own back
// button does, closes the dialog on top with its No (or Close), and asks to quit on the menu
// only where the program can quit.
#include "Scene/MenuScene.h"
#include "tests/game/room/RoomFixture.h"

using namespace engine;

class RoomBackKeyTest : public roomtest::RoomTest {
protected:
    static bool back() { return Director::getInstance().dispatchBackKey(); }
    static std::string nextSceneView() {
        Scene* next = Director::getInstance().getNextScene();
        Node* view = next ? next->getChildByTag(1) : nullptr;
        return view ? view->getTypeName() : "";
    }
};

TEST_F(RoomBackKeyTest, InTheRoomItClosesTheProfileAndThenGoesBackToTheMenu) {
    setTutorialEnd(true);
    enterRoom();
    tap(memberButton(1));
    tap(footer()->buttonRight);
    frames(30);
    ASSERT_TRUE(detail());
    EXPECT_TRUE(back());
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(nextSceneView(), "");
    EXPECT_TRUE(back());
    EXPECT_EQ(nextSceneView(), "MenuScene");
    EXPECT_FALSE(back()) << "a second press while the menu is on its way does nothing";
}

// The room's back button does nothing during the tutorial, and so the key does nothing either.
TEST_F(RoomBackKeyTest, DuringTheTutorialItDoesOnlyWhatTheTutorialAllows) {
    setTutorialEnd(false);
    common::DataManager::getInstance().setTutorialNo(9);
    common::DataManager::getInstance().setMoney(100000);  // the first date can be paid: no way back
    enterRoom();
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_EQ(nextSceneView(), "");
    EXPECT_EQ(runningSceneName(), "CharacterRoomScene");
    EXPECT_EQ(common::DataManager::getInstance().getTutorialNo(), 9);
}

TEST_F(RoomBackKeyTest, ADialogOnTopClosesWithItsNoOrCloseAndTheScreenBeneathHearsNothing) {
    setTutorialEnd(true);
    enterRoom();
    gametest::PostCounter reset("resetCharacter");
    common::DataManager::getInstance().setCloseness(1, 30);
    auto ask = CommonDialogCreator::createLayer("resetCharacter");
    ask->showPriority();
    EXPECT_TRUE(back());  // still appearing: it keeps the key and stays
    EXPECT_NE(ask->getParent(), nullptr);
    EXPECT_EQ(nextSceneView(), "");
    frames(30);
    audio->clear();
    EXPECT_TRUE(back());
    EXPECT_EQ(ask->getParent(), nullptr);
    EXPECT_EQ(reset.count, 0);  // No: nothing posted, nothing reset
    EXPECT_EQ(common::DataManager::getInstance().getCloseness(1), 30);
    EXPECT_EQ(played("cancel"), 1);  // as the No button sounds
    EXPECT_EQ(nextSceneView(), "");

    auto notice = CommonDialogCreator::createLayer("cantDateCleared");  // a close button only
    notice->showPriority();
    frames(30);
    EXPECT_TRUE(back());
    EXPECT_EQ(notice->getParent(), nullptr);
}

TEST_F(RoomBackKeyTest, OnTheMenuItAsksToQuitOnlyWhereTheProgramCanQuit) {
    setTutorialEnd(true);
    common::DataManager::getInstance().setGrantDailyBonus(true);
    run(MenuScene::createScene());
    frames(2);
    EXPECT_FALSE(back());  // a phone: the platform's own back key
    EXPECT_EQ(topDialog<CommonDialog>(), nullptr);

    int quits = 0;
    Director::getInstance().setQuitHandler([&quits] { ++quits; });
    EXPECT_TRUE(back());
    CommonDialog* ask = topDialog<CommonDialog>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->labelText->getString(), "要退出游戏吗？");
    frames(30);
    EXPECT_TRUE(back());  // No
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(back());
    frames(30);
    tap(topDialog<CommonDialog>()->btnYes);
    EXPECT_EQ(quits, 1);
    Director::getInstance().setQuitHandler(nullptr);
}
