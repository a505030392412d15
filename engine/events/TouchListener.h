#pragma once

#include <functional>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class Touch;

// A one-by-one touch listener. A listener claims a touch by returning true from onTouchBegan and
// then receives its moves and end; a swallowing listener keeps claimed touches from the rest.
class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create() { return RefPtr<TouchListener>(new TouchListener()); }

    // A swallowing listener that hands each phase to the owner's member functions. The owner is
    // kept alive for the length of each call: a handler may remove it (or its whole screen).
    template <typename Owner>
    static RefPtr<TouchListener> forwardingTo(Owner* owner, bool (Owner::*began)(Touch*),
                                              void (Owner::*moved)(Touch*), void (Owner::*ended)(Touch*),
                                              void (Owner::*cancelled)(Touch*)) {
        auto l = create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [owner, began](Touch* t) {
            RefPtr<Owner> keep(owner);
            return (owner->*began)(t);
        };
        auto forward = [owner](void (Owner::*phase)(Touch*)) {
            return [owner, phase](Touch* t) {
                RefPtr<Owner> keep(owner);
                (owner->*phase)(t);
            };
        };
        l->onTouchMoved = forward(moved);
        l->onTouchEnded = forward(ended);
        l->onTouchCancelled = forward(cancelled);
        return l;
    }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Set by the dispatcher.
    Node* getNode() const { return node_.get(); }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    bool sceneGraph_ = false;
    WeakPtr<Node> node_;
    Node* nodeKey_ = nullptr;
    int fixedPriority_ = 0;
    unsigned arrival_ = 0;
};

}  // namespace engine
