/*
 * Builds the engine's services around one game launch and hands the script driver plain pointers
 * to them. start() sets up what lasts the whole run, then installs the per-launch services and
 * launches the game; restart() tears down and rebuilds only the per-launch part; stop() releases
 * both. The engine's singletons own the installed services, so the pointers in services_ hold only
 * until the next replacement and are renewed at each restart.
 */
#include "app/HeadlessSession.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "app/GameLaunch.h"
#include "app/GameRestart.h"
#include "app/OnDemandRenderer.h"
#include "app/VirtualClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/sdl/PngFile.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/TextureCache.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"

namespace app {

namespace {
// The device id follows the seed too, so a run is the same every time.
std::string deviceIdFromSeed(uint32_t seed) {
    // The standard fixes this generator's sequence, so a seed gives the same id on every platform.
    // Four numbers of eight hex digits make 32 characters; the ninth char of part holds the
    // terminator.
    std::mt19937 gen(seed);
    std::string id;
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(gen()));
        id += part;
    }
    return id;
}

// What a killed process takes with it: the host first (its overlays sit on the scene), then the
// HTTP client, which answers nothing once destroyed, then input and sound.
void dropLaunchServices() {
    Ext::HostBridge::setInstance(nullptr);
    engine::HttpClient::setInstance(nullptr);
    engine::TextInput::setInstance(nullptr);
    engine::AudioEngine::setInstance(nullptr);
}
}  // namespace

HeadlessSession::HeadlessSession(AppOptions options) : options_(std::move(options)) {}

HeadlessSession::~HeadlessSession() {
    // Covers a caller that leaves without stop(). Since stop() clears the flag, the teardown does
    // not run twice.
    if (started_) stop();
}

bool HeadlessSession::start(std::string& error) {
    StartupError why;
    // The order matters: resolveFolders fills the folders_ that prepareEngine reads. If either
    // fails, started_ stays false and the destructor leaves the engine alone.
    if (!resolveFolders(options_, folders_, why) || !prepareEngine(folders_, why)) {
        error = why.message;
        return false;
    }
    started_ = true;
    // Without --now the run begins at the real time, so a script that depends on dates needs the
    // option to repeat exactly.
    clock_ = std::make_unique<VirtualClock>(options_.now.value_or(static_cast<int64_t>(std::time(nullptr))));
    engine::Random::seed(options_.seed);
    installLaunchServices();
    services_.clock = clock_.get();

    std::string renderError;
    // Failure here does not end the start: the renderer pointers stay null, the director gets a
    // null renderer, and the script still runs.
    renderer_ = engine::SdlRenderer::createOffscreen(options_.screenWidth, options_.screenHeight, renderError);
    if (!renderer_) engine::log("clubroom: no off-screen renderer (%s); screenshots will fail", renderError.c_str());
    onDemand_ = renderer_ ? std::make_unique<OnDemandRenderer>(*renderer_) : nullptr;
    services_.renderer = onDemand_.get();
    // The listener holds a raw pointer, so the renderer must be alive whenever the cache removes a
    // texture.
    if (renderer_)
        engine::TextureCache::getInstance().setRemovalListener(
            [r = renderer_.get()](const engine::Texture& t) { r->forgetTexture(t); });

    auto& director = engine::Director::getInstance();
    // The frame size has to be set before refitScreen, which fits the design space to it. A
    // restart repeats only the refit.
    director.setFrameSize(static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight));
    refitScreen();
    director.setRenderer(onDemand_.get());
    director.setCaptureEncoder(engine::writePngFile);
    services_.enteredBackground = gameDidEnterBackground;
    services_.willEnterForeground = gameWillEnterForeground;
    // The driver works on its own copy of the services, which a restart would leave pointing at
    // destroyed objects. The clock and renderer are not copied again because they survive the
    // restart.
    services_.restart = [this](DriverServices& driverServices, std::string& why) {
        if (!restart(why)) return false;
        copyLaunchServices(driverServices);
        return true;
    };
    // A game that quits ends its scene at the next frame (not inside the handler that asked),
    // and the script goes on, so it can check that nothing runs any more.
    director.setQuitHandler([] {
        engine::log("clubroom: the game has quit");
        engine::MainThreadQueue::getInstance().post([] { engine::Director::getInstance().end(); });
    });
    launchGame();
    return true;
}

void HeadlessSession::installLaunchServices() {
    auto audio = std::make_unique<engine::RecordingAudio>();
    // The raw pointer is taken before ownership moves to the engine; after the move, audio is
    // empty. Text input and the hosts follow the same pattern.
    services_.audio = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    engine::HttpClient::setInstance(std::make_unique<engine::CurlHttpClient>());
    auto text = std::make_unique<engine::HeadlessTextInput>();
    services_.textInput = text.get();
    engine::TextInput::setInstance(std::move(text));

    desktop::DesktopHostBridge::Options hostOptions;
    hostOptions.mode = desktop::DesktopHostBridge::Mode::Headless;
    hostOptions.logPath = folders_.data + "/host.log";
    hostOptions.makeUniqueId = [seed = options_.seed] { return deviceIdFromSeed(seed); };
    auto desktopHost = std::make_unique<desktop::DesktopHostBridge>(hostOptions);
    services_.desktopHost = desktopHost.get();
    // The recording bridge wraps the desktop one and owns it. Only the wrapper is installed, while
    // services_.desktopHost still reaches the inner host directly.
    auto recording = std::make_unique<desktop::RecordingHostBridge>(std::move(desktopHost));
    services_.host = recording.get();
    Ext::HostBridge::setInstance(std::move(recording));
}

void HeadlessSession::copyLaunchServices(DriverServices& to) const {
    to.audio = services_.audio;
    to.textInput = services_.textInput;
    to.host = services_.host;
    to.desktopHost = services_.desktopHost;
}

bool HeadlessSession::restart(std::string& error) {
    // Killed: from here on nothing the old game does reaches the save.
    engine::KeyValueStore::getInstance().close();
    // The services go while the old scene still exists, so they are gone before discardGameProcess
    // drops the scene and the queued tasks.
    dropLaunchServices();
    discardGameProcess();
    // Cleared at once, so that a failure in prepareEngine leaves no pointers to destroyed services
    // in services_.
    services_.audio = nullptr;
    services_.textInput = nullptr;
    services_.host = nullptr;
    services_.desktopHost = nullptr;
    StartupError why;
    // The folders are not resolved again, so the new launch opens the same data folder.
    if (!prepareEngine(folders_, why)) {
        error = why.message;
        return false;
    }
    // A new process seeds its random source as the first one did.
    engine::Random::seed(options_.seed);
    // As in start(), services and screen fit must be in place before the launch.
    installLaunchServices();
    refitScreen();
    launchGame();
    return true;
}

void HeadlessSession::stop() {
    // Cleared first, so a quit requested during the teardown posts no task to the main thread.
    engine::Director::getInstance().setQuitHandler(nullptr);
    releaseEngineServices();
    // onDemand_ holds a reference to the renderer and must go before it.
    onDemand_.reset();
    renderer_.reset();
    shutDownEngine();
    // The clock goes after the engine's shutdown, so it still exists while the engine closes.
    clock_.reset();
    started_ = false;
}

}  // namespace app
