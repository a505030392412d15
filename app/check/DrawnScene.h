#pragma once

#include <map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/textures/Texture.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace app {

class PictureAlpha;

// One quad of a frame as the renderer was asked to draw it, with the node that drew it.
struct DrawnQuad {
    const engine::Node* node = nullptr;        // null when no node owns it (a scroll bar)
    engine::RefPtr<engine::Texture> texture;  // null for a solid rectangle
    engine::Rect source;                      // texture pixels, top-left origin
    // Design-space corners of the local rectangle: bottom-left, bottom-right, top-right, top-left.
    engine::Vec2 corners[4];
    engine::Color4B tint;
    bool flipX = false, flipY = false;
    bool clipped = false;
    engine::Rect clip;
    engine::Rect bounds;

    // The point in the quad's own rectangle, 0..1 on each side; false outside it or its clip.
    bool localPoint(engine::Vec2 world, float& u, float& v) const;
};

// A frame of the running scene as drawn: every texture and rectangle in drawing order, each
// tied to its node, and how opaque each one is at any point.
class DrawnScene {
public:
    // Visits the scene as a frame does. The scene must not be in a transition.
    DrawnScene(engine::Scene& scene, PictureAlpha& pictures);

    const std::vector<DrawnQuad>& quads() const { return quads_; }
    // Indices of the quads a node drew itself (not its children), in drawing order.
    const std::vector<size_t>& quadsOf(const engine::Node* node) const;
    // The visible part of the design space.
    const engine::Rect& screen() const { return screen_; }
    // 0..1: how much quad i covers what lies beneath at the point (tint and picture alpha).
    float alphaAt(size_t i, engine::Vec2 p) const;
    // Whether the point lies on the screen.
    bool onScreen(engine::Vec2 p, float tolerance = 0) const;

private:
    std::vector<DrawnQuad> quads_;
    std::map<const engine::Node*, std::vector<size_t>> byNode_;
    engine::Rect screen_;
    PictureAlpha& pictures_;
};

}  // namespace app
