/*
 * Draws a rectangle of a texture as a scene node, whether the picture lies upright or turned in
 * the texture. Each change of picture ends up in the three-argument setTextureRect, which clears
 * the frame data of the previous picture and sets the content size again. Callers therefore set
 * the texture before it and the frame and its offset after it. Drawing asks getQuadRect where the
 * visible part lies in the untrimmed box and leaves the mapping to texture pixels to
 * drawPicturePart.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

void drawPicturePart(Renderer& renderer, const Texture& texture, const Rect& pictureRect, bool rotated,
                     const Rect& part, const Rect& destination, const AffineTransform& transform,
                     Color4B tint, bool flipX, bool flipY) {
    // An empty or negative part or destination draws nothing, so callers can pass vanished pieces
    // without checking them.
    if (part.size.width <= 0 || part.size.height <= 0 || destination.size.width <= 0 ||
        destination.size.height <= 0)
        return;
    if (!rotated) {
        Rect source(pictureRect.minX() + part.minX(), pictureRect.minY() + part.minY(), part.size.width,
                    part.size.height);
        renderer.drawTexture(texture, source, destination, transform, tint, flipX, flipY);
        return;
    }
    // The texture holds the picture turned clockwise: picture pixel (x, y) is at (H - y, x) of
    // its area, H being the picture's height. The area part is drawn upright into a box of
    // swapped sides and turned back counter-clockwise onto the destination.
    const float pictureH = pictureRect.size.height;
    // A 30 by 20 picture at (100, 50) with part (5, 2, 10, 4) gives x = 100 + 20 - 6 = 114 and y =
    // 50 + 5 = 55, and a source of 4 by 10.
    Rect source(pictureRect.minX() + pictureH - part.maxY(), pictureRect.minY() + part.minX(),
                part.size.height, part.size.width);
    Rect box(0, 0, destination.size.height, destination.size.width);
    // The box's corner (0, 0) lands on the destination's bottom right and the opposite corner on
    // its top left. For a destination of 40 by 10 at the origin the box is 10 by 40, and (10, 40)
    // goes to (0, 10).
    AffineTransform turn{0, 1, -1, 0, destination.maxX(), destination.minY()};
    // A mirror across the picture's x runs along the area's y, and the other way round.
    renderer.drawTexture(texture, source, box, transform.concat(turn), tint, flipY, flipX);
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    auto s = create();
    s->setTexture(file);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    auto s = create();
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto s = create();
    // Assigned directly, because setTexture would first select the whole texture; setTextureRect
    // works on whatever texture is current.
    s->texture_ = texture;
    s->setTextureRect(rect, rotated, rect.size);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    auto s = create();
    s->setSpriteFrame(name);
    return s;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds a reference while setTextureRect resets frame_, which may own this very frame, as when
    // a sprite is given back its own getSpriteFrame().
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Offset and frame follow setTextureRect because it clears both.
    frameOffset_ = frame->getOffset();
    frame_ = keep;
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Built on first request and kept until the picture changes, so repeated calls return the same
    // frame, owned by the sprite.
    if (!frame_)
        frame_ = SpriteFrame::create(texture_.get(), rect_, rotated_, frameOffset_, getContentSize());
    return frame_.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    // Compares what the frames show, not their identity; offset and untrimmed size play no part.
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A null texture gives an empty rectangle and a zero content size.
    Rect whole =
        texture ? Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())) : Rect();
    setTextureRect(whole, false, whole.size);
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance().addImage(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    frameOffset_ = Vec2();
    frame_.reset();
    setContentSize(untrimmedSize);
    // The content size has just changed, so the scale for the cover area must be worked out again.
    if (coverArea_.width > 0 && coverArea_.height > 0) setCoverArea(coverArea_);
}

// Uses the larger of the two ratios: an area of 960 by 640 and a picture of 480 by 480 give 2 and
// 1.33, so the scale is 2 and the height overhangs. The area is stored even while the sprite is
// empty and takes effect with the next picture; a zero area leaves the last scale in place.
void Sprite::setCoverArea(const Size& area) {
    coverArea_ = area;
    const Size& size = getContentSize();
    if (area.width <= 0 || area.height <= 0 || size.width <= 0 || size.height <= 0) return;
    setScale(std::max(area.width / size.width, area.height / size.height));
}

void Sprite::setFlippedX(bool flipped) {
    flipX_ = flipped;
}
void Sprite::setFlippedY(bool flipped) {
    flipY_ = flipped;
}

Rect Sprite::getQuadRect() const {
    // A trimmed picture sits off the centre of its untrimmed box by the frame's offset, which
    // mirrors with the picture.
    const Size& size = getContentSize();
    // A 60 by 40 picture in a 100 by 80 box with offset (5, -10) lies at x = 20 + 5 = 25 and y =
    // 20 - 10 = 10; flipped in x it moves to x = 15.
    float x = (size.width - rect_.size.width) / 2 + (flipX_ ? -frameOffset_.x : frameOffset_.x);
    float y = (size.height - rect_.size.height) / 2 + (flipY_ ? -frameOffset_.y : frameOffset_.y);
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_) return;
    drawPicturePart(renderer, *texture_, rect_, rotated_, Rect(Vec2(), rect_.size), getQuadRect(), transform,
                    getDisplayedTint(), flipX_, flipY_);
}

}  // namespace engine
