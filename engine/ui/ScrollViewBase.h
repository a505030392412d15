#pragma once

#include <string>
#include <vector>

#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchInterceptor.h"

namespace engine {

class Touch;

enum class ScrollDirection { None, Horizontal, Vertical, Both };

// What both scroll views share: a view rectangle (this node's content size, origin at its
// position) that clips a container node moved by dragging. The content offset is the
// container's position; it ranges from minOffset() (the container's far end at the view's
// far edge) to (0, 0) (the container's origin at the view's origin). Along an axis where the
// container is not larger than the view the range is the single value 0.
//
// A touch that starts on empty content is claimed by the view itself; a touch that starts on a
// control inside reaches the control first and is forwarded here. Once it drags further than
// DragThreshold along a scrolling axis it becomes a scroll: the control is told to cancel and
// the content follows the finger, then coasts to rest after release.
//
// Children added to a scroll view go to its container, as do the removal and lookup calls made
// through this class (Node's own calls still see the container as the only child).
class ScrollViewBase : public Layer, public TouchInterceptor {
public:
    static constexpr float DragThreshold = 8.0f;  // design units
    // Length of the move back inside the range after a drag past an edge.
    static constexpr float BounceDuration = 0.15f;

    Node* getContainerNode() const { return container_.get(); }

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // A bounceable view may be dragged past its edges and springs back on release.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isEnabled() const { return touchEnabled_; }
    // A thin bar at the right (or bottom) edge showing where the view is while it moves.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }

    Vec2 getOffset() const;
    // Moves the container; out-of-range offsets are clamped unless the view is bounceable. An
    // animated move takes duration seconds, easing out when attenuated.
    void setOffset(Vec2 offset);
    void animateOffsetTo(Vec2 offset, float duration, bool attenuated);
    Vec2 minOffset() const;
    Vec2 maxOffset() const { return Vec2(0, 0); }
    // True while a finger drags the content, it coasts or an animated move runs.
    bool isDragging() const { return dragging_; }
    bool isMoving() const { return dragging_ || coasting_ || animating_; }
    // Mouse wheel: moves the content dy design units up (the axis of a horizontal-only view:
    // dy units left), clamped to the range.
    void scrollBy(float dy);

    // The view rectangle in design (world) space.
    Rect getViewRectInWorld() const;

    // --- children go to the container ---------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    template <typename T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }

    // --- TouchInterceptor ---------------------------------------------------------------------
    bool interceptTouch(TouchPhase phase, Touch* touch) override;
    bool isWorldPointInView(Vec2 world) const override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ScrollViewBase();
    ~ScrollViewBase() override;

    // Replaces the container (anchor and position reset to the origin).
    void replaceContainer(Node* container);
    // Called after every change of the offset.
    virtual void onScrolled() {}

private:
    bool beginTracking(Touch* touch);
    // Returns whether the touch is (now) a scroll.
    bool trackMove(Touch* touch);
    void endTracking(bool released);
    Vec2 clamp(Vec2 offset) const;
    Vec2 project(Vec2 delta) const;
    bool isOutOfRange() const;
    void applyOffset(Vec2 offset);
    void startMotion();
    void drawScrollBar(Renderer& renderer, const AffineTransform& world);

    RefPtr<Node> container_;
    RefPtr<TouchListener> listener_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool scrollBarEnabled_ = false;

    // The touch being tracked (own or forwarded by a control inside).
    int touchId_ = -1;
    Vec2 touchStartLocal_;
    Vec2 offsetAtStart_;
    Vec2 lastMove_;
    double lastMoveTime_ = 0;
    bool dragging_ = false;

    bool coasting_ = false;
    Vec2 velocity_;  // design units per 1/60 s

    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
    bool animAttenuated_ = false;
};

}  // namespace engine
