// The chat screen with the game's own content: laying out a thread of N posts as the screen
// does on opening, and one post typed into a thread that already holds N (the post, its
// balloon and the file written; the reply comes later and is not part of it). Both read the
// thread file once per change, so a post costs the same at the 50-post cap as at 5, and
// opening grows with the posts, not faster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Common/DataManager.h"
#include "Scene/TalkScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;

namespace {
constexpr int Chara = 1;

struct ChatBench {
    std::filesystem::path data;
    TalkScene* talk = nullptr;

    ChatBench() {
        data = std::filesystem::temp_directory_path() / ("clubroom-bench-chat-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        auto& files = FileUtils::getInstance();
        files.setWritablePath(data.string());
        files.setSearchPaths({CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
        KeyValueStore::getInstance().open((data / "save.sqlite").string());
        AudioEngine::setInstance(std::make_unique<RecordingAudio>());
        // The game's log lines would time the terminal, not the game.
        setLogSink([](const std::string&) {});
        resetDirector();
    }
    static void resetDirector() {
        auto& director = Director::getInstance();
        director.reset();
        director.setFrameSize(640, 1136);
        director.setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    }
    ~ChatBench() {
        Director::getInstance().reset();
        KeyValueStore::getInstance().close();
        setLogSink(nullptr);
        std::filesystem::remove_all(data);
    }
    // A thread of n posts, taking turns, a few on each day.
    static void writeThread(int n) {
        ValueMap thread;
        for (int k = 1; k <= n; ++k)
            thread[std::to_string(k)] = Value(ValueMap{{"post_user", Value(k % 2 ? "character" : "player")},
                                                       {"contents", Value("今天练习得怎么样？我在部室等你。" + std::to_string(k))},
                                                       {"post_timestamp", Value(1700000000 + k * 3000)},
                                                       {"kidoku", Value(true)}});
        common::DataManager::getInstance().writeTalkData(Chara, thread);
    }
    void open() {
        auto characters = FileUtils::getInstance().getValueMapFromFile("gameInfos/Character.plist");
        auto& director = Director::getInstance();
        director.runWithScene(TalkScene::createScene(valueAt(characters, std::to_string(Chara)).asValueMap()));
        director.mainLoop(1.0f / 60);
        talk = dynamic_cast<TalkScene*>(director.getRunningScene()->getChildByTag(1));
    }
};
}  // namespace

// From the scene's creation to its first frame with every balloon laid out; the screen left
// before is taken down outside the timing, as the game does it on the way in.
static void BM_ChatOpenThread(benchmark::State& state) {
    ChatBench bench;
    ChatBench::writeThread(static_cast<int>(state.range(0)));
    bench.open();
    for (auto _ : state) {
        state.PauseTiming();
        ChatBench::resetDirector();
        state.ResumeTiming();
        bench.open();
    }
    state.SetComplexityN(state.range(0));
}

static void BM_ChatPostInThread(benchmark::State& state) {
    ChatBench bench;
    const int posts = static_cast<int>(state.range(0));
    ChatBench::writeThread(posts);
    bench.open();
    for (auto _ : state) {
        bench.talk->addTalkLog(Value("player"), Value("明天见！"), Value(1800000000));
        state.PauseTiming();
        // Back to a thread of `posts` (the reply never comes: no frame runs in between).
        bench.talk->stopActionByTag(TalkScene::ReplyActionTag);
        if (posts < 50) {
            ChatBench::writeThread(posts);
            bench.talk->setTalkContents();
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ChatOpenThread)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ChatPostInThread)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
