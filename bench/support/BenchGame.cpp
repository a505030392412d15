/*
 * Runs the game without a window and draws its frames in software when asked. start() must succeed
 * before scripts or frames run, since they go through the session it creates. Scripts and logic
 * frames advance the game through the shared Director, whose renderer is swapped for the
 * off-screen one while a frame has to be really drawn. drawFrame() instead visits the running
 * scene directly, so drawing can be timed without moving the game on.
 */
#include "bench/support/BenchGame.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/SceneOpeners.h"
#include "app/ScriptDriver.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/EngineCaches.h"
#include "engine/textures/TextureCache.h"

namespace bench {

namespace {
int sessions = 0;
}

BenchGame::BenchGame(int width, int height) : width_(width), height_(height) {
    // The process id and a running number keep folders apart: the first two games of process 42
    // end in 42-0 and 42-1.
    folder_ = (std::filesystem::temp_directory_path() /
               ("clubroom-bench-" + std::to_string(getpid()) + "-" + std::to_string(sessions++)))
                  .string();
}

BenchGame::~BenchGame() {
    // Stopped before its save folder is deleted beneath it.
    if (session_) session_->stop();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

bool BenchGame::start(std::string& error) {
    std::filesystem::remove_all(folder_);
    app::registerGameOpeners();
    app::AppOptions options;
    options.headless = true;
    options.dataDir = folder_;
    // A fixed start time keeps runs independent of today's date.
    options.now = 1700000000;
    options.screenWidth = width_;
    options.screenHeight = height_;
    session_ = std::make_unique<app::HeadlessSession>(options);
    if (!session_->start(error)) return false;
    if (!session_->offscreenRenderer()) {
        error = "no off-screen renderer";
        return false;
    }
    return true;
}

// On return, output holds the driver's text even after a pass, replacing what it held.
bool BenchGame::run(const std::string& script, std::string& output) {
    std::istringstream in(script);
    std::ostringstream out;
    auto& director = engine::Director::getInstance();
    engine::Renderer* headless = director.getRenderer();
    if (drawEveryFrame_) director.setRenderer(&renderer());
    int result = app::ScriptDriver(session_->services(), out).run(in);
    // Put back after a failed script too, so later logic frames stay undrawn.
    if (drawEveryFrame_) director.setRenderer(headless);
    output = out.str();
    return result == app::ScriptDriver::Passed;
}

void BenchGame::logicFrame() { engine::Director::getInstance().mainLoop(app::ScriptDriver::FrameTime); }

void BenchGame::drawFrame() {
    engine::SdlRenderer& r = renderer();
    r.beginFrame();
    // With no running scene, the frame is still begun and ended, just empty.
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
        scene->visit(r, engine::AffineTransform::identity());
    r.endFrame();
}

void BenchGame::drawnFrame() {
    auto& director = engine::Director::getInstance();
    engine::Renderer* headless = director.getRenderer();
    director.setRenderer(&renderer());
    // The same call as in logicFrame(); only the renderer set above makes it draw.
    director.mainLoop(app::ScriptDriver::FrameTime);
    director.setRenderer(headless);
}

engine::SdlRenderer& BenchGame::renderer() { return *session_->offscreenRenderer(); }

void BenchGame::forgetPictures() {
    engine::purgeEngineCaches();
    engine::TextureCache::getInstance().removeAllTextures();
}

QuietLog::QuietLog() { engine::setLogSink([](const std::string&) {}); }
QuietLog::~QuietLog() { engine::setLogSink(nullptr); }

}  // namespace bench
