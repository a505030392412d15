#include "engine/input/WheelTarget.h"

#include <unordered_set>

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/events/WheelHandler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TopmostNode.h"
#include "engine/ui/ScrollViewBase.h"

namespace engine {

namespace {
bool insideScrollView(Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (dynamic_cast<ScrollViewBase*>(p)) return true;
    return false;
}
}  // namespace

namespace {
// The topmost scroll view holding the point, or the topmost node above it that swallows touches
// there; null when neither is under the point.
Node* wheelTarget(Node* root, Vec2 worldPoint) {
    // The wheel goes where a finger would: a node above the list that swallows touches at the
    // point (a dialog over the screen, a button beside the list) keeps it from the list beneath.
    std::unordered_set<Node*> swallowing;
    for (TouchListener* l : Director::getInstance().getEventDispatcher().dispatchOrder())
        if (l->isSwallowTouches() && l->isEnabled() && l->getNode()) swallowing.insert(l->getNode());
    return findTopmost(root, [&](Node* n) {
        if (auto* view = dynamic_cast<ScrollViewBase*>(n)) return view->getViewRectInWorld().containsPoint(worldPoint);
        if (!swallowing.count(n) || insideScrollView(n)) return false;
        Rect bounds = n->getNodeToWorldTransform().applyToRect(
            Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
        return bounds.containsPoint(worldPoint);
    });
}
}  // namespace

bool turnWheelAt(Node* root, Vec2 worldPoint, float dy) {
    Node* hit = wheelTarget(root, worldPoint);
    if (auto* view = dynamic_cast<ScrollViewBase*>(hit)) {
        view->scrollBy(dy);
        return true;
    }
    if (!hit) {
        auto* handler = dynamic_cast<WheelHandler*>(
            findTopmost(root, [](Node* n) { return dynamic_cast<WheelHandler*>(n) != nullptr; }));
        return handler && handler->onWheel(dy);
    }
    for (Node* n = hit; n; n = n->getParent())
        if (auto* handler = dynamic_cast<WheelHandler*>(n)) return handler->onWheel(dy);
    return false;
}

}  // namespace engine
