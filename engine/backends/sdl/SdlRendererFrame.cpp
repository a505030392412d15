// SdlRenderer's side of a recorded frame: drawing the damaged boxes, skipping what is hidden,
// and showing the result.
#include <SDL.h>

#include <algorithm>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Two triangles over the corners bottom-left, bottom-right, top-left, top-right.
constexpr int QuadIndices[6] = {0, 1, 2, 2, 1, 3};

SDL_Rect toSdl(const PixelBox& b) { return SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }
}  // namespace

void SdlRenderer::paint(const std::vector<PixelBox>& boxes) {
    for (const PixelBox& box : boxes) paintBox(box);
    flushSdl();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderer::hiddenLater(size_t i, const PixelBox& part) const {
    auto later = std::upper_bound(opaque_.begin(), opaque_.end(), i);
    for (; later != opaque_.end(); ++later)
        if (frame_[*later].cover.contains(part)) return true;
    return false;
}

void SdlRenderer::paintBox(const PixelBox& box) {
    // What the last opaque draw over the whole box shows hides everything drawn before it.
    size_t start = 0;
    bool covered = false;
    if (damageTracking_)
        for (size_t k = opaque_.size(); k-- > 0;)
            if (frame_[opaque_[k]].cover.contains(box)) {
                start = opaque_[k];
                covered = true;
                break;
            }
    if (!covered) {
        flushSdl();
        compositor_.setClip(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        compositor_.clear(Color4B(0, 0, 0, 255));
    }
    for (size_t i = start; i < frame_.size(); ++i) {
        const DrawCommand& c = frame_[i];
        PixelBox part = c.bounds.intersect(box);
        if (part.empty()) continue;
        if (damageTracking_ && hiddenLater(i, part)) continue;
        drawCommand(c, c.clip.intersect(box));
    }
}

void SdlRenderer::drawCommand(const DrawCommand& c, const PixelBox& clip) {
    if (c.kind == DrawCommand::Kind::TurnedPicture || c.kind == DrawCommand::Kind::TurnedSolid) {
        drawTurned(c, clip);
        return;
    }
    flushSdl();
    compositor_.setClip(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    if (c.kind == DrawCommand::Kind::Solid) {
        compositor_.fillRect(c.x0, c.y0, c.x1, c.y1, c.color);
        return;
    }
    drawPicture(c);
}

void SdlRenderer::drawPicture(const DrawCommand& c) {
    const CpuImage& image = c.picture->image;
    SoftwareCompositor::Placement at;
    if (damageTracking_ &&
        SoftwareCompositor::place(image, c.sx, c.sy, c.sw, c.sh, c.x0, c.y0, c.x1, c.y1, c.flipX, c.flipY, at) &&
        at.scaled) {
        if (const CpuImage* copy = scaled_.find(c.picture, at)) {
            auto x = static_cast<float>(at.left), y = static_cast<float>(at.top);
            compositor_.blit(*copy, 0, 0, copy->width, copy->height, x, y, x + static_cast<float>(copy->width),
                             y + static_cast<float>(copy->height), c.color, false, false);
            return;
        }
    }
    compositor_.blit(image, c.sx, c.sy, c.sw, c.sh, c.x0, c.y0, c.x1, c.y1, c.color, c.flipX, c.flipY);
}

void SdlRenderer::drawTurned(const DrawCommand& c, const PixelBox& clip) {
    if (clip.empty()) return;
    SDL_Texture* texture = nullptr;
    if (c.kind == DrawCommand::Kind::TurnedPicture) {
        texture = c.picture->textureFor(renderer_);
        if (!texture) return;
    }
    SDL_Rect rect = toSdl(clip);
    // Draws SDL still holds were made under the previous clip.
    flushSdl();
    SDL_RenderSetClipRect(renderer_, &rect);
    SDL_Vertex v[4];
    // The colour is modulated per vertex; the texture's own modulation stays neutral.
    const SDL_Color colour{c.color.r, c.color.g, c.color.b, c.color.a};
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{c.corners[2 * i], c.corners[2 * i + 1]};
        v[i].color = colour;
        v[i].tex_coord = SDL_FPoint{c.uv[2 * i], c.uv[2 * i + 1]};
    }
    SDL_RenderGeometry(renderer_, texture, v, 4, QuadIndices, 6);
    sdlPending_ = true;
}

void SdlRenderer::present() {
    if (!window_) return;
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    // A new window surface holds nothing yet.
    if (ws != shownOn_ || wholeFrameNeeded_) showWhole_ = true;
    std::vector<SDL_Rect> rects;
    if (showWhole_) {
        rects.push_back(SDL_Rect{0, 0, surface_->w, surface_->h});
    } else {
        for (const PixelBox& b : damage_) rects.push_back(toSdl(b));
    }
    bool ok = ws != nullptr;
    for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        ok = ok && SDL_BlitSurface(surface_, &r, ws, &to) == 0;
    }
    ok = ok && (rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0);
    shownOn_ = ws;
    showWhole_ = !ok;
    // The next frame asks for a fresh window surface and shows it whole; one lost frame is not
    // worth more.
    if (!ok && frames_ % 600 == 1) log("SdlRenderer: cannot show the frame: %s", SDL_GetError());
}

}  // namespace engine
