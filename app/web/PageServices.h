#pragma once

#include <memory>

#include "engine/backends/web/SaveSync.h"
#include "engine/backends/web/WebPointer.h"
#include "engine/backends/web/page/PagePorts.h"

namespace app {

// What the page's program keeps for its whole life: the ports to the page's script, the save's
// copying to IndexedDB (wired to every committed write of the store and every file the game
// replaces), and the pointer that turns the page's fingers and mouse into touches.
class PageServices {
public:
    PageServices();
    ~PageServices();
    PageServices(const PageServices&) = delete;
    PageServices& operator=(const PageServices&) = delete;

    engine::PageAudio audioPort;
    engine::PageTextField fieldPort;
    engine::PageFetch fetchPort;
    engine::WebPointer pointer;

private:
    engine::PageSync syncPort_;
    engine::SaveSync save_{syncPort_};
};

}  // namespace app
