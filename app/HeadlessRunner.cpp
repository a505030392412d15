#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>

#include "app/AppSetup.h"
#include "app/GameLaunch.h"
#include "app/OnDemandRenderer.h"
#include "app/Runners.h"
#include "app/ScriptDriver.h"
#include "app/VirtualClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/headless/HeadlessTextInput.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "hosts/desktop/DesktopHostBridge.h"
#include "hosts/desktop/RecordingHostBridge.h"

namespace app {

int runHeadless(const AppOptions& options) {
    Folders folders;
    std::string error;
    if (!resolveFolders(options, folders, error) || !prepareEngine(folders, error)) {
        std::fprintf(stderr, "clubroom: %s\n", error.c_str());
        return ScriptDriver::Error;
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    if (options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "clubroom: cannot read the script %s\n", options.script.c_str());
            shutDownEngine();
            return ScriptDriver::Error;
        }
        script = &file;
    }

    VirtualClock clock(options.now.value_or(static_cast<int64_t>(std::time(nullptr))));
    engine::Random::seed(options.seed);

    DriverServices services;
    services.clock = &clock;
    auto audio = std::make_unique<engine::RecordingAudio>();
    services.audio = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    engine::HttpClient::setInstance(std::make_unique<engine::CurlHttpClient>());
    auto text = std::make_unique<engine::HeadlessTextInput>();
    services.textInput = text.get();
    engine::TextInput::setInstance(std::move(text));

    desktop::DesktopHostBridge::Options hostOptions;
    hostOptions.mode = desktop::DesktopHostBridge::Mode::Headless;
    hostOptions.logPath = folders.data + "/host.log";
    // The device id follows the seed too, so a run is the same every time.
    hostOptions.makeUniqueId = [seed = options.seed] {
        std::mt19937 gen(seed);
        std::string id;
        char part[9];
        for (int i = 0; i < 4; ++i) {
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(gen()));
            id += part;
        }
        return id;
    };
    auto desktopHost = std::make_unique<desktop::DesktopHostBridge>(hostOptions);
    services.desktopHost = desktopHost.get();
    auto recording = std::make_unique<desktop::RecordingHostBridge>(std::move(desktopHost));
    services.host = recording.get();
    Ext::HostBridge::setInstance(std::move(recording));

    std::string renderError;
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createOffscreen(options.screenWidth, options.screenHeight, renderError);
    if (!renderer)
        engine::log("clubroom: no off-screen renderer (%s); screenshots will fail", renderError.c_str());
    std::unique_ptr<OnDemandRenderer> onDemand =
        renderer ? std::make_unique<OnDemandRenderer>(*renderer) : nullptr;
    services.renderer = onDemand.get();
    if (renderer)
        engine::TextureCache::getInstance().setRemovalListener(
            [r = renderer.get()](const engine::Texture& t) { r->forgetTexture(t); });

    auto& director = engine::Director::getInstance();
    director.setFrameSize(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    refitScreen();
    director.setRenderer(onDemand.get());
    services.enteredBackground = gameDidEnterBackground;
    services.willEnterForeground = gameWillEnterForeground;
    launchGame();

    int result = ScriptDriver(services, std::cout).run(*script);

    releaseEngineServices();
    onDemand.reset();
    renderer.reset();
    shutDownEngine();
    return result;
}

}  // namespace app
