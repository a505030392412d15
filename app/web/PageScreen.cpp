/*
 * Opens a WebGL 1 context on the page's canvas and builds the GL renderer on it. open() either
 * returns a complete screen or null with error set, and the renderer later asks the screen for the
 * canvas's current size.
 */
#include "app/web/PageScreen.h"

#include <emscripten/html5.h>

namespace app {

namespace {
constexpr const char* Canvas = "#screen";
}

std::unique_ptr<PageScreen> PageScreen::open(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(Canvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "this browser gives no WebGL";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<PageScreen> screen(new PageScreen());
    screen->source_ = std::make_unique<engine::WebPictureSource>(screen->pictures_, "/content/");
    engine::GlRenderer::Options o;
    o.pictures = screen->source_.get();
    // The callback holds the object's address, which stays the same when the unique_ptr is moved
    // to the caller.
    PageScreen* self = screen.get();
    o.outputSize = [self](int& w, int& h) { self->size(w, h); };
    o.writePng = engine::writePagePng;
    o.holdIncompleteFrames = true;
    screen->renderer_ = engine::GlRenderer::create(std::move(o), error);
    if (!screen->renderer_) return nullptr;
    return screen;
}

void PageScreen::size(int& width, int& height) const {
    emscripten_get_canvas_element_size(Canvas, &width, &height);
}

void PageScreen::setSize(int width, int height) {
    emscripten_set_canvas_element_size(Canvas, width, height);
}

}  // namespace app
