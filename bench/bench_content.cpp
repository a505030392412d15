// The game's tables at every use, on the shipped content: what a sound call, a story choice and a
// file lookup cost. Tables are parsed once and kept until their file changes, and lookups are
// remembered, so these are a stat and a copy (or no copy) instead of a read and a parse.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

struct Content {
    Content() {
        FileUtils::getInstance().setSearchPaths({CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
        setLogSink([](const std::string&) {});
    }
    ~Content() { setLogSink(nullptr); }
};

// What each sound the game plays looks up first.
void BM_SoundLookup(benchmark::State& state) {
    Content content;
    for (auto _ : state) benchmark::DoNotOptimize(common::Sounds::getSePath("button"));
    if (common::Sounds::getSePath("button").empty()) state.SkipWithError("no sound called button");
}
BENCHMARK(BM_SoundLookup)->Unit(benchmark::kMicrosecond);

// The tables a story choice reads: the 104 KB story file twice (is the next set there, then the
// set itself) and the character table, each as a copy of the whole table.
void BM_StoryChoiceTables(benchmark::State& state) {
    Content content;
    auto& files = FileUtils::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.getValueMapFromFile("gameInfos/Story1.plist").size());
        benchmark::DoNotOptimize(files.getValueMapFromFile("gameInfos/Character.plist").size());
        benchmark::DoNotOptimize(files.getValueMapFromFile("gameInfos/Story1.plist").size());
    }
    if (files.getValueMapFromFile("gameInfos/Story1.plist").empty()) state.SkipWithError("no story file");
}
BENCHMARK(BM_StoryChoiceTables)->Unit(benchmark::kMicrosecond);

// The same reads as the story makes them: the story file shared, not copied.
void BM_StoryChoiceTablesShared(benchmark::State& state) {
    Content content;
    auto& files = FileUtils::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.readPropertyList("gameInfos/Story1.plist"));
        benchmark::DoNotOptimize(files.getValueMapFromFile("gameInfos/Character.plist").size());
        benchmark::DoNotOptimize(files.readPropertyList("gameInfos/Story1.plist"));
    }
    if (!files.readPropertyList("gameInfos/Story1.plist")) state.SkipWithError("no story file");
}
BENCHMARK(BM_StoryChoiceTablesShared)->Unit(benchmark::kMicrosecond);

// A content name found in the second search folder (the built pictures), and one found nowhere.
void BM_FileLookup(benchmark::State& state) {
    Content content;
    auto& files = FileUtils::getInstance();
    const std::string name = state.range(0) ? "atlases/common.plist" : "gameInfos/NoSuchTable.plist";
    for (auto _ : state) benchmark::DoNotOptimize(files.fullPathForFilename(name));
    if (files.fullPathForFilename(name).empty() == (state.range(0) != 0))
        state.SkipWithError("the lookup did not find what it should");
}
BENCHMARK(BM_FileLookup)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
