/*
 * Runs the game in an SDL window, from startup through the frame loop to shutdown. runWindow
 * prepares the engine, opens the window, installs the sound, network, text input and host
 * services, and then launches the game. runFrames hands measured time to the director, presents
 * each frame and sleeps off what is left of it. The director and the service instances are shared
 * through the engine's singletons, so the order matters: services go in before the launch and are
 * released before the window is destroyed.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/GameLaunch.h"
#include "app/Runners.h"
#include "app/SceneOpeners.h"
#include "Common/Settings.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/sdl/PngFile.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlTextInput.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"

namespace app {

namespace {
constexpr double FrameSeconds = 1.0 / 60;
// A longer pause (a dragged window, a debugger) is not replayed at once.
constexpr double LongestStep = 0.25;
// A window session has no set length, so the record of host calls is given a limit.
constexpr size_t KeptHostCalls = 1000;

void runFrames(engine::SdlWindow& window, engine::SdlAudio& sound) {
    auto& director = engine::Director::getInstance();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool first = true;
    // The game's own quit (asked on the menu) ends the loop after the frame that asked.
    bool quitting = false;
    // The handler refers to a local variable, so it has to be taken off the director before this
    // function returns.
    director.setQuitHandler([&quitting] { quitting = true; });
    while (!quitting && window.events().pump()) {
        if (director.isAnimationStopped()) {
            // In the background: nothing to draw, so sleep until the window comes back.
            engine::SdlWindow::waitEvent(100);
            // Restarts the measurement, so time spent in the background does not reach the game as
            // one long step.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Caps the step: after a pause of 2 s the game advances by 0.25 s and the rest is dropped.
        double dt = std::min(static_cast<double>(now - last) / ticks, LongestStep);
        last = now;
        director.mainLoop(static_cast<float>(dt));
        window.present();
        if (first) {
            first = false;
            engine::log(
                "clubroom: first frame presented %.0f ms after the process started (%.0f ms after main, "
                "%.0f ms of processor time)",
                millisecondsSinceProcessStart(), millisecondsSinceMain(), cpuMillisecondsUsed());
            // The sound device is opened once the first picture is up, not before it; the time
            // that takes is not game time.
            sound.openDevice();
            // Without this, the next step would include the opening of the sound device.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
        // A frame that took 5 ms leaves about 11.67 ms, cut to a delay of 11. The comparison also
        // keeps a negative remainder from being converted to an unsigned delay. The sleep counts
        // towards the next step, which is measured from the start of this frame.
        if (spent < FrameSeconds) SDL_Delay(static_cast<Uint32>((FrameSeconds - spent) * 1000));
    }
    director.setQuitHandler(nullptr);
}
// On the terminal and, since a game started from a desktop has no terminal in sight, in a
// message box.
void reportStartupError(const StartupError& e) {
    // Printed first, so the message is out even if the window for it cannot be shown.
    std::fprintf(stderr, "clubroom: %s\n", e.message.c_str());
    std::string why;
    if (!engine::SdlWindow::showError(StartupErrorTitle, e.windowText(), why))
        std::fprintf(stderr, "clubroom: cannot show the message in a window either: %s\n", why.c_str());
    SDL_Quit();
}
}  // namespace

// Returns 0 after a normal run, and 1 when there is no display, startup fails, the window cannot
// be opened or the scene asked for with --open cannot be shown.
int runWindow(const AppOptions& options) {
    if (!engine::SdlWindow::hasDisplay()) {
        std::fprintf(
            stderr,
            "clubroom: no display available (DISPLAY/WAYLAND_DISPLAY not set); use --headless --script "
            "FILE to run without a window\n");
        return 1;
    }
    Folders folders;
    StartupError startupError;
    // The engine is prepared only once the folders are resolved; whichever step fails leaves its
    // reason in startupError.
    if (!resolveFolders(options, folders, startupError) || !prepareEngine(folders, startupError)) {
        reportStartupError(startupError);
        return 1;
    }
    std::string error;
    auto& director = engine::Director::getInstance();
    engine::SdlEventPump::Hooks hooks;
    hooks.enteredBackground = gameDidEnterBackground;
    hooks.willEnterForeground = gameWillEnterForeground;
    // The new size must be set before refitScreen, which takes no size of its own.
    hooks.resized = [&director](int w, int h) {
        director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
        refitScreen();
    };
    engine::SdlWindow::Options windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.drawing = options.renderer == "gl" ? engine::SdlWindow::Drawing::Gl : engine::SdlWindow::Drawing::Software;
    windowOptions.title = common::Settings::getInstance().getString("game_title", windowOptions.title);
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open(windowOptions, hooks, error);
    if (!window) {
        std::fprintf(stderr, "clubroom: %s\n", error.c_str());
        shutDownEngine();
        return 1;
    }

    auto audio = std::make_unique<engine::SdlAudio>(engine::SdlAudio::Device::OpenLater);
    // Ownership moves to AudioEngine on the next line; this plain pointer is kept so that
    // runFrames can open the device after the first frame.
    engine::SdlAudio* sound = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    engine::HttpClient::setInstance(std::make_unique<engine::CurlHttpClient>());
    engine::TextInput::setInstance(std::make_unique<engine::SdlTextInput>());
    desktop::DesktopHostBridge::Options hostOptions;
    hostOptions.logPath = folders.data + "/host.log";
    auto recording = std::make_unique<desktop::RecordingHostBridge>(
        std::make_unique<desktop::DesktopHostBridge>(hostOptions));
    recording->setLimit(KeptHostCalls);
    Ext::HostBridge::setInstance(std::move(recording));
    engine::SdlWindow* shown = window.get();
    // The listener holds a plain pointer to the window, so it may be called only while the window
    // exists.
    engine::TextureCache::getInstance().setRemovalListener(
        [shown](const engine::Texture& t) { shown->forgetTexture(t); });

    int w = 0, h = 0;
    // The real output size is asked for because it can differ from the requested one, for example
    // in fullscreen. It is set before launchGame, so the first scene already finds the right size.
    window->getOutputSize(w, h);
    director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
    refitScreen();
    director.setRenderer(&window->renderer());
    director.setCaptureEncoder(engine::writePngFile);
    launchGame();

    int result = 0;
    if (!options.open.empty()) {
        // The first word names the scene and the rest are its arguments; the check for empty makes
        // begin() + 1 valid.
        std::vector<std::string> args(options.open.begin() + 1, options.open.end());
        engine::RefPtr<engine::Scene> scene = openScene(options.open[0], args, error);
        if (scene) {
            director.replaceScene(scene);
        } else {
            std::fprintf(stderr, "clubroom: --open: %s\n", error.c_str());
            // Skips the frame loop but not the cleanup below, which has to run because the game
            // has already been launched.
            result = 1;
        }
    }
    if (result == 0) runFrames(*window, *sound);

    // The services go while the window is still open, then the window, then SDL itself, and the
    // engine last.
    releaseEngineServices();
    window.reset();
    // Everything of SDL is gone by now; this also ends the session-bus connection SDL opened.
    SDL_Quit();
    shutDownEngine();
    return result;
}

}  // namespace app
