#pragma once

// Nodes and pictures the renderer tests draw with: one quad of a texture, a clipping node, a
// solid picture and a marked one whose flips show.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

namespace engine::testdraw {

// Draws one quad of a texture the way a sprite would, so the renderer is tested on its own.
class QuadNode : public Node {
public:
    static RefPtr<QuadNode> create(RefPtr<Texture> texture, Size size) {
        RefPtr<QuadNode> n(new QuadNode());
        n->texture_ = std::move(texture);
        n->setContentSize(size);
        return n;
    }
    void draw(Renderer& r, const AffineTransform& t) override {
        Rect src(0, 0, static_cast<float>(texture_->getPixelsWide()),
                 static_cast<float>(texture_->getPixelsHigh()));
        r.drawTexture(*texture_, src, Rect(0, 0, getContentSize().width, getContentSize().height), t, tint,
                      flipX, flipY);
    }
    Color4B tint{255, 255, 255, 255};
    bool flipX = false, flipY = false;
    RefPtr<Texture> texture_;
};

// A node that clips its children to its own rectangle (in design space).
class ClipNode : public Node {
public:
    static RefPtr<ClipNode> create(Rect r) {
        RefPtr<ClipNode> n(new ClipNode());
        n->rect_ = r;
        return n;
    }
    void visit(Renderer& r, const AffineTransform& parent) override {
        r.pushClip(rect_);
        Node::visit(r, parent);
        r.popClip();
    }
    Rect rect_;
};

inline RefPtr<Texture> solid(int w, int h, Color4B c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return Texture::createFromPixels(w, h, std::move(px));
}

// Left half red, right half blue; top row green so vertical flips show.
inline RefPtr<Texture> marked(int w, int h) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y == 0)
                px.insert(px.end(), {0, 255, 0, 255});
            else if (x < w / 2)
                px.insert(px.end(), {255, 0, 0, 255});
            else
                px.insert(px.end(), {0, 0, 255, 255});
        }
    return Texture::createFromPixels(w, h, std::move(px));
}

}  // namespace engine::testdraw
