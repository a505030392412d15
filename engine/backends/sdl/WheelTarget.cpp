#include "engine/backends/sdl/WheelTarget.h"

#include <unordered_set>

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Director.h"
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

namespace {
bool insideScrollView(Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (dynamic_cast<ScrollViewBase*>(p)) return true;
    return false;
}
}  // namespace

bool scrollTopmostAt(Node* root, Vec2 worldPoint, float dy) {
    // The wheel goes where a finger would: a node above the list that swallows touches at the
    // point (a dialog over the screen, a button beside the list) keeps it from the list beneath.
    std::unordered_set<Node*> swallowing;
    for (TouchListener* l : Director::getInstance().getEventDispatcher().dispatchOrder())
        if (l->isSwallowTouches() && l->isEnabled() && l->getNode()) swallowing.insert(l->getNode());
    Node* hit = findTopmost(root, [&](Node* n) {
        if (auto* view = dynamic_cast<ScrollViewBase*>(n)) return view->getViewRectInWorld().containsPoint(worldPoint);
        if (!swallowing.count(n) || insideScrollView(n)) return false;
        Rect bounds = n->getNodeToWorldTransform().applyToRect(
            Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
        return bounds.containsPoint(worldPoint);
    });
    auto* view = dynamic_cast<ScrollViewBase*>(hit);
    if (!view) return false;
    view->scrollBy(dy);
    return true;
}

}  // namespace engine
