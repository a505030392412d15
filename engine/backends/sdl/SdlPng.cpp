/*
 * Wraps the caller's pixels in an SDL surface without copying them and has SDL_image write that as
 * a PNG.
 */
#include "engine/backends/sdl/SdlPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"

namespace engine {

bool writePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // SDL would read past the end of a short buffer: 2x2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    // SDL only reads the pixels through the surface.
    void* pixels = const_cast<uint8_t*>(rgba.data());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("png: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
