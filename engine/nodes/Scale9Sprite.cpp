/*
 * Draws a picture as a grid of three by three pieces, so that its corners keep their size while
 * the middle stretches. The content size doubles as the preferred size. For each draw, getPieces
 * takes the effective cap insets, splits both axes with splitAxis and pairs the parts of the
 * picture with their places in the node. Without a frame there are no pieces and nothing is drawn.
 */
#include "engine/nodes/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Scale9Sprite> Scale9Sprite::create() {
    return RefPtr<Scale9Sprite>(new Scale9Sprite());
}

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file) {
    auto s = create();
    // If no texture is returned, the sprite is still handed out, without a frame and with its size
    // unset.
    if (Texture* t = TextureCache::getInstance().addImage(file))
        s->setSpriteFrame(
            SpriteFrame::create(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()))));
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    auto s = create();
    s->setSpriteFrame(name);
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    auto s = createWithSpriteFrameName(name);
    s->setCapInsets(capInsets);
    return s;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the current frame, and so does an unknown name in the overload below.
    if (!frame) return;
    frame_ = frame;
    // The picture's size is taken just while the node has none. A later frame of another size is
    // therefore stretched to the existing size.
    if (getContentSize() == Size()) setContentSize(frame->getRect().size);
}

void Scale9Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) setSpriteFrame(f);
}

Size Scale9Sprite::getOriginalSize() const {
    return frame_ ? frame_->getRect().size : Size();
}

// Stores the insets even when they do not fit; the check here serves the log.
// getEffectiveCapInsets tests them again on use, because a later frame may have another size.
// Insets set before a frame are not reported.
void Scale9Sprite::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    Size s = getOriginalSize();
    if (frame_ && !(insets == Rect()) &&
        (insets.minX() < 0 || insets.minY() < 0 || insets.size.width < 0 || insets.size.height < 0 ||
         insets.maxX() > s.width || insets.maxY() > s.height))
        log("Scale9Sprite: cap insets {%g,%g,%g,%g} lie outside the %gx%g picture; using the middle third",
            insets.minX(), insets.minY(), insets.size.width, insets.size.height, s.width, s.height);
}

Rect Scale9Sprite::getEffectiveCapInsets() const {
    Size s = getOriginalSize();
    const Rect& c = capInsets_;
    bool inside = c.minX() >= 0 && c.minY() >= 0 && c.size.width >= 0 && c.size.height >= 0 &&
                  c.maxX() <= s.width && c.maxY() <= s.height;
    // Unset insets also mean the middle third: a picture 90 wide gets caps of 30 on both sides.
    if (c == Rect() || !inside) return Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
    return c;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
}

namespace {

// Splits one axis: the source stops of the three bands and their drawn lengths.
struct Bands {
    float source[4];
    float drawn[3];
};

// The outer bands keep their length and the middle takes the rest. With length 90 and a cap from
// 30 to 60, a preferred 200 gives 30, 140 and 30. When the caps do not fit, both shrink by the
// same factor and the middle vanishes: a preferred 40 gives 20, 0 and 20.
Bands splitAxis(float pictureLength, float capStart, float capLength, float preferred) {
    float before = capStart, after = pictureLength - capStart - capLength;
    Bands b{{0, capStart, capStart + capLength, pictureLength}, {before, 0, after}};
    float caps = before + after;
    if (preferred < caps) {
        float k = caps > 0 ? preferred / caps : 0;
        b.drawn[0] = before * k;
        b.drawn[2] = after * k;
    } else {
        b.drawn[1] = preferred - caps;
    }
    return b;
}

}  // namespace

std::vector<Scale9Sprite::Piece> Scale9Sprite::getPieces() const {
    std::vector<Piece> pieces;
    if (!frame_) return pieces;
    Size original = getOriginalSize();
    Rect caps = getEffectiveCapInsets();
    const Size& preferred = getContentSize();
    Bands cols = splitAxis(original.width, caps.minX(), caps.size.width, std::max(0.0f, preferred.width));
    // Rows run top-down in the picture and are laid out from the top of the node.
    Bands rows = splitAxis(original.height, caps.minY(), caps.size.height, std::max(0.0f, preferred.height));
    float top = rows.drawn[0] + rows.drawn[1] + rows.drawn[2];
    for (int r = 0; r < 3; ++r) {
        float y = top;
        // y becomes the bottom edge of row r, as the node's y axis points up. Rows of 30, 140 and
        // 30 start from a top of 200 and get y 170, 30 and 0.
        for (int k = 0; k <= r; ++k) y -= rows.drawn[k];
        float x = 0;
        for (int c = 0; c < 3; ++c) {
            Rect part(cols.source[c], rows.source[r], cols.source[c + 1] - cols.source[c],
                      rows.source[r + 1] - rows.source[r]);
            Rect dest(x, y, cols.drawn[c], rows.drawn[r]);
            x += cols.drawn[c];
            // Empty pieces are left out, such as the middle ones when the caps have been shrunk,
            // so the result can hold fewer than nine.
            if (part.size.width > 0 && part.size.height > 0 && dest.size.width > 0 && dest.size.height > 0)
                pieces.push_back({part, dest});
        }
    }
    return pieces;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_ || !frame_->getTexture()) return;
    // The tint uses the displayed colour and opacity, so what cascades from parent nodes reaches
    // the pieces.
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (const Piece& p : getPieces())
        drawPicturePart(renderer, *frame_->getTexture(), frame_->getRect(), frame_->isRotated(), p.part,
                        p.destination, transform, tint, false, false);
}

}  // namespace engine
