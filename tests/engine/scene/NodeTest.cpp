/*
 * Drives small node trees and checks their order, lifecycle events, displayed values and
 * transforms. RecordingNode appends entries such as "a.enter" to the fixture's journal, and
 * frames(n) moves the engine on by n frames; where setup entries would get in the way, a test
 * clears the journal before the step it examines. Local RefPtrs keep the nodes that are compared
 * through plain pointers alive.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/TransitionSlideIn.h"
#include "tests/engine/support/EngineFixture.h"

using namespace engine;
using enginetest::RecordingNode;

class NodeTest : public enginetest::EngineTest {};

TEST_F(NodeTest, ZOrderTiesKeepOrderOfArrivalAndReorderGoesLast) {
    auto parent = Node::create();
    std::vector<RefPtr<Node>> nodes;
    const int zs[] = {2, 0, 2, -1, 0};
    for (int i = 0; i < 5; ++i) {
        auto n = Node::create();
        n->setTag(i);
        parent->addChild(n, zs[i]);
        nodes.push_back(n);
    }
    auto tags = [&] {
        std::vector<int> t;
        for (auto& c : parent->getChildren()) t.push_back(c->getTag());
        return t;
    };
    // The tag is the order of arrival: z -1 gives 3, z 0 gives 1 then 4, z 2 gives 0 then 2. A
    // sort that did not keep ties stable could break this.
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 4, 0, 2}));
    nodes[1]->setLocalZOrder(2);  // joins z 2 after those already there
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 0, 2, 1}));
}

TEST_F(NodeTest, LifecycleOrderParentFirstOnEnterChildrenFirstOnExit) {
    auto parent = RecordingNode::create("p", journal);
    auto child = RecordingNode::create("c", journal);
    parent->addChild(child);
    Scene* scene = runScene();
    scene->addChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enter", "c.enter", "p.enterDone", "c.enterDone"}));
    journal.clear();
    parent->removeFromParent();
    // Leaving takes three passes with different directions: exitStart runs parent first, exit
    // child first, and cleanup parent first again.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.exitStart", "c.exitStart", "c.exit", "p.exit", "p.cleanup",
                                                 "c.cleanup"}));
}

TEST_F(NodeTest, SceneReplacementIsDeferredToNextFrameWithFullLifecycle) {
    auto first = Scene::create();
    first->addChild(RecordingNode::create("a", journal));
    Director::getInstance().runWithScene(first);
    auto second = Scene::create();
    second->addChild(RecordingNode::create("b", journal));
    journal.clear();
    // This call leaves the running scene in place. The next frame exits and cleans up the old
    // scene before the new one enters.
    Director::getInstance().replaceScene(second);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Director::getInstance().getRunningScene(), first.get());
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), second.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exitStart", "a.exit", "a.cleanup", "b.enter", "b.enterDone"}));
}

TEST_F(NodeTest, ChildAddedDuringSiblingEnterIsEnteredOnce) {
    Scene* scene = runScene();
    auto holder = Node::create();
    auto late = RecordingNode::create("late", journal);
    struct Adder : Node {
        Node* target = nullptr;
        Node* add = nullptr;
        void onEnter() override {
            Node::onEnter();
            // This adds to holder while holder is still entering its children. The new node could
            // be entered by addChild and again by that walk, so the test counts its entries.
            target->addChild(add);
        }
    };
    RefPtr<Adder> adder(new Adder());
    adder->target = holder;
    adder->add = late;
    holder->addChild(adder);
    scene->addChild(holder);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late.enter"), 1);
    EXPECT_TRUE(late->isRunning());
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet
    parent->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, which becomes 64. The new value shows without running a frame.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Each channel is multiplied and divided by 255: 128 * 255, 255 * 0 and 255 * 128 give 128, 0
    // and 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, TransformsHonourAnchorScaleAndLayerOrigin) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    auto child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setScale(2);
    parent->addChild(child);
    // Scaled by 2 the size is 80 x 40, and its centre sits at (10, 10), so the origin is (10 - 40,
    // 10 - 20). Adding the parent's (100, 200) gives the world point (70, 190) below.
    EXPECT_EQ(child->getBoundingBox(), Rect(-30, -10, 80, 40));
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(world.x, 70);
    EXPECT_FLOAT_EQ(world.y, 190);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    auto layer = Layer::create();  // placed by its origin whatever its anchor
    layer->setPosition(5, 5);
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(5, 5));
}

TEST_F(NodeTest, DestroyingANodeEndsItsTimersAndActions) {
    Scene* scene = runScene();
    int calls = 0;
    {
        auto n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { ++calls; }, "tick", 0);
        frames(2);
        // Once the tree has let go, the local n holds the node until the block ends. A timer that
        // outlived it would bring calls to 5 in the three frames that follow.
        n->removeFromParent();
    }
    frames(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTest, SlideInTransitionRunsForItsDurationThenHandsOver) {
    auto first = Scene::create();
    first->addChild(RecordingNode::create("a", journal));
    Director::getInstance().runWithScene(first);
    auto second = Scene::create();
    second->addChild(RecordingNode::create("b", journal));
    journal.clear();
    Director::getInstance().replaceScene(TransitionSlideIn::create(0.25f, second, TransitionSlideIn::From::Right));
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    EXPECT_GT(second->getPositionX(), 500);  // starts off the right edge
    // 14 frames make 14 / 60 = 0.233 s, short of 0.25, so the transition still runs. Until it
    // ends, a has begun to leave but has not exited, and b has entered without enterDone.
    frames(13);
    EXPECT_NE(Director::getInstance().getRunningScene(), second.get());
    frames(1);  // 15 frames of 1/60 s: the 0.25 s slide has ended
    EXPECT_EQ(Director::getInstance().getRunningScene(), second.get());
    EXPECT_FLOAT_EQ(second->getPositionX(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "a.cleanup", "b.enterDone"}));
}

TEST_F(NodeTest, RemovingAllChildrenExitsEachOnceAndKeepsWhatACallbackAddsBack) {
    Scene* scene = runScene();
    auto parent = Node::create();
    scene->addChild(parent);
    // A child that, while it leaves, takes a sibling out and puts another one back.
    struct Shuffler : Node {
        Node* parent = nullptr;
        Node* takeOut = nullptr;
        Node* putBack = nullptr;
        void onExit() override {
            Node::onExit();
            // When removeAllChildren reaches this node, a has already left and c has not had its
            // turn. Taking c out here changes the list being emptied, yet c must exit just once,
            // and a must stay although its parent is still losing children.
            takeOut->removeFromParent();
            parent->addChild(putBack);
        }
    };
    auto a = RecordingNode::create("a", journal);
    auto b = RecordingNode::create("b", journal);
    auto c = RecordingNode::create("c", journal);
    RefPtr<Shuffler> s(new Shuffler());
    s->parent = parent;
    s->takeOut = c;
    s->putBack = a;
    parent->addChild(a);
    parent->addChild(s);
    parent->addChild(b);
    parent->addChild(c);
    journal.clear();
    parent->removeAllChildren();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.exit"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.exit"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.exit"), 1);
    // a left first, then came back through the callback; it is listed once and on stage.
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0].get(), a.get());
    EXPECT_EQ(a->getParent(), parent.get());
    EXPECT_TRUE(a->isRunning());
    // The casts give the braced list one element type, which the loop needs because RecordingNode*
    // and Shuffler* differ.
    for (Node* gone : {static_cast<Node*>(b.get()), static_cast<Node*>(c.get()), static_cast<Node*>(s.get())}) {
        EXPECT_EQ(gone->getParent(), nullptr);
        EXPECT_FALSE(gone->isRunning());
    }
}
