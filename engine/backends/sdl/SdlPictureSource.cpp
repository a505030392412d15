/*
 * Decodes a texture's file, multiplies its colours by alpha and uploads it to the texture bound to
 * GL_TEXTURE_2D, which the caller must have bound. Each failure is logged and returned before GL
 * is touched.
 */
#include "engine/backends/sdl/SdlPictureSource.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

GlPictureSource::Result SdlPictureSource::upload(const Texture& texture) {
    const std::string& path = texture.getPath();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("SdlPictureSource: cannot load %s: %s", path.c_str(), IMG_GetError());
        return Result::Failed;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("SdlPictureSource: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return Result::Failed;
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the output is packed at w * 4
        // bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* out = pixels.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w * 4; x += 4) {
            unsigned a = row[x + 3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            for (int k = 0; k < 3; ++k) out[x + k] = static_cast<uint8_t>((row[x + k] * a + 127) / 255);
            out[x + 3] = static_cast<uint8_t>(a);
        }
    }
    SDL_FreeSurface(rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return Result::Uploaded;
}

}  // namespace engine
