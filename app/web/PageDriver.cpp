// The script driver in the page: the same driver scripts as `clubroom --headless --script`, run
// against the web build — its WebGL renderer, the page's file system and save, and the real text
// field (`type` goes through it as a keyboard would). Time is virtual, as headless; sound is
// recorded; the host is the desktop's headless one, recorded for host-calls.
#include <emscripten.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "Ext/HostBridge.h"
#include "app/AppSetup.h"
#include "app/GameLaunch.h"
#include "app/OnDemandRenderer.h"
#include "app/ScriptDriver.h"
#include "app/VirtualClock.h"
#include "app/web/PageScreen.h"
#include "app/web/PageServices.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/ScriptedHttpClient.h"
#include "engine/backends/web/WebTextInput.h"
#include "engine/backends/web/page/PageBackend.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "hosts/desktop/RecordingHostBridge.h"
#include "hosts/web/WebHost.h"

namespace app {

extern PageServices* pageServices;
extern PageScreen* pageScreen;

namespace {
constexpr int ScreenWidth = 640, ScreenHeight = 1136;

// clang-format off
EM_JS(void, page_script_output, (const char* text), { Module.page.scriptOutput = UTF8ToString(text); });
// clang-format on

// The launch's services, as HeadlessSession makes them, with the page's text field.
void installServices(DriverServices& services, uint32_t seed) {
    auto audio = std::make_unique<engine::RecordingAudio>();
    services.audio = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    // Scripts talk to no server; requests answer "offline" through the main-thread queue.
    engine::HttpClient::setInstance(std::make_unique<engine::ScriptedHttpClient>());
    auto text = std::make_unique<engine::WebTextInput>(pageServices->fieldPort);
    services.textInput = text.get();
    engine::PageBackend::get().text = text.get();
    engine::TextInput::setInstance(std::move(text));
    web::WebHostOptions hostOptions;
    hostOptions.mode = desktop::DesktopHostBridge::Mode::Headless;
    hostOptions.logPath = "/save/host.log";
    hostOptions.makeUniqueId = [seed] { return "page-" + std::to_string(seed); };
    auto host = web::makeWebHost(std::move(hostOptions));
    services.desktopHost = host.get();
    auto recording = std::make_unique<desktop::RecordingHostBridge>(std::move(host));
    services.host = recording.get();
    Ext::HostBridge::setInstance(std::move(recording));
}

int runScript(const std::string& path, int64_t now, uint32_t seed, std::ostream& out) {
    std::ifstream file(path);
    if (!file) {
        out << "ERROR: cannot read the script " << path << "\n";
        return ScriptDriver::Error;
    }
    Folders folders;
    folders.data = "/save";
    folders.resources = {"/content"};
    StartupError why;
    if (!prepareEngine(folders, why)) {
        out << "ERROR: " << why.message << "\n";
        return ScriptDriver::Error;
    }
    VirtualClock clock(now > 0 ? now : static_cast<int64_t>(std::time(nullptr)));
    engine::Random::seed(seed);
    DriverServices services;
    services.clock = &clock;
    installServices(services, seed);
    pageScreen->setSize(ScreenWidth, ScreenHeight);
    engine::GlRenderer& gl = pageScreen->renderer();
    OnDemandRenderer onDemand(gl);
    services.renderer = &onDemand;
    engine::TextureCache::getInstance().setRemovalListener([&gl](const engine::Texture& t) { gl.forgetTexture(t); });
    auto& director = engine::Director::getInstance();
    director.setFrameSize(ScreenWidth, ScreenHeight);
    refitScreen();
    director.setRenderer(&onDemand);
    services.enteredBackground = gameDidEnterBackground;
    services.willEnterForeground = gameWillEnterForeground;
    launchGame();
    int result = ScriptDriver(services, out).run(file, path);
    engine::PageBackend::get().text = nullptr;
    releaseEngineServices();
    shutDownEngine();
    return result;
}
}  // namespace

}  // namespace app

// Runs the driver script at `path` in the page's file system from a fresh launch of the game;
// the output is left in Module.page.scriptOutput. Every picture must have been decoded first
// (Module.page.pictures.decodeAll()), since a script cannot wait for the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int clubroom_run_script(const char* path, double now, double seed) {
    std::ostringstream out;
    int code = app::runScript(path, static_cast<int64_t>(now), static_cast<uint32_t>(seed), out);
    app::page_script_output(out.str().c_str());
    return code;
}
