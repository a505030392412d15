/*
 * Checks when timers on scene nodes fire, and how the director fits a 640-wide design into
 * different windows. The timer tests put a node on a running scene and step the main loop by hand
 * at 1/60 s a frame, so elapsed time is a frame count and no real clock is involved. The last test
 * uses no fixture and sets the shared director's sizes itself.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "tests/engine/support/EngineFixture.h"

using namespace engine;

class SchedulerTest : public enginetest::EngineTest {};

TEST_F(SchedulerTest, OnceTimerFiresExactlyOnTheFrameItsDelayEnds) {
    Scene* scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    int firedAt = -1, frame = 0;
    n->scheduleOnce([&](float) { firedAt = frame; }, 2.0f, "once");
    // The callback reads the loop variable by reference, so it records the frame it ran in: 2.0 s
    // at 60 frames a second is frame 120.
    for (frame = 1; frame <= 130; ++frame) frames(1);
    EXPECT_EQ(firedAt, 120);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, ShortIntervalsFireSeveralTimesPerFrameAndRepeatCountsExtraCalls) {
    Scene* scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    int fast = 0, limited = 0;
    n->schedule([&](float) { ++fast; }, "fast", 0.01f);
    // Calls fall due at 0.1, 0.2 and 0.3 s; the rest of the second shows that no fourth one
    // follows.
    n->schedule([&](float) { ++limited; }, "limited", 0.1f, 2);
    frames(60);
    EXPECT_EQ(fast, 100);    // 100 calls a second at 60 frames a second
    EXPECT_EQ(limited, 3);   // the first call and two repeats
}

TEST_F(SchedulerTest, ReschedulingARunningTimerChangesOnlyItsInterval) {
    Scene* scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "visit", 1.0f);
    frames(30);  // half a second waited
    // The name is already in use, so the first callback stays; this one would make the count 100.
    // Frame 44 is at 0.733 s, frame 45 at 0.75 s.
    n->schedule([&](float) { calls += 100; }, "visit", 0.75f);
    frames(14);
    EXPECT_EQ(calls, 0);
    frames(1);  // 0.75 s since the first scheduling, counted across the change
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, TimersOfAnOffStageNodeWaitAndStoppedLoopAdvancesNothing) {
    Scene* scene = runScene();
    auto n = Node::create();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "t", 0.5f);
    frames(60);
    EXPECT_EQ(calls, 0);  // not on stage yet
    scene->addChild(n);
    frames(30);
    EXPECT_EQ(calls, 1);
    Director::getInstance().stopAnimation();
    // Ten seconds of frames would be twenty calls if the stopped loop still counted time.
    frames(600);
    EXPECT_EQ(calls, 1);
    Director::getInstance().startAnimation();
    frames(29);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndScheduleOthers) {
    Scene* scene = runScene();
    auto n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->schedule(
        [&](float) {
            log.push_back("a");
            n->unschedule("a");
            n->schedule([&](float) { log.push_back("b"); }, "b", 0);
        },
        "a", 0);
    frames(3);
    // The new timer first runs in the frame after the one that scheduled it, hence two "b" entries
    // in three frames.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(ScreenFit, PoliciesGiveTheVisibleDesignArea) {
    auto& d = Director::getInstance();
    struct Case {
        float w, h;
        ResolutionPolicy policy;
        float visibleH, scale, viewportX;
    };
    // FixedWidth scales by width: 1080 / 640 = 1.6875, and 1920 / 1.6875 leaves 1137.78 visible.
    // ShowAll takes the smaller of 2.4 and 1.803, so 1536 x 2048 gets side bars of about 191
    // pixels.
    const Case cases[] = {
        {1080, 1920, ResolutionPolicy::FixedWidth, 1137.777f, 1.6875f, 0},
        {1536, 2048, ResolutionPolicy::ShowAll, 1136, 2048.0f / 1136, (1536 - 640 * 2048.0f / 1136) / 2},
        {360, 640, ResolutionPolicy::FixedWidth, 1137.777f, 0.5625f, 0},
    };
    for (const auto& c : cases) {
        d.setFrameSize(c.w, c.h);
        d.setDesignResolutionSize(640, 1136, c.policy);
        EXPECT_NEAR(d.getVisibleSize().height, c.visibleH, 0.01);
        EXPECT_FLOAT_EQ(d.getVisibleSize().width, 640);
        EXPECT_NEAR(d.getViewScale(), c.scale, 1e-4);
        EXPECT_NEAR(d.getViewport().origin.x, c.viewportX, 0.01);
    }
    // A window pixel maps back to design units with the origin at the bottom left.
    d.setFrameSize(1536, 2048);
    d.setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    Vec2 p = d.convertToDesign(Vec2(d.getViewport().origin.x, 2048));
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    d.setFrameSize(640, 1136);
}
