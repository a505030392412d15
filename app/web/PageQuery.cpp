// What the page asks of the running game between frames: the back key, and for the page tests
// the scene's name and where a node is shown, in CSS pixels of the canvas, so a test can put a
// real finger on it.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/NodeQuery.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {
// clang-format off
EM_JS(void, page_answer, (const char* text), { Module.page.answer = UTF8ToString(text); });
EM_JS(double, page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// clang-format on
}  // namespace

// Module.page.answer becomes the running scene's name.
extern "C" EMSCRIPTEN_KEEPALIVE void clubroom_scene() {
    page_answer(app::sceneName(engine::Director::getInstance().getRunningScene()).c_str());
}

// Module.page.answer becomes "X Y TEXT": the centre of the node at the driver PATH in CSS
// pixels and its text, or "" when no such node is shown.
extern "C" EMSCRIPTEN_KEEPALIVE void clubroom_locate(const char* path) {
    auto& director = engine::Director::getInstance();
    std::string error;
    engine::Node* node = app::findNodeByPath(director.getRunningScene(), path, error);
    if (!node || !error.empty() || !app::isShownOnScreen(node)) {
        page_answer("");
        return;
    }
    engine::Vec2 p = app::worldCentre(node);
    engine::Rect vp = director.getViewport();
    float s = director.getViewScale();
    double ratio = page_pixel_ratio();
    double x = (vp.origin.x + p.x * s) / ratio;
    double y = (vp.origin.y + (director.getWinSize().height - p.y) * s) / ratio;
    char where[64];
    std::snprintf(where, sizeof where, "%.1f %.1f ", x, y);
    page_answer((where + app::nodeText(node).value_or("")).c_str());
}

// The browser's back (and Escape) as the game's back key; 1 when the game took it, 0 when the
// page should let the browser go back.
extern "C" EMSCRIPTEN_KEEPALIVE int clubroom_back() {
    return engine::Director::getInstance().dispatchBackKey() ? 1 : 0;
}
