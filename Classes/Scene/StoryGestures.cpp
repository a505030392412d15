/*
 * Follows one finger at a time through a touch listener that normally lets touches pass through. A
 * touch accepted by began is held by its id until ended; meanwhile a named timer and the distance
 * moved compete to decide whether it is a long press or a downward drag. Either outcome sets
 * gesture_, which stays set until the next touch begins, so the text can still ask about it after
 * the finger lifts. Node pointers are borrowed, so their owner must keep them alive.
 */
#include "Scene/StoryGestures.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace {
const char* const LongPressKey = "longPress";
}  // namespace

engine::RefPtr<StoryGestures> StoryGestures::create() {
    return engine::RefPtr<StoryGestures>(new StoryGestures());
}

StoryGestures::StoryGestures() {
    listener_ = engine::TouchListener::create();
    listener_->onTouchBegan = [this](engine::Touch* t) { return began(t); };
    listener_->onTouchMoved = [this](engine::Touch* t) { moved(t); };
    listener_->onTouchEnded = [this](engine::Touch* t) { ended(t); };
    listener_->onTouchCancelled = [this](engine::Touch* t) { ended(t); };
    // It only watches: the text and the buttons keep working; only the tap that ends the picture
    // view is taken (see began).
    listener_->setSwallowTouches(false);
}

void StoryGestures::onEnter() {
    engine::Node::onEnter();
    // onEnter can run again for the same node, and a listener still registered must not be added
    // twice.
    if (!listener_->isRegistered())
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);
}

void StoryGestures::onExit() {
    engine::Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    unschedule(LongPressKey);
    tracking_ = false;
    engine::Node::onExit();
}

void StoryGestures::setAreas(std::vector<engine::Node*> areas, std::vector<engine::Node*> buttons) {
    areas_ = std::move(areas);
    buttons_ = std::move(buttons);
}

void StoryGestures::setPictureViewNodes(std::vector<engine::Node*> nodes) {
    pictureNodes_ = std::move(nodes);
}

bool StoryGestures::covers(const engine::Node* node, engine::Vec2 at) {
    if (!node) return false;
    // A hidden ancestor hides the node too, so its own visible flag is not enough.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 local = node->convertToNodeSpace(at);
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool StoryGestures::startsGesture(engine::Vec2 at) const {
    if (canStart && !canStart()) return false;
    // Buttons are tested before areas, so a button lying over the text wins. With canStart unset,
    // gestures are allowed.
    for (const engine::Node* b : buttons_)
        if (covers(b, at)) return false;
    for (const engine::Node* a : areas_)
        if (covers(a, at)) return true;
    return false;
}

bool StoryGestures::began(engine::Touch* touch) {
    // A second finger is refused here, before gesture_ is reset, so it cannot disturb the first
    // one's result.
    if (touchId_ != -1) return false;
    gesture_ = false;
    if (pictureView_) {
        // The tap that brings the text back does nothing else.
        listener_->setSwallowTouches(true);
        touchId_ = touch->getId();
        gesture_ = true;
        return true;
    }
    listener_->setSwallowTouches(false);
    if (!startsGesture(touch->getLocation())) return false;
    touchId_ = touch->getId();
    tracking_ = true;
    start_ = touch->getLocation();
    scheduleOnce(
        [this](float) {
            // With tracking_ off, further movement of the same finger can no longer open the
            // history.
            tracking_ = false;
            gesture_ = true;
            showPicture();
        },
        LongPressSeconds, LongPressKey);
    return true;
}

void StoryGestures::moved(engine::Touch* touch) {
    if (touch->getId() != touchId_ || !tracking_) return;
    const engine::Vec2 d = touch->getLocation() - start_;
    // Down is negative y: from 500 to 420 gives -80, which is enough.
    if (d.y <= -DragDownDistance) {
        tracking_ = false;
        gesture_ = true;
        unschedule(LongPressKey);
        if (onDragDown) onDragDown();
        return;
    }
    // Past 20 the hold is off, but tracking_ stays on, so a drag passing 30 can still reach 80.
    if (d.length() > HoldTolerance) unschedule(LongPressKey);
}

void StoryGestures::ended(engine::Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    tracking_ = false;
    unschedule(LongPressKey);
    // The finger that made the long press also lifts in picture view, but swallowing is off for
    // it. Only a touch begun in picture view turned it on, so only that one restores the text.
    if (pictureView_ && listener_->isSwallowTouches()) {
        listener_->setSwallowTouches(false);
        showText();
    }
}

void StoryGestures::showPicture() {
    if (pictureView_) return;
    pictureView_ = true;
    hidden_.clear();
    for (engine::Node* n : pictureNodes_) {
        if (!n) continue;
        // The earlier state is recorded before hiding. List a node once: a second entry would
        // record it as already hidden.
        hidden_.emplace_back(n, n->isVisible());
        n->setVisible(false);
    }
    if (onPictureView) onPictureView(true);
}

void StoryGestures::showText() {
    if (!pictureView_) return;
    pictureView_ = false;
    for (auto& [node, wasVisible] : hidden_) node->setVisible(wasVisible);
    hidden_.clear();
    if (onPictureView) onPictureView(false);
}
