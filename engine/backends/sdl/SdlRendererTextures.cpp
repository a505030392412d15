// SdlRenderer's side of the textures: taking pictures in, taking changed pixels again, letting go.
#include <SDL.h>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

std::shared_ptr<const SdlPicture> SdlRenderer::uploadGenerated(const Texture& texture) {
    const std::vector<uint8_t>* pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return nullptr;
    auto it = generated_.find(&texture);
    if (it != generated_.end()) {
        Generated& g = it->second;
        // The same texture with the same pixels; anything else (new pixels, another texture
        // now living at the same address) is taken again.
        if (g.alive == texture.aliveFlag() && g.version == texture.getVersion()) return g.picture;
        generated_.erase(it);
    }
    Generated& g = generated_[&texture];
    g.picture = std::make_shared<const SdlPicture>(CpuImage::fromRgba(pixels->data(), w, h, w * 4));
    g.version = texture.getVersion();
    g.alive = texture.aliveFlag();
    return g.picture;
}

std::shared_ptr<const SdlPicture> SdlRenderer::pictureFor(const Texture& texture) {
    if (texture.isGenerated()) return uploadGenerated(texture);
    const std::string& path = texture.getPath();
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    std::shared_ptr<const SdlPicture>& picture = files_[path];  // a failure is kept too, so a broken picture is reported once
    std::string error;
    auto ahead = decoding_.find(path);
    if (ahead != decoding_.end()) {
        // Decoded ahead: taken as it is, or waited for (less than decoding it again here).
        PictureDecoder::Decoded d = ahead->second.get();
        decoding_.erase(ahead);
        picture = std::move(d.picture);
        error = std::move(d.error);
    } else {
        picture = decodePictureFile(path, error);
    }
    if (!picture) log("SdlRenderer: %s", error.c_str());
    return picture;
}

void SdlRenderer::prefetch(const Texture& texture) {
    if (texture.isGenerated()) return;
    const std::string& path = texture.getPath();
    if (files_.count(path) || decoding_.count(path)) return;
    decoding_.emplace(path, decoder_.decode(path));
}

void SdlRenderer::forgetTexture(const Texture& texture) {
    if (texture.isGenerated()) {
        generated_.erase(&texture);
        return;
    }
    files_.erase(texture.getPath());
    decoding_.erase(texture.getPath());
}

void SdlRenderer::dropSdlTextures() {
    for (auto& [path, picture] : files_)
        if (picture) picture->dropTexture();
    for (auto& [key, g] : generated_) g.picture->dropTexture();
}

void SdlRenderer::releaseAllTextures() {
    dropSdlTextures();
    files_.clear();
    decoding_.clear();
    generated_.clear();
}

void SdlRenderer::sweepGenerated() {
    for (auto it = generated_.begin(); it != generated_.end();) {
        if (!*it->second.alive)
            it = generated_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
