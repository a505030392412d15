// One frame of logic for a scene of 500 nodes that all run actions: the time the director
// spends on actions and timers, with no renderer. The baseline is the same frame with the
// nodes standing still, so the figure shows what the actions cost on top of the frame itself.
#include <benchmark/benchmark.h>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
RefPtr<Scene> buildScene(int nodes, bool animate) {
    auto& director = Director::getInstance();
    director.reset();
    auto scene = Scene::create();
    director.runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        auto n = Node::create();
        n->setContentSize(Size(64, 64));
        n->setPosition(static_cast<float>(i % 20) * 32, static_cast<float>(i / 20) * 40);
        scene->addChild(n);
        if (!animate) continue;
        // The mix the game uses: moves, fades, scales, jumps and timed calls, forever.
        n->runAction(RepeatForever(Sequence::make(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.3f, 80),
                                                  ScaleTo::create(0.2f, 1.2f), JumpBy::create(0.4f, Vec2(-10, 0), 8, 1),
                                                  FadeTo::create(0.3f, 255), ScaleTo::create(0.2f, 1.0f),
                                                  CallFunc::create([] {}))));
        if (i % 10 == 0) n->schedule([](float) {}, "tick", 0.1f);
    }
    return scene;
}

void runFrames(benchmark::State& state, bool animate) {
    RefPtr<Scene> scene = buildScene(static_cast<int>(state.range(0)), animate);
    auto& director = Director::getInstance();
    for (int i = 0; i < 30; ++i) director.mainLoop(1.0f / 60);  // warm up past the first frames
    for (auto _ : state) director.mainLoop(1.0f / 60);
    director.reset();
}
}  // namespace

static void BM_FrameWithActions(benchmark::State& state) { runFrames(state, true); }
static void BM_FrameBaselineStill(benchmark::State& state) { runFrames(state, false); }

BENCHMARK(BM_FrameWithActions)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBaselineStill)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
