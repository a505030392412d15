/*
 * Plays timelines declared in JSON layouts and checks, after a counted number of frames, both the
 * values on the animated node and the completions reported to the delegate. Most tests go through
 * stage(), which reads the layout, takes the manager from the reader, makes the root view the
 * delegate and puts the root on a running scene; only then can time pass for a timeline. Expected
 * frame numbers come from durations at 60 frames per second, counted from the director's total
 * taken just before play starts. The last test needs no scene, since it only reads broken timeline
 * descriptions and looks at the error.
 */
#include <gtest/gtest.h>

#include "engine/layout/AnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "tests/engine/layout/LayoutFixture.h"

using namespace engine;
using layouttest::RecordingView;

namespace {

// Two timelines on one sprite-like node: "move" animates position, opacity and visibility;
// "spin" only rotation, so "move"'s properties go back to the layout's values when it runs.
const char* const kTimelines = R"({
  "timelines": [
    {"name": "move", "duration": 1.0},
    {"name": "spin", "duration": 0.5, "chained": "empty"},
    {"name": "empty", "duration": 0.25}
  ],
  "root": {"class": "RecordingView", "children": [
    {"class": "Node", "name": "box", "position": [5, 5], "opacity": 200, "keyframes": {
      "move": {
        "position": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [100, 0]},
                     {"time": 1.0, "value": [100, 50], "easing": "linear"}],
        "opacity": [{"time": 0.25, "value": 0, "easing": "instant"}, {"time": 0.75, "value": 255}],
        "visible": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]
      },
      "spin": {"rotation": [{"time": 0, "value": 0, "easing": "in", "rate": 2}, {"time": 0.5, "value": 90}]}
    }}
  ]}
})";

}  // namespace

// The fixture holds its own references to the root and the manager, so a test can drop the reader
// or the tree and still question the manager.
class AnimationManagerTest : public layouttest::LayoutTest {
protected:
    // Reads kTimelines onto a running scene and returns the view.
    RecordingView* stage(const char* json = kTimelines) {
        root = read(json);
        // A fatal gtest assertion may only stand in a function returning void, so a failed read is
        // recorded here and signalled by nullptr. That is why each caller asserts on the returned
        // view before using it.
        EXPECT_TRUE(root) << reader->getLastError();
        if (!root) return nullptr;
        manager = reader->getAnimationManager();
        // The cast is unchecked: a layout passed to stage() must have a RecordingView as its root.
        auto* view = static_cast<RecordingView*>(root.get());
        manager->setDelegate(view);
        scene = runScene();
        scene->addChild(root.get());
        return view;
    }
    RefPtr<Node> root;
    RefPtr<AnimationManager> manager;
    // Not owned here; the pointer is good only as long as the scene that runScene() returned
    // lives.
    Scene* scene = nullptr;
};

TEST_F(AnimationManagerTest, KeyframeValuesAtGivenFrames) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    Node* box = view->getChildByName("box");
    manager->playTimeline("move");
    EXPECT_EQ(manager->getRunningTimeline(), "move");
    // The first values show at once, before any frame.
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    // "visible" is keyed false at time 0, so starting the timeline hides a box that the layout
    // shows.
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getOpacity(), 0);  // held before its first keyframe

    struct Step {
        int frames;  // frames to run before checking, at 60 per second
        Vec2 position;
        int opacity;
        bool visible;
    };
    // The frame counts are relative and add up to 90. Position runs from 0 to 100 over the first
    // 0.5 s, so 0.4 s gives x = 80; y then runs from 0 to 50 over the second half, so 0.75 s gives
    // 25. Opacity does not blend between its two keyframes: "instant" keeps 0 until 0.75 s, where
    // it jumps to 255.
    const Step steps[] = {
        {15, Vec2(50, 0), 0, false},     // 0.25 s
        {9, Vec2(80, 0), 0, false},      // 0.4 s: the instant keyframe holds 0
        {6, Vec2(100, 0), 0, true},      // 0.5 s
        {15, Vec2(100, 25), 255, true},  // 0.75 s
        {15, Vec2(100, 50), 255, true},  // 1.0 s: the end
        {30, Vec2(100, 50), 255, true},  // after the end the last values stay
    };
    // Running total of frames, so a failure names the moment on the timeline rather than the
    // length of the step.
    int at = 0;
    for (const Step& s : steps) {
        frames(s.frames);
        at += s.frames;
        SCOPED_TRACE("frame " + std::to_string(at));
        // Positions are compared with a tolerance because the elapsed time is a sum of frame steps
        // that binary floating point cannot hold exactly.
        EXPECT_NEAR(box->getPositionX(), s.position.x, 1e-3);
        EXPECT_NEAR(box->getPositionY(), s.position.y, 1e-3);
        EXPECT_EQ(box->getOpacity(), s.opacity);
        EXPECT_EQ(box->isVisible(), s.visible);
    }
}

TEST_F(AnimationManagerTest, EasingInFollowsItsCurve) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    Node* box = view->getChildByName("box");
    manager->playTimeline("spin");
    // The keyframe's "rate" of 2 is the exponent; a linear keyframe would stand at 45 here instead
    // of 22.5.
    frames(15);  // half way: (0.5)^2 of 90
    EXPECT_NEAR(box->getRotation(), 22.5f, 1e-3);
}

TEST_F(AnimationManagerTest, CompletionIsReportedOnceAtTheFrameOfTheDuration) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    // Taken before the timeline starts, so that a duration of 1.0 s must be reported at exactly
    // start + 60.
    const unsigned start = Director::getInstance().getTotalFrames();
    manager->playTimeline("move");
    // One frame short of the end, which catches a completion that comes too early.
    frames(59);
    EXPECT_TRUE(view->completed.empty());
    frames(1);
    ASSERT_EQ(view->completed.size(), 1u);
    EXPECT_EQ(view->completed[0].first, "move");
    EXPECT_EQ(view->completed[0].second, start + 60);
    // When the completion has been delivered, the name has moved from the running timeline to the
    // last finished one.
    EXPECT_EQ(manager->getRunningTimeline(), "");
    EXPECT_EQ(manager->getLastFinishedTimeline(), "move");
    // Two further durations pass, enough to reveal a timeline that loops or reports again.
    frames(120);
    EXPECT_EQ(view->completed.size(), 1u);
}

TEST_F(AnimationManagerTest, ATimelineWithoutKeyframesCompletesAtItsDuration) {
    // No node here has keyframes, so the end can come only from the timeline's own duration: 0.5 s
    // is 30 frames.
    RecordingView* view =
        stage(R"({"timelines": [{"name": "wait", "duration": 0.5}, {"name": "now", "duration": 0}],
                                   "root": {"class": "RecordingView"}})");
    ASSERT_TRUE(view);
    const unsigned start = Director::getInstance().getTotalFrames();
    manager->playTimeline("wait");
    frames(29);
    EXPECT_TRUE(view->completed.empty());
    frames(1);
    ASSERT_EQ(view->completed.size(), 1u);
    EXPECT_EQ(view->completed[0], std::make_pair(std::string("wait"), start + 30));

    // Replaced before its end, a timeline is never reported; an empty one ends in its first frame.
    manager->playTimeline("wait");
    // The second "wait" starts at start + 30 and would end at start + 60. It is replaced at start
    // + 40, so "now" with its zero duration ends at start + 41. The 30 frames after that reach
    // start + 70, past the point where "wait" would have been reported.
    frames(10);
    manager->playTimeline("now");
    frames(30);
    ASSERT_EQ(view->completed.size(), 2u);
    EXPECT_EQ(view->completed[1], std::make_pair(std::string("now"), start + 41));
    EXPECT_FLOAT_EQ(manager->getTimelineDuration("wait"), 0.5f);
    // An unknown name gives 0, which is also the answer for a declared timeline of zero duration
    // such as "now"; the result alone does not tell them apart.
    EXPECT_FLOAT_EQ(manager->getTimelineDuration("unknown"), 0);
}

TEST_F(AnimationManagerTest, AChainedTimelineFollowsAndBothAreReported) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    const unsigned start = Director::getInstance().getTotalFrames();
    manager->playTimeline("spin");
    frames(30);
    // The follower is started in the same frame in which "spin" ends, with no idle frame between.
    // Its 0.25 s are 15 frames, hence the second report at start + 45.
    EXPECT_EQ(manager->getRunningTimeline(), "empty");
    frames(15);
    ASSERT_EQ(view->completed.size(), 2u);
    EXPECT_EQ(view->completed[0], std::make_pair(std::string("spin"), start + 30));
    EXPECT_EQ(view->completed[1], std::make_pair(std::string("empty"), start + 45));
    EXPECT_EQ(manager->getChainedTimeline("spin"), "empty");
}

TEST_F(AnimationManagerTest, StartingATimelineRestoresWhatOnlyOthersAnimate) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    Node* box = view->getChildByName("box");
    manager->playTimeline("move");
    // At 40 frames, about 0.67 s, "move" has the box at x = 100 with opacity 0, both far from the
    // layout's 5 and 200, so the values checked next must have been put back.
    frames(40);
    manager->playTimeline("spin");
    // No frame runs between the call and these checks: the restoring is done by playTimeline()
    // itself.
    EXPECT_EQ(box->getPosition(), Vec2(5, 5));
    EXPECT_EQ(box->getOpacity(), 200);
    EXPECT_TRUE(box->isVisible());
    frames(20);
    EXPECT_EQ(box->getPosition(), Vec2(5, 5));  // the stopped timeline moves nothing any more
    EXPECT_NEAR(box->getRotation(), 40, 1e-3);  // (20/30)^2 of 90
    // "spin" chains to "empty", which animates nothing, so the rotation goes back as well.
    frames(10);
    // Ten more frames bring "spin" to its end at 30. The chained start follows the same restoring
    // rule as a direct one, and the box's rotation in the layout is the default 0.
    EXPECT_EQ(manager->getRunningTimeline(), "empty");
    EXPECT_FLOAT_EQ(box->getRotation(), 0);
}

TEST_F(AnimationManagerTest, ATweenLeadsFromWhereTheNodeIsToTheFirstValues) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    Node* box = view->getChildByName("box");
    // Moved by hand away from the layout's (5, 5), to show that the tween starts from the current
    // position and not from the layout's.
    box->setPosition(40, 40);
    const unsigned start = Director::getInstance().getTotalFrames();
    manager->playTimelineWithTween("move", 0.5f);
    frames(15);
    // Half of the 0.5 s tween has passed, so the box is midway between (40, 40) and the first
    // keyframe (0, 0).
    EXPECT_NEAR(box->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(box->getPositionY(), 20, 1e-3);
    // The first 15 of these frames finish the tween, the other 15 are the timeline's own.
    frames(30);  // 0.25 s into the timeline itself
    EXPECT_NEAR(box->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(box->getPositionY(), 0, 1e-3);
    frames(45);
    ASSERT_EQ(view->completed.size(), 1u);
    // The tween is added to the duration: 30 frames of tween and 60 of "move" make one completion
    // at frame 90.
    EXPECT_EQ(view->completed[0].second, start + 90);
}

TEST_F(AnimationManagerTest, AutoPlayStartsWhenTheRootEntersTheStage) {
    root =
        read(R"({"timelines": [{"name": "Default Timeline", "duration": 0.5}], "autoPlay": "Default Timeline",
        "root": {"class": "RecordingView", "children": [{"class": "Node", "name": "logo", "keyframes": {
          "Default Timeline": {"opacity": [{"time": 0, "value": 0}, {"time": 0.5, "value": 250}]}}}]}})");
    ASSERT_TRUE(root) << reader->getLastError();
    auto* view = static_cast<RecordingView*>(root.get());
    manager = reader->getAnimationManager();
    manager->setDelegate(view);
    EXPECT_EQ(manager->getAutoPlayTimeline(), "Default Timeline");
    Node* logo = view->getChildByName("logo");
    // Reading already applies the first keyframe of the auto-play timeline, so the logo does not
    // flash at full opacity before it starts.
    EXPECT_EQ(logo->getOpacity(), 0);

    // Off stage the time of the timeline does not pass.
    runScene();
    // Twice the duration passes while the root belongs to no scene.
    frames(60);
    EXPECT_EQ(logo->getOpacity(), 0);
    EXPECT_TRUE(view->completed.empty());

    // The root joins the scene before that scene runs, so it enters the stage only when the
    // replacement takes effect.
    auto next = Scene::create();
    next->addChild(root.get());
    Director::getInstance().replaceScene(next.get());
    const unsigned start = Director::getInstance().getTotalFrames();
    frames(15);  // the replacement enters in the first of these frames, which already counts
    // 15 of 30 frames on the way from 0 to 250 give 125.
    EXPECT_EQ(logo->getOpacity(), 125);
    frames(15);
    ASSERT_EQ(view->completed.size(), 1u);
    EXPECT_EQ(view->completed[0], std::make_pair(std::string("Default Timeline"), start + 30));
    EXPECT_EQ(logo->getOpacity(), 250);
}

TEST_F(AnimationManagerTest, TheManagerKeepsNoNodeAliveAndIdlesWhenTheyAreGone) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    // Weak pointers show whether the nodes are destroyed without keeping them alive themselves.
    WeakPtr<Node> weakRoot(root.get());
    WeakPtr<Node> weakBox(view->getChildByName("box"));
    int completed = 0;
    // This delegate stands outside the tree. The view would die with the nodes and could not
    // notice a completion that came after them.
    struct Counter : AnimationManagerDelegate {
        int* count;
        void onTimelineFinished(const char*) override { ++*count; }
    } counter;
    counter.count = &completed;
    manager->setDelegate(&counter);
    manager->playTimeline("move");
    frames(10);

    // The tree goes while its timeline runs: with it go the actions, and no completion comes.
    reader.reset();
    // The reader went first so that nothing it holds can prolong the tree's life; the manager
    // stays through the fixture's reference.
    root->removeFromParent();
    // The last reference goes here, so `view` points to a destroyed object from now on and must
    // not be used.
    root.reset();
    EXPECT_FALSE(weakRoot.get());
    EXPECT_FALSE(weakBox.get());
    frames(120);
    EXPECT_EQ(completed, 0);

    // Cleared so that the single entry counted below belongs to the next play call.
    logs.clear();
    // With its nodes gone the manager logs one message and starts nothing: no timeline is running
    // afterwards and no completion comes, even after twice the duration.
    manager->playTimeline("move");
    frames(120);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(manager->getRunningTimeline(), "");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("gone"), std::string::npos);
}

TEST_F(AnimationManagerTest, ADelegateThatGoesAwayIsNotCalled) {
    RecordingView* view = stage();
    ASSERT_TRUE(view);
    // The delegate is a separate view that is destroyed before the timeline ends.
    auto other = RecordingView::create();
    // Takes the place of the view that stage() had set, so the view must hear nothing either.
    manager->setDelegate(other.get());
    manager->playTimeline("spin");
    // Drops the test's reference while "spin" is still running; the manager does not keep its
    // delegate alive.
    other.reset();
    // Longer than "spin" and its chained "empty" together, which take 45 frames.
    frames(60);
    EXPECT_EQ(manager->getDelegate(), nullptr);
    EXPECT_TRUE(view->completed.empty());
}

TEST_F(AnimationManagerTest, TimelineErrorsNameThePlace) {
    struct Case {
        const char* what;
        std::string json;
        std::string expected;
    };
    // The prefix leaves the document and the root object open. Each case appends a complete
    // keyframes object followed by two braces that close them.
    const std::string node =
        R"({"timelines": [{"name": "t", "duration": 1}], "root": {"class": "Node", "keyframes": )";
    const Case cases[] = {
        {"undeclared timeline", node + R"({"x": {}}}})", "no timeline of that name"},
        {"unknown property", node + R"({"t": {"skew": [{"time": 0, "value": 1}]}}}})", "can animate only"},
        {"keyframe past the end", node + R"({"t": {"rotation": [{"time": 2, "value": 1}]}}}})",
         "\"time\": expected a time from 0 to the timeline's duration"},
        {"out of order",
         node + R"({"t": {"rotation": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 1}]}}}})",
         "in time order"},
        {"wrong value", node + R"({"t": {"color": [{"time": 0, "value": [1, 2]}]}}}})",
         "\"value\": expected [r, g, b]"},
        {"bad easing", node + R"({"t": {"scale": [{"time": 0, "value": 1, "easing": "bounce"}]}}}})",
         "\"easing\""},
        {"no value", node + R"({"t": {"scale": [{"time": 0}]}}}})", "needs \"time\" and \"value\""},
        {"duplicate timeline", R"({"timelines": [{"name": "t", "duration": 1}, {"name": "t", "duration": 2}],
           "root": {"class": "Node"}})",
         "a second timeline named \"t\""},
        {"chain to nowhere",
         R"({"timelines": [{"name": "t", "duration": 1, "chained": "u"}], "root": {"class": "Node"}})",
         "chains to \"u\""},
        {"auto-play of nothing",
         R"({"timelines": [], "autoPlay": "Default Timeline", "root": {"class": "Node"}})",
         "\"autoPlay\" names \"Default Timeline\""},
        {"negative duration", R"({"timelines": [{"name": "t", "duration": -1}], "root": {"class": "Node"}})",
         "\"timelines\"[0].\"duration\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A wrong timeline fails the whole file: no tree is returned and the reason stays with the
        // reader.
        EXPECT_FALSE(read(c.json));
        // Only a fragment is compared, so the wording around it may change without breaking the
        // test.
        EXPECT_NE(reader->getLastError().find(c.expected), std::string::npos) << reader->getLastError();
    }
}
