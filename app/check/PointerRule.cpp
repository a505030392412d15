// Tutorial arrows: what an arrow points at must be there and in sight, not under the box
// that explains it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/NodeQuery.h"
#include "app/check/CheckedFrame.h"
#include "app/check/NodePath.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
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

// Rows of points along the arrow's way from its tip, out to a small gap: an arrow may stop short
// of what it marks (the customer's hangs a little below his feet). Each row spans half the
// arrow's width, so an arrow that points between two feet still meets them. The picture points
// down; flipped, up.
std::vector<std::vector<engine::Vec2>> targetRows(const engine::Sprite& arrow) {
    const engine::Size& s = arrow.getContentSize();
    engine::AffineTransform world = arrow.getNodeToWorldTransform();
    const float tipY = arrow.isFlippedY() ? s.height : 0, away = arrow.isFlippedY() ? 1.0f : -1.0f;
    const float perUnit = 1 / std::max(arrow.getScaleY(), 0.01f);
    std::vector<std::vector<engine::Vec2>> rows;
    for (float d : {4.0f, 12.0f, 20.0f, 28.0f, 36.0f}) {
        std::vector<engine::Vec2> row;
        for (float x : {0.5f, 0.25f, 0.75f})
            row.push_back(world.apply(engine::Vec2(s.width * x, tipY + away * d * perUnit)));
        rows.push_back(row);
    }
    return rows;
}

// Whether the arrow's parent is a thing that is drawn (a customer, or a button drawn by its
// background picture) rather than an overlay that only holds arrows and a message box.
bool isHungOnThing(const CheckedFrame& frame, const engine::Node* holder, const engine::Node* arrow) {
    if (!frame.drawn().quadsOf(holder).empty()) return true;
    if (dynamic_cast<const engine::Layer*>(holder)) return false;
    for (const DrawnQuad& q : frame.quads())
        if (q.node && q.node != holder && isWithin(q.node, holder) && !isWithin(q.node, arrow)) return true;
    return false;
}

bool isBackground(const CheckedFrame& frame, size_t quad) {
    const engine::Rect& b = frame.quads()[quad].bounds;
    const engine::Rect& s = frame.drawn().screen();
    return b.size.width * b.size.height >= 0.9f * s.size.width * s.size.height;
}

// Why the arrow fails, or an empty text: the first thing along its way that is not the
// full-screen background must be what it marks.
std::string failureOf(const CheckedFrame& frame, const engine::Sprite& arrow) {
    const engine::Node* holder = arrow.getParent();
    const bool hung = isHungOnThing(frame, holder, &arrow);
    std::string background, wrong;
    for (const std::vector<engine::Vec2>& row : targetRows(arrow)) {
        for (engine::Vec2 p : row) {
            if (!frame.drawn().onScreen(p)) return "points off the screen";
            size_t seen = frame.opaqueBelow(p, frame.quads().size(),
                                            [&](size_t j) { return !isWithin(frame.quads()[j].node, &arrow); });
            if (seen >= frame.quads().size()) continue;
            const engine::Node* target = frame.quads()[seen].node;
            if (isBackground(frame, seen)) {
                background = nodePath(target);
                continue;
            }
            if (hung ? isWithin(target, holder) : !isWithin(target, holder)) return {};
            if (wrong.empty())
                wrong = hung ? "points at " + nodePath(holder) + ", which " + nodePath(target) + " covers"
                             : "points at " + nodePath(target) + " of its own overlay, which covers the target";
        }
        if (!wrong.empty()) return wrong;
    }
    if (hung) return "points at " + nodePath(holder) + ", which it does not reach";
    if (background.empty()) return "points at nothing";
    return "points at the background " + background + " only";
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
        std::string why = failureOf(frame, *static_cast<const engine::Sprite*>(arrow));
        if (!why.empty()) faults.push_back({"pointer", nodePath(arrow) + " " + why});
    }
}

}  // namespace app
