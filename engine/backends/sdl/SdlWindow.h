#pragma once

#include <memory>
#include <string>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlEventPump.h"
#include "engine/backends/sdl/SdlPictureSource.h"
#include "engine/backends/sdl/SdlRenderer.h"

struct SDL_Window;

namespace engine {

// A resizable desktop window with its renderer and event pump. Open one at a time; it owns the
// SDL video subsystem while it lives. It draws in software (SdlRenderer) or through OpenGL ES 2
// (GlRenderer); when GL cannot be had the window is opened again for software, with one log line.
class SdlWindow {
public:
    enum class Drawing { Software, Gl };
    struct Options {
        int width = 360;
        int height = 640;
        bool fullscreen = false;
        std::string title = "clubroom";
        Drawing drawing = Drawing::Software;
    };

    // True when the environment names a display to open windows on (X11 or Wayland).
    static bool hasDisplay();
    // The window, or null with a sentence in `error` when it cannot be opened.
    static std::unique_ptr<SdlWindow> open(const Options& options, SdlEventPump::Hooks hooks,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Renderer& renderer();
    // How the window draws (Software after a fallback from Gl).
    Drawing drawing() const { return gl_ ? Drawing::Gl : Drawing::Software; }
    // Shows the frame just drawn (GL swaps buffers; software frames are shown as they end).
    void present();
    // The texture cache's removal listener.
    void forgetTexture(const Texture& texture);
    // RGBA8 rows top-down of the last finished frame.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    SDL_Window* handle() const { return window_; }
    SdlEventPump& events() { return *pump_; }
    // The window's size in pixels.
    void getOutputSize(int& width, int& height) const;
    // Blocks until an event arrives or the time runs out (used while minimised).
    static void waitEvent(int milliseconds);
    // A message box with an error, shown until the player closes it; false (with the reason in
    // `error`) when the desktop cannot show one.
    static bool showError(const std::string& title, const std::string& text, std::string& error);

private:
    SdlWindow() = default;
    bool openWindow(const Options& options, bool gl, std::string& error);
    bool startGl(std::string& error);
    void closeWindow();
    void updatePixelRatio();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    SdlPictureSource pictures_;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlEventPump> pump_;
};

}  // namespace engine
