#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

bool SdlWindow::hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

bool SdlWindow::showError(const std::string& title, const std::string& text, std::string& error) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0) return true;
    error = SDL_GetError();
    return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, SdlEventPump::Hooks hooks,
                                           std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SdlRenderer::createForWindow(w->window_, error);
    if (!w->renderer_) return nullptr;
    // SDL starts with text input on; it must be on only while an edit box is edited.
    SDL_StopTextInput();
    SdlWindow* self = w.get();
    if (!hooks.outputSize)
        hooks.outputSize = [self](int& width, int& height) {
            self->updatePixelRatio();
            self->getOutputSize(width, height);
        };
    w->pump_ = std::make_unique<SdlEventPump>(std::move(hooks));
    w->updatePixelRatio();
    return w;
}

SdlWindow::~SdlWindow() {
    pump_.reset();
    renderer_.reset();  // SDL's renderer must go before its window
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::getOutputSize(int& width, int& height) const {
    // The window's surface follows a resize at once; the renderer's frame only at its next start.
    if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) {
        width = ws->w;
        height = ws->h;
    } else {
        renderer_->getOutputSize(width, height);
    }
}

void SdlWindow::updatePixelRatio() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    getOutputSize(pw, ph);
    if (ww > 0 && wh > 0 && pw > 0 && ph > 0 && pump_)
        pump_->setPixelRatio(static_cast<float>(pw) / static_cast<float>(ww),
                             static_cast<float>(ph) / static_cast<float>(wh));
}

void SdlWindow::waitEvent(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace engine
