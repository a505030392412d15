// Tutorial arrows: what an arrow points at must be there and in sight, not under the box
// that explains it.
#include <cmath>
#include <functional>

#include "app/NodeQuery.h"
#include "app/check/CheckedFrame.h"
#include "app/check/NodePath.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace app {

namespace {
// Arrows are pictures named "arrow" or bound as "arrow…" (the tutorial's arrows).
bool isPointer(const engine::Node* n) {
    return dynamic_cast<const engine::Sprite*>(n) &&
           (n->getName() == "arrow" || n->getMemberName().rfind("arrow", 0) == 0);
}

void findPointers(const engine::Node* n, std::vector<const engine::Node*>& out) {
    if (!n->isVisible()) return;
    if (isPointer(n) && isShownOnScreen(n)) out.push_back(n);
    for (const auto& child : n->getChildren()) findPointers(child.get(), out);
}

// Points a little beyond the arrow's tip. The arrow picture points down; flipped, up.
std::vector<engine::Vec2> targetPoints(const engine::Sprite& arrow) {
    const engine::Size& s = arrow.getContentSize();
    engine::AffineTransform world = arrow.getNodeToWorldTransform();
    engine::Vec2 tip = world.apply(engine::Vec2(s.width / 2, arrow.isFlippedY() ? s.height : 0));
    engine::Vec2 centre = world.apply(engine::Vec2(s.width / 2, s.height / 2));
    float dx = tip.x - centre.x, dy = tip.y - centre.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return {tip};
    dx /= len, dy /= len;
    return {engine::Vec2(tip.x + 12 * dx, tip.y + 12 * dy), engine::Vec2(tip.x + 28 * dx, tip.y + 28 * dy)};
}

// Why the arrow fails at p, or an empty text.
std::string failureAt(const CheckedFrame& frame, const engine::Node* arrow, engine::Vec2 p) {
    if (!frame.drawn().onScreen(p)) return "points off the screen";
    size_t seen = frame.opaqueBelow(p, frame.quads().size(),
                                    [&](size_t j) { return !isWithin(frame.quads()[j].node, arrow); });
    if (seen >= frame.quads().size()) return "points at nothing";
    const engine::Node* target = frame.quads()[seen].node;
    const engine::Node* holder = arrow->getParent();
    // An arrow hung on the thing it marks (a customer, a button) must see that thing.
    if (!frame.drawn().quadsOf(holder).empty()) {
        if (isWithin(target, holder)) return {};
        return "points at " + nodePath(holder) + ", which " + nodePath(target) + " covers";
    }
    if (isWithin(target, holder)) return "points at " + nodePath(target) + " of its own overlay, which covers the target";
    const engine::Rect& b = frame.quads()[seen].bounds;
    const engine::Rect& s = frame.drawn().screen();
    if (b.size.width * b.size.height >= 0.9f * s.size.width * s.size.height)
        return "points at the background " + nodePath(target) + " only";
    return {};
}
}  // namespace

void checkPointers(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    std::vector<const engine::Node*> arrows;
    findPointers(scene, arrows);
    for (const engine::Node* arrow : arrows) {
        bool drawnOnTop = false;
        for (size_t j : frame.drawn().quadsOf(arrow)) drawnOnTop = drawnOnTop || (j > frame.top() && !frame.isFaded(j));
        if (!drawnOnTop) continue;
        for (engine::Vec2 p : targetPoints(*static_cast<const engine::Sprite*>(arrow))) {
            std::string why = failureAt(frame, arrow, p);
            if (why.empty()) continue;
            faults.push_back({"pointer", nodePath(arrow) + " " + why});
            break;
        }
    }
}

}  // namespace app
