// PictureAlpha's decoding of picture files (SDL_image); the web build has its own (the page holds
// no picture pixels: app/web/PagePictureAlpha.cpp).
#include <SDL.h>
#include <SDL_image.h>

#include "app/check/PictureAlpha.h"

namespace app {

const PictureAlpha::Plane& PictureAlpha::planeFor(const std::string& path) {
    auto found = files_.find(path);
    if (found != files_.end()) return found->second;
    // The entry is made before loading, so a file that fails leaves an empty plane behind and is
    // not tried again. References into a std::map survive later insertions, which keeps the
    // returned one valid.
    Plane& plane = files_[path];
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return plane;
    // RGBA32 puts the bytes in the order R, G, B, A on any byte order, so alpha is byte 3 of each
    // pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return plane;
    plane.width = rgba->w;
    plane.height = rgba->h;
    plane.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * w.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            plane.alpha[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return plane;
}

}  // namespace app
