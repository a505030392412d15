#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture.h"

namespace engine {

// A picture: a whole texture, a rectangle of one, or a sprite frame of an atlas. Its content
// size is the picture's untrimmed size; it draws with its displayed colour and opacity.
// A picture that cannot be found gives an empty sprite (logged by the cache), never a crash.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    // `rect` in texture pixels (top-left origin).
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    const char* getTypeName() const override { return "Sprite"; }

    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current picture (and logs) when the name is unknown.
    void setSpriteFrame(const std::string& name);
    // The frame shown; for a texture picture, a frame describing it.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Shows the whole texture.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }
    // Shows a rectangle of the current texture (pixels, top-left origin); the content size
    // becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // Keeps the picture scaled, evenly, just enough to cover an area (a background that fills
    // the screen whatever its shape), also when the picture changes. A zero area stops it.
    void setCoverArea(const Size& area);
    const Size& getCoverArea() const { return coverArea_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Where the picture lies in local coordinates; smaller than the content size for trimmed frames.
    Rect getQuadRect() const;
    // The displayed colour with the displayed opacity, as drawn.
    Color4B getDisplayedTint() const { return Color4B(getDisplayedColor(), getDisplayedOpacity()); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    bool flipX_ = false, flipY_ = false;
    Size coverArea_;
};

// Draws `part` of a picture (picture pixels, top-left origin, in the picture's own orientation)
// that lies at `pictureRect` in the texture, rotated there 90 degrees clockwise when `rotated`,
// into the local rectangle `destination`. Flips mirror the part within the destination.
void drawPicturePart(Renderer& renderer, const Texture& texture, const Rect& pictureRect, bool rotated,
                     const Rect& part, const Rect& destination, const AffineTransform& transform,
                     Color4B tint, bool flipX, bool flipY);

}  // namespace engine
