/*
 * Runs the game on the browser's animation frames. playInPage prepares the engine, installs the
 * browser's services, fits the game to the canvas, hooks up the page's events, launches the game
 * and registers frame(). Each frame() then advances the director by the time passed and tells the
 * page about held pictures, frame times and scene changes. The two sides share one Play object,
 * whose screen must be set before the first frame. The services and the screen must outlive
 * playInPage, since the callbacks keep references to them.
 */
#include "app/web/PagePlay.h"

#include <emscripten.h>

#include <algorithm>

#include "Ext/HostBridge.h"
#include "app/AppSetup.h"
#include "app/GameLaunch.h"
#include "app/NodeQuery.h"
#include "app/web/PageScreen.h"
#include "app/web/PageServices.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebHttpClient.h"
#include "engine/backends/web/WebTextInput.h"
#include "engine/backends/web/page/PageBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "hosts/web/WebHost.h"

namespace app {

namespace {
// A longer pause (a tab in the background, a debugger) is not replayed at once.
constexpr double LongestStep = 0.25;

// clang-format off
EM_JS(void, page_hold, (int pending), { Module.page.hold(pending); });
EM_JS(void, page_frame_shown, (), { Module.page.frameShown(); });
EM_JS(void, page_scene_changed, (const char* name), { Module.page.sceneChanged(UTF8ToString(name)); });
EM_JS(void, page_frame_time, (double ms), { Module.page.frameTime(ms); });
// clang-format on

struct Play {
    PageScreen* screen = nullptr;
    // The time of the previous frame in milliseconds, as emscripten_get_now gives it.
    double last = 0;
    bool shown = false;
    std::string scene;
};

Play& play() {
    static Play p;
    return p;
}

void reportScene() {
    std::string name = sceneName(engine::Director::getInstance().getRunningScene());
    if (name == play().scene) return;
    play().scene = name;
    page_scene_changed(name.c_str());
}

// One animation frame of the browser. While a frame waits for pictures the game's time stands
// still, so nothing moves on unseen.
void frame() {
    auto& director = engine::Director::getInstance();
    Play& p = play();
    double now = emscripten_get_now();
    // Milliseconds become seconds, then the cap applies: 16 ms gives 0.016, while a 3000 ms pause
    // gives 0.25 instead of 3.
    double dt = std::min((now - p.last) / 1000.0, LongestStep);
    // Updated before the early return below, so time spent with the animation stopped is not made
    // up afterwards.
    p.last = now;
    if (director.isAnimationStopped()) return;
    engine::GlRenderer& renderer = p.screen->renderer();
    // Read before mainLoop draws, so it tells of the previous frame. The loop still runs while
    // holding, with a step of zero, which lets the frame be drawn again once its pictures have
    // arrived.
    bool holding = !renderer.lastFrameComplete();
    director.mainLoop(holding ? 0.0f : static_cast<float>(dt));
    renderer.framePresented();
    page_frame_time(emscripten_get_now() - now);
    page_hold(renderer.lastFramePending());
    if (renderer.lastFrameComplete() && !p.shown) {
        p.shown = true;
        engine::log("clubroom: first frame shown %.0f ms after the page started", now);
        page_frame_shown();
    }
    // Comes after mainLoop, so a scene change made in this step is reported in the same frame.
    reportScene();
}

void fitToCanvas(PageScreen& screen, PageServices& services, float ratio) {
    int w = 0, h = 0;
    screen.size(w, h);
    services.pointer.setPixelRatio(ratio);
    engine::Director::getInstance().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    refitScreen();
}

void installServices(PageServices& services) {
    auto audio = std::make_unique<engine::WebAudio>(services.audioPort);
    auto http = std::make_unique<engine::WebHttpClient>(services.fetchPort);
    auto text = std::make_unique<engine::WebTextInput>(services.fieldPort);
    auto& backend = engine::PageBackend::get();
    // The backend takes plain pointers it does not own. They must be read before the moves below,
    // which leave these unique_ptrs empty.
    backend.audio = audio.get();
    backend.http = http.get();
    backend.text = text.get();
    engine::AudioEngine::setInstance(std::move(audio));
    engine::HttpClient::setInstance(std::move(http));
    engine::TextInput::setInstance(std::move(text));
    web::WebHostOptions host;
    host.logPath = "/save/host.log";
    Ext::HostBridge::setInstance(web::makeWebHost(std::move(host)));
}

void followThePage(PageServices& services, PageScreen& screen) {
    auto& backend = engine::PageBackend::get();
    backend.visibility = [&services](bool hidden) {
        // Looked up when the event arrives, not captured, so a service that has been cleared is
        // skipped.
        auto* audio = engine::PageBackend::get().audio;
        if (hidden) {
            services.pointer.cancelAll();
            if (audio) audio->pageHidden();
            if (auto* save = engine::PageBackend::get().save) save->pageHidden();
            gameDidEnterBackground();
        } else {
            if (audio) audio->pageShown();
            // Restarts the clock, so the hidden time does not enter the next frame's step.
            play().last = emscripten_get_now();
            gameWillEnterForeground();
        }
    };
    // The width and height passed in are ignored; fitToCanvas reads the size from the canvas
    // itself.
    backend.resized = [&services, &screen](int, int, float ratio) { fitToCanvas(screen, services, ratio); };
}
}  // namespace

int playInPage(PageServices& services, PageScreen& screen) {
    Folders folders;
    folders.data = "/save";
    folders.resources = {"/content"};
    StartupError why;
    if (!prepareEngine(folders, why)) {
        engine::log("clubroom: %s", why.message.c_str());
        return 1;
    }
    installServices(services);
    engine::GlRenderer* renderer = &screen.renderer();
    engine::TextureCache::getInstance().setRemovalListener(
        [renderer](const engine::Texture& t) { renderer->forgetTexture(t); });
    play().screen = &screen;
    fitToCanvas(screen, services, static_cast<float>(emscripten_get_device_pixel_ratio()));
    followThePage(services, screen);
    engine::Director::getInstance().setRenderer(renderer);
    launchGame();
    // Set after launchGame, so the time spent launching is not counted in the first step.
    play().last = emscripten_get_now();
    // A rate of 0 means the browser's animation frames, and false makes the call return instead of
    // unwinding the stack, so return 0 below is reached.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

}  // namespace app
