#pragma once

#include <memory>
#include <string>

#include "app/AppSetup.h"
#include "app/CommandLine.h"
#include "app/ScriptDriver.h"

namespace engine {
class SdlRenderer;
}

namespace app {

class OnDemandRenderer;
class VirtualClock;

// The game as a headless run holds it. The folders, the virtual clock, the seed and the
// off-screen renderer (the phone and its screen) last the whole run; the store, the platform
// services (recording audio, HTTP, headless text input, the recording desktop host) and the
// game itself belong to one launch, and a restart makes them anew.
class HeadlessSession {
public:
    explicit HeadlessSession(AppOptions options);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Folders, store, clock, services and renderer, then the game's launch. False with a sentence.
    bool start(std::string& error);
    // Closes the game as a killed phone app is closed and launches it again with the same data
    // folder, content and clock (docs/driver.md, `restart`). False with a sentence when the
    // store cannot be opened again; the session can then only stop.
    bool restart(std::string& error);
    // Ends the game and releases everything; start() must have been called.
    void stop();

    // What the script driver works with. Its `restart` restarts this session and points the
    // driver's copy at the new launch's services.
    const DriverServices& services() const { return services_; }
    // The renderer that draws saved frames (null when the surface could not be made); the
    // director's own renderer draws nothing until a frame is saved.
    engine::SdlRenderer* offscreenRenderer() const { return renderer_.get(); }

private:
    void installLaunchServices();
    void copyLaunchServices(DriverServices& to) const;

    AppOptions options_;
    Folders folders_;
    std::unique_ptr<VirtualClock> clock_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::unique_ptr<OnDemandRenderer> onDemand_;
    DriverServices services_;
    bool started_ = false;
};

}  // namespace app
