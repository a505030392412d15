// Parsing a story-sized property list: our reader (straight into Value) against libplist's
// plist_from_xml on the same bytes. Story files of this shape are read whenever a story starts.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <string>

#include "engine/platform/Plist.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// A story table: a few dozen story lines, each an array of spoken lines with text, speaker,
// expression, position and timing fields, about 100 KB in all.
const std::string& storyDocument() {
    static const std::string doc = [] {
        const char* texts[] = {"今天社团活动室里只有我们两个人呢。", "放学后要不要一起去车站前的咖啡店？",
                               "这次的考试你准备得怎么样了？我有点担心。", "嗯……其实我一直想跟你说一件事。"};
        const char* names[] = {"小雪", "翔太", "美咲", "旁白"};
        ValueMap story;
        for (int key = 1; key <= 24; ++key) {
            ValueVector lines;
            for (int i = 0; i < 10; ++i) {
                lines.emplace_back(ValueMap{
                    {"text", Value(texts[(key + i) % 4])},
                    {"name", Value(names[i % 4])},
                    {"face", Value("face_" + std::to_string(i % 5 + 1))},
                    {"position", Value(i % 3 == 0 ? "left" : "right")},
                    {"wait", Value(i * 10 + key)},
                    {"speed", Value(0.05 + 0.01 * (i % 4))},
                    {"closeness", Value(key % 7 - 3)},
                    {"auto", Value(i % 2 == 0)},
                });
            }
            story["story_" + std::to_string(key)] = Value(std::move(lines));
        }
        return engine::plist::write(Value(std::move(story)));
    }();
    return doc;
}

void BM_PlistParse_Engine(benchmark::State& state) {
    const std::string& doc = storyDocument();
    for (auto _ : state) {
        engine::plist::ParseResult r = engine::plist::parse(doc, "story.plist");
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
    state.counters["doc_bytes"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_PlistParse_Engine);

void BM_PlistParse_Libplist(benchmark::State& state) {
    const std::string& doc = storyDocument();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(doc.data(), static_cast<uint32_t>(doc.size()), &root);
        if (!root) state.SkipWithError("libplist could not parse the document");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_PlistParse_Libplist);

}  // namespace

BENCHMARK_MAIN();
