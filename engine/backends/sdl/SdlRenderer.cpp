#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/SdlPng.h"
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

bool SdlRenderer::makeSurface(int width, int height, SDL_Surface*& surface, SDL_Renderer*& renderer,
                              std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the frame needs a positive size";
        return false;
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot create the frame surface: ") + SDL_GetError();
        return false;
    }
    // Copied to the window as it is: the frame's alpha is not a blend.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        surface = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, std::string& error) {
    // The window's own surface, without the OpenGL texture SDL would put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!makeSurface(ws->w, ws->h, surface, renderer, error)) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(window, surface, renderer));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string& error) {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!makeSurface(width, height, surface, renderer, error)) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(nullptr, surface, renderer));
}

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
    : window_(window), surface_(surface), renderer_(renderer), compositor_(surface) {}

SdlRenderer::~SdlRenderer() {
    releaseAllTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SdlRenderer::getOutputSize(int& width, int& height) const {
    width = surface_->w;
    height = surface_->h;
}

bool SdlRenderer::resizeOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (surface_->w == width && surface_->h == height) return true;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;
    if (!makeSurface(width, height, surface, renderer, error)) {
        log("SdlRenderer: %s", error.c_str());
        return false;
    }
    // SDL textures belong to their renderer; the pictures themselves are kept.
    for (auto& [path, u] : files_)
        if (u.texture) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
    for (auto& [key, g] : generated_)
        if (g.uploaded.texture) {
            SDL_DestroyTexture(g.uploaded.texture);
            g.uploaded.texture = nullptr;
        }
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    compositor_.setTarget(surface_);
    sdlPending_ = false;
    hasFrame_ = false;
    return true;
}

void SdlRenderer::flushSdl() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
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
    if (window_) {
        // A resized window has a new surface; the frame follows its size.
        if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) resizeOffscreen(ws->w, ws->h);
    }
    flushSdl();
    compositor_.setClip(0, 0, surface_->w, surface_->h);
    compositor_.clear(Color4B(0, 0, 0, 255));
    applyClip();
    inFrame_ = true;
}

void SdlRenderer::applyClip() {
    PixelRect r = clips_.empty() ? viewport_ : clips_.back();
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    // SDL reads a clip of size 0 as "no clipping"; an empty clip must hide everything instead.
    clipEmpty_ = rect.w <= 0 || rect.h <= 0;
    if (clipEmpty_) rect = SDL_Rect{-10, -10, 1, 1};
    // Draws SDL still holds were made under the previous clip.
    flushSdl();
    SDL_RenderSetClipRect(renderer_, &rect);
    compositor_.setClip(r.x, r.y, clipEmpty_ ? 0 : r.w, clipEmpty_ ? 0 : r.h);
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

bool SdlRenderer::isAxisAligned(const AffineTransform& t) {
    return t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                              const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) {
    if (clipEmpty_ || tint.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    const Uploaded* up = textureFor(texture);
    if (!up) return;
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;

    if (isAxisAligned(transform)) {
        // The quad's top-left and bottom-right corners in pixels (pixel rows run downwards).
        float x0, y0, x1, y1;
        Vec2 p0 = transform.apply(Vec2(destination.minX(), destination.maxY()));
        Vec2 p1 = transform.apply(Vec2(destination.maxX(), destination.minY()));
        toPixel(p0.x, p0.y, x0, y0);
        toPixel(p1.x, p1.y, x1, y1);
        // A negative scale mirrors the quad, like a flip.
        if (x1 < x0) {
            std::swap(x0, x1);
            flipX = !flipX;
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            flipY = !flipY;
        }
        SDL_Rect src{static_cast<int>(std::lround(source.minX())),
                     static_cast<int>(std::lround(source.minY())),
                     static_cast<int>(std::lround(source.size.width)),
                     static_cast<int>(std::lround(source.size.height))};
        flushSdl();
        compositor_.blit(*up->image, src.x, src.y, src.w, src.h, x0, y0, x1, y1, tint, flipX, flipY);
        return;
    }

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
    // The colour is modulated per vertex here; the texture's own modulation stays neutral.
    SDL_Texture* t = sdlTextureFor(*up);
    if (!t) return;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_Color c = toSdl(tint);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        toPixel(p.x, p.y, v[i].position.x, v[i].position.y);
        v[i].color = c;
        v[i].tex_coord = uv[i];
    }
    SDL_RenderGeometry(renderer_, t, v, 4, QuadIndices, 6);
    sdlPending_ = true;
}

void SdlRenderer::drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) {
    if (clipEmpty_ || color.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    if (isAxisAligned(transform)) {
        float x0, y0, x1, y1;
        Vec2 p0 = transform.apply(Vec2(destination.minX(), destination.minY()));
        Vec2 p1 = transform.apply(Vec2(destination.maxX(), destination.maxY()));
        toPixel(p0.x, p0.y, x0, y0);
        toPixel(p1.x, p1.y, x1, y1);
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        flushSdl();
        compositor_.fillRect(x0, y0, x1, y1, color);
        return;
    }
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
    sdlPending_ = true;
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (!clips_.empty()) {
        log("SdlRenderer: %zu clip(s) still pushed at the end of the frame", clips_.size());
        clips_.clear();
    }
    flushSdl();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (++frames_ % SweepInterval == 0) sweepGenerated();
    hasFrame_ = true;
    present();
}

void SdlRenderer::present() {
    if (!window_) return;
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws || SDL_BlitSurface(surface_, nullptr, ws, nullptr) != 0 ||
        SDL_UpdateWindowSurface(window_) != 0) {
        // The next frame asks for a fresh window surface; one lost frame is not worth more.
        if (frames_ % 600 == 1) log("SdlRenderer: cannot show the frame: %s", SDL_GetError());
    }
}

bool SdlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    if (inFrame_ || !hasFrame_) {
        log("SdlRenderer: no finished frame to read");
        return false;
    }
    width = surface_->w;
    height = surface_->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("SdlRenderer: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::saveFrameToPng(const std::string& path) {
    if (path.empty()) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    return writePngFile(path, rgba, w, h);
}

}  // namespace engine
