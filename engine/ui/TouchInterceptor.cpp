/*
 * Routes a touch that a control has claimed to the nearest interceptor above it in the node tree.
 * began() remembers the interceptor and the touch, and moved() passes phases on. ended(),
 * cancelled() and abandon() end in finish(), which sends the last phase and clears that state.
 */
#include "engine/ui/TouchInterceptor.h"

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

TouchInterceptor* TouchInterceptor::findAbove(const Node* node) {
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (auto* interceptor = dynamic_cast<TouchInterceptor*>(p)) return interceptor;
    return nullptr;
}

bool TouchInterceptor::isReachable(const Node* node, Vec2 world) {
    // The walk goes on past the nearest interceptor, because with nested views each one can clip
    // the point.
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (auto* interceptor = dynamic_cast<TouchInterceptor*>(p))
            if (!interceptor->isWorldPointInView(world)) return false;
    return true;
}

void TouchForwarder::began(Node* owner, Touch* touch) {
    abandon();
    TouchInterceptor* interceptor = TouchInterceptor::findAbove(owner);
    if (!interceptor || !touch) return;
    interceptor_ = WeakPtr<Node>(dynamic_cast<Node*>(interceptor));
    touch_ = touch;
    forward(TouchPhase::Began, touch);
}

bool TouchForwarder::moved(Touch* touch) {
    // Once one move returns true, taken_ stays true until finish(), even if a later forward()
    // returns false.
    if (forward(TouchPhase::Moved, touch)) taken_ = true;
    return taken_;
}

bool TouchForwarder::ended(Touch* touch) {
    return finish(TouchPhase::Ended, touch);
}

bool TouchForwarder::cancelled(Touch* touch) {
    return finish(TouchPhase::Cancelled, touch);
}

void TouchForwarder::abandon() {
    if (touch_) finish(TouchPhase::Cancelled, touch_.get());
}

bool TouchForwarder::finish(TouchPhase phase, Touch* touch) {
    // abandon() passes the pointer held by touch_, which is reset below, so this reference keeps
    // the touch alive until the return.
    RefPtr<Touch> keep(touch);
    forward(phase, touch);
    interceptor_ = WeakPtr<Node>();
    touch_.reset();
    return std::exchange(taken_, false);
}

bool TouchForwarder::forward(TouchPhase phase, Touch* touch) {
    Node* node = interceptor_.get();
    if (!node || !touch) return false;
    // The interceptor may remove itself (or its screen) while it handles the phase.
    RefPtr<Node> keep(node);
    return dynamic_cast<TouchInterceptor*>(node)->interceptTouch(phase, touch);
}

}  // namespace engine
