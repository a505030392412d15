// The game in a web page (the `web` preset). main() prepares the engine on the page's file
// system (content in /content, the save in /save) and the WebGL screen, then either plays (a
// frame loop on the browser's animation frames) or, on a page opened with ?driver, waits for
// the page's script to run driver scripts (clubroom_run_script, PageDriver.cpp).
#include <emscripten.h>

#include <cstdio>

#include "app/AppSetup.h"
#include "app/SceneOpeners.h"
#include "app/web/PagePlay.h"
#include "app/web/PageScreen.h"
#include "app/web/PageServices.h"
#include "engine/base/Log.h"
#include "engine/textures/FontMetrics.h"

namespace app {

namespace {
// clang-format off
EM_JS(int, page_is_driver, (), { return Module.page.driver ? 1 : 0; });
EM_JS(void, page_problem, (const char* text), { console.error(UTF8ToString(text)); });
// clang-format on
}  // namespace

PageServices* pageServices = nullptr;
PageScreen* pageScreen = nullptr;

}  // namespace app

int main() {
    using namespace app;
    registerGameOpeners();
    // The page has no installed fonts: system-font text is drawn with the font the page brings.
    engine::FontMetrics::setFallbackFontFile("/content/fonts/system.ttf");
    std::string error;
    static std::unique_ptr<PageScreen> screen = PageScreen::open(error);
    if (!screen) {
        page_problem(("clubroom: " + error).c_str());
        return 1;
    }
    static PageServices services;
    pageServices = &services;
    pageScreen = screen.get();
    if (page_is_driver()) return 0;  // the page's script runs the driver scripts
    return playInPage(services, *screen);
}
