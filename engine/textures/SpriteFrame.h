#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/textures/Texture.h"

namespace engine {

// A named picture inside a texture atlas. `rect` is where the picture lies in the texture, in
// pixels with the origin at the top left, given in the picture's own orientation: when rotated,
// the texture holds it turned 90 degrees clockwise, covering rect.size.height x rect.size.width.
// Atlases trim transparent borders: `originalSize` is the untrimmed picture and `offset` moves
// the trimmed part from the centre of it (y up).
class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(Texture* texture, const Rect& rect, bool rotated = false,
                                      const Vec2& offset = {}, const Size& originalSize = {});

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The area the picture covers in the texture (width and height swapped when rotated).
    Rect getTextureArea() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
