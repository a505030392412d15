/*
 * Checks the order in which touch listeners are asked, and who hears the rest of a touch. Fixed
 * negative priorities come first, then listeners tied to nodes from the topmost down, then fixed
 * positive ones. A listener that returns true from onTouchBegan claims the touch and hears its
 * end; if it also swallows, those after it are not asked. The last test covers NotificationCenter,
 * which calls observers by name and must cope with removals during a post.
 */
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "tests/engine/support/EngineFixture.h"

using namespace engine;

class TouchDispatchTest : public enginetest::EngineTest {
protected:
    // claim is what onTouchBegan returns. The lambdas copy name and claim because the listener
    // outlives this call, while this gives them the fixture's journal.
    RefPtr<TouchListener> listen(const std::string& name, bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*) {
            journal.push_back(name + ".began");
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*) { journal.push_back(name + ".ended"); };
        return l;
    }
};

TEST_F(TouchDispatchTest, FixedNegativeThenTopmostNodeThenFixedPositive) {
    Scene* scene = runScene();
    auto bottom = Node::create(), top = Node::create();
    // The top node is added first but has the higher z, so arrival order alone would give the
    // wrong result.
    scene->addChild(top, 5);
    scene->addChild(bottom, 1);
    auto& events = Director::getInstance().getEventDispatcher();
    auto lb = listen("bottom", true, false), lt = listen("top", true, false);
    auto neg = listen("neg", true, false), pos = listen("pos", true, false);
    events.addListenerWithSceneGraphPriority(lb, bottom);
    events.addListenerWithSceneGraphPriority(lt, top);
    // Registered before the negative one, so the expected order can only come from the priorities.
    events.addListenerWithFixedPriority(pos, 10);
    events.addListenerWithFixedPriority(neg, -127);
    // The first argument is the touch's id, which ties the end to the listeners that claimed this
    // beginning.
    events.touchBegan(0, Vec2(1, 1));
    events.touchEnded(0, Vec2(1, 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"neg.began", "top.began", "bottom.began", "pos.began", "neg.ended",
                                                 "top.ended", "bottom.ended", "pos.ended"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimStopsTheRestAndOnlyClaimantsHearTheEnd) {
    Scene* scene = runScene();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    scene->addChild(a);
    scene->addChild(b);  // later arrival at the same z: drawn on top of a
    scene->addChild(c);
    auto& events = Director::getInstance().getEventDispatcher();
    // c is on top but refuses, so its swallow flag has no effect and the touch goes on to b. b
    // claims and swallows, so a is not asked and only b hears the end.
    auto la = listen("a", true, false), lb = listen("b", true, true), lc = listen("c", false, true);
    events.addListenerWithSceneGraphPriority(la, a);
    events.addListenerWithSceneGraphPriority(lb, b);
    events.addListenerWithSceneGraphPriority(lc, c);
    events.touchBegan(0, Vec2());
    events.touchEnded(0, Vec2());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.began", "b.began", "b.ended"}));
}

TEST_F(TouchDispatchTest, ListenersOfNodesOffStageOrRemovedHearNothing) {
    Scene* scene = runScene();
    auto& events = Director::getInstance().getEventDispatcher();
    auto off = Node::create();
    auto l = listen("off", true, true);
    events.addListenerWithSceneGraphPriority(l, off);
    events.touchBegan(0, Vec2());
    EXPECT_TRUE(journal.empty());
    scene->addChild(off);
    events.touchBegan(1, Vec2());
    EXPECT_EQ(journal.size(), 1u);
    off->removeFromParent();
    // The test still holds the listener itself in l, so the silence below comes from the
    // dispatcher letting go of it.
    off.reset();  // destroyed: its listener is dropped
    // The listener had claimed touch 1, yet the end no longer reaches it once its node is gone.
    events.touchEnded(1, Vec2());
    events.touchBegan(2, Vec2());
    EXPECT_EQ(journal.size(), 1u);
}

TEST(NotificationCenterTest, ObserversRemovedDuringAPostAreNotCalledAndRemoveAllCounts) {
    auto& nc = NotificationCenter::getInstance();
    // The centre is shared by the whole process, so observers left by other tests are dropped
    // first.
    nc.clear();
    auto a = Node::create(), b = Node::create();
    std::vector<std::string> calls;
    Ref* seen = nullptr;
    nc.addObserver(a, [&](Ref* o) {
        calls.push_back("a");
        seen = o;
        // Runs in the middle of posting "x", before b's turn, and removes b's observers for "y" as
        // well. That is why the later post of "y" calls nobody.
        nc.removeAllObservers(b);
    }, "x");
    nc.addObserver(b, [&](Ref*) { calls.push_back("b"); }, "x");
    nc.addObserver(b, [&](Ref*) { calls.push_back("b-y"); }, "y");
    nc.addObserver(a, [&](Ref*) { calls.push_back("dup"); }, "x");  // second registration ignored
    auto payload = Node::create();
    nc.postNotification("x", payload);
    nc.postNotification("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(seen, payload.get());
    // One, not two, because the duplicate was never added; b has none left since a's callback
    // removed them. Nothing that refers to the locals stays registered.
    EXPECT_EQ(nc.removeAllObservers(a), 1);
    EXPECT_EQ(nc.removeAllObservers(b), 0);
}
