#include "engine/backends/sdl/WheelTarget.h"

#include "engine/scene/Node.h"
#include "engine/ui/ScrollViewBase.h"

namespace engine {

namespace {
// Walks in reverse drawing order: children above the node (z >= 0) from the last, the node,
// then the children below it.
Node* topmost(Node* node, const std::function<bool(Node*)>& accepts) {
    if (!node->isVisible()) return nullptr;
    const auto& children = node->getChildren();
    size_t below = 0;
    while (below < children.size() && children[below]->getLocalZOrder() < 0) ++below;
    for (size_t i = children.size(); i > below; --i)
        if (Node* hit = topmost(children[i - 1].get(), accepts)) return hit;
    if (accepts(node)) return node;
    for (size_t i = below; i > 0; --i)
        if (Node* hit = topmost(children[i - 1].get(), accepts)) return hit;
    return nullptr;
}
}  // namespace

Node* findTopmost(Node* root, const std::function<bool(Node*)>& accepts) {
    return root ? topmost(root, accepts) : nullptr;
}

bool scrollTopmostAt(Node* root, Vec2 worldPoint, float dy) {
    Node* hit = findTopmost(root, [&](Node* n) {
        auto* view = dynamic_cast<ScrollViewBase*>(n);
        return view && view->getViewRectInWorld().containsPoint(worldPoint);
    });
    if (!hit) return false;
    static_cast<ScrollViewBase*>(hit)->scrollBy(dy);
    return true;
}

}  // namespace engine
