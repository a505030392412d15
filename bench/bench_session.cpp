// Peak memory of a play session: the whole game on the shipped content, every frame drawn in
// software into the default window's 360 x 640 pixels (pictures filtered to that size, as the
// window draws them), through the menu and every screen its buttons open, a date and back, with
// the texture cache's budget in place. Headless: no window surface and no sound device (the
// sounds are not decoded), which the window adds. Reported as counters of one run:
//  - peak_rss_MB: the process's maximum resident set (getrusage), benchmark included;
//  - textures_MB: the pixels the texture cache held at the end, and its budget.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "bench/support/BenchGame.h"
#include "bench/support/ScreenStates.h"
#include "engine/textures/TextureCache.h"

namespace {

// The menu's screens one after another, each for a few seconds of play, the menu between them.
constexpr const char* Session =
    "open menu\nwait 0.5\ntap-if btnNo\nwait 1\n"
    "tap btn_room\nwait 2\nopen menu\nwait 1\n"
    "tap btn_job1\nwait 3\nopen menu\nwait 1\n"
    "tap btn_job2\nwait 3\nopen menu\nwait 1\n"
    "tap btn_talk\nwait 1\nopen menu\nwait 1\n"
    "tap btn_help\nwait 1\nopen menu\nwait 1\n"
    "open training 3\nwait 2\nopen training 4\nwait 2\nopen menu\nwait 1\n"
    "set chara_1_story_count_1 int 1\nopen story 1 1\nwait 3\ntap btnScreen\nwait 3\n"
    "open room\nwait 2\nopen menu\nwait 1\n";

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

void BM_SessionPeakMemory(benchmark::State& state) {
    static bench::QuietLog quiet;
    auto& textures = engine::TextureCache::getInstance();
    for (auto _ : state) {
        bench::BenchGame game(360, 640);
        std::string error;
        if (!game.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Each line of the session runs with every frame drawn, as the window draws them.
        game.setDrawEveryFrame(true);
        if (!game.run(std::string(screens::ReturningPlayer) + Session, error)) {
            state.SkipWithError(("the session failed: " + error).c_str());
            return;
        }
        state.counters["textures_MB"] = megabytes(static_cast<double>(engine::TextureCache::getInstance().getBytesHeld()));
        state.counters["budget_MB"] = megabytes(static_cast<double>(textures.getBudget()));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
}

}  // namespace

BENCHMARK(BM_SessionPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
