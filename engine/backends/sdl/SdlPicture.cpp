/*
 * Keeps SDL's texture for a picture, built from the premultiplied pixels on first use and cached
 * in texture_. The cache is mutable, so it can be made and dropped through a const picture.
 */
#include "engine/backends/sdl/SdlPicture.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

SdlPicture::~SdlPicture() { dropTexture(); }

void SdlPicture::dropTexture() const {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

SDL_Texture* SdlPicture::textureFor(SDL_Renderer* renderer) const {
    // A cached texture is returned whatever renderer is passed, so dropTexture must run before its
    // renderer is destroyed.
    if (texture_) return texture_;
    // SDL blends straight alpha: the premultiplied picture is divided back out.
    std::vector<uint32_t> straight(image.pixels.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        uint32_t p = image.pixels[i], a = p >> 24;
        if (a == 0 || a == 255) {
            straight[i] = a == 0 ? 0 : p;
            continue;
        }
        // Alpha 128 with a channel of 64 gives (64 * 255 + 64) / 128 = 128. The cap stops a
        // channel larger than its alpha from spilling into its neighbour.
        auto un = [&](int shift) { return std::min(255u, (((p >> shift) & 0xff) * 255 + a / 2) / a) << shift; };
        straight[i] = (a << 24) | un(16) | un(8) | un(0);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width,
                                       image.height);
    if (!t) {
        log("SdlRenderer: cannot create a %dx%d texture: %s", image.width, image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, straight.data(), image.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texture_ = t;
    return t;
}

}  // namespace engine
