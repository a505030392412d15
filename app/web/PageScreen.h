#pragma once

#include <memory>
#include <string>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/web/WebPictureSource.h"
#include "engine/backends/web/page/PagePorts.h"

namespace app {

// The page's canvas with its WebGL context and the GL renderer drawing into it. Frames are held
// until every picture they show has been decoded, so the player never sees a screen with holes.
class PageScreen {
public:
    // Null with a sentence when the browser gives no WebGL.
    static std::unique_ptr<PageScreen> open(std::string& error);

    engine::GlRenderer& renderer() { return *renderer_; }
    // The canvas's size in device pixels.
    void size(int& width, int& height) const;
    // Sets the canvas's drawing size (the script driver draws at the script's screen size).
    void setSize(int width, int height);

private:
    PageScreen() = default;
    engine::PagePictures pictures_;
    std::unique_ptr<engine::WebPictureSource> source_;
    std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace app
