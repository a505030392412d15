// Long texts and many children: setting a label's text and removing a node's children must
// cost in proportion to their size. The text is a chat post in the system font, wrapped at the
// width of a balloon, as the chat screen shows it; each iteration sets a new text on a label
// that shows the previous one, so the old letters are taken away and new ones made.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::string post(int64_t characters, int variant) {
    const char* sample = "今天社团活动结束以后我们一起去车站前面那家新开的甜品店吧";
    std::string all(sample), out;
    out.reserve(static_cast<size_t>(characters) * 3);
    const size_t count = all.size() / 3;
    for (int64_t i = 0; i < characters; ++i)
        out += all.substr(((static_cast<size_t>(i) + static_cast<size_t>(variant)) % count) * 3, 3);
    return out;
}

void BM_LabelSetLongText(benchmark::State& state) {
    auto& director = Director::getInstance();
    director.reset();
    auto scene = Scene::create();
    director.runWithScene(scene);
    auto label = Label::createWithSystemFont("", "sans-serif", 24, Size(400, 0));
    scene->addChild(label);
    const std::string texts[2] = {post(state.range(0), 0), post(state.range(0), 1)};
    label->setString(texts[1]);  // the glyphs are rasterised once, outside the timing
    int k = 0;
    for (auto _ : state) {
        label->setString(texts[k]);
        k ^= 1;
    }
    if (label->getStringLength() != state.range(0)) state.SkipWithError("the label lost letters");
    state.SetComplexityN(state.range(0));
    director.reset();
}
BENCHMARK(BM_LabelSetLongText)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_RemoveAllChildren(benchmark::State& state) {
    auto& director = Director::getInstance();
    director.reset();
    auto scene = Scene::create();
    director.runWithScene(scene);
    auto parent = Node::create();
    scene->addChild(parent);
    for (auto _ : state) {
        state.PauseTiming();
        for (int64_t i = 0; i < state.range(0); ++i) parent->addChild(Node::create());
        state.ResumeTiming();
        parent->removeAllChildren();
    }
    state.SetComplexityN(state.range(0));
    director.reset();
}
BENCHMARK(BM_RemoveAllChildren)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
