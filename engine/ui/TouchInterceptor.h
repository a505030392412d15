#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A node that can take over the touches of the controls inside it: a scroll view turns a press
// on one of its rows into a scroll once the finger drags. Controls claim their touches first
// (they are drawn above the view), so they hand every phase on through a TouchForwarder.
class TouchInterceptor {
public:
    virtual ~TouchInterceptor() = default;

    // One phase of a touch a control inside has claimed. Returns true while the interceptor owns
    // the touch (it scrolls): the control must give up its press.
    virtual bool interceptTouch(TouchPhase phase, Touch* touch) = 0;
    // Whether a world point lies inside the area the interceptor shows its content in; content
    // outside that area is clipped away and must not be touchable.
    virtual bool isWorldPointInView(Vec2 world) const = 0;

    // Nearest interceptor among the ancestors of node, or null.
    static TouchInterceptor* findAbove(const Node* node);
    // False when some ancestor interceptor clips the point away from node.
    static bool isReachable(const Node* node, Vec2 world);
};

// Shares one claimed touch of a control with the interceptor around it. A control calls began()
// when it claims the touch and moved()/ended()/cancelled() with the later phases; once moved()
// returns true the touch belongs to the interceptor and the control only keeps forwarding.
class TouchForwarder {
public:
    void began(Node* owner, Touch* touch);
    // True when the interceptor has taken the touch (now or before).
    bool moved(Touch* touch);
    // True when the interceptor had taken the touch; the control then reports nothing.
    bool ended(Touch* touch);
    bool cancelled(Touch* touch);
    // For a control that stops hearing its touch (it leaves the stage): the interceptor is told
    // the touch was cancelled, so it does not wait for it for ever.
    void abandon();
    bool isTaken() const { return taken_; }

private:
    bool forward(TouchPhase phase, Touch* touch);
    bool finish(TouchPhase phase, Touch* touch);

    WeakPtr<Node> interceptor_;
    RefPtr<Touch> touch_;
    bool taken_ = false;
};

}  // namespace engine
