/*
 * Opens the game's window, picks how it is drawn and ties SDL's events to it. Opening tries OpenGL
 * ES 2 when the options ask for it and falls back to the software renderer, so an opened window
 * holds exactly one of gl_ and renderer_, and the calls below branch on gl_. The event pump is
 * made last, with hooks that call back into the window for its size and for exposure.
 */
#include "engine/backends/sdl/SdlWindow.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>

#include "engine/backends/sdl/PngFile.h"
#include "engine/base/Log.h"

namespace engine {

// Tells only that a display is named in the environment: a variable that is set but empty counts
// as none, and no connection is tried.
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

bool SdlWindow::openWindow(const Options& options, bool gl, std::string& error) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (gl) {
        flags |= SDL_WINDOW_OPENGL;
        // SDL reads these attributes when it creates the window and context, so they have to be
        // set before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// On failure context_ may already be set; closeWindow() releases it.
bool SdlWindow::startGl(std::string& error) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the frame loop keeps its own time
    GlRenderer::Options o;
    o.pictures = &pictures_;
    SDL_Window* window = window_;
    o.outputSize = [window](int& w, int& h) { SDL_GL_GetDrawableSize(window, &w, &h); };
    o.writePng = writePngFileOrLog;
    gl_ = GlRenderer::create(std::move(o), error);
    if (gl_) log("window: drawing with OpenGL ES 2 on %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return gl_ != nullptr;
}

// Goes from dependents to owner: renderer, context, window. Each pointer is nulled, so it can run
// after a failed GL start and again from the destructor.
void SdlWindow::closeWindow() {
    gl_.reset();
    renderer_.reset();  // SDL's renderer must go before its window
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, SdlEventPump::Hooks hooks,
                                           std::string& error) {
    // Failing here returns before a SdlWindow exists, so its destructor does not quit subsystems
    // that never started. Later failures destroy w, which does the quitting.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (options.drawing == Drawing::Gl) {
        std::string why;
        if (!w->openWindow(options, true, why) || !w->startGl(why)) {
            log("window: GL renderer unavailable (%s); drawing in software", why.c_str());
            // The GL flag is fixed when a window is created, so the software path below opens a
            // new one.
            w->closeWindow();
        }
    }
    if (!w->gl_) {
        if (!w->openWindow(options, false, error)) return nullptr;
        w->renderer_ = SdlRenderer::createForWindow(w->window_, error);
        if (!w->renderer_) return nullptr;
    }
    // SDL starts with text input on; it must be on only while an edit box is edited.
    SDL_StopTextInput();
    // The hooks keep a bare pointer; the pump holding them belongs to this window and is destroyed
    // first in its destructor.
    SdlWindow* self = w.get();
    if (!hooks.outputSize)
        hooks.outputSize = [self](int& width, int& height) {
            self->updatePixelRatio();
            self->getOutputSize(width, height);
        };
    // A GL window draws each frame whole; the software one shows only what changed, until this.
    if (!hooks.exposed)
        hooks.exposed = [self] {
            if (self->renderer_) self->renderer_->showWholeNextFrame();
        };
    w->pump_ = std::make_unique<SdlEventPump>(std::move(hooks));
    // The ratio can be handed over only now that pump_ exists.
    w->updatePixelRatio();
    return w;
}

SdlWindow::~SdlWindow() {
    pump_.reset();
    closeWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Renderer& SdlWindow::renderer() {
    if (gl_) return *gl_;
    return *renderer_;
}

// Needed for GL only: the software renderer copies its frame to the window itself when the frame
// ends.
void SdlWindow::present() {
    if (!gl_) return;
    SDL_GL_SwapWindow(window_);
    gl_->framePresented();
}

void SdlWindow::forgetTexture(const Texture& texture) {
    if (gl_)
        gl_->forgetTexture(texture);
    else
        renderer_->forgetTexture(texture);
}

bool SdlWindow::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return gl_ ? gl_->readFrame(rgba, width, height) : renderer_->readFrame(rgba, width, height);
}

void SdlWindow::getOutputSize(int& width, int& height) const {
    if (gl_) {
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return;
    }
    // The window's surface follows a resize at once; the renderer's frame only at its next start.
    if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) {
        width = ws->w;
        height = ws->h;
    } else {
        renderer_->getOutputSize(width, height);
    }
}

// Gives the pump pixels per window unit on each axis: an 800x600 window with 1600x1200 pixels
// gives 2 and 2. A zero size, which would divide by zero or give a zero ratio, leaves the old
// ratio in place.
void SdlWindow::updatePixelRatio() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    getOutputSize(pw, ph);
    if (ww > 0 && wh > 0 && pw > 0 && ph > 0 && pump_)
        pump_->setPixelRatio(static_cast<float>(pw) / static_cast<float>(ww),
                             static_cast<float>(ph) / static_cast<float>(wh));
}

void SdlWindow::waitEvent(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the wait ends early without
    // taking it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace engine
