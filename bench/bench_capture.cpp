// How long a screen capture holds up the frame it is taken in: the game's menu at 640 x 1136 in
// software, a capture asked for (as the share button does) and the next whole frame timed
// (logic, drawing, the capture's part of it).
//  - BM_CaptureFrame: the frame hands the pixels to the capture writer's thread.
//  - BM_CaptureFrameOnMainThread: baseline, no capture encoder: the renderer encodes and writes
//    the PNG inside the frame, as every capture did before.
//  - BM_PlainFrame: the same frame without a capture.
//  - BM_CaptureFile: the whole capture until its file is complete (what the share waits for).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/BenchGame.h"
#include "bench/support/ScreenStates.h"
#include "engine/backends/sdl/PngFile.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"

namespace {

std::unique_ptr<bench::BenchGame> menuGame(benchmark::State& state) {
    static bench::QuietLog quiet;
    auto game = std::make_unique<bench::BenchGame>();
    std::string error;
    if (!game->start(error) || !game->run(std::string(screens::ReturningPlayer) + screens::States[0].script, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    game->drawnFrame();
    return game;
}

std::string shotPath() { return (std::filesystem::temp_directory_path() / "clubroom-bench-capture.png").string(); }

enum class Capture { None, OffThread, OnMainThread };

void timeFrames(benchmark::State& state, Capture capture) {
    auto game = menuGame(state);
    if (!game) return;
    auto& director = engine::Director::getInstance();
    director.setCaptureEncoder(capture == Capture::OnMainThread ? nullptr : engine::CaptureWriter::Encode(engine::writePngFile));
    int written = 0;
    for (auto _ : state) {
        if (capture != Capture::None)
            director.captureScreen(shotPath(), [&](bool ok, const std::string&) { written += ok; });
        game->drawnFrame();
        state.PauseTiming();
        director.finishCaptures();
        engine::MainThreadQueue::getInstance().drain();
        state.ResumeTiming();
    }
    if (capture != Capture::None && written != static_cast<int>(state.iterations()))
        state.SkipWithError("a capture was not written");
    director.setCaptureEncoder(engine::writePngFile);
    std::filesystem::remove(shotPath());
}

void BM_CaptureFrame(benchmark::State& state) { timeFrames(state, Capture::OffThread); }
void BM_CaptureFrameOnMainThread(benchmark::State& state) { timeFrames(state, Capture::OnMainThread); }
void BM_PlainFrame(benchmark::State& state) { timeFrames(state, Capture::None); }

void BM_CaptureFile(benchmark::State& state) {
    auto game = menuGame(state);
    if (!game) return;
    auto& director = engine::Director::getInstance();
    director.setCaptureEncoder(engine::writePngFile);
    for (auto _ : state) {
        director.captureScreen(shotPath(), nullptr);
        game->drawnFrame();
        director.finishCaptures();
    }
    engine::MainThreadQueue::getInstance().drain();
    std::filesystem::remove(shotPath());
}

}  // namespace

BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureFrameOnMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
