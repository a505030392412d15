#pragma once

#include <memory>
#include <string>

#include "app/HeadlessSession.h"

namespace engine {
class SdlRenderer;
}

namespace bench {

// The whole game as the headless driver runs it (shipped content, a save folder of its own,
// a virtual clock), for benchmarks of what the player sees: scripts in the driver's language
// bring a screen into the state to measure, and frames are then drawn for real at 640 x 1136.
class BenchGame {
public:
    // The frame drawn into is the phone's 640 x 1136 unless given.
    explicit BenchGame(int width = 640, int height = 1136);
    ~BenchGame();

    // False with a sentence when the game cannot start.
    bool start(std::string& error);
    // Runs driver lines (docs/driver.md); false with the driver's output when one fails.
    bool run(const std::string& script, std::string& output);
    // One frame of the game's logic; nothing is drawn.
    void logicFrame();
    // Draws the running scene as it stands, as the window's frame does.
    void drawFrame();
    // One whole frame as the window runs it: logic, then drawing.
    void drawnFrame();
    engine::SdlRenderer& renderer();
    // Drops every picture the engine and the renderer hold, as a fresh start has none.
    void forgetPictures();
    // On, the frames that run() plays are drawn by the real renderer, as the window draws
    // every frame (off, as the driver plays: nothing is drawn unless saved).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }

private:
    int width_, height_;
    bool drawEveryFrame_ = false;
    std::string folder_;
    std::unique_ptr<app::HeadlessSession> session_;
};

// Log lines of the game are dropped while it lives (the benchmark's own output stays readable).
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
};

}  // namespace bench
