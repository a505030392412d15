/*
 * Keeps a value and draws it as the position of a thumb and the length of a fill. Setters for the
 * pictures, track size, range, step and value all end in layoutPictures, which derives the
 * geometry anew from the stored fields. Touches go the other way: follow turns the finger's x into
 * a value, stores it through setValue and reports a change. touchId_ holds the one finger being
 * followed, or -1, and forwarder_ is told of that touch so that a scroll view around the slider
 * can take it over.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// Back to front: track, fill, thumb, with z 0 left free between fill and thumb.
constexpr int kTrackZ = -2;
constexpr int kFillZ = -1;
constexpr int kThumbZ = 1;
}  // namespace

RefPtr<Slider> Slider::create() {
    return RefPtr<Slider>(new Slider());
}

Slider::Slider() {
    layoutPictures();
}

Slider::~Slider() = default;

// --- pictures -----------------------------------------------------------------------------------

template <typename Picture>
void Slider::replacePicture(RefPtr<Picture>& slot, Picture* picture, int z) {
    if (slot) Node::removeChild(slot.get(), true);
    // Holds the new picture before it leaves its old parent, which might have the only other
    // reference.
    slot = picture;
    if (slot) {
        slot->removeFromParent(false);
        Node::addChild(slot.get(), z);
    }
    layoutPictures();
}

void Slider::setTrack(Scale9Sprite* track) {
    replacePicture(track_, track, kTrackZ);
}

void Slider::setFill(Scale9Sprite* fill) {
    replacePicture(fill_, fill, kFillZ);
}

void Slider::setThumb(Sprite* thumb) {
    replacePicture(thumb_, thumb, kThumbZ);
}

void Slider::setTrackSize(const Size& size) {
    // The length stays at least 1 because valueAtLocalX divides by it.
    trackSize_ = Size(std::max(size.width, 1.0f), std::max(size.height, 0.0f));
    layoutPictures();
}

float Slider::margin() const {
    return thumb_ ? thumb_->getContentSize().width / 2 : 0;
}

void Slider::layoutPictures() {
    const float thumbHeight = thumb_ ? thumb_->getContentSize().height : 0;
    const float height = std::max(trackSize_.height, thumbHeight);
    setContentSize(Size(trackSize_.width + 2 * margin(), height));
    const float midY = height / 2;
    if (track_) {
        track_->setAnchorPoint(Vec2(0, 0.5f));
        track_->setPreferredSize(trackSize_);
        track_->setPosition(margin(), midY);
    }
    const float x = thumbX(value_);
    if (fill_) {
        fill_->setAnchorPoint(Vec2(0, 0.5f));
        fill_->setPreferredSize(Size(x - margin(), trackSize_.height));
        fill_->setPosition(margin(), midY);
        // A fill narrower than its caps would draw them overlapping; at the left end none shows.
        fill_->setVisible(x - margin() >= 1);
    }
    if (thumb_) {
        thumb_->setAnchorPoint(Vec2(0.5f, 0.5f));
        thumb_->setPosition(x, midY);
    }
}

void Slider::needsLayout() {
    // A disabled slider looks dimmed; its pictures follow through the cascading colour.
    setColor(isEnabled() ? Color3B::white() : Color3B::gray());
}

// --- value --------------------------------------------------------------------------------------

void Slider::setRange(float minimum, float maximum) {
    // Written as !(maximum > minimum) so that equal ends are refused too: thumbX divides by their
    // difference.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum)) {
        log("Slider: the range %g..%g is refused; it stays %g..%g", minimum, maximum, minimum_, maximum_);
        return;
    }
    minimum_ = minimum;
    maximum_ = maximum;
    // Brings the current value into the new range and moves the thumb; no ValueChanged is sent.
    setValue(value_);
}

void Slider::setStep(float step) {
    step_ = (std::isfinite(step) && step > 0) ? step : 0;
    setValue(value_);
}

// Non-finite input becomes the minimum, even positive infinity. The maximum need not lie on the
// grid: with step 3, 10 in 0..10 snaps to 9, while 11 in 0..11 rounds up to 12 and is held to 11.
float Slider::heldAndSnapped(float value) const {
    if (!std::isfinite(value)) value = minimum_;
    value = std::clamp(value, minimum_, maximum_);
    if (step_ > 0) value = std::min(minimum_ + std::round((value - minimum_) / step_) * step_, maximum_);
    return value;
}

void Slider::setValue(float value) {
    value_ = heldAndSnapped(value);
    layoutPictures();
}

float Slider::thumbX(float value) const {
    return margin() + (value - minimum_) / (maximum_ - minimum_) * trackSize_.width;
}

// The inverse of thumbX, followed by snapping. A finger beyond either end of the track gives the
// value of that end.
float Slider::valueAtLocalX(float x) const {
    const float ratio = std::clamp((x - margin()) / trackSize_.width, 0.0f, 1.0f);
    return heldAndSnapped(minimum_ + ratio * (maximum_ - minimum_));
}

Vec2 Slider::worldPointForValue(float value) const {
    return convertToWorldSpace(Vec2(thumbX(heldAndSnapped(value)), getContentSize().height / 2));
}

// --- touches ------------------------------------------------------------------------------------

void Slider::setEnabled(bool enabled) {
    if (!enabled) touchId_ = -1;  // the rest of a touch on a slider disabled under it is ignored
    Control::setEnabled(enabled);
}

void Slider::onExit() {
    touchId_ = -1;
    Control::setHighlighted(false);
    Control::onExit();
}

void Slider::follow(Touch* touch) {
    const float value = valueAtLocalX(convertToNodeSpace(touch->getLocation()).x);
    // Compared after snapping, so moves within one grid step report nothing.
    if (value == value_) return;
    setValue(value);
    sendActionsForControlEvents(ControlEvent::ValueChanged);  // may remove this slider
}

bool Slider::onTouchBegan(Touch* touch) {
    if (touchId_ != -1 || !canClaim(touch)) return false;
    touchId_ = touch->getId();
    forwarder_.began(this, touch);
    setHighlighted(true);
    // An action may drop the last outside reference to the slider.
    RefPtr<Slider> keep(this);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    // The TouchDown action may have disabled or removed the slider, which resets touchId_; the
    // value then stays as it was.
    if (touchId_ == touch->getId()) follow(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // The value reached so far is kept, not set back.
    if (forwarder_.moved(touch)) {  // a scroll view around the slider now owns the touch
        touchId_ = -1;
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::TouchCancel);
        return;
    }
    follow(touch);
}

void Slider::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Cleared before any action runs, so a handler already finds the slider free.
    touchId_ = -1;
    setHighlighted(false);
    if (forwarder_.ended(touch)) return;
    RefPtr<Slider> keep(this);
    // The lifting point counts as a last move, so its ValueChanged comes before the touch-up
    // event.
    follow(touch);
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Slider::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    forwarder_.cancelled(touch);
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace engine
