#include "app/check/PictureAlpha.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/textures/Texture.h"

namespace app {

uint8_t PictureAlpha::at(const engine::Texture& texture, int x, int y) {
    if (x < 0 || y < 0 || x >= texture.getPixelsWide() || y >= texture.getPixelsHigh()) return 0;
    if (const std::vector<uint8_t>* rgba = texture.getPixels()) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.getPixelsWide()) + static_cast<size_t>(x)) * 4 + 3;
        return i < rgba->size() ? (*rgba)[i] : 0;
    }
    const Plane& plane = planeFor(texture.getPath());
    if (plane.alpha.empty() || x >= plane.width || y >= plane.height) return 255;
    return plane.alpha[static_cast<size_t>(y) * static_cast<size_t>(plane.width) + static_cast<size_t>(x)];
}

const PictureAlpha::Plane& PictureAlpha::planeFor(const std::string& path) {
    auto found = files_.find(path);
    if (found != files_.end()) return found->second;
    Plane& plane = files_[path];
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return plane;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return plane;
    plane.width = rgba->w;
    plane.height = rgba->h;
    plane.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            plane.alpha[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return plane;
}

}  // namespace app
