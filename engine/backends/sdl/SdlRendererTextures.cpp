// SdlRenderer's side of the textures: taking pictures in, taking changed pixels again, letting go.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

const SdlRenderer::Uploaded* SdlRenderer::uploadGenerated(const Texture& texture) {
    const std::vector<uint8_t>* pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return nullptr;
    auto it = generated_.find(&texture);
    if (it != generated_.end()) {
        Generated& g = it->second;
        // The same texture with the same pixels; anything else (new pixels, another texture
        // now living at the same address) is taken again.
        if (g.alive == texture.aliveFlag() && g.version == texture.getVersion()) return &g.uploaded;
        releaseUploaded(g.uploaded);
        generated_.erase(it);
    }
    Generated& g = generated_[&texture];
    g.uploaded.image = std::make_shared<CpuImage>(CpuImage::fromRgba(pixels->data(), w, h, w * 4));
    g.version = texture.getVersion();
    g.alive = texture.aliveFlag();
    return &g.uploaded;
}

const SdlRenderer::Uploaded* SdlRenderer::textureFor(const Texture& texture) {
    if (texture.isGenerated()) return uploadGenerated(texture);
    const std::string& path = texture.getPath();
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.image ? &it->second : nullptr;
    Uploaded& u = files_[path];  // a failure is kept too, so a broken picture is reported once
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("SdlRenderer: cannot load %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("SdlRenderer: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    u.image = std::make_shared<CpuImage>(
        CpuImage::fromRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch));
    SDL_FreeSurface(rgba);
    return &u;
}

SDL_Texture* SdlRenderer::sdlTextureFor(const Uploaded& u) {
    if (u.texture || !u.image) return u.texture;
    const CpuImage& img = *u.image;
    // SDL blends straight alpha: the premultiplied picture is divided back out.
    std::vector<uint32_t> straight(img.pixels.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        uint32_t p = img.pixels[i], a = p >> 24;
        if (a == 0 || a == 255) {
            straight[i] = a == 0 ? 0 : p;
            continue;
        }
        auto un = [&](int shift) {
            return std::min(255u, (((p >> shift) & 0xff) * 255 + a / 2) / a) << shift;
        };
        straight[i] = (a << 24) | un(16) | un(8) | un(0);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t) {
        log("SdlRenderer: cannot create a %dx%d texture: %s", img.width, img.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, straight.data(), img.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    u.texture = t;
    return t;
}

void SdlRenderer::releaseUploaded(Uploaded& u) {
    if (u.texture) SDL_DestroyTexture(u.texture);
    u = Uploaded{};
}

void SdlRenderer::forgetTexture(const Texture& texture) {
    if (texture.isGenerated()) {
        auto it = generated_.find(&texture);
        if (it == generated_.end()) return;
        releaseUploaded(it->second.uploaded);
        generated_.erase(it);
        return;
    }
    auto it = files_.find(texture.getPath());
    if (it == files_.end()) return;
    releaseUploaded(it->second);
    files_.erase(it);
}

void SdlRenderer::releaseAllTextures() {
    for (auto& [path, u] : files_) releaseUploaded(u);
    files_.clear();
    for (auto& [key, g] : generated_) releaseUploaded(g.uploaded);
    generated_.clear();
}

void SdlRenderer::sweepGenerated() {
    for (auto it = generated_.begin(); it != generated_.end();) {
        if (!*it->second.alive) {
            releaseUploaded(it->second.uploaded);
            it = generated_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
