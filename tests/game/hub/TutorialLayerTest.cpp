/*
 * Drives the tutorial overlay by notifications and taps, and checks which text box and arrow it
 * shows and which step is stored. The step lives in the saved data and not in the overlay:
 * "tutorial_show" draws it, "tutorial_next" moves it on without drawing, and "tutorial_next_show"
 * does both. SetUp puts a button under the overlay, which counts its own presses to prove that
 * touches pass through.
 */
#include "Layer/TutorialLayer.h"

#include "Common/DataManager.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/hub/HubFixture.h"

using namespace engine;
using common::DataManager;

// Runs against a small step table of its own: text and arrow, text only, the tap-anywhere step,
// arrow only, and an arrow name no overlay has.
class TutorialLayerTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The test folder comes first, so its step table is found ahead of the game's. This has to
        // happen before the overlay is created.
        FileUtils::getInstance().setSearchPaths(
            {std::string(CLUBROOM_TEST_DATA) + "/hub", CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
        scene = run(Scene::create());
        beneath = ControlButton::create();
        beneath->setPreferredSize(Size(200, 200));
        beneath->setPosition(320, 500);
        beneath->addTargetWithActionForControlEvents(
            beneath, [this](Ref*, ControlEvent) { ++beneathTaps; }, ControlEvent::TouchUpInside);
        // Added before the overlay, which therefore lies on top and would keep the touch if it
        // swallowed it.
        scene->addChild(beneath);
        overlay = TutorialLayerCreator::createUi();
        ASSERT_TRUE(overlay);
        scene->addChild(overlay);
    }
    // Lists what is visible, the box first and then the arrows in the fixed order below, so
    // expected lists must keep that order. An arrow the overlay does not have is skipped.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        if (overlay->imgTextBox->isVisible()) out.push_back("box");
        for (auto& [name, arrow] :
             std::vector<std::pair<std::string, Sprite*>>{{"menuConbini", overlay->arrowMenuConbini},
                                                          {"traStatus", overlay->arrowTraStatus},
                                                          {"footBtnLeft", overlay->arrowFootBtnLeft},
                                                          {"menuFamires", overlay->arrowMenuFamires},
                                                          {"menuRoom", overlay->arrowMenuRoom},
                                                          {"bushitu", overlay->arrowBushitu},
                                                          {"footBtnRight", overlay->arrowFootBtnRight}})
            if (arrow && arrow->isVisible()) out.push_back(name);
        return out;
    }
    Scene* scene = nullptr;
    RefPtr<ControlButton> beneath;
    int beneathTaps = 0;
    // Keeps the overlay alive after it leaves the scene, until a case lets go of it.
    RefPtr<TutorialLayer> overlay;
};

TEST_F(TutorialLayerTest, ShowsTheStepsTextAndArrow) {
    struct Case {
        int step;
        std::vector<std::string> shown;
    };
    // Step 5 names an unknown arrow and 42 lies outside the table. Both must clear what the step
    // before them showed and draw nothing.
    for (const Case& c : {Case{1, {"box", "menuConbini"}}, Case{2, {"box"}}, Case{4, {"footBtnRight"}},
                          Case{5, {}}, Case{42, {}}}) {
        SCOPED_TRACE(c.step);
        KeyValueStore::getInstance().setIntegerForKey("tutorial_no", c.step);  // 42: a damaged save
        // Storing a step does not redraw the overlay, so it has to be told.
        NotificationCenter::getInstance().postNotification("tutorial_show");
        EXPECT_EQ(shown(), c.shown);
    }
    KeyValueStore::getInstance().setIntegerForKey("tutorial_no", 1);
    NotificationCenter::getInstance().postNotification("tutorial_show");
    EXPECT_EQ(overlay->labelText->getString(), "第一步");
    EXPECT_FLOAT_EQ(overlay->labelText->getScale(), 0.4f);
}

TEST_F(TutorialLayerTest, OnlyTheTapAnywhereStepMovesOnByATapAndTheScreenStillGetsIt) {
    auto& data = DataManager::getInstance();
    data.setTutorialNo(2);
    NotificationCenter::getInstance().postNotification("tutorial_show");
    // Step 2 has a text but does not wait for a tap, so neither this tap nor the one on the button
    // moves it. Only the second one is counted by the button.
    tapAt(Vec2(20, 20));
    tap(beneath);
    EXPECT_EQ(data.getTutorialNo(), 2);
    EXPECT_EQ(beneathTaps, 1);

    data.setTutorialNo(3);
    NotificationCenter::getInstance().postNotification("tutorial_show");
    // One tap does two things at step 3: the button gets its press, and the overlay goes on to
    // step 4 and draws it without being told.
    tap(beneath);
    EXPECT_EQ(beneathTaps, 2);
    EXPECT_EQ(data.getTutorialNo(), 4);
    EXPECT_EQ(shown(), std::vector<std::string>{"footBtnRight"});
}

TEST_F(TutorialLayerTest, NextAdvancesWithoutRedrawingAndStopsAtTheLastStep) {
    auto& data = DataManager::getInstance();
    data.setTutorialNo(1);
    NotificationCenter::getInstance().postNotification("tutorial_show");
    NotificationCenter::getInstance().postNotification("tutorial_next");
    EXPECT_EQ(data.getTutorialNo(), 2);
    // The stored step is 2, but the screen still shows the box and arrow of step 1.
    EXPECT_EQ(shown(), (std::vector<std::string>{"box", "menuConbini"}));
    NotificationCenter::getInstance().postNotification("tutorial_next_show");
    EXPECT_EQ(data.getTutorialNo(), 3);
    // The step went from 2 to 3 and was drawn: the arrow of step 1 is gone and only the text is
    // left.
    EXPECT_EQ(shown(), std::vector<std::string>{"box"});

    // Step 5 is the last one in the test table, so there is nothing to advance to and the number
    // stays.
    data.setTutorialNo(5);
    NotificationCenter::getInstance().postNotification("tutorial_next");
    EXPECT_EQ(data.getTutorialNo(), 5);
}

TEST_F(TutorialLayerTest, AnOverlayOffStageNoLongerListens) {
    auto& data = DataManager::getInstance();
    // Step 3 is the one that a tap moves on, so an overlay still listening would give itself away
    // by storing 4.
    data.setTutorialNo(3);
    overlay->removeFromParent();
    tapAt(Vec2(20, 20));
    NotificationCenter::getInstance().postNotification("tutorial_next");
    EXPECT_EQ(data.getTutorialNo(), 3);
    overlay = nullptr;  // destroyed while the director still dispatches touches
    tapAt(Vec2(20, 20));
    EXPECT_EQ(data.getTutorialNo(), 3);
}
