/*
 * Each call made during a frame becomes a DrawCall appended to one list, with its geometry already
 * carried through the transform, so a reader needs no renderer state to interpret it. A stack of
 * clips runs beside the list: pushClip and popClip change it, and every draw copies its top.
 * beginFrame empties both, while endFrame only closes the frame and counts it, which keeps the
 * list readable afterwards.
 */
#include "engine/backends/headless/RecordingRenderer.h"

#include <cstdio>

#include "engine/textures/Texture.h"

namespace engine {

Rect DrawCall::bounds() const {
    // Starting from the first corner rather than zero keeps the origin out of the box. Corners
    // (0,0), (0,2), (-1,2), (-1,0), a 2 by 1 rectangle turned a quarter, give x -1, y 0, width 1,
    // height 2.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::string DrawCall::describe() const {
    char buf[256];
    Rect b = bounds();
    switch (kind) {
        case Kind::Texture:
            std::snprintf(buf, sizeof buf, " src=%g,%g,%g,%g at=%g,%g,%g,%g tint=%d,%d,%d,%d%s%s",
                          source.minX(), source.minY(), source.size.width, source.size.height, b.minX(),
                          b.minY(), b.size.width, b.size.height, tint.r, tint.g, tint.b, tint.a,
                          flipX ? " flipX" : "", flipY ? " flipY" : "");
            // The path is joined outside buf, so its length does not count against the 256
            // characters.
            return "texture " + texture + buf;
        case Kind::Rect:
            std::snprintf(buf, sizeof buf, "rect at=%g,%g,%g,%g color=%d,%d,%d,%d", b.minX(), b.minY(),
                          b.size.width, b.size.height, tint.r, tint.g, tint.b, tint.a);
            return buf;
        case Kind::PushClip:
            std::snprintf(buf, sizeof buf, "pushClip %g,%g,%g,%g", clip.minX(), clip.minY(), clip.size.width,
                          clip.size.height);
            return buf;
        case Kind::PopClip:
            return "popClip";
    }
    return {};
}

void RecordingRenderer::beginFrame() {
    calls_.clear();
    clips_.clear();
    inFrame_ = true;
}

void RecordingRenderer::fillCorners(DrawCall& call, const Rect& d, const AffineTransform& t) const {
    call.corners[0] = t.apply(Vec2(d.minX(), d.minY()));
    call.corners[1] = t.apply(Vec2(d.maxX(), d.minY()));
    call.corners[2] = t.apply(Vec2(d.maxX(), d.maxY()));
    call.corners[3] = t.apply(Vec2(d.minX(), d.maxY()));
    // The flag tells "no clip" apart from a clip that happens to be empty; without one, clip keeps
    // its default.
    call.clipped = !clips_.empty();
    if (call.clipped) call.clip = clips_.back();
}

void RecordingRenderer::drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                                    const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) {
    DrawCall c;
    c.kind = DrawCall::Kind::Texture;
    c.texture = texture.isGenerated() ? "generated" : texture.getPath();
    c.source = source;
    c.tint = tint;
    c.flipX = flipX;
    c.flipY = flipY;
    fillCorners(c, destination, transform);
    calls_.push_back(std::move(c));
}

void RecordingRenderer::drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) {
    DrawCall c;
    c.kind = DrawCall::Kind::Rect;
    c.tint = color;
    fillCorners(c, destination, transform);
    calls_.push_back(std::move(c));
}

void RecordingRenderer::pushClip(const Rect& designRect) {
    // The stack holds clips already intersected, so the top alone is the clip in force and a pop
    // restores the outer one without recomputing. Pushing 50,50,100,100 inside 0,0,100,100 stores
    // 50,50,50,50.
    Rect effective = clips_.empty() ? designRect : clips_.back().intersection(designRect);
    DrawCall c;
    c.kind = DrawCall::Kind::PushClip;
    c.clip = effective;
    calls_.push_back(c);
    clips_.push_back(effective);
}

void RecordingRenderer::popClip() {
    // A pop with no open clip leaves the stack empty but is still recorded, so the list shows it.
    if (!clips_.empty()) clips_.pop_back();
    DrawCall c;
    c.kind = DrawCall::Kind::PopClip;
    calls_.push_back(c);
}

void RecordingRenderer::endFrame() {
    inFrame_ = false;
    ++frames_;
}

std::vector<DrawCall> RecordingRenderer::getTextureDraws() const {
    std::vector<DrawCall> out;
    for (const auto& c : calls_)
        if (c.kind == DrawCall::Kind::Texture) out.push_back(c);
    return out;
}

void RecordingRenderer::clear() {
    // The frame count and the in-frame flag stay. Clips go too, so draws after a clear inside a
    // frame count as unclipped until the next pushClip.
    calls_.clear();
    clips_.clear();
}

}  // namespace engine
