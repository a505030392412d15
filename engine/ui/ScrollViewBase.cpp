/*
 * Moves a container node inside a clipping view, driven by a finger, by coasting or by a timed
 * animation. Touches arrive through the view's own listener or, from a control inside, through
 * interceptTouch; both feed beginTracking, trackMove and endTracking, and touchId_ admits one
 * finger at a time. On release endTracking may start coasting or a move back into range, which
 * update advances until neither runs. Scrolling writes the position through applyOffset, the one
 * place that calls onScrolled. Calls are qualified with Node:: where the view's own size or child
 * list is meant, not the container's.
 */
#include "engine/ui/ScrollViewBase.h"

#include <cmath>

#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Coasting keeps this share of its speed per 1/60 s; past an edge it brakes hard.
constexpr float kFriction = 0.95f;
constexpr float kEdgeFriction = 0.6f;
// In design units per 1/60 s: a release no faster than this does not coast, and coasting ends once
// it falls below it.
constexpr float kStopSpeed = 0.5f;
// A release this long after the last move is a release at rest: no coasting.
constexpr double kRestTime = 0.1;

// A node under a hidden ancestor keeps its own visible flag, so the whole parent chain has to be
// checked.
bool shownWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
}  // namespace

ScrollViewBase::ScrollViewBase() {
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    // The callbacks keep the view alive: its delegate may remove it while it scrolls.
    listener_->onTouchBegan = [this](Touch* t) {
        RefPtr<Node> keep(this);
        if (!touchEnabled_ || !isRunning() || !shownWithAncestors(this)) return false;
        if (!getViewRectInWorld().containsPoint(t->getLocation())) return false;
        if (!TouchInterceptor::isReachable(this, t->getLocation())) return false;
        return beginTracking(t);
    };
    listener_->onTouchMoved = [this](Touch* t) {
        RefPtr<Node> keep(this);
        if (t->getId() == touchId_) trackMove(t);
    };
    listener_->onTouchEnded = [this](Touch* t) {
        RefPtr<Node> keep(this);
        if (t->getId() == touchId_) endTracking(true);
    };
    listener_->onTouchCancelled = [this](Touch* t) {
        RefPtr<Node> keep(this);
        if (t->getId() == touchId_) endTracking(false);
    };
    auto container = Node::create();
    replaceContainer(container);
}

ScrollViewBase::~ScrollViewBase() {
    // The callbacks capture a plain this, so the dispatcher must let go of the listener before the
    // view is gone.
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
}

// The old container is removed with its children; they are not moved to the new one. The offset
// returns to (0, 0) without a call to onScrolled.
void ScrollViewBase::replaceContainer(Node* container) {
    if (!container || container == container_.get()) return;
    if (container_) Node::removeChild(container_.get(), true);
    // The reference is taken before the node leaves its old parent, which may hold the only other
    // one.
    container_ = container;
    container->removeFromParent(false);
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(Vec2(0, 0));
    // This class's own addChild would add the container to itself.
    Node::addChild(container);
}

void ScrollViewBase::onEnter() {
    Layer::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void ScrollViewBase::onExit() {
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    // With the listener gone the end of a held touch would not arrive here, and a stale id would
    // make beginTracking refuse later touches.
    touchId_ = -1;
    dragging_ = false;
    Layer::onExit();
}

// --- offset -------------------------------------------------------------------------------------

Vec2 ScrollViewBase::getOffset() const {
    return container_->getPosition();
}

// The container's scale counts: content 500 high at scale 2 in a view 300 high gives 300 - 1000 =
// -700. Content smaller than the view gives 0, which keeps the lower bound from passing the upper
// one that clamp relies on.
Vec2 ScrollViewBase::minOffset() const {
    const Size& view = Node::getContentSize();
    const Size& content = container_->getContentSize();
    float w = content.width * container_->getScaleX(), h = content.height * container_->getScaleY();
    return Vec2(std::min(view.width - w, 0.0f), std::min(view.height - h, 0.0f));
}

Vec2 ScrollViewBase::clamp(Vec2 o) const {
    Vec2 lo = minOffset(), hi = maxOffset();
    return Vec2(std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y));
}

// Drops movement along axes that do not scroll. In a vertical view a sideways drag therefore has
// length 0, never passes DragThreshold, and stays with the control it began on; with None no drag
// ever starts.
Vec2 ScrollViewBase::project(Vec2 d) const {
    switch (direction_) {
        case ScrollDirection::None:
            return Vec2();
        case ScrollDirection::Horizontal:
            return Vec2(d.x, 0);
        case ScrollDirection::Vertical:
            return Vec2(0, d.y);
        case ScrollDirection::Both:
            return d;
    }
    return d;
}

bool ScrollViewBase::isOutOfRange() const {
    return !(clamp(getOffset()) == getOffset());
}

void ScrollViewBase::applyOffset(Vec2 offset) {
    // An unchanged offset is not reported, so onScrolled hears of real moves only.
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    onScrolled();
}

void ScrollViewBase::setOffset(Vec2 offset) {
    coasting_ = animating_ = false;
    applyOffset(bounceable_ ? offset : clamp(offset));
}

void ScrollViewBase::animateOffsetTo(Vec2 offset, float duration, bool attenuated) {
    if (!bounceable_) offset = clamp(offset);
    // Also keeps animDuration_ above zero, since update divides by it.
    if (duration <= 0) {
        setOffset(offset);
        return;
    }
    coasting_ = false;
    animating_ = true;
    animFrom_ = getOffset();
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0;
    animAttenuated_ = attenuated;
    startMotion();
}

// Clamps even a bounceable view: a wheel step has no release after it that would bring the content
// back from beyond an edge.
void ScrollViewBase::scrollBy(float dy) {
    coasting_ = animating_ = false;
    Vec2 o = getOffset();
    if (direction_ == ScrollDirection::Horizontal)
        o.x -= dy;
    else if (direction_ != ScrollDirection::None)
        o.y += dy;
    applyOffset(clamp(o));
}

Rect ScrollViewBase::getViewRectInWorld() const {
    const Size& s = Node::getContentSize();
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

bool ScrollViewBase::isWorldPointInView(Vec2 world) const {
    return !clipping_ || getViewRectInWorld().containsPoint(world);
}

// --- touches ------------------------------------------------------------------------------------

bool ScrollViewBase::beginTracking(Touch* touch) {
    if (touchId_ != -1) return false;  // one finger scrolls at a time
    touchId_ = touch->getId();
    // Kept in the view's space, not the container's, which moves under the finger during the drag.
    touchStartLocal_ = convertToNodeSpace(touch->getLocation());
    dragging_ = false;
    coasting_ = animating_ = false;  // a finger stops the coasting content where it is
    offsetAtStart_ = getOffset();
    lastMove_ = Vec2();
    lastMoveTime_ = Director::getInstance().getElapsedTime();
    return true;
}

// The target is worked out from the start of the touch rather than summed from single moves, so
// the content stays under the finger. When the drag passes the threshold the content catches up
// with the distance already covered: after a first move of 10 units it jumps by 10.
bool ScrollViewBase::trackMove(Touch* touch) {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    Vec2 total = project(local - touchStartLocal_);
    if (!dragging_) {
        if (total.length() <= DragThreshold) return false;
        dragging_ = true;
    }
    Vec2 target = offsetAtStart_ + total;
    if (!bounceable_) target = clamp(target);
    // The latest step alone, kept as the speed for coasting; endTracking takes it as the distance
    // per 1/60 s.
    lastMove_ = project(local - convertToNodeSpace(touch->getPreviousLocation()));
    lastMoveTime_ = Director::getInstance().getElapsedTime();
    applyOffset(target);
    return true;
}

void ScrollViewBase::endTracking(bool released) {
    bool wasDragging = dragging_;
    touchId_ = -1;
    dragging_ = false;
    // A finger that pauses before lifting sends no moves, so the age of the last one reveals the
    // pause. Without this check the old step would still set the content coasting.
    bool atRest = Director::getInstance().getElapsedTime() - lastMoveTime_ > kRestTime;
    if (released && wasDragging && !atRest && lastMove_.length() > kStopSpeed) {
        coasting_ = true;
        velocity_ = lastMove_;
        startMotion();
    } else if (isOutOfRange()) {
        animateOffsetTo(clamp(getOffset()), BounceDuration, true);
    }
}

// The result tells the control whether the touch has become a scroll. Began answers false even
// when tracking starts, so the control keeps the touch until a move passes the threshold.
bool ScrollViewBase::interceptTouch(TouchPhase phase, Touch* touch) {
    switch (phase) {
        case TouchPhase::Began:
            if (touchEnabled_ && isRunning() && shownWithAncestors(this)) beginTracking(touch);
            return false;
        case TouchPhase::Moved:
            return touch->getId() == touchId_ && trackMove(touch);
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (touch->getId() != touchId_) return false;
            // Read first, because endTracking clears the flag.
            bool wasDragging = dragging_;
            endTracking(phase == TouchPhase::Ended);
            return wasDragging;
        }
    }
    return false;
}

// --- motion -------------------------------------------------------------------------------------

void ScrollViewBase::startMotion() {
    scheduleUpdate();
}

void ScrollViewBase::update(float dt) {
    // Speeds and friction are per 1/60 s, so scaling by dt keeps the motion alike at other frame
    // rates: at dt = 1/30 the content moves two steps and its speed is multiplied by 0.95 * 0.95 =
    // 0.9025.
    float frames = dt * 60.0f;
    if (animating_) {
        animElapsed_ += dt;
        float t = std::min(1.0f, animElapsed_ / animDuration_);
        // Cubic ease-out: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way is
        // done.
        float e = animAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
        applyOffset(animFrom_ + (animTo_ - animFrom_) * e);
        if (t >= 1) animating_ = false;
    } else if (coasting_) {
        Vec2 next = getOffset() + velocity_ * frames;
        if (!bounceable_) {
            // Only the axis that met its edge stops; the other one coasts on.
            Vec2 c = clamp(next);
            if (c.x != next.x) velocity_.x = 0;
            if (c.y != next.y) velocity_.y = 0;
            next = c;
        }
        applyOffset(next);
        // From a speed of 6, coasting lasts 49 frames of 1/60 s inside the range but only 5 when
        // wholly past an edge, which keeps the overshoot short.
        velocity_ = velocity_ * std::pow(isOutOfRange() ? kEdgeFriction : kFriction, frames);
        if (velocity_.length() < kStopSpeed) {
            coasting_ = false;
            if (isOutOfRange()) animateOffsetTo(clamp(getOffset()), BounceDuration, true);
        }
    }
    // Comes last so that a move back into range begun just above keeps the updates running.
    if (!animating_ && !coasting_) unscheduleUpdate();
}

// --- drawing ------------------------------------------------------------------------------------

void ScrollViewBase::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    const Size& s = Node::getContentSize();
    if (clipping_) renderer.pushClip(world.applyToRect(Rect(0, 0, s.width, s.height)));
    Layer::visit(renderer, parentTransform);
    // Drawn after the children, so the bar lies on top of them, and before popClip, so it is
    // clipped with them.
    if (scrollBarEnabled_ && isMoving()) drawScrollBar(renderer, world);
    if (clipping_) renderer.popClip();
}

// The bar's share of the view equals the view's share of the content. With a view 300 high and
// content 1000 high, lo.y is -700 and the bar is 300 * 300 / 1000 = 90 long; at offset -700 it
// starts at y = 210 and touches the top, at offset 0 it starts at 0.
void ScrollViewBase::drawScrollBar(Renderer& renderer, const AffineTransform& world) {
    constexpr float kWidth = 4;
    const Color4B color(0, 0, 0, 110);
    const Size& view = Node::getContentSize();
    // The clamped offset holds the bar at the end of its path while the content is dragged past an
    // edge.
    Vec2 lo = minOffset(), o = clamp(getOffset());
    if (lo.y < 0) {  // taller than the view
        float length = view.height * view.height / (view.height - lo.y);
        float fromTop = o.y / lo.y;  // 1 when the top of the content shows
        float y = (view.height - length) * fromTop;
        renderer.drawRect(Rect(view.width - kWidth, y, kWidth, length), world, color);
    }
    if (lo.x < 0) {
        float length = view.width * view.width / (view.width - lo.x);
        float x = (view.width - length) * (o.x / lo.x);
        renderer.drawRect(Rect(x, 0, length, kWidth), world, color);
    }
}

// --- children go to the container ---------------------------------------------------------------

void ScrollViewBase::addChild(Node* child) {
    // Children live in the container's space, so they move with the offset and their positions
    // need no change when the view scrolls.
    container_->addChild(child);
}
void ScrollViewBase::addChild(Node* child, int z) {
    container_->addChild(child, z);
}
void ScrollViewBase::addChild(Node* child, int z, int tag) {
    container_->addChild(child, z, tag);
}
void ScrollViewBase::addChild(Node* child, int z, const std::string& name) {
    container_->addChild(child, z, name);
}
void ScrollViewBase::removeChild(Node* child, bool cleanup) {
    container_->removeChild(child, cleanup);
}
void ScrollViewBase::removeChildByTag(int tag, bool cleanup) {
    container_->removeChildByTag(tag, cleanup);
}
void ScrollViewBase::removeChildByName(const std::string& name, bool cleanup) {
    container_->removeChildByName(name, cleanup);
}
void ScrollViewBase::removeAllChildren(bool cleanup) {
    container_->removeAllChildren(cleanup);
}
const std::vector<RefPtr<Node>>& ScrollViewBase::getChildren() const {
    return container_->getChildren();
}
size_t ScrollViewBase::getChildrenCount() const {
    return container_->getChildrenCount();
}
Node* ScrollViewBase::getChildByTag(int tag) const {
    return container_->getChildByTag(tag);
}
Node* ScrollViewBase::getChildByName(const std::string& name) const {
    return container_->getChildByName(name);
}

}  // namespace engine
