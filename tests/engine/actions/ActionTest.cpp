/*
 * Checks actions by the state they leave on a node after a known number of frames. Each test makes
 * a node, starts an action on it, steps time with frames() and then reads position, opacity, scale
 * or colour. The expected numbers rest on a default frame of 1/60 second, so 30 frames are half a
 * second. Most nodes come from staged(), which puts them in a running scene, because actions do
 * not advance off stage.
 */
#include <gtest/gtest.h>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "tests/engine/support/EngineFixture.h"

using namespace engine;

class ActionTest : public enginetest::EngineTest {
protected:
    // The scene is started on the first call and shared by later calls, so nodes of one test run
    // side by side. The returned pointer is a second holder beside the parent.
    RefPtr<Node> staged() {
        if (!scene_) scene_ = runScene();
        auto n = Node::create();
        scene_->addChild(n);
        return n;
    }
    Scene* scene_ = nullptr;
};

TEST_F(ActionTest, SequenceHandsLeftoverTimeOnSoCallFiresInTheRightFrame) {
    auto n = staged();
    int frame = 0, calledAt = -1;
    n->runAction(Sequence::make(MoveBy::create(0.5f, Vec2(30, 0)), CallFunc::create([&] { calledAt = frame; })));
    // The callback captures frame by reference, so calledAt gets the number of the frame being
    // stepped: 0.5 s * 60 = frame 30. The ten extra frames would reveal a late call.
    for (frame = 1; frame <= 40; ++frame) frames(1);
    EXPECT_EQ(calledAt, 30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);

    // A large frame runs the delay, the call and part of the next action at once.
    auto m = staged();
    bool called = false;
    m->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { called = true; }),
                                MoveBy::create(1.0f, Vec2(100, 0))));
    // Of the 0.6 s, the delay uses 0.1 s and the call none, so 0.5 s reaches the one-second move:
    // half of 100 is 50.
    frames(1, 0.6f);
    EXPECT_TRUE(called);
    EXPECT_NEAR(m->getPositionX(), 50, 1e-3);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    auto n = staged();
    n->setOpacity(0);
    n->runAction(Spawn::make(FadeTo::create(0.4f, 255), ScaleTo::create(0.4f, 2.0f), TintTo::create(0.4f, {80, 80, 80}),
                             JumpBy::create(0.4f, Vec2(10, 0), 20, 2)));
    frames(12);  // half way: the jump is back on the ground between two hops
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
    frames(12);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_EQ(n->getColor(), Color3B(80, 80, 80));
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, JumpPeaksAtItsHeightAndNegativeHeightsArcDown) {
    auto up = staged(), down = staged();
    up->runAction(JumpBy::create(1.0f, Vec2(), 50, 1));
    down->runAction(JumpBy::create(1.0f, Vec2(), -50, 1));
    // Half of the one-second jump, which is the peak of a single hop.
    frames(30);
    EXPECT_NEAR(up->getPositionY(), 50, 0.5);
    EXPECT_NEAR(down->getPositionY(), -50, 0.5);
}

TEST_F(ActionTest, RepeatForeverBlinksAndStopsWithTheNode) {
    auto n = staged();
    n->runAction(RepeatForever(Sequence::make(FadeTo::create(1, 0), FadeTo::create(1, 255))));
    frames(60);
    EXPECT_EQ(n->getOpacity(), 0);
    frames(60);
    EXPECT_EQ(n->getOpacity(), 255);
    // Ten seconds are five full cycles of two seconds; the 30 frames more are half of a fade-out,
    // so opacity is about 127.5.
    frames(60 * 10 + 30);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    n->stopAllActions();
    frames(10);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
}

TEST_F(ActionTest, RemoveSelfInSequenceRemovesTheNodeAndEndsTheSequence) {
    auto n = staged();
    Node* parent = n->getParent();
    bool after = false;
    n->runAction(Sequence::make(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    Node* raw = n.get();
    n.reset();  // only the parent holds it now
    // Six frames make up the 0.1 s delay, so the removal runs in the last of them, while the
    // node's own sequence is being stepped. The call after it must not run.
    frames(6);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(after);
    (void)raw;
}

TEST_F(ActionTest, ActionsWaitOffStageAndRunWhenTheNodeEnters) {
    auto n = Node::create();
    n->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    // Twice the move's duration passes off stage without using any of it up; the full half second
    // is still to run once the node enters.
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    runScene()->addChild(n);
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}
