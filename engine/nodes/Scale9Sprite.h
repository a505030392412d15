#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

// A picture cut into nine pieces by its cap insets and stretched to a preferred size: corners
// keep their size, edges stretch along one axis, the centre along both. When the preferred size
// is smaller than two caps, the caps shrink in proportion and the centre vanishes.
class Scale9Sprite : public Node {
public:
    // One piece: `part` of the picture (picture pixels, top-left origin) drawn into
    // `destination` (local coordinates, y up).
    struct Piece {
        Rect part;
        Rect destination;
        bool operator==(const Piece&) const = default;
    };

    static RefPtr<Scale9Sprite> create();
    static RefPtr<Scale9Sprite> create(const std::string& file);
    static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name);
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    const char* getTypeName() const override { return "Scale9Sprite"; }

    // The preferred size starts as the first picture's size and is kept when the picture changes.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    // The centre piece in picture pixels (top-left origin). A zero rectangle means the middle
    // third each way; a rectangle outside the picture is logged and treated the same.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The centre piece actually used.
    Rect getEffectiveCapInsets() const;

    // The preferred size is the content size; either setter changes both.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return getContentSize(); }

    Size getOriginalSize() const;
    std::vector<Piece> getPieces() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Scale9Sprite();

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
};

}  // namespace engine
