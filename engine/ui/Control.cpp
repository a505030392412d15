/*
 * Turns touches into handler calls for interactive nodes and tracks the state they show. onEnter
 * registers a listener that forwards touches to the virtual onTouch methods, and onExit and the
 * destructor take it away. A subclass uses canClaim to accept a touch and
 * sendActionsForControlEvents to report what came of it. The enabled, selected and highlighted
 * flags are stored apart, getState merges them, and a change to one calls needsLayout.
 */
#include "engine/ui/Control.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<Control> Control::create() {
    return RefPtr<Control>(new Control());
}

Control::Control() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Through the virtual handlers, so buttons' overrides are the ones called.
    listener_ = TouchListener::forwardingTo<Control>(this, &Control::onTouchBegan, &Control::onTouchMoved,
                                                     &Control::onTouchEnded, &Control::onTouchCancelled);
}

Control::~Control() {
    // The listener was built with this control's address, so the dispatcher has to drop it before
    // the control is gone.
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
}

void Control::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void Control::onExit() {
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    forwarder_.abandon();
    Node::onExit();
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    needsLayout();
}

// The flags do not clear each other: a selected control that is disabled shows Disabled, and shows
// Selected again once enabled.
Control::State Control::getState() const {
    if (!enabled_) return State::Disabled;
    if (highlighted_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

void Control::addTargetWithActionForControlEvents(Ref* target, ControlHandler handler, uint32_t eventMask) {
    if (!handler || eventMask == 0) return;
    // Shared rather than stored by value, so the copied list in sendActionsForControlEvents points
    // at the same binding and sees its mask change.
    auto b = std::make_shared<Binding>();
    b->target = WeakPtr<Ref>(target);
    // Tells a handler registered without a target, which runs regardless, from one whose target
    // has since been destroyed.
    b->hasTarget = target != nullptr;
    b->handler = std::move(handler);
    b->mask = eventMask;
    bindings_.push_back(std::move(b));
}

void Control::removeTargetWithActionForControlEvents(Ref* target, uint32_t eventMask) {
    for (auto& b : bindings_) {
        if (target && b->target.get() != target) continue;
        // Clearing the bits matters even for a binding erased below, because a send in progress
        // still holds it and checks the mask. With mask 5, removing event 1 leaves 4 and the
        // binding stays; removing 5 leaves 0 and it goes.
        b->mask &= ~eventMask;
    }
    std::erase_if(bindings_, [](const auto& b) { return b->mask == 0; });
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    // Walk a copy and keep this control alive: a handler may add or remove handlers, or remove
    // this control or the whole screen. A binding dropped meanwhile has its mask cleared.
    RefPtr<Control> keep(this);
    // Handlers added during the walk are not in this copy, so they first hear of the next event.
    auto bindings = bindings_;
    for (auto& b : bindings) {
        if (!hasEvent(b->mask, event)) continue;
        if (b->hasTarget && !b->target.get()) continue;  // its view has been destroyed
        auto handler = b->handler;                       // the call may drop the binding
        handler(this, event);
    }
}

void Control::sendActionsForControlEvents(uint32_t eventMask) {
    RefPtr<Control> keep(this);
    // Mask 5 sends 1, then 4, and stops at 8. The test for 0 ends the loop when the top bit is
    // set, since shifting past it gives 0, which would pass the second test for ever.
    for (uint32_t bit = 1; bit != 0 && bit <= eventMask; bit <<= 1)
        if (eventMask & bit) sendActionsForControlEvents(static_cast<ControlEvent>(bit));
}

bool Control::isTouchInside(Touch* touch) const {
    if (!touch) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

bool Control::hasVisibleParents() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Control::canClaim(Touch* touch) const {
    // The order counts: isTouchInside rejects a null touch before getLocation is called on it.
    return enabled_ && isRunning() && hasVisibleParents() && isTouchInside(touch) &&
           TouchInterceptor::isReachable(this, touch->getLocation());
}

bool Control::onTouchBegan(Touch*) {
    return false;
}

}  // namespace engine
