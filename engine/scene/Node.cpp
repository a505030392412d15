/*
 * Keeps a tree of positioned, tinted and timed elements and draws it from the root down. Adding
 * and removing children drives the lifecycle callbacks, which in turn pause and resume the timers
 * and actions held for each node by the Director's scheduler and action manager. Geometry setters
 * only mark a cached matrix stale, and it is rebuilt when next asked for; child order is likewise
 * marked dirty and sorted on demand. Displayed colour and opacity work the other way: they are
 * pushed down the tree as soon as they change. Callbacks may alter the tree while it is being
 * walked, so the lifecycle walks use copies and check parentage again before each call.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// The update timer shares one key space with the node's other timers, so no other timer on a node
// may use this key.
const std::string kUpdateKey = "__update__";
}

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::Node() = default;

Node::~Node() {
    // Children keep a plain pointer to us: detach them before they can outlive this node.
    for (auto& child : children_) child->parent_ = nullptr;
    // The scheduler, action manager and dispatcher are addressed with this node's plain pointer,
    // so its entries must go before the memory does.
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAll(this);
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

// --- tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z, int tag) {
    // Set before the child is inserted, so that onChildAdded and onEnter already see the tag.
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z);
}

// The other overloads end here. A null child is ignored, and a child that has a parent is refused
// with a log line rather than moved. The child is linked into the tree before any callback runs,
// so its onEnter can already reach its parent.
void Node::addChild(Node* child, int z) {
    if (!child) return;
    if (child->parent_) {
        engine::log("addChild: the node already has a parent; remove it first");
        return;
    }
    insertChild(child, z);
    onChildAdded(child);
    if (running_) {
        // onEnter may remove the child from this node; the extra reference keeps it alive for the
        // running_ test that follows.
        RefPtr<Node> keep(child);
        child->onEnter();
        // A parent still in its entering transition passes this on when the transition ends.
        if (child->running_ && transitionFinished_) child->onEnterTransitionDidFinish();
    }
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::insertChild(Node* child, int z) {
    child->parent_ = this;
    child->localZOrder_ = z;
    // The counter belongs to the parent, so arrival numbers are comparable only between siblings.
    child->arrival_ = nextArrival_++;
    children_.emplace_back(child);
    reorderDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!reorderDirty_) return;
    // Arrival numbers break ties in z-order. With A at z 0 and B and C at z 1, arrivals 0, 1 and
    // 2, moving A to z 1 gives it arrival 3 and the order becomes B, C, A.
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) {
        // A reordered child goes after the others of its new z-order.
        arrival_ = parent_->nextArrival_++;
        parent_->reorderDirty_ = true;
    }
}

Node* Node::getChildByTag(int tag) const {
    // Searches the list as it is stored, without sorting it first. If several children share the
    // tag, the first one stored is returned; only direct children are looked at.
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// The exit callbacks and cleanup run while the child is still linked, so they can still use its
// parent. Without cleanup, timers and actions stay registered: Node::onExit has paused them, and
// Node::onEnter resumes them if the node is added again.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // the erase below may drop the last owner
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    removeChildrenIf([](const Node*) { return true; }, cleanup);
}

void Node::removeChildrenIf(const std::function<bool(const Node*)>& leaves, bool cleanup) {
    // These references keep the leaving children alive until the function returns, so none is
    // destroyed while the list still holds stale entries.
    std::vector<RefPtr<Node>> leaving;
    for (auto& c : children_)
        if (leaves(c.get())) leaving.push_back(c);
    if (leaving.empty()) return;
    for (auto& c : leaving) {
        // A callback of an earlier child may have moved this one already.
        if (c->parent_ != this) continue;
        if (c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    // One sweep drops every entry that is no longer ours. A child that a callback added back
    // is listed twice by now (its old entry and its new one) and is kept once.
    size_t out = 0;
    // Compacts in place and keeps the relative order. For A, B, C with A and C leaving, B moves
    // from index 1 to index 0, out ends at 1 and the list shrinks to one entry. The kept_ mark
    // makes a second entry of the same child be skipped, and must be cleared afterwards for the
    // next sweep.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->parent_ != this || c->kept_) continue;
        c->kept_ = true;
        if (out != i) children_[out] = std::move(children_[i]);
        ++out;
    }
    children_.resize(out);
    for (auto& c : children_) c->kept_ = false;
}

void Node::removeFromParent(bool cleanup) {
    // NOTE: the parent may hold the last reference; `this` may be gone after this call.
    if (parent_) parent_->removeChild(this, cleanup);
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    if (p == position_) return;
    position_ = p;
    // Only this node's matrix goes stale. Descendants store matrices relative to their own parent,
    // and world transforms are computed afresh on each request.
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == anchorPoint_) return;
    anchorPoint_ = a;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    // The anchor is a fraction of the size, so resizing moves it: with anchor x 0.5, growing the
    // width from 100 to 200 shifts the anchor from 50 to 100 units.
    transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float s) { setScale(s, scaleY_); }
void Node::setScaleY(float s) { setScale(scaleX_, s); }

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        Vec2 anchor = getAnchorPointInPoints();
        // Rotation is clockwise in degrees, as layout editors show it.
        float rad = -rotation_ * 3.14159265358979f / 180.0f;
        // The angle was negated because y points up. At 90 degrees with scale 1, c is 0 and s is
        // -1, so the local point (1, 0) lands at (0, -1), a clockwise turn.
        float c = std::cos(rad), s = std::sin(rad);
        AffineTransform t;
        t.a = c * scaleX_;
        t.b = s * scaleX_;
        t.c = -s * scaleY_;
        t.d = c * scaleY_;
        Vec2 pos = position_;
        // Rotation and scale still pivot on the anchor in this mode. For position x 10, width 100
        // and anchor x 0.5, pos.x becomes 60; at scale 1 tx is 10, so the origin sits at the
        // position, while at scale 2 tx is -40 and the node grows about its centre.
        if (ignoreAnchor_) pos = pos + anchor;
        // Place the anchor point at the position.
        t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        // Unlike transform_, this flag is not declared mutable, so clearing it in a const method
        // needs the cast.
        const_cast<Node*>(this)->transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    // Covers this node's content size only; children that reach beyond it are not counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- colour and opacity -----------------------------------------------------------------------

void Node::setColor(const Color3B& c) {
    color_ = c;
    Color3B parentColor = Color3B::white();
    // White is the neutral factor: under a parent that does not cascade, the displayed colour
    // equals the node's own.
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_) propagateOpacityToChildren();
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                              static_cast<uint8_t>(color_.b * p.b / 255));
    if (cascadeColor_) propagateColorToChildren();
}

void Node::propagateOpacityToChildren() {
    for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::propagateColorToChildren() {
    for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool e) {
    if (cascadeOpacity_ == e) return;
    cascadeOpacity_ = e;
    if (e) {
        propagateOpacityToChildren();
    } else {
        // 255 is neutral, so the children drop the parent's share and return to their own opacity.
        for (auto& c : children_) c->updateDisplayedOpacity(255);
    }
}

void Node::setCascadeColorEnabled(bool e) {
    if (cascadeColor_ == e) return;
    cascadeColor_ = e;
    if (e) {
        propagateColorToChildren();
    } else {
        for (auto& c : children_) c->updateDisplayedColor(Color3B::white());
    }
}

// --- lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback enters through addChild;
    // the copy below does not contain it.
    running_ = true;
    resume();
    // Walk a copy: a child's callback may add or remove its siblings.
    auto copy = getChildren();
    for (auto& c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    auto copy = getChildren();
    for (auto& c : copy)
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    transitionFinished_ = false;
    // The copy also holds references, so a child removed by a sibling's callback stays valid for
    // the parent check.
    auto copy = getChildren();
    for (auto& c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    auto copy = getChildren();
    for (auto& c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
    // Runs after the children have left, so this node's own timers and actions are paused last.
    pause();
    running_ = false;
    transitionFinished_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto copy = children_;
    for (auto& c : copy) c->cleanup();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not on stage starts paused, and resume() in onEnter sets
    // it going.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { Director::getInstance().getActionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActions(const_cast<Node*>(this));
}

// --- timers -----------------------------------------------------------------------------------

void Node::schedule(TimerCallback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    Director::getInstance().getScheduler().schedule(this, key, std::move(cb), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
    // A one-shot timer: no interval after the delay, no repeats.
    Director::getInstance().getScheduler().schedule(this, key, std::move(cb), 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::scheduleUpdate() {
    // The lambda holds a plain this, which is valid because the destructor unschedules everything
    // for the node. Interval 0 with the default repeat count makes it run every frame without end.
    schedule([this](float dt) { update(dt); }, kUpdateKey, 0);
}
void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::pause() {
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
}

void Node::resume() {
    Director& d = Director::getInstance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
}

void Node::setMayOverlap(std::vector<std::string> names) {
    if (names.empty())
        mayOverlap_.reset();
    else
        mayOverlap_ = std::make_unique<std::vector<std::string>>(std::move(names));
}

const std::vector<std::string>& Node::getMayOverlap() const {
    // A shared empty list lets the getter return a reference even when no names are set.
    static const std::vector<std::string> none;
    return mayOverlap_ ? *mayOverlap_ : none;
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // An invisible node hides its whole subtree, as the children are visited only from here.
    if (!visible_) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    sortChildrenIfNeeded();
    // Children with negative z-order draw behind this node, the rest in front.
    size_t i = 0;
    // Relies on the sort above: the loop stops at the first child that is not negative. With
    // z-orders -1, 0 and 2, the first child draws before this node and the other two after it.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace engine
