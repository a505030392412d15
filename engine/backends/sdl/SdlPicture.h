#pragma once

#include <cstddef>

#include "engine/backends/sdl/SoftwareCompositor.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A picture as the software renderer keeps it: premultiplied pixels for the compositor, and
// SDL's own copy for the rare turned quad, made on first use. Shared: a recorded frame holds
// the pictures it drew.
struct SdlPicture {
    CpuImage image;

    explicit SdlPicture(CpuImage pixels) : image(std::move(pixels)) {}
    ~SdlPicture();
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    // SDL's copy for `renderer`, made on first use; null (logged) when SDL cannot make it.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // Drops SDL's copy (it belongs to an SDL renderer that is going away).
    void dropTexture() const;
    size_t bytes() const { return image.pixels.size() * sizeof(uint32_t); }

private:
    mutable SDL_Texture* texture_ = nullptr;
};

}  // namespace engine
