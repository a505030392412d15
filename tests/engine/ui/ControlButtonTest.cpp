/*
 * Plays synthetic touches at a ControlButton and checks which control events it reports, in what
 * order, and how its background, title and scale follow its state. The touch tests put the button
 * in a running scene, and handlers or listeners append a line to the shared journal whenever
 * something reaches them. The journal is then compared as a whole, so an extra, missing or
 * misplaced event fails a test as surely as a wrong one. Because entries pile up, a test clears
 * the journal wherever a later comparison has to start from nothing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/events/TouchListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture.h"
#include "engine/ui/ControlButton.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using State = Control::State;

namespace {

// One touch action in a scripted sequence. The replay loop matches the letter against four
// separate tests, so a letter outside those four would be skipped without failing.
struct Step {
    char kind;  // b(egan), m(oved), e(nded), c(ancelled)
    Vec2 at;
};

// One row of the sequence table. The setup may be null, and otherwise runs once the button is on
// stage but before the first touch. The expected list covers both the button's own events and
// anything that falls through to the listener beneath.
struct SequenceCase {
    const char* name;
    std::function<void(ControlButton& button, Node& parent)> setup;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// The button spans (150..250, 275..325); (400, 300) is outside it.
const Vec2 kIn(200, 300), kIn2(230, 310), kOut(400, 300), kOut2(420, 300);

}  // namespace

class ControlButtonTest : public uitest::UiTest {
protected:
    // A swallowing listener under everything that logs what reaches it.
    RefPtr<TouchListener> catchBelow(Node* node) {
        auto l = TouchListener::create();
        l->setSwallowTouches(true);
        // Only the start of a touch is logged, so a sequence that misses the button leaves a
        // single "below.began" however many moves follow it.
        l->onTouchBegan = [this](Touch*) {
            journal.push_back("below.began");
            return true;
        };
        // Scene graph priority makes the listener's turn depend on where its node is drawn. Tied
        // to a node underneath the button, it hears a touch only when the button has not claimed
        // it.
        events().addListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(ControlButtonTest, TouchSequencesReportTheirEvents) {
    // For the drag out and back in: (230, 310) is still within the button, so it gives DragInside.
    // Crossing to x = 400 gives DragExit, moving on to 420 gives DragOutside, and returning to
    // (200, 300) gives DragEnter before the release counts as inside.
    const std::vector<SequenceCase> cases = {
        {"tap inside", nullptr, {{'b', kIn}, {'e', kIn}}, {"TouchDown", "TouchUpInside"}},
        {"press inside, release outside",
         nullptr,
         {{'b', kIn}, {'m', kOut}, {'e', kOut}},
         {"TouchDown", "DragExit", "TouchUpOutside"}},
        {"drag out and back in",
         nullptr,
         {{'b', kIn}, {'m', kIn2}, {'m', kOut}, {'m', kOut2}, {'m', kIn}, {'e', kIn}},
         {"TouchDown", "DragInside", "DragExit", "DragOutside", "DragEnter", "TouchUpInside"}},
        {"lifted outside without a move",
         nullptr,
         {{'b', kIn}, {'e', kOut}},
         {"TouchDown", "TouchUpOutside"}},
        {"cancelled",
         nullptr,
         {{'b', kIn}, {'m', kIn2}, {'c', kIn2}},
         {"TouchDown", "DragInside", "TouchCancel"}},
        {"pressed outside, dragged in", nullptr, {{'b', kOut}, {'m', kIn}, {'e', kIn}}, {"below.began"}},
        {"disabled",
         [](ControlButton& b, Node&) { b.setEnabled(false); },
         {{'b', kIn}, {'e', kIn}},
         {"below.began"}},
        {"hidden",
         [](ControlButton& b, Node&) { b.setVisible(false); },
         {{'b', kIn}, {'e', kIn}},
         {"below.began"}},
        {"hidden parent",
         [](ControlButton&, Node& p) { p.setVisible(false); },
         {{'b', kIn}, {'e', kIn}},
         {"below.began"}},
        {"disabled while held",
         [](ControlButton& b, Node&) {
             // This handler runs during the press itself, so the button is already disabled when
             // the move arrives. The rest of the touch must then be silent: no drag event, no
             // release and no cancel after the TouchDown.
             b.addTargetWithActionForControlEvents(
                 nullptr, [&b](Ref*, ControlEvent) { b.setEnabled(false); }, ControlEvent::TouchDown);
         },
         {{'b', kIn}, {'m', kOut}, {'e', kIn}},
         {"TouchDown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Each case gets a reset director and a new scene; otherwise the previous button and
        // listener could still answer touches at the same coordinates.
        Director::getInstance().reset();
        Scene* scene = runScene();
        // The floor joins the scene before the button's parent, which puts its listener beneath
        // the button.
        auto floor = Layer::create();
        scene->addChild(floor);
        auto below = catchBelow(floor);
        auto parent = Node::create();
        scene->addChild(parent);
        auto button = makeButton(Vec2(200, 300));
        parent->addChild(button);
        if (c.setup) c.setup(*button, *parent);
        for (const Step& s : c.steps) {
            if (s.kind == 'b') press(s.at);
            if (s.kind == 'm') move(s.at);
            if (s.kind == 'e') lift(s.at);
            if (s.kind == 'c') cancel(s.at);
        }
        EXPECT_EQ(journal, c.expected);
        // However the touch ended, even by a cancel or by disabling the button halfway, no pressed
        // state may be left behind.
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isPushed());
    }
}

TEST_F(ControlButtonTest, EachHandlerHearsTheEventsOfItsMaskInOrderOfRegistration) {
    Scene* scene = runScene();
    auto button = ControlButton::create();
    button->setPreferredSize(Size(100, 50));
    button->setPosition(kIn);
    scene->addChild(button);
    auto view = Node::create();
    // Builds a handler that carries its own copy of the name, so that three registrations on one
    // target can be told apart in the journal.
    auto log = [this](std::string who) {
        return [this, who](Ref* sender, ControlEvent e) {
            journal.push_back(who + "." + uitest::eventName(e));
            (void)sender;
        };
    };
    button->addTargetWithActionForControlEvents(view, log("down"), ControlEvent::TouchDown);
    button->addTargetWithActionForControlEvents(view, log("up"), ControlEvent::TouchUpInside);
    button->addTargetWithActionForControlEvents(view, log("both"),
                                                ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    // One tap raises two events. "both" was registered last, so it follows "down" on the press and
    // "up" on the release.
    tap(kIn);
    EXPECT_EQ(journal, (std::vector<std::string>{"down.TouchDown", "both.TouchDown", "up.TouchUpInside",
                                                 "both.TouchUpInside"}));

    // Removing the view's TouchDown handlers leaves the rest.
    journal.clear();
    // Removal works on bits of the mask, not on whole registrations: "down" has nothing left to
    // hear, while "both" loses TouchDown and keeps TouchUpInside.
    button->removeTargetWithActionForControlEvents(view, static_cast<uint32_t>(ControlEvent::TouchDown));
    tap(kIn);
    EXPECT_EQ(journal, (std::vector<std::string>{"up.TouchUpInside", "both.TouchUpInside"}));
}

TEST_F(ControlButtonTest, AHandlerThatDestroysTheScreenDoesNotBreakTheOthers) {
    Scene* scene = runScene();
    auto screen = Layer::create();
    scene->addChild(screen);
    auto button = makeButton(kIn);
    screen->addChild(button);
    // Weak pointers let the test watch both objects without keeping them alive, which would defeat
    // the destruction it is about.
    WeakPtr<Node> screenAlive(screen.get()), buttonAlive(button.get());
    auto survivor = Node::create();

    // The handlers capture a plain pointer because a counted one stored in the button would hold
    // the screen, its own ancestor, and keep both alive.
    Node* rawScreen = screen.get();
    // First handler: the screen goes away, button included (as a scene change does).
    button->addTargetWithActionForControlEvents(
        rawScreen,
        [this, rawScreen](Ref*, ControlEvent) {
            // The scene's reference is the last one by now, so this destroys the screen while the
            // button is still going through its handlers.
            rawScreen->removeFromParent();
            journal.push_back("removed");
        },
        ControlEvent::TouchUpInside);
    // Second: bound to the screen, which no longer exists when its turn comes.
    button->addTargetWithActionForControlEvents(
        rawScreen, [&](Ref*, ControlEvent) { journal.push_back("screen handler ran"); },
        ControlEvent::TouchUpInside);
    // Third: bound to a view that lives on.
    button->addTargetWithActionForControlEvents(
        survivor,
        [&](Ref* sender, ControlEvent) {
            // The sender has to be the real button even now that its screen is gone, so something
            // must hold the button until the last handler has returned.
            journal.push_back(sender == buttonAlive.get() ? "survivor saw the button"
                                                          : "survivor saw garbage");
        },
        ControlEvent::TouchUpInside);
    button.reset();
    screen.reset();  // the scene holds the only references now

    press(kIn);
    lift(kIn);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"TouchDown", "TouchUpInside", "removed", "survivor saw the button"}));
    // The protection ends with the dispatch: once the lift is over, neither object may linger.
    EXPECT_FALSE(screenAlive);
    EXPECT_FALSE(buttonAlive);
    // The dispatcher has forgotten the button: another tap there reaches nothing.
    journal.clear();
    tap(kIn);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ControlButtonTest, ASwallowingDialogAboveBlocksTheButtonButNotItsOwnButtons) {
    Scene* scene = runScene();
    auto screen = Layer::create();
    scene->addChild(screen);
    screen->addChild(makeButton(kIn, "screen."));
    // A modal dialog: claims every touch anywhere and swallows it; its own button is its child.
    auto dialog = Layer::create();
    // The high order puts the dialog over the screen, so its blocker is asked before the screen's
    // button. The dialog's own button is a child drawn above the dialog and is asked before the
    // blocker.
    scene->addChild(dialog, 10000);
    auto blocker = TouchListener::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*) { return true; };
    events().addListenerWithSceneGraphPriority(blocker, dialog);
    dialog->addChild(makeButton(Vec2(200, 600), "dialog."));

    tap(kIn);
    EXPECT_TRUE(journal.empty());
    tap(Vec2(200, 600));
    EXPECT_EQ(journal, (std::vector<std::string>{"dialog.TouchDown", "dialog.TouchUpInside"}));

    journal.clear();
    // The blocker is bound to the dialog node, so taking the dialog off stage is enough to let
    // touches through to the screen again.
    dialog->removeFromParent();
    tap(kIn);
    EXPECT_EQ(journal, (std::vector<std::string>{"screen.TouchDown", "screen.TouchUpInside"}));
}

TEST_F(ControlButtonTest, StatesPickTheirBackgroundAndTitleOrFallBackToNormal) {
    // Four bytes per pixel: 8 x 8 x 4 = 256 bytes, all 255, which makes an opaque white picture.
    auto texture = Texture::createFromPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    auto frame = SpriteFrame::create(texture, Rect(0, 0, 8, 8));
    auto normal = Scale9Sprite::createWithSpriteFrame(frame);
    auto disabled = Scale9Sprite::createWithSpriteFrame(frame);
    auto button = ControlButton::create(normal);
    button->setBackgroundSpriteForState(disabled, State::Disabled);
    // The size is set after both backgrounds are in place and has to reach each of them, including
    // the disabled one that is not showing yet.
    button->setPreferredSize(Size(51, 50));
    button->setTitleForState("go", State::Normal);
    button->setTitleForState("wait", State::Disabled);
    button->setTitleColorForState(Color3B(1, 2, 3), State::Highlighted);

    EXPECT_EQ(button->getContentSize(), Size(51, 50));
    EXPECT_EQ(normal->getPreferredSize(), Size(51, 50));
    EXPECT_EQ(disabled->getPreferredSize(), Size(51, 50));
    EXPECT_EQ(button->getBackgroundSprite(), normal.get());
    EXPECT_EQ(button->getTitleLabel()->getString(), "go");

    button->setHighlighted(true);  // no highlighted picture: the normal one stays
    EXPECT_EQ(button->getBackgroundSprite(), normal.get());
    // Highlighted has its own colour but no title or picture, so each property falls back
    // separately.
    EXPECT_EQ(button->getTitleLabel()->getColor(), Color3B(1, 2, 3));
    button->setHighlighted(false);

    button->setEnabled(false);
    EXPECT_EQ(button->getBackgroundSprite(), disabled.get());
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(button->getTitleLabel()->getString(), "wait");
    // Asked for by state, the title does not depend on what is showing: the button displays
    // "wait", yet Selected, which has no title, still resolves to the normal "go".
    EXPECT_EQ(button->getTitleForState(State::Selected), "go");

    // A frame given for the normal state replaces that background.
    button->setEnabled(true);
    // The frame is wrapped in a new sprite, which must take on the size chosen earlier, since
    // nobody calls setPreferredSize again.
    button->setBackgroundSpriteFrameForState(frame, State::Normal);
    EXPECT_NE(button->getBackgroundSprite(), normal.get());
    EXPECT_EQ(button->getBackgroundSprite()->getPreferredSize(), Size(51, 50));
}

TEST_F(ControlButtonTest, ZoomGrowsTheButtonFromItsOwnScaleWhileHeld) {
    Scene* scene = runScene();
    auto button = makeButton(kIn);
    button->setZoomOnTouchDown(true);
    button->setScale(0.5f);
    scene->addChild(button);
    press(kIn);
    frames(10);
    // The zoom multiplies the scale the button had before the press, 0.5, rather than replacing it
    // with ZoomScale.
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f * ControlButton::ZoomScale);
    lift(kIn);
    frames(10);
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);

    // Taken off stage while held, it comes back at its own size.
    press(kIn);
    frames(10);
    button->removeFromParent();
    // No frame runs between the removal and this check, so the scale has to be put back at once
    // and not by an animation.
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    EXPECT_FALSE(button->isPushed());
}
