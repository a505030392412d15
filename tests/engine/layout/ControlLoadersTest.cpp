#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "tests/engine/layout/LayoutFixture.h"

using namespace engine;
using layouttest::RecordingOwner;
using layouttest::RecordingView;

class ControlLoadersTest : public layouttest::LayoutTest {
protected:
    static void tap(Vec2 at) {
        auto& events = Director::getInstance().getEventDispatcher();
        events.touchBegan(1, at);
        events.touchEnded(1, at);
    }
};

namespace {
// Three buttons of 100 x 60 side by side along the bottom of the screen.
const char* const kButtons =
    R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "RecordingView", "children": [
  {"class": "ControlButton", "member": "btnYes", "position": [100, 100], "preferredSize": [100, 60],
   "selector": {"name": "onYes", "events": ["touchDown", "touchUpInside"]},
   "backgrounds": {"normal": "nine.png", "highlighted": {"frame": "plain.png"}},
   "titles": {"normal": "是", "disabled": "否"}, "titleColors": {"normal": [10, 20, 30]},
   "titleFont": "fonts/test.fnt", "titleFontSize": 10, "zoomOnTouchDown": false},
  {"class": "ControlButton", "member": "btnNo", "position": [300, 100], "size": [100, 60],
   "selector": {"name": "onOwnerButton", "target": "owner"}},
  {"class": "ControlButton", "name": "stray", "position": [500, 100], "preferredSize": [100, 60],
   "selector": "onMissing", "enabled": true}
]}})";
}  // namespace

TEST_F(ControlLoadersTest, ButtonsFireTheResolvedHandlerForEveryListedEvent) {
    auto owner = RecordingOwner::create();
    RefPtr<Node> root = read(kButtons, owner.get());
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    runScene()->addChild(root.get());

    tap(Vec2(100, 100));
    ASSERT_EQ(view->fired.size(), 2u);
    EXPECT_EQ(view->fired[0], std::make_pair(std::string("onYes"), ControlEvent::TouchDown));
    EXPECT_EQ(view->fired[1], std::make_pair(std::string("onYes"), ControlEvent::TouchUpInside));

    // Without "events" a selector fires on touch-up-inside only, here on the owner.
    tap(Vec2(300, 100));
    ASSERT_EQ(owner->fired.size(), 1u);
    EXPECT_EQ(owner->fired[0], std::make_pair(std::string("onOwnerButton"), ControlEvent::TouchUpInside));

    // The stray button's selector is unknown to the view: one warning, and a tap does nothing.
    tap(Vec2(500, 100));
    EXPECT_EQ(view->fired.size(), 2u);
    EXPECT_EQ(owner->fired.size(), 1u);
    ASSERT_EQ(reader->getWarnings().size(), 1u) << reader->getWarnings()[0];
    EXPECT_NE(reader->getWarnings()[0].find("selector \"onMissing\" was not resolved"), std::string::npos);
    EXPECT_EQ(view->resolvedControl, (std::vector<std::string>{"onYes", "onMissing"}));

    const auto& bindings = reader->getBindings();
    auto selector = std::find_if(bindings.begin(), bindings.end(), [](const LayoutBinding& b) {
        return b.kind == LayoutBinding::Kind::ControlSelector && b.name == "onYes";
    });
    ASSERT_NE(selector, bindings.end());
    EXPECT_EQ(selector->events, ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    EXPECT_TRUE(selector->bound);
    EXPECT_EQ(selector->nodeType, "ControlButton");
}

TEST_F(ControlLoadersTest, ButtonPropertiesReachTheButton) {
    RefPtr<Node> root = read(kButtons, RecordingOwner::create().get());
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    auto* yes = dynamic_cast<ControlButton*>(view->members.at("btnYes").get());
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->getPreferredSize(), Size(100, 60));
    EXPECT_EQ(yes->getContentSize(), Size(100, 60));
    EXPECT_FALSE(yes->getZoomOnTouchDown());
    EXPECT_EQ(yes->getTitleForState(Control::State::Normal), "是");
    EXPECT_EQ(yes->getTitleForState(Control::State::Disabled), "否");
    EXPECT_EQ(yes->getTitleColorForState(Control::State::Normal), Color3B(10, 20, 30));
    ASSERT_NE(yes->getTitleLabel(), nullptr);
    EXPECT_EQ(yes->getTitleLabel()->getBMFontFilePath(), "fonts/test.fnt");
    auto& frames = SpriteFrameCache::getInstance();
    EXPECT_EQ(yes->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame(),
              frames.findSpriteFrame("nine.png"));
    EXPECT_EQ(yes->getBackgroundSpriteForState(Control::State::Highlighted)->getSpriteFrame(),
              frames.findSpriteFrame("plain.png"));
    EXPECT_EQ(view->members.at("btnNo")->getContentSize(), Size(100, 60));
}

TEST_F(ControlLoadersTest, ADisabledButtonFromTheLayoutFiresNothing) {
    RefPtr<Node> root = read(R"({"root": {"class": "RecordingView", "children": [
        {"class": "ControlButton", "position": [100, 100], "preferredSize": [100, 60], "enabled": false,
         "selector": "onYes"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    runScene()->addChild(root.get());
    tap(Vec2(100, 100));
    EXPECT_TRUE(static_cast<RecordingView*>(root.get())->fired.empty());
}

TEST_F(ControlLoadersTest, SelectorErrorsNameThePlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"root": {"class": "ControlButton", "selector": {"name": "onYes", "events": ["tap"]}}})",
         "unknown control event \"tap\""},
        {R"({"root": {"class": "ControlButton", "selector": {"name": "onYes", "events": []}}})",
         "lists no control event"},
        {R"({"root": {"class": "ControlButton", "selector": {"name": "onYes", "event": "touchDown"}}})",
         "\"selector\".\"event\": expected only"},
        {R"({"root": {"class": "ControlButton", "selector": 5}})", "\"selector\" expected a name"},
        {R"({"root": {"class": "ControlButton", "backgrounds": {"pressed": "a.png"}}})",
         "states are normal, highlighted, disabled and selected"},
        {R"({"root": {"class": "ControlButton", "titles": {"normal": 1}}})",
         "\"titles\" expected a string per state"},
        {R"({"root": {"class": "ControlButton", "backgrounds": {"normal": {"frame": "a.png", "file": "b.png"}}}})",
         "either \"frame\" or \"file\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(read(c.json));
        EXPECT_NE(reader->getLastError().find(c.expected), std::string::npos) << reader->getLastError();
    }
}
