// Drawn frames of the game's own screens at 640 x 1136 in software. Each screen is brought into
// its state by a driver script on the shipped content; then every iteration runs one frame of
// the game's logic untimed and times the drawing of that frame (beginFrame, the scene's visit,
// endFrame), as the window draws it after each step.
//  - BM_SteadyFrame/<screen>: frames of a screen left alone (its own animations run).
//  - BM_TypingFrame: frames of the story in which a letter of the line appears and nothing
//    else changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/NodeQuery.h"
#include "bench/support/BenchGame.h"
#include "bench/support/ScreenStates.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// A fresh game (a new save) brought into the state of the script.
std::unique_ptr<bench::BenchGame> startGame(benchmark::State& state, const std::string& script) {
    static bench::QuietLog quiet;
    auto game = std::make_unique<bench::BenchGame>();
    std::string error;
    if (!game->start(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    if (!game->run(std::string(screens::ReturningPlayer) + script, error)) {
        state.SkipWithError(("the script failed: " + error).c_str());
        return nullptr;
    }
    return game;
}

void BM_SteadyFrame(benchmark::State& state, const screens::ScreenState& screen) {
    auto game = startGame(state, screen.script);
    if (!game) return;
    game->drawFrame();  // the screen as it stands, outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        game->logicFrame();
        state.ResumeTiming();
        game->drawFrame();
    }
}

// Letters of the story's line that are shown.
int shownLetters(engine::Label* label) {
    int n = 0;
    for (int k = 0; k < label->getStringLength(); ++k)
        if (engine::Sprite* s = label->getLetter(k); s && s->isVisible()) ++n;
    return n;
}

const char* const TypingStory = "set chara_1_story_count_1 int 1\nopen story 1 1\nwait 1.8\ntap btnScreen\nframes 1\n";

engine::Label* storyText() {
    std::string error;
    return dynamic_cast<engine::Label*>(
        app::findNodeByPath(engine::Director::getInstance().getRunningScene(), "labelText", error));
}

void BM_TypingFrame(benchmark::State& state) {
    auto game = startGame(state, TypingStory);
    if (!game) return;
    engine::Label* label = storyText();
    if (!label) {
        state.SkipWithError("the story has no labelText");
        return;
    }
    game->drawFrame();
    // Runs frames (each drawn, untimed) until one in which a letter of the line appears. A line
    // typed to its end goes on to the next one; a story that has ended starts again.
    auto nextTypingFrame = [&]() -> bool {
        for (int attempt = 0; attempt < 3; ++attempt) {
            int before = shownLetters(label);
            for (int waited = 0; waited < 30; ++waited) {
                game->drawFrame();
                game->logicFrame();
                int now = shownLetters(label);
                if (now > before) return true;
                before = now;  // a new line starts with fewer letters
            }
            std::string out;
            if (attempt == 0) {
                game->run("tap btnScreen\nframes 1\n", out);
            } else {
                game->run(TypingStory, out);
                label = storyText();
                if (!label) return false;
            }
        }
        return false;
    };
    int64_t typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool found = nextTypingFrame();
        state.ResumeTiming();
        if (!found) {
            state.SkipWithError("the story stopped typing");
            break;
        }
        game->drawFrame();
        ++typed;
    }
    state.counters["letters"] = static_cast<double>(typed);
}

}  // namespace

int main(int argc, char** argv) {
    for (const screens::ScreenState& s : screens::States)
        benchmark::RegisterBenchmark((std::string("BM_SteadyFrame/") + s.name).c_str(), BM_SteadyFrame, s)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TypingFrame", BM_TypingFrame)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
