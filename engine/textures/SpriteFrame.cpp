#include "engine/textures/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize) {
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An atlas that omits the source size did not trim the picture.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

Rect SpriteFrame::getTextureArea() const {
    if (!rotated_) return rect_;
    return Rect(rect_.origin, Size(rect_.size.height, rect_.size.width));
}

}  // namespace engine
