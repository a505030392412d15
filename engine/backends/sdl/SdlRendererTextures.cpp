// SdlRenderer's side of the textures: uploading, re-uploading changed pixels, letting go.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {
// Textures are kept in the format of the off-screen surface (and of most windows), so the
// software blitters copy them without converting every pixel of every frame.
constexpr Uint32 TextureFormat = SDL_PIXELFORMAT_ARGB8888;

// RGBA8 rows: true when no pixel is even slightly transparent.
bool allOpaque(const uint8_t* rows, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = rows + static_cast<size_t>(y) * pitch + 3;
        for (int x = 0; x < w; ++x, p += 4)
            if (*p != 255) return false;
    }
    return true;
}
}  // namespace

SdlRenderer::Uploaded SdlRenderer::makeUploaded(const uint8_t* rgba, int w, int h, int pitch) {
    Uploaded u;
    u.opaque = allOpaque(rgba, w, h, pitch);
    if (compositor_) u.image = std::make_shared<CpuImage>(CpuImage::fromRgba(rgba, w, h, pitch));
    u.texture = SDL_CreateTexture(renderer_, TextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!u.texture) {
        log("SdlRenderer: cannot create a %dx%d texture: %s", w, h, SDL_GetError());
        u.image.reset();
        return u;
    }
    std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, TextureFormat, argb.data(), w * 4);
    SDL_UpdateTexture(u.texture, nullptr, argb.data(), w * 4);
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    return u;
}

void SdlRenderer::releaseUploaded(Uploaded& u) {
    if (u.texture) SDL_DestroyTexture(u.texture);
    u = Uploaded{};
}

const SdlRenderer::Uploaded* SdlRenderer::uploadGenerated(const Texture& texture) {
    const std::vector<uint8_t>* pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return nullptr;
    auto it = generated_.find(&texture);
    if (it != generated_.end()) {
        Generated& g = it->second;
        // The same texture with the same pixels; anything else (new pixels, another texture
        // now living at the same address) is uploaded again.
        if (g.alive == texture.aliveFlag() && g.version == texture.getVersion()) return &g.uploaded;
        releaseUploaded(g.uploaded);
        generated_.erase(it);
    }
    Uploaded u = makeUploaded(pixels->data(), w, h, w * 4);
    if (!u.texture) return nullptr;
    Generated& g = generated_[&texture];
    g = Generated{std::move(u), texture.getVersion(), w, h, texture.aliveFlag()};
    return &g.uploaded;
}

const SdlRenderer::Uploaded* SdlRenderer::textureFor(const Texture& texture) {
    if (texture.isGenerated()) return uploadGenerated(texture);
    const std::string& path = texture.getPath();
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.texture ? &it->second : nullptr;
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
    u = makeUploaded(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
    return u.texture ? &u : nullptr;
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
