#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {
// Two triangles over the corners bottom-left, bottom-right, top-left, top-right.
constexpr int QuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Generated textures that are gone are let go this often (in frames).
constexpr unsigned SweepInterval = 120;

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, std::string& error) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the off-screen surface needs a positive size";
        return nullptr;
    }
    // ARGB8888 is the format the software blitters are fastest with.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot create the off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    canTarget_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [path, t] : files_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, g] : generated_) SDL_DestroyTexture(g.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::getOutputSize(int& width, int& height) const {
    width = height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

bool SdlRenderer::resizeOffscreen(int width, int height) {
    if (!surface_ || width <= 0 || height <= 0) return false;
    if (surface_->w == width && surface_->h == height) return true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return false;
    }
    // SDL textures belong to their renderer: everything is uploaded again on demand.
    for (auto& [path, t] : files_)
        if (t) SDL_DestroyTexture(t);
    files_.clear();
    for (auto& [key, g] : generated_) SDL_DestroyTexture(g.texture);
    generated_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = r;
    surface_ = s;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::prepareFrameTexture() {
    if (!canTarget_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    getOutputSize(w, h);
    if (frame_ && (w != frameWidth_ || h != frameHeight_)) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (!frame_ && w > 0 && h > 0) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame_) {
            log("SdlRenderer: no frame texture (%s); screenshots are off", SDL_GetError());
            canTarget_ = false;
            return;
        }
        frameWidth_ = w;
        frameHeight_ = h;
    }
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
}

void SdlRenderer::toPixel(float x, float y, float& px, float& py) const {
    px = originX_ + x * scale_;
    py = originY_ + (winHeight_ - y) * scale_;
}

void SdlRenderer::beginFrame() {
    const Director& d = Director::getInstance();
    Rect vp = d.getViewport();
    scale_ = d.getViewScale();
    originX_ = vp.origin.x;
    originY_ = vp.origin.y;
    winHeight_ = d.getWinSize().height;
    viewport_ = PixelRect{
        static_cast<int>(std::lround(vp.origin.x)), static_cast<int>(std::lround(vp.origin.y)),
        static_cast<int>(std::lround(vp.size.width)), static_cast<int>(std::lround(vp.size.height))};
    clips_.clear();
    if (!surface_) prepareFrameTexture();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    applyClip();
    inFrame_ = true;
}

void SdlRenderer::applyClip() {
    PixelRect r = clips_.empty() ? viewport_ : clips_.back();
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    // SDL reads a clip of size 0 as "no clipping"; an empty clip must hide everything instead.
    clipEmpty_ = rect.w <= 0 || rect.h <= 0;
    if (clipEmpty_) rect = SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    float x0, y0, x1, y1;
    toPixel(designRect.minX(), designRect.maxY(), x0, y0);  // top-left in pixels
    toPixel(designRect.maxX(), designRect.minY(), x1, y1);
    PixelRect outer = clips_.empty() ? viewport_ : clips_.back();
    int l = std::max(outer.x, static_cast<int>(std::floor(x0 + 0.5f)));
    int t = std::max(outer.y, static_cast<int>(std::floor(y0 + 0.5f)));
    int r = std::min(outer.x + outer.w, static_cast<int>(std::floor(x1 + 0.5f)));
    int b = std::min(outer.y + outer.h, static_cast<int>(std::floor(y1 + 0.5f)));
    clips_.push_back(PixelRect{l, t, std::max(0, r - l), std::max(0, b - t)});
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        log("SdlRenderer: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

SDL_Texture* SdlRenderer::uploadGenerated(const Texture& texture) {
    const std::vector<uint8_t>* pixels = texture.getPixels();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!pixels || w <= 0 || h <= 0 || pixels->size() < static_cast<size_t>(w) * h * 4) return nullptr;
    auto it = generated_.find(&texture);
    if (it != generated_.end()) {
        Generated& g = it->second;
        bool same = g.alive == texture.aliveFlag() && g.width == w && g.height == h;
        if (same && g.version == texture.getVersion()) return g.texture;
        if (same) {
            SDL_UpdateTexture(g.texture, nullptr, pixels->data(), w * 4);
            g.version = texture.getVersion();
            return g.texture;
        }
        // Another size, or another texture now living at the same address.
        SDL_DestroyTexture(g.texture);
        generated_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log("SdlRenderer: cannot create a %dx%d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pixels->data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    generated_[&texture] = Generated{t, texture.getVersion(), w, h, texture.aliveFlag()};
    return t;
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    if (texture.isGenerated()) return uploadGenerated(texture);
    const std::string& path = texture.getPath();
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    SDL_Texture* t = IMG_LoadTexture(renderer_, path.c_str());
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        // Kept as null so a broken picture is reported once, not every frame.
        log("SdlRenderer: cannot load %s: %s", path.c_str(), IMG_GetError());
    }
    files_[path] = t;
    return t;
}

void SdlRenderer::forgetTexture(const Texture& texture) {
    if (texture.isGenerated()) {
        auto it = generated_.find(&texture);
        if (it == generated_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        generated_.erase(it);
        return;
    }
    auto it = files_.find(texture.getPath());
    if (it == files_.end()) return;
    if (it->second) SDL_DestroyTexture(it->second);
    files_.erase(it);
}

void SdlRenderer::sweepGenerated() {
    for (auto it = generated_.begin(); it != generated_.end();) {
        if (!*it->second.alive) {
            SDL_DestroyTexture(it->second.texture);
            it = generated_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                              const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) {
    if (clipEmpty_ || tint.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    SDL_Texture* t = textureFor(texture);
    if (!t) return;
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // Texture rows run top-down while design y runs upwards: the source's top edge is its minY.
    float u0 = source.minX() / tw, u1 = source.maxX() / tw;
    float vTop = source.minY() / th, vBottom = source.maxY() / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);

    const Vec2 corners[4] = {{destination.minX(), destination.minY()},
                             {destination.maxX(), destination.minY()},
                             {destination.minX(), destination.maxY()},
                             {destination.maxX(), destination.maxY()}};
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
    SDL_Vertex v[4];
    SDL_Color c = toSdl(tint);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        toPixel(p.x, p.y, v[i].position.x, v[i].position.y);
        v[i].color = c;
        v[i].tex_coord = uv[i];
    }
    SDL_RenderGeometry(renderer_, t, v, 4, QuadIndices, 6);
}

void SdlRenderer::drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) {
    if (clipEmpty_ || color.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    const Vec2 corners[4] = {{destination.minX(), destination.minY()},
                             {destination.maxX(), destination.minY()},
                             {destination.minX(), destination.maxY()},
                             {destination.maxX(), destination.maxY()}};
    SDL_Vertex v[4];
    SDL_Color c = toSdl(color);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        toPixel(p.x, p.y, v[i].position.x, v[i].position.y);
        v[i].color = c;
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    SDL_RenderGeometry(renderer_, nullptr, v, 4, QuadIndices, 6);
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (!clips_.empty()) {
        log("SdlRenderer: %zu clip(s) still pushed at the end of the frame", clips_.size());
        clips_.clear();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (++frames_ % SweepInterval == 0) sweepGenerated();
    if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    if (inFrame_) {
        log("SdlRenderer: a frame cannot be read while it is being drawn");
        return false;
    }
    if (!surface_ && !frame_) {
        log("SdlRenderer: no finished frame to read");
        return false;
    }
    // Read from where the frame was drawn: the surface, or the window's frame texture (the
    // presented buffer itself cannot be read back).
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    getOutputSize(width, height);
    bool ok = width > 0 && height > 0;
    if (ok) {
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
        if (!ok) log("SdlRenderer: cannot read the frame: %s", SDL_GetError());
    }
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

bool SdlRenderer::saveFrameToPng(const std::string& path) {
    if (path.empty()) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("SdlRenderer: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
