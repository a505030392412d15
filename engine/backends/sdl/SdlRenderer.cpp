/*
 * Records a frame's draws as commands in pixel coordinates and paints them together in endFrame.
 * beginFrame takes the mapping from the Director and matches the surface to the window;
 * drawTexture and drawRect then clip, place and append to frame_. endFrame compares that list with
 * lastFrame_ to find the changed boxes, paints those, keeps the list for the next comparison and
 * presents. Straight quads are prepared for the SoftwareCompositor, turned ones carry corners for
 * SDL's renderer, and both share one surface.
 */
#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/FrameDamage.h"
#include "engine/backends/sdl/PngFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {
// Generated textures that are gone are let go this often (in frames).
constexpr unsigned SweepInterval = 120;
}  // namespace

// On success the caller owns both objects, and the renderer draws into the surface. On failure
// nothing stays allocated and the reason is in error.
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
    // SDL reads the hint when it sets up the window's framebuffer, so it has to be set before this
    // call.
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Only the size is taken from the window's surface. That surface belongs to SDL and is not
    // freed here; the frame is drawn into one of our own.
    if (!makeSurface(ws->w, ws->h, surface, renderer, error)) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(window, surface, renderer));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string& error) {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!makeSurface(width, height, surface, renderer, error)) return nullptr;
    // The null window makes beginFrame skip following a window's size.
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(nullptr, surface, renderer));
}

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
    : window_(window), surface_(surface), renderer_(renderer), compositor_(surface) {
#ifdef __GLIBC__
    // Pictures are megabytes each and come and go with the screens. Once a block that large is
    // freed, glibc raises its mapping threshold and serves the next ones from a heap that never
    // shrinks, so a session's memory would only grow; a fixed threshold keeps each picture in a
    // mapping of its own, given back when it is freed (bench_session: a peak of 134 MB -> 110 MB).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

SdlRenderer::~SdlRenderer() {
    // Recorded frames and scaled copies share the pictures, so they let go first. Textures go
    // before their renderer, and the surface last because the renderer draws into it.
    frame_.clear();
    lastFrame_.clear();
    scaled_.clear();
    releaseAllTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SdlRenderer::getOutputSize(int& width, int& height) const {
    width = surface_->w;
    height = surface_->h;
}

void SdlRenderer::setDamageTracking(bool on) {
    damageTracking_ = on;
    // Switching either way starts from a full repaint, so the next comparison has a complete
    // picture beneath it.
    wholeFrameNeeded_ = true;
}

// Serves windows too, through beginFrame. The new surface and renderer are made before the old
// ones are given up, so a failure leaves the renderer working at its old size.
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
    // SDL textures belong to their renderer; the pictures themselves are kept. Draws recorded
    // before are in the old surface's pixels.
    frame_.clear();
    lastFrame_.clear();
    dropSdlTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    compositor_.setTarget(surface_);
    // Anything still queued belonged to the renderer just destroyed, so there is nothing left to
    // flush.
    sdlPending_ = false;
    // The new surface is blank: readFrame refuses until a frame has been finished on it.
    hasFrame_ = false;
    wholeFrameNeeded_ = true;
    return true;
}

// SDL may queue its drawing, so the surface's pixels are not up to date until the flush. This has
// to come before the pixels are used directly.
void SdlRenderer::flushSdl() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

// Design y runs upwards and pixel rows downwards: with a window height of 100, a scale of 2 and no
// origin, y = 90 lands on row 20.
void SdlRenderer::toPixel(float x, float y, float& px, float& py) const {
    px = originX_ + x * scale_;
    py = originY_ + (winHeight_ - y) * scale_;
}

void SdlRenderer::beginFrame() {
    const Director& d = Director::getInstance();
    Rect vp = d.getViewport();
    float scale = d.getViewScale(), winHeight = d.getWinSize().height;
    PixelBox viewport{static_cast<int>(std::lround(vp.origin.x)), static_cast<int>(std::lround(vp.origin.y)), 0, 0};
    viewport.x1 = viewport.x0 + static_cast<int>(std::lround(vp.size.width));
    viewport.y1 = viewport.y0 + static_cast<int>(std::lround(vp.size.height));
    // Another mapping moves every draw, and the black bars with it.
    if (scale != scale_ || vp.origin.x != originX_ || vp.origin.y != originY_ || winHeight != winHeight_ ||
        !(viewport == viewport_))
        wholeFrameNeeded_ = true;
    scale_ = scale;
    originX_ = vp.origin.x;
    originY_ = vp.origin.y;
    winHeight_ = winHeight;
    viewport_ = viewport;
    clips_.clear();
    if (window_) {
        // A resized window has a new surface; the frame follows its size.
        if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) resizeOffscreen(ws->w, ws->h);
    }
    frame_.clear();
    // Holds indices into frame_, so the two are emptied together.
    opaque_.clear();
    inFrame_ = true;
}

PixelBox SdlRenderer::currentClip() const {
    PixelBox surface{0, 0, surface_->w, surface_->h};
    // The top of the stack already includes the clips around it. The surface limits it once more,
    // as the viewport may reach beyond the pixels that exist.
    return (clips_.empty() ? viewport_ : clips_.back()).intersect(surface);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    float x0, y0, x1, y1;
    toPixel(designRect.minX(), designRect.maxY(), x0, y0);  // top-left in pixels
    toPixel(designRect.maxX(), designRect.minY(), x1, y1);
    // Adding a half and rounding down treats both sides of zero alike: -0.5 becomes 0, where
    // lround would give -1. Clips that share an edge therefore meet without a gap.
    PixelBox clip{static_cast<int>(std::floor(x0 + 0.5f)), static_cast<int>(std::floor(y0 + 0.5f)),
                  static_cast<int>(std::floor(x1 + 0.5f)), static_cast<int>(std::floor(y1 + 0.5f))};
    // Narrowed by the clip outside it, so popping simply returns to that one. An empty result is
    // pushed as well, to keep pushes and pops paired.
    clips_.push_back(clip.intersect(clips_.empty() ? viewport_ : clips_.back()));
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        log("SdlRenderer: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
}

bool SdlRenderer::isAxisAligned(const AffineTransform& t) {
    // The comparison is exact, so the slightest turn takes the other path. A quarter turn does
    // too: its edges are straight, but the axes are swapped.
    return t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                              const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) {
    if (!inFrame_ || tint.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    DrawCommand c;
    // Checked before pictureFor, so a draw that is clipped away asks for no picture.
    c.clip = currentClip();
    if (c.clip.empty()) return;
    c.picture = pictureFor(texture);
    if (!c.picture) return;
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    c.color = tint;

    if (!isAxisAligned(transform)) {
        // Texture rows run top-down while design y runs upwards: the source's top edge is its minY.
        float u0 = source.minX() / tw, u1 = source.maxX() / tw;
        float vTop = source.minY() / th, vBottom = source.maxY() / th;
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(vTop, vBottom);
        // Same corner order as in recordTurned: bottom-left, bottom-right, top-left, top-right.
        // Changing one without the other would twist the picture.
        const float uv[8] = {u0, vBottom, u1, vBottom, u0, vTop, u1, vTop};
        std::memcpy(c.uv, uv, sizeof uv);
        c.kind = DrawCommand::Kind::TurnedPicture;
        recordTurned(c, destination, transform);
        return;
    }
    // The quad's top-left and bottom-right corners in pixels (pixel rows run downwards).
    Vec2 p0 = transform.apply(Vec2(destination.minX(), destination.maxY()));
    Vec2 p1 = transform.apply(Vec2(destination.maxX(), destination.minY()));
    toPixel(p0.x, p0.y, c.x0, c.y0);
    toPixel(p1.x, p1.y, c.x1, c.y1);
    // A negative scale mirrors the quad, like a flip.
    if (c.x1 < c.x0) {
        std::swap(c.x0, c.x1);
        flipX = !flipX;
    }
    if (c.y1 < c.y0) {
        std::swap(c.y0, c.y1);
        flipY = !flipY;
    }
    c.flipX = flipX;
    c.flipY = flipY;
    c.sx = static_cast<int>(std::lround(source.minX()));
    c.sy = static_cast<int>(std::lround(source.minY()));
    c.sw = static_cast<int>(std::lround(source.size.width));
    c.sh = static_cast<int>(std::lround(source.size.height));
    c.kind = DrawCommand::Kind::Picture;
    SoftwareCompositor::Placement at;
    if (!SoftwareCompositor::place(c.picture->image, c.sx, c.sy, c.sw, c.sh, c.x0, c.y0, c.x1, c.y1, flipX, flipY,
                                   at))
        return;
    // A piece of one clear pixel (a nine-slice's empty middle) changes nothing however large.
    const CpuImage& image = c.picture->image;
    if (at.sw == 1 && at.sh == 1 && (image.pixels[static_cast<size_t>(at.sy) * image.width + at.sx] >> 24) == 0) return;
    c.bounds = PixelBox{at.left, at.top, at.right, at.bottom}.intersect(c.clip);
    if (c.bounds.empty()) return;
    // Only an opaque picture with a full tint hides what lies beneath; a tint alpha of 254 already
    // lets it show through.
    if (c.picture->image.opaque && tint.a == 255) c.cover = c.bounds;
    // Noted while recording, not while painting: a picture that stands still lies outside the
    // damage, yet its copy must not age as if unused.
    if (at.scaled) scaled_.sighted(c.picture, at);
    // Taken before the push, so the size is the index this command is about to get.
    if (!c.cover.empty()) opaque_.push_back(frame_.size());
    frame_.push_back(std::move(c));
}

void SdlRenderer::drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) {
    if (!inFrame_ || color.a == 0 || destination.size.width == 0 || destination.size.height == 0) return;
    DrawCommand c;
    c.clip = currentClip();
    if (c.clip.empty()) return;
    c.color = color;
    if (!isAxisAligned(transform)) {
        c.kind = DrawCommand::Kind::TurnedSolid;
        recordTurned(c, destination, transform);
        return;
    }
    Vec2 p0 = transform.apply(Vec2(destination.minX(), destination.minY()));
    Vec2 p1 = transform.apply(Vec2(destination.maxX(), destination.maxY()));
    toPixel(p0.x, p0.y, c.x0, c.y0);
    toPixel(p1.x, p1.y, c.x1, c.y1);
    // Sorting the corners is enough, as one colour has no flip to track. The y swap is the usual
    // case: design y 10 to 30 in a height of 100 maps to rows 90 and 70.
    if (c.x1 < c.x0) std::swap(c.x0, c.x1);
    if (c.y1 < c.y0) std::swap(c.y0, c.y1);
    c.kind = DrawCommand::Kind::Solid;
    PixelBox box;
    SoftwareCompositor::coveredPixels(c.x0, c.y0, c.x1, c.y1, box.x0, box.y0, box.x1, box.y1);
    c.bounds = box.intersect(c.clip);
    if (c.bounds.empty()) return;
    if (color.a == 255) {
        c.cover = c.bounds;
        opaque_.push_back(frame_.size());
    }
    frame_.push_back(std::move(c));
}

// Moves the command into the frame, so callers must not use it afterwards. No cover is set, since
// a turned quad does not fill its box and what is behind must still be painted.
void SdlRenderer::recordTurned(DrawCommand& c, const Rect& destination, const AffineTransform& transform) {
    // Bottom-left, bottom-right, top-left, top-right, as the two triangles take them.
    const Vec2 corners[4] = {{destination.minX(), destination.minY()},
                             {destination.maxX(), destination.minY()},
                             {destination.minX(), destination.maxY()},
                             {destination.maxX(), destination.maxY()}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        float px, py;
        toPixel(p.x, p.y, px, py);
        c.corners[2 * i] = px;
        c.corners[2 * i + 1] = py;
        minX = i ? std::min(minX, px) : px;
        minY = i ? std::min(minY, py) : py;
        maxX = i ? std::max(maxX, px) : px;
        maxY = i ? std::max(maxY, py) : py;
    }
    if (!(minX <= maxX && minY <= maxY)) return;  // not a number
    // Whatever SDL's rasteriser touches lies inside the corners' box; a pixel of margin keeps
    // its rounding inside too.
    PixelBox box{static_cast<int>(std::floor(std::max(minX, -1.0e6f))) - 1,
                 static_cast<int>(std::floor(std::max(minY, -1.0e6f))) - 1,
                 static_cast<int>(std::ceil(std::min(maxX, 1.0e6f))) + 1,
                 static_cast<int>(std::ceil(std::min(maxY, 1.0e6f))) + 1};
    c.bounds = box.intersect(c.clip);
    if (c.bounds.empty()) return;
    frame_.push_back(std::move(c));
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (!clips_.empty()) {
        log("SdlRenderer: %zu clip(s) still pushed at the end of the frame", clips_.size());
        clips_.clear();
    }
    const PixelBox surface{0, 0, surface_->w, surface_->h};
    // The comparison holds only if the surface still shows lastFrame_ under the same mapping;
    // otherwise the whole surface is painted.
    if (!damageTracking_ || wholeFrameNeeded_ || !hasFrame_)
        damage_.assign(1, surface);
    else
        damage_ = FrameDamage::between(lastFrame_, frame_, surface);
    paint(damage_);
    wholeFrameNeeded_ = false;
    // Ages the scaled copies after painting, so those drawn in this frame count as used in it.
    scaled_.endFrame();
    // The painted list becomes the one to compare with next time, and the older vector is reused
    // for recording.
    std::swap(lastFrame_, frame_);
    frame_.clear();
    if (++frames_ % SweepInterval == 0) sweepGenerated();
    hasFrame_ = true;
    present();
}

bool SdlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    // Refused between beginFrame and endFrame, and after a resize until the next endFrame. The
    // outputs are then empty and zero.
    if (inFrame_ || !hasFrame_) {
        log("SdlRenderer: no finished frame to read");
        return false;
    }
    width = surface_->w;
    height = surface_->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    // Converts to RGBA bytes and drops any row padding: the source steps by pitch, the result by
    // width * 4.
    if (SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("SdlRenderer: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::saveFrameToPng(const std::string& path) {
    // Checked first, so an empty path does not cost a copy of the whole frame.
    if (path.empty()) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    return writePngFileOrLog(path, rgba, w, h);
}

}  // namespace engine
