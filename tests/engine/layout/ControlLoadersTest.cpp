/*
 * Reads layouts with buttons, sliders, menus, scroll views and edit boxes, then checks the
 * properties that arrived and the handlers that were connected. Names of selectors and members in
 * the JSON are offered to the root view or to the owner, which record what they were asked and
 * what fired. To try a handler, a test puts the root on the running scene and sends touches
 * straight to the director's event dispatcher. The final test has a view detach a member in the
 * middle of reading and then runs the timeline that still refers to it.
 */
#include <gtest/gtest.h>

#include "engine/layout/LayoutOwner.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIScrollView.h"
#include "tests/engine/layout/LayoutFixture.h"

using namespace engine;
using layouttest::RecordingOwner;
using layouttest::RecordingView;

class ControlLoadersTest : public layouttest::LayoutTest {
protected:
    // Begins and ends one touch at the same point without a frame between, so a control sees a
    // press and a release inside itself. The tree must already be on the running scene, otherwise
    // there is nothing for the touch to hit.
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
    // Kept in a variable so that the owner is still alive when the second button calls its
    // handler.
    auto owner = RecordingOwner::create();
    RefPtr<Node> root = read(kButtons, owner.get());
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    runScene()->addChild(root.get());

    tap(Vec2(100, 100));
    ASSERT_EQ(view->fired.size(), 2u);
    // The order matters as well as the number: the press is reported before the release.
    EXPECT_EQ(view->fired[0], std::make_pair(std::string("onYes"), ControlEvent::TouchDown));
    EXPECT_EQ(view->fired[1], std::make_pair(std::string("onYes"), ControlEvent::TouchUpInside));

    // Without "events" a selector fires on touch-up-inside only, here on the owner.
    tap(Vec2(300, 100));
    ASSERT_EQ(owner->fired.size(), 1u);
    EXPECT_EQ(owner->fired[0], std::make_pair(std::string("onOwnerButton"), ControlEvent::TouchUpInside));

    // The stray button's selector is unknown to the view: one warning, and a tap does nothing.
    tap(Vec2(500, 100));
    // Both counts are unchanged from the taps before, so the stray button reached neither the view
    // nor the owner.
    EXPECT_EQ(view->fired.size(), 2u);
    EXPECT_EQ(owner->fired.size(), 1u);
    ASSERT_EQ(reader->getWarnings().size(), 1u) << reader->getWarnings()[0];
    EXPECT_NE(reader->getWarnings()[0].find("selector \"onMissing\" was not resolved"), std::string::npos);
    // The view is asked once for each button aimed at it, even though "onYes" listens to two
    // events. "onOwnerButton" is absent because its target sends it to the owner.
    EXPECT_EQ(view->resolvedControl, (std::vector<std::string>{"onYes", "onMissing"}));

    // The reader also keeps a record of each connection, which tells a caller what was bound
    // without firing anything.
    const auto& bindings = reader->getBindings();
    auto selector = std::find_if(bindings.begin(), bindings.end(), [](const LayoutBinding& b) {
        return b.kind == LayoutBinding::Kind::ControlSelector && b.name == "onYes";
    });
    ASSERT_NE(selector, bindings.end());
    // The listed events are combined as flags into one value, so the comparison is with the union
    // of both.
    EXPECT_EQ(selector->events, ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    EXPECT_TRUE(selector->bound);
    EXPECT_EQ(selector->nodeType, "ControlButton");
}

TEST_F(ControlLoadersTest, ButtonPropertiesReachTheButton) {
    // The temporary owner lives until the end of this statement, long enough for reading. Nothing
    // is tapped in this test, so its handlers are not needed later.
    RefPtr<Node> root = read(kButtons, RecordingOwner::create().get());
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    // members hands out plain nodes; the checked cast also proves that the loader made a
    // ControlButton.
    auto* yes = dynamic_cast<ControlButton*>(view->members.at("btnYes").get());
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->getPreferredSize(), Size(100, 60));
    // With a preferred size given, the button takes exactly that size instead of one fitted around
    // its title.
    EXPECT_EQ(yes->getContentSize(), Size(100, 60));
    EXPECT_FALSE(yes->getZoomOnTouchDown());
    EXPECT_EQ(yes->getTitleForState(Control::State::Normal), "是");
    EXPECT_EQ(yes->getTitleForState(Control::State::Disabled), "否");
    EXPECT_EQ(yes->getTitleColorForState(Control::State::Normal), Color3B(10, 20, 30));
    ASSERT_NE(yes->getTitleLabel(), nullptr);
    EXPECT_EQ(yes->getTitleLabel()->getBitmapFontFile(), "fonts/test.fnt");
    auto& frames = SpriteFrameCache::getInstance();
    // The two backgrounds are written differently, a bare string and an object with "frame". Both
    // must lead to the very frame object held by the cache, not to a copy with equal values.
    EXPECT_EQ(yes->getBackgroundSpriteForState(Control::State::Normal)->getSpriteFrame(),
              frames.findSpriteFrame("nine.png"));
    EXPECT_EQ(yes->getBackgroundSpriteForState(Control::State::Highlighted)->getSpriteFrame(),
              frames.findSpriteFrame("plain.png"));
    // This button states "size" where the other states "preferredSize", and ends up equally large.
    EXPECT_EQ(view->members.at("btnNo")->getContentSize(), Size(100, 60));
}

TEST_F(ControlLoadersTest, ADisabledButtonFromTheLayoutFiresNothing) {
    RefPtr<Node> root = read(R"({"root": {"class": "RecordingView", "children": [
        {"class": "ControlButton", "position": [100, 100], "preferredSize": [100, 60], "enabled": false,
         "selector": "onYes"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    runScene()->addChild(root.get());
    // The view does resolve "onYes", as the first test shows, so the silence here comes from
    // "enabled": false and not from a missing handler.
    tap(Vec2(100, 100));
    EXPECT_TRUE(static_cast<RecordingView*>(root.get())->fired.empty());
}

TEST_F(ControlLoadersTest, SelectorErrorsNameThePlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each entry breaks one rule. The singular "event" matters in particular: an unknown key
    // inside a selector is refused rather than ignored, because ignoring it would leave the button
    // on its default event without a word.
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
        // A malformed selector fails the file, while a well-formed one that nobody resolves only
        // leaves a warning, as with the stray button above.
        EXPECT_FALSE(read(c.json));
        EXPECT_NE(reader->getLastError().find(c.expected), std::string::npos) << reader->getLastError();
    }
}

TEST_F(ControlLoadersTest, SlidersAreMadeWithTheirPicturesRangeAndHandler) {
    RefPtr<Node> root = read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "RecordingView", "children": [
        {"class": "Slider", "member": "btnNo", "position": [320, 300], "size": [200, 20],
         "track": "nine.png", "fill": "nine.png", "thumb": {"frame": "plain.png"},
         "minimum": 0, "maximum": 100, "step": 5, "value": 42,
         "selector": {"name": "onYes", "events": ["valueChanged"]}}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    // No warnings means that the three pictures were found and the selector was resolved.
    EXPECT_TRUE(reader->getWarnings().empty()) << reader->getWarnings()[0];
    auto* view = static_cast<RecordingView*>(root.get());
    auto* slider = dynamic_cast<Slider*>(view->members.at("btnNo").get());
    ASSERT_NE(slider, nullptr);
    // The value snaps to the nearest step: with a minimum of 0 and a step of 5, 42 lies between 40
    // and 45 and becomes 40.
    EXPECT_EQ(slider->getValue(), 40);
    EXPECT_EQ(slider->getTrackSize(), Size(200, 20));
    // Half of the 30-wide thumb can stand out at either end, so 200 + 30 = 230.
    EXPECT_EQ(slider->getContentSize(), Size(230, 20));  // the 30-wide thumb overhangs the track
    runScene()->addChild(root.get());
    // A track of 200 centred on x = 320 ends at 420, and 415 is near enough for the step to carry
    // the value to the maximum.
    tap(Vec2(415, 300));  // the right end of the track
    EXPECT_EQ(slider->getValue(), 100);
    // One report in all: setting the initial value while reading did not call the handler, and the
    // release at the same point changed nothing more.
    ASSERT_EQ(view->fired.size(), 1u);
    EXPECT_EQ(view->fired[0], std::make_pair(std::string("onYes"), ControlEvent::ValueChanged));

    // Equal limits are refused too, since a slider needs a range wider than zero.
    EXPECT_FALSE(read(R"({"root": {"class": "Slider", "minimum": 5, "maximum": 5}})"));
    EXPECT_NE(reader->getLastError().find("\"maximum\" must be above \"minimum\""), std::string::npos)
        << reader->getLastError();
}

TEST_F(ControlLoadersTest, MenuItemsCallTheResolvedHandlerWhenActivated) {
    RefPtr<Node> root =
        read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "RecordingView", "children": [
        {"class": "Menu", "name": "menu", "children": [
          {"class": "MenuItemImage", "name": "item", "normal": "plain.png", "selected": {"frame": "nine.png"},
           "position": [100, 100], "selector": "onItem"},
          {"class": "MenuItemImage", "name": "off", "normal": "plain.png", "position": [-100, -100],
           "enabled": false, "selector": "onItem"}]}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    auto* item = dynamic_cast<MenuItemImage*>(root->getChildByName("menu")->getChildByName("item"));
    ASSERT_NE(item, nullptr);
    // The item takes its size from the normal picture, plain.png, not from the selected one.
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    // The disabled item has its selector resolved as well, so it would have a handler if it were
    // enabled later.
    EXPECT_EQ(view->resolvedMenu, (std::vector<std::string>{"onItem", "onItem"}));
    runScene()->addChild(root.get());

    // The menu keeps its origin at the screen's centre.
    tap(Vec2(320 + 100, 568 + 100));
    // The item sits at (100, 100) relative to the menu, which puts it at (420, 668) on a screen of
    // 640 x 1136.
    ASSERT_EQ(view->fired.size(), 1u);
    EXPECT_EQ(view->fired[0].first, "onItem");
    // This is the place of the disabled item, and the count stays at one.
    tap(Vec2(320 - 100, 568 - 100));
    EXPECT_EQ(view->fired.size(), 1u);
}

TEST_F(ControlLoadersTest, ScrollViewChildrenGoIntoTheirContainers) {
    RefPtr<Node> root = read(R"({"root": {"class": "Node", "size": [640, 1136], "children": [
        {"class": "ScrollView", "name": "list", "size": {"width": 100, "height": 50, "units": "percent"},
         "direction": "vertical", "bounces": false, "clipping": true,
         "container": {"class": "Node", "name": "rows", "size": [640, 2000]},
         "contentOffset": [0, -100],
         "children": [{"class": "Node", "name": "row", "position": {"x": 50, "y": 100, "units": "percent"}}]},
        {"class": "UIScrollView", "name": "chat", "size": [600, 800], "innerContainerSize": [600, 3000],
         "scrollBar": false, "children": [{"class": "Node", "name": "bubble"}]}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_TRUE(reader->getWarnings().empty()) << reader->getWarnings()[0];

    auto* list = dynamic_cast<ScrollView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    // Percentages are taken of the parent: 100 % of 640 and 50 % of 1136 give 640 x 568.
    EXPECT_EQ(list->getViewSize(), Size(640, 568));
    EXPECT_EQ(list->getDirection(), ScrollDirection::Vertical);
    EXPECT_FALSE(list->isBounceable());
    // The container described in the layout is the one in use; the row is then looked up inside
    // it.
    ASSERT_EQ(list->getContainer()->getName(), "rows");
    // For a ScrollView the content size is that of the container, while the visible window is the
    // view size checked above.
    EXPECT_EQ(list->getContentSize(), Size(640, 2000));
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -100));
    // The row's 50 % and 100 % are of the container's 640 x 2000, giving (320, 2000). Measured
    // against the visible window, y would have been 568.
    Node* row = list->getContainer()->getChildByName("row");
    ASSERT_NE(row, nullptr);
    // Measured in the container, which is what scrolls.
    EXPECT_EQ(row->getPosition(), Vec2(320, 2000));

    auto* chat = dynamic_cast<UIScrollView*>(root->getChildByName("chat"));
    ASSERT_NE(chat, nullptr);
    // Here the content size is the visible window and the scrolled area has its own getter, the
    // reverse of ScrollView above.
    EXPECT_EQ(chat->getContentSize(), Size(600, 800));
    EXPECT_EQ(chat->getInnerContainerSize(), Size(600, 3000));
    EXPECT_FALSE(chat->isScrollBarEnabled());
    // The bubble is declared as a child of the view but must hang in the inner container, or it
    // would not move with the content.
    EXPECT_NE(chat->getInnerContainer()->getChildByName("bubble"), nullptr);
}

TEST_F(ControlLoadersTest, EditBoxesAreMadeWithTheirSizeAndBackground) {
    // The raw string passes \n on as a JSON escape, so the edit box is given a real line break in
    // its text.
    RefPtr<Node> root = read(R"({"atlases": ["atlas/atlas.plist"], "root": {"class": "Node", "children": [
        {"class": "EditBox", "name": "input", "size": [400, 60], "background": "nine.png",
         "placeholder": "说点什么", "placeholderFontColor": [120, 120, 120], "fontColor": "#000000",
         "font": "HiraKaku-W3", "fontSize": 26, "maxLength": 5, "returnType": "send", "inputMode": "singleLine",
         "text": "你好\n世界"}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    auto* box = dynamic_cast<EditBox*>(root->getChildByName("input"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(400, 60));
    EXPECT_EQ(box->getPlaceHolder(), "说点什么");
    EXPECT_EQ(box->getPlaceholderFontColor(), Color3B(120, 120, 120));
    EXPECT_EQ(box->getFontColor(), Color3B(0, 0, 0));
    EXPECT_EQ(box->getMaxLength(), 5);
    EXPECT_EQ(box->getReturnType(), EditBox::ReturnType::Send);
    // Single-line input is what removes the line break from the text. Four characters are left,
    // within the limit of five, so none is cut off.
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::SingleLine);
    // The text passes the box's own checks: one line, at most five characters.
    EXPECT_EQ(box->getText(), "你好世界");
    // The background is found by its type among the box's children; if there were several, the
    // last would be taken.
    Scale9Sprite* background = nullptr;
    for (const auto& child : box->getChildren())
        if (auto* s = dynamic_cast<Scale9Sprite*>(child.get())) background = s;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getSpriteFrame(), SpriteFrameCache::getInstance().findSpriteFrame("nine.png"));
    // The picture is stretched to the full size of the box instead of keeping its own.
    EXPECT_EQ(background->getPreferredSize(), Size(400, 60));
}

namespace {
// A view that throws away a member it is given, as a view may drop what one build does not use.
class DiscardingView : public Layer, public MemberAssigner, public SelectorResolver {
public:
    // Detaching gives up the parent's reference while the reader still has a selector and
    // keyframes to handle for this node, so the reader must hold a reference of its own. Returning
    // true says that the member was accepted.
    bool onAssignMember(Ref*, const char*, Node* node) override {
        node->removeFromParent();
        return true;
    }
    // The handler captures the view as a plain pointer and does not keep it alive.
    ControlHandler onResolveControlSelector(Ref*, const char*) override {
        return [this](Ref*, ControlEvent) { ++fired; };
    }
    int fired = 0;
};
}  // namespace

TEST_F(ControlLoadersTest, AMemberItsTargetDetachesStaysSafeForTheRestOfTheReading) {
    auto loader = LayerLoader::loader();
    // A class of one's own becomes available to layouts by giving a loader a create function and
    // registering it under the name used for "class".
    loader->setCreateFunction([] { return RefPtr<Node>(new DiscardingView()); });
    library->addLoader("DiscardingView", loader.get());
    RefPtr<Node> root = read(R"({"timelines": [{"name": "t", "duration": 1}], "autoPlay": "t",
        "root": {"class": "DiscardingView", "children": [
          {"class": "ControlButton", "member": "btnGone", "selector": "onGone",
           "keyframes": {"t": {"opacity": [{"time": 0, "value": 0}, {"time": 1, "value": 255}]}}}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    // The reading succeeded although its only child was taken out on the way.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    runScene()->addChild(root.get());
    // The auto-play timeline lasts 60 frames and has keyframes for the removed button. Running 90
    // covers its start, its steps and its end; getting through them is what is being tested.
    frames(90);
}
