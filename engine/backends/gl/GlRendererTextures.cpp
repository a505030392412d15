// GlRenderer's side of the textures: pictures from the source, generated pixels, letting go.
#include <GLES2/gl2.h>

#include <vector>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {
// Leaves the new texture bound to GL_TEXTURE_2D. The default minifying filter is replaced because
// it would need mipmaps.
unsigned newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Pictures of any size (GLES2 allows other than powers of two only without repeat or mipmaps).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
}  // namespace

// Gives the GL texture to draw with, or 0. File textures are kept by path, so two with the same
// path share one entry. A failure is remembered, and the source is not asked again until
// forgetTexture drops the entry.
unsigned GlRenderer::textureFor(const Texture& texture) {
    if (texture.isGenerated()) return uploadGenerated(texture);
    if (texture.getPixelsWide() > maxTextureSize_ || texture.getPixelsHigh() > maxTextureSize_) {
        FileTexture& f = files_[texture.getPath()];
        if (!f.failed) log("GlRenderer: %s is larger than %d pixels", texture.getPath().c_str(), maxTextureSize_);
        f.failed = true;
        return 0;
    }
    FileTexture& f = files_[texture.getPath()];
    if (f.ready) return f.id;
    if (f.failed) return 0;
    flush();  // the batch may draw with the texture unit that is bound next
    if (!f.id) f.id = newTexture();
    glBindTexture(GL_TEXTURE_2D, f.id);
    switch (options_.pictures->upload(texture)) {
        case GlPictureSource::Result::Uploaded:
            f.ready = true;
            return f.id;
        case GlPictureSource::Result::Pending:
            // The GL texture stays in the entry, so the next try fills the same one.
            ++pending_;
            return 0;
        case GlPictureSource::Result::Failed:
            f.failed = true;
            return 0;
    }
    return 0;
}

unsigned GlRenderer::uploadGenerated(const Texture& texture) {
    const std::vector<uint8_t>* pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return 0;
    // Entries are found by address, which a later texture may be given again. The entry's share of
    // the alive flag keeps the old flag allocated, so a new flag cannot compare equal to it.
    Generated& g = generated_[&texture];
    // The same texture with the same pixels; anything else (new pixels, another texture now at
    // the same address) is taken again.
    if (g.id && g.alive == texture.aliveFlag() && g.version == texture.getVersion()) return g.id;
    // Quads waiting in the batch may use this same GL texture with its old pixels, so they have to
    // be drawn before those are replaced.
    flush();
    if (!g.id) g.id = newTexture();
    // Works on a copy, as the texture's own pixels stay straight. 255 at alpha 64 becomes (16320 +
    // 127) / 255 = 64.
    std::vector<uint8_t> premultiplied(*pixels);
    for (size_t i = 0; i < premultiplied.size(); i += 4) {
        unsigned a = premultiplied[i + 3];
        if (a == 255) continue;
        for (size_t k = 0; k < 3; ++k)
            premultiplied[i + k] = static_cast<uint8_t>((premultiplied[i + k] * a + 127) / 255);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
    g.version = texture.getVersion();
    g.alive = texture.aliveFlag();
    return g.id;
}

void GlRenderer::forgetTexture(const Texture& texture) {
    if (texture.isGenerated()) {
        auto it = generated_.find(&texture);
        if (it == generated_.end()) return;
        glDeleteTextures(1, &it->second.id);
        generated_.erase(it);
        return;
    }
    auto it = files_.find(texture.getPath());
    if (it == files_.end()) return;
    // An entry refused for its size may have no GL texture; GL ignores deleting the name 0. The
    // next draw starts over, even after a failure.
    glDeleteTextures(1, &it->second.id);
    files_.erase(it);
}

// The keys may point to textures already gone, so only the shared flag is read here, not the
// texture.
void GlRenderer::sweepGenerated() {
    for (auto it = generated_.begin(); it != generated_.end();) {
        if (!*it->second.alive) {
            glDeleteTextures(1, &it->second.id);
            it = generated_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
