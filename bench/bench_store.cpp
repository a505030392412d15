// The key/value store against the obvious alternative: one XML property list holding every
// fact, rewritten whole on each change. Each iteration does what a setter of the game does:
// read one integer, store it + 1, make the change last. Compared in two classes of safety:
//  - safe against a killed process: the store as the game opens it (WAL, synchronous=NORMAL)
//    against a temporary file renamed over the old one, without syncs (BM_PlistRewriteRename);
//  - safe against a power cut: the store with synchronous=FULL (BM_StorePowerSafe) against the
//    same rewrite with the file and its folder synced (BM_PlistRewriteAtomic).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/store/KeyValueStore.h"

namespace {

constexpr int kKeyCount = 200;

// A folder on the same disk the tests use; the figures depend on the file system's fsync.
const std::filesystem::path& benchDir() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("clubroom-bench-store-" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Roughly the player state of a game in progress: counters, flags and a few texts.
engine::ValueMap makePlayerState() {
    engine::ValueMap m;
    m["app_money"] = engine::Value(0);
    for (int i = 1; i < kKeyCount; ++i) {
        std::string n = std::to_string(i);
        switch (i % 4) {
            case 0:
                m["story_key_readed_" + n] = engine::Value(i % 8 == 0);
                break;
            case 3:
                m["playing_bgm_" + n] = engine::Value("sounds/bgm_" + n + ".mp3");
                break;
            default:
                m["item_count_" + n] = engine::Value(i * 37);
                break;
        }
    }
    return m;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void timeStore(benchmark::State& state, bool powerSafe) {
    std::string path = (benchDir() / "store.db").string();
    std::filesystem::remove(path);
    engine::KeyValueStore store;
    if (!store.open(path) || !store.setPowerSafe(powerSafe)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (const auto& [k, v] : makePlayerState()) {
        if (v.getType() == engine::Value::Type::String) {
            store.setStringForKey(k, v.asString());
        } else {
            store.setIntegerForKey(k, v.asInt());
        }
    }
    for (auto _ : state) {
        int money = store.getIntegerForKey("app_money");
        store.setIntegerForKey("app_money", money + 1);
    }
    if (store.getIntegerForKey("app_money") != static_cast<int>(state.iterations())) {
        state.SkipWithError("the store lost writes");
    }
}

void BM_StoreReadWriteInt(benchmark::State& state) { timeStore(state, false); }
BENCHMARK(BM_StoreReadWriteInt)->UseRealTime();
void BM_StorePowerSafe(benchmark::State& state) { timeStore(state, true); }
BENCHMARK(BM_StorePowerSafe)->UseRealTime();

// The share of the baselines spent building the XML text, without any file work.
void BM_PlistSerialize(benchmark::State& state) {
    engine::ValueMap map = makePlayerState();
    for (auto _ : state) {
        engine::Value& money = map["app_money"];
        money = engine::Value(money.asInt() + 1);
        benchmark::DoNotOptimize(engine::plist::write(engine::Value(map)));
    }
}
BENCHMARK(BM_PlistSerialize);

// The crash-safe way to rewrite a file, as the engine's writes do it: a temporary file, synced,
// renamed over the old one, then the folder synced. A killed process leaves the old or the new file.
void BM_PlistRewriteAtomic(benchmark::State& state) {
    std::string path = (benchDir() / "rewritten.plist").string();
    engine::ValueMap map = makePlayerState();
    for (auto _ : state) {
        engine::Value& money = map["app_money"];
        money = engine::Value(money.asInt() + 1);
        if (!engine::FileUtils::getInstance().writeStringToFile(engine::plist::write(engine::Value(map)),
                                                                path)) {
            state.SkipWithError("cannot write the property list");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(engine::plist::write(engine::Value(map)).size());
}
BENCHMARK(BM_PlistRewriteAtomic)->UseRealTime();

// Safe against a killed process but not a power cut: a temporary file renamed over the old one,
// nothing synced (the rename is atomic; the new content may not be on the disk yet).
void BM_PlistRewriteRename(benchmark::State& state) {
    std::string path = (benchDir() / "renamed.plist").string();
    std::string tmp = path + ".tmp";
    engine::ValueMap map = makePlayerState();
    for (auto _ : state) {
        engine::Value& money = map["app_money"];
        money = engine::Value(money.asInt() + 1);
        std::string xml = engine::plist::write(engine::Value(map));
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && writeAll(fd, xml);
        if (fd >= 0) ::close(fd);
        if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("cannot write the property list");
            return;
        }
    }
}
BENCHMARK(BM_PlistRewriteRename)->UseRealTime();

// The plain rewrite: cheaper, but a kill between truncate and write leaves an empty file.
void BM_PlistRewritePlain(benchmark::State& state) {
    std::string path = (benchDir() / "rewritten.plist").string();
    engine::ValueMap map = makePlayerState();
    for (auto _ : state) {
        engine::Value& money = map["app_money"];
        money = engine::Value(money.asInt() + 1);
        std::string xml = engine::plist::write(engine::Value(map));
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && writeAll(fd, xml);
        if (fd >= 0) ::close(fd);
        if (!ok) {
            state.SkipWithError("cannot write the property list");
            return;
        }
    }
}
BENCHMARK(BM_PlistRewritePlain)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(benchDir(), ec);
    return 0;
}
