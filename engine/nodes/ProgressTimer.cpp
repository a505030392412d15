#include "engine/nodes/ProgressTimer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

// NaN would otherwise slip through a clamp and reach the renderer.
float clamp01(float v) {
    return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    RefPtr<ProgressTimer> t(new ProgressTimer());
    t->setSprite(sprite);
    return t;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    type_ = type;
    if (type == Type::Radial && !reportedRadial_) {
        reportedRadial_ = true;
        log("ProgressTimer: the radial type is not supported; drawn as a bar");
    }
}

void ProgressTimer::setPercentage(float percentage) {
    // Kept exactly as given inside the range: callers step the gauge by whole percents.
    percentage_ = percentage == percentage ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    midpoint_ = Vec2(clamp01(m.x), clamp01(m.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    barChangeRate_ = Vec2(clamp01(r.x), clamp01(r.y));
}

Rect ProgressTimer::getVisibleFraction() const {
    // Along an axis the shown length is alpha where the rate is 1 and whole where it is 0,
    // centred on the mid-point and slid back inside the picture where it would stick out.
    const float alpha = percentage_ / 100.0f;
    auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
        float half = ((1.0f - rate) + alpha * rate) * 0.5f;
        lo = mid - half;
        hi = mid + half;
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, barChangeRate_.x, x0, x1);
    axis(midpoint_.y, barChangeRate_.y, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect ProgressTimer::getVisibleRect() const {
    if (!sprite_) return Rect();
    Rect quad = sprite_->getQuadRect();
    Rect f = getVisibleFraction();
    return Rect(quad.minX() + f.minX() * quad.size.width, quad.minY() + f.minY() * quad.size.height,
                f.size.width * quad.size.width, f.size.height * quad.size.height);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const Rect& picture = sprite_->getTextureRect();
    Rect f = getVisibleFraction();
    // Picture rows run top-down; a flipped sprite shows the mirrored part of its picture.
    float px = sprite_->isFlippedX() ? 1 - f.maxX() : f.minX();
    float py = sprite_->isFlippedY() ? f.minY() : 1 - f.maxY();
    Rect part(px * picture.size.width, py * picture.size.height, f.size.width * picture.size.width,
              f.size.height * picture.size.height);
    const Color3B& sc = sprite_->getDisplayedColor();
    const Color3B& tc = getDisplayedColor();
    Color4B tint(uint8_t(sc.r * tc.r / 255), uint8_t(sc.g * tc.g / 255), uint8_t(sc.b * tc.b / 255),
                 uint8_t(sprite_->getDisplayedOpacity() * getDisplayedOpacity() / 255));
    drawPicturePart(renderer, *sprite_->getTexture(), picture, sprite_->isTextureRectRotated(), part,
                    getVisibleRect(), transform, tint, sprite_->isFlippedX(), sprite_->isFlippedY());
}

}  // namespace engine
