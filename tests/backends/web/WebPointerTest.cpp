#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/web/WebPointer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A full-screen node that claims every touch and records what it hears.
class Recorder : public Node {
public:
    std::vector<std::string> heard;
    void onEnter() override {
        Node::onEnter();
        auto l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch* t) { return note("began", *t); };
        l->onTouchMoved = [this](Touch* t) { note("moved", *t); };
        l->onTouchEnded = [this](Touch* t) { note("ended", *t); };
        l->onTouchCancelled = [this](Touch* t) { note("cancelled", *t); };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(l.get(), this);
    }
    bool note(const char* what, Touch& t) {
        Vec2 p = t.getLocation();
        heard.push_back(std::string(what) + " " + std::to_string(t.getId()) + " " +
                        std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
        return true;
    }
};

class WebPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::getInstance();
        d.reset();
        // A 360 x 640 CSS-pixel canvas on a screen of 2 device pixels each: 720 x 1280 pixels.
        d.setFrameSize(720, 1280);
        d.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
        auto scene = Scene::create();
        recorder = RefPtr<Recorder>(new Recorder());
        recorder->setContentSize(Size(640, 1136));
        scene->addChild(recorder);
        d.runWithScene(scene);
        d.mainLoop(1.0f / 60);
        pointer.setPixelRatio(2);
    }
    void TearDown() override { Director::getInstance().reset(); }
    RefPtr<Recorder> recorder;
    WebPointer pointer;
};

using Heard = std::vector<std::string>;

TEST_F(WebPointerTest, FingersAndTheMouseReachTheDispatcherInDesignUnits) {
    pointer.touchStart(0, 0, 640);    // the bottom left corner of the canvas
    pointer.touchMove(0, 180, 320);   // the middle
    pointer.touchEnd(0, 360, 0);      // the top right
    pointer.mouseDown(0, 180, 320);
    pointer.mouseUp(0, 180, 320);
    pointer.mouseDown(2, 10, 10);     // not the left button: no finger
    EXPECT_EQ(recorder->heard, (Heard{"began 1 0,0", "moved 1 320,568", "ended 1 640,1137", "began 0 320,568",
                                      "ended 0 320,568"}));
}

TEST_F(WebPointerTest, UnknownFingersAreIgnoredAndHidingThePageCancelsEveryFingerDown) {
    pointer.touchMove(5, 10, 10);
    pointer.touchEnd(5, 10, 10);
    pointer.touchStart(3, 180, 320);
    pointer.touchStart(3, 100, 100);  // the same finger again
    pointer.mouseDown(0, 180, 320);
    EXPECT_EQ(pointer.downCount(), 2u);
    pointer.cancelAll();
    EXPECT_EQ(pointer.downCount(), 0u);
    ASSERT_EQ(recorder->heard.size(), 4u);
    EXPECT_EQ(recorder->heard[0], "began 4 320,568");
    EXPECT_EQ(recorder->heard[2].substr(0, 9), "cancelled");
    EXPECT_EQ(recorder->heard[3].substr(0, 9), "cancelled");
}

}  // namespace
