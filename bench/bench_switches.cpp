// Scene switches as the player sees them, on the game's own scenes and shipped content, drawn at
// 640 x 1136 in software: from the tap on a menu button until the frame that shows the new scene
// is drawn (the button's handler makes the scene; the next frame's logic and drawing show it).
//  - BM_MenuSwitch/<to>/warm: the scene was shown before (menu -> it -> menu -> it).
//  - BM_MenuSwitch/<to>/cold: its pictures were never drawn in this game; the player taps after
//    `wait_ms` of real time on the menu (a finger is not faster than about 300 ms).
//  - BM_FirstMenuFrame: the frame of a fresh game in which the loading screen gives way to the
//    menu (every frame before it drawn and paced at 60 a second, as the window does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/BenchGame.h"
#include "bench/support/ScreenStates.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

engine::Scene* running() { return engine::Director::getInstance().getRunningScene(); }

struct Switch {
    const char* name;
    const char* button;
};

constexpr Switch Switches[] = {
    {"room", "btn_room"},
    {"job1", "btn_job1"},
    {"job2", "btn_job2"},
    {"chat_list", "btn_talk"},
};

std::unique_ptr<bench::BenchGame> freshGame(benchmark::State& state, const std::string& script) {
    static bench::QuietLog quiet;
    auto game = std::make_unique<bench::BenchGame>();
    std::string error;
    if (!game->start(error) || !game->run(std::string(screens::ReturningPlayer) + script, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return game;
}

// The menu, drawn and settled (its daily bonus closed).
bool backToMenu(bench::BenchGame& game) {
    std::string out;
    if (!game.run("open menu\nwait 0.5\ntap-if btnNo\n", out)) return false;
    for (int i = 0; i < 3; ++i) game.drawnFrame();
    return true;
}

// Taps the button and draws frames until one shows another scene; false if none does.
bool tapAndShow(bench::BenchGame& game, const char* button) {
    engine::Scene* before = running();
    std::string out;
    if (!game.run(std::string("tap ") + button + "\n", out)) return false;
    for (int i = 0; i < 3; ++i) {
        game.drawnFrame();
        if (running() != before) return true;
    }
    return false;
}

void BM_MenuSwitch(benchmark::State& state, Switch to, bool warm) {
    auto game = freshGame(state, screens::States[0].script);
    if (!game) return;
    const auto waitOnMenu = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bool ready = backToMenu(*game);
        if (warm) {
            ready = ready && tapAndShow(*game, to.button) && backToMenu(*game);
        } else {
            // A new menu on no pictures: it decodes its own as it is drawn and asks for the
            // next screens' ahead, as the menu of a fresh game does.
            game->forgetPictures();
            ready = ready && backToMenu(*game);
        }
        std::this_thread::sleep_for(waitOnMenu);
        state.ResumeTiming();
        if (!ready || !tapAndShow(*game, to.button)) {
            state.SkipWithError("the menu's button did not open its scene");
            break;
        }
    }
}

void BM_FirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = freshGame(state, "");
        if (!game) return;
        game->forgetPictures();
        // Splash and loading, every frame drawn, until the frame that would show the menu.
        bool shown = false;
        for (int frame = 0; frame < 60 * 20 && !shown; ++frame) {
            engine::Scene* before = running();
            bool onLoading = before && before->getSceneName() == "loading";
            auto start = std::chrono::steady_clock::now();
            if (onLoading) state.ResumeTiming();
            game->drawnFrame();
            if (onLoading) state.PauseTiming();
            shown = onLoading && running() != before;
            // Frames at the window's pace, so what is decoded ahead has the time it has there.
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        if (!shown) {
            state.SkipWithError("the loading screen never gave way");
            return;
        }
        game.reset();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const Switch& s : Switches) {
        benchmark::RegisterBenchmark((std::string("BM_MenuSwitch/") + s.name + "/warm").c_str(), BM_MenuSwitch, s, true)
            ->Arg(0)
            ->ArgName("wait_ms")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
        benchmark::RegisterBenchmark((std::string("BM_MenuSwitch/") + s.name + "/cold").c_str(), BM_MenuSwitch, s, false)
            ->Arg(0)
            ->Arg(300)
            ->ArgName("wait_ms")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    }
    benchmark::RegisterBenchmark("BM_FirstMenuFrame", BM_FirstMenuFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
