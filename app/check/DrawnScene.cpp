/*
 * Draws a scene into a renderer that merely records, so that the rules can ask what was drawn
 * where, by which node and how opaque it is at a point. The constructor records the whole frame
 * first, then lets each visible node draw alone and matches the two recordings by key to give
 * quads their owners. alphaAt takes a point through localPoint to a texture pixel and multiplies
 * that pixel's alpha by the tint. The result is a snapshot with plain node pointers and a
 * reference to the PictureAlpha, so the nodes and that object must outlive it.
 */
#include "app/check/DrawnScene.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "app/check/PictureAlpha.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace app {

namespace {

// Records the quads of a frame, keeping the textures alive for as long as the check needs them.
class QuadRecorder : public engine::Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, const engine::Rect& destination,
                     const engine::AffineTransform& transform, engine::Color4B tint, bool flipX,
                     bool flipY) override {
        DrawnQuad q = quadAt(destination, transform);
        q.texture = engine::RefPtr<engine::Texture>(const_cast<engine::Texture*>(&texture));
        q.source = source;
        q.tint = tint;
        q.flipX = flipX;
        q.flipY = flipY;
        quads.push_back(std::move(q));
    }
    void drawRect(const engine::Rect& destination, const engine::AffineTransform& transform,
                  engine::Color4B color) override {
        DrawnQuad q = quadAt(destination, transform);
        q.tint = color;
        quads.push_back(std::move(q));
    }
    // Each entry is already cut by the clips around it, so the last one alone is the clip in force
    // and popping it brings back the outer one.
    void pushClip(const engine::Rect& r) override { clips_.push_back(clips_.empty() ? r : clips_.back().intersection(r)); }
    void popClip() override {
        if (!clips_.empty()) clips_.pop_back();
    }

    std::vector<DrawnQuad> quads;

private:
    DrawnQuad quadAt(const engine::Rect& d, const engine::AffineTransform& t) const {
        DrawnQuad q;
        // localPoint depends on this corner order: 0 to 1 is its u axis and 0 to 3 its v axis.
        q.corners[0] = t.apply(engine::Vec2(d.minX(), d.minY()));
        q.corners[1] = t.apply(engine::Vec2(d.maxX(), d.minY()));
        q.corners[2] = t.apply(engine::Vec2(d.maxX(), d.maxY()));
        q.corners[3] = t.apply(engine::Vec2(d.minX(), d.maxY()));
        q.bounds = t.applyToRect(d);
        q.clipped = !clips_.empty();
        if (q.clipped) q.clip = clips_.back();
        return q;
    }
    std::vector<engine::Rect> clips_;
};

// What identifies a quad, so that the quads of the frame can be matched with the node that
// draws each of them on its own.
std::string keyOf(const DrawnQuad& q) {
    char buf[256];
    // The clip stays out of the key because a node drawn on its own lacks the clips its ancestors
    // pushed. Coordinates are compared to two decimals, so both passes must reach the same
    // transform.
    std::snprintf(buf, sizeof buf, "%p|%.2f,%.2f,%.2f,%.2f|%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f|%u", 
                  static_cast<const void*>(q.texture.get()), q.source.minX(), q.source.minY(), q.source.size.width,
                  q.source.size.height, q.corners[0].x, q.corners[0].y, q.corners[1].x, q.corners[1].y,
                  q.corners[2].x, q.corners[2].y, q.corners[3].x, q.corners[3].y,
                  (unsigned{q.tint.r} << 24) | (unsigned{q.tint.g} << 16) | (unsigned{q.tint.b} << 8) | q.tint.a);
    return buf;
}

}  // namespace

bool DrawnQuad::localPoint(engine::Vec2 p, float& u, float& v) const {
    if (!bounds.containsPoint(p)) return false;
    if (clipped && !clip.containsPoint(p)) return false;
    // Solves p = corner 0 + u * e + v * f by Cramer's rule, which also holds for rotated and
    // skewed quads. With e = (100, 0), f = (0, 50) and p at (25, 10) from corner 0, det is 5000, u
    // is 0.25 and v is 0.2.
    float ex = corners[1].x - corners[0].x, ey = corners[1].y - corners[0].y;
    float fx = corners[3].x - corners[0].x, fy = corners[3].y - corners[0].y;
    float det = ex * fy - ey * fx;
    // A quad squashed to a line or a point has no area to hit, and the divisions below would be by
    // zero.
    if (det == 0) return false;
    float px = p.x - corners[0].x, py = p.y - corners[0].y;
    u = (px * fy - py * fx) / det;
    v = (ex * py - ey * px) / det;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

DrawnScene::DrawnScene(engine::Scene& scene, PictureAlpha& pictures) : pictures_(pictures) {
    auto& director = engine::Director::getInstance();
    screen_ = engine::Rect(director.getVisibleOrigin(), director.getVisibleSize());

    QuadRecorder frame;
    scene.visit(frame, engine::AffineTransform::identity());
    quads_ = std::move(frame.quads);

    // Each shown node draws itself once more on its own, with the transform the frame gave it.
    std::map<std::string, std::deque<const engine::Node*>> owners;
    std::function<void(const engine::Node*, const engine::AffineTransform&)> probe =
        [&](const engine::Node* node, const engine::AffineTransform& parent) {
            // Returning here leaves out the node's children too, since a hidden node hides its
            // whole subtree.
            if (!node->isVisible()) return;
            engine::AffineTransform world = parent.concat(node->getNodeToParentTransform());
            QuadRecorder own;
            // The node draws a second time here; quads that come out different from those of the
            // frame find no owner.
            const_cast<engine::Node*>(node)->draw(own, world);
            for (const DrawnQuad& q : own.quads) owners[keyOf(q)].push_back(node);
            for (const auto& child : node->getChildren()) probe(child.get(), world);
        };
    probe(&scene, engine::AffineTransform::identity());

    // Equal keys are handed out first come, first served, each entry once, so two identical quads
    // go to their nodes in the order the probe met them. A quad without an entry keeps a null
    // node. Going up through i keeps the lists in byNode_ in drawing order.
    for (size_t i = 0; i < quads_.size(); ++i) {
        auto found = owners.find(keyOf(quads_[i]));
        if (found == owners.end() || found->second.empty()) continue;
        quads_[i].node = found->second.front();
        found->second.pop_front();
        byNode_[quads_[i].node].push_back(i);
    }
}

const std::vector<size_t>& DrawnScene::quadsOf(const engine::Node* node) const {
    // A shared empty list, so that a reference can be returned for nodes that drew nothing.
    static const std::vector<size_t> none;
    auto found = byNode_.find(node);
    return found == byNode_.end() ? none : found->second;
}

float DrawnScene::alphaAt(size_t i, engine::Vec2 p) const {
    const DrawnQuad& q = quads_[i];
    float u = 0, v = 0;
    if (!q.localPoint(p, u, v)) return 0;
    float tint = q.tint.a / 255.0f;
    if (!q.texture) return tint;
    float su = q.flipX ? 1 - u : u;
    float sv = q.flipY ? v : 1 - v;  // texture rows run downwards
    int x = static_cast<int>(std::floor(q.source.minX() + su * q.source.size.width));
    int y = static_cast<int>(std::floor(q.source.minY() + sv * q.source.size.height));
    // The far edge (u or v of 1) would fall one pixel past the source: with minX 10 and width 20,
    // u 0.25 gives pixel 15, while u 1 gives 30 and is pulled back to 29.
    x = std::min(x, static_cast<int>(std::ceil(q.source.maxX())) - 1);
    y = std::min(y, static_cast<int>(std::ceil(q.source.maxY())) - 1);
    return tint * pictures_.at(*q.texture, x, y) / 255.0f;
}

bool DrawnScene::onScreen(engine::Vec2 p, float tolerance) const {
    return p.x >= screen_.minX() - tolerance && p.x <= screen_.maxX() + tolerance &&
           p.y >= screen_.minY() - tolerance && p.y <= screen_.maxY() + tolerance;
}

}  // namespace app
