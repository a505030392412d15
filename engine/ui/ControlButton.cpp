/*
 * Runs a push button on top of Control: it lays out a title and backgrounds for the current state
 * and turns one finger's touch into control events. Setters and state changes end in needsLayout,
 * which picks the title, colour and background and sizes the button. A touch is followed from
 * onTouchBegan to its end or cancellation by touchId_, while pushed_ says whether it still counts
 * as a press. The two differ when the button is disabled or a scroll view takes over: the touch is
 * still followed but reports no further events. Highlighting also drives the zoom.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

namespace {
constexpr int kZoomActionTag = 0x43425a;  // "CBZ"
constexpr float kZoomDuration = 0.05f;
// Negative for backgrounds and positive for the title, so children added at z 0 lie between them.
constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 1;
const char* const kDefaultFont = "Helvetica";
constexpr float kDefaultFontSize = 24;
}  // namespace

RefPtr<ControlButton> ControlButton::create() {
    return create(nullptr, nullptr);
}

RefPtr<ControlButton> ControlButton::create(Scale9Sprite* background) {
    return create(nullptr, background);
}

RefPtr<ControlButton> ControlButton::create(const std::string& title, const std::string& font, float size) {
    auto label = Label::createWithSystemFont(title, font, size);
    return create(label.get(), nullptr);
}

RefPtr<ControlButton> ControlButton::create(Label* title, Scale9Sprite* background) {
    return RefPtr<ControlButton>(new ControlButton(title, background));
}

ControlButton::ControlButton(Label* title, Scale9Sprite* background) {
    // Holds the fallback label made below until setTitleLabel has stored it.
    RefPtr<Label> label(title);
    if (!label) label = Label::createWithSystemFont("", kDefaultFont, kDefaultFontSize);
    titleColors_[State::Normal] = Color3B::white();
    setTitleLabel(label.get());
    if (background) setBackgroundSpriteForState(background, State::Normal);
}

ControlButton::~ControlButton() = default;

// --- backgrounds and titles ---------------------------------------------------------------------

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    auto it = backgrounds_.find(state);
    // Setting the same sprite again must stop here, or it would be removed and erased as if it
    // were being replaced.
    if (it != backgrounds_.end() && it->second.get() == sprite) return;
    if (it != backgrounds_.end()) {
        Node::removeChild(it->second.get(), true);
        backgrounds_.erase(it);
    }
    if (sprite) {
        sprite->removeFromParent(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        backgrounds_[state] = sprite;
        Node::addChild(sprite, kBackgroundZ);
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state) {
    if (!frame) {
        log("ControlButton: no sprite frame given for a background; the button keeps its picture");
        return;
    }
    auto sprite = Scale9Sprite::createWithSpriteFrame(frame);
    setBackgroundSpriteForState(sprite.get(), state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second.get();
}

Scale9Sprite* ControlButton::getBackgroundSprite() const {
    // Can still return null when neither this state nor the normal one has a background.
    if (Scale9Sprite* s = getBackgroundSpriteForState(getState())) return s;
    return getBackgroundSpriteForState(State::Normal);
}

void ControlButton::setTitleForState(const std::string& title, State state) {
    titles_[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(State state) const {
    auto it = titles_.find(state);
    if (it != titles_.end()) return it->second;
    it = titles_.find(State::Normal);
    return it == titles_.end() ? std::string() : it->second;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    titleColors_[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const {
    auto it = titleColors_.find(state);
    if (it != titleColors_.end()) return it->second;
    it = titleColors_.find(State::Normal);
    return it == titleColors_.end() ? Color3B::white() : it->second;
}

void ControlButton::setTitleLabel(Label* label) {
    if (label == title_.get()) return;
    if (title_) Node::removeChild(title_.get(), true);
    title_ = label;
    if (label) {
        label->removeFromParent(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The label's text becomes the normal title unless one was set before.
        if (!titles_.count(State::Normal)) titles_[State::Normal] = label->getString();
        Node::addChild(label, kTitleZ);
    }
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical) {
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

void ControlButton::needsLayout() {
    // The calls below change the label, the sprites and this node's size; if one of them leads
    // back here, the nested call returns at once instead of recursing.
    if (layingOut_) return;
    layingOut_ = true;
    State state = getState();

    Size titleSize;
    if (title_) {
        std::string text = getTitleForState(state);
        if (title_->getString() != text) title_->setString(text);
        title_->setColor(getTitleColorForState(state));
        Rect box = title_->getBoundingBox();
        titleSize = box.size;
    }
    bool hasTitle = titleSize.width > 0 && titleSize.height > 0;
    // A 100 x 20 title with the default margins of 8 and 2 needs 116 x 24. An empty title asks for
    // no room, not even its margins.
    Size around = hasTitle ? Size(titleSize.width + 2 * marginH_, titleSize.height + 2 * marginV_) : Size();

    Scale9Sprite* normal = getBackgroundSpriteForState(State::Normal);
    Scale9Sprite* shown = getBackgroundSprite();
    Size bg;
    // Each axis is settled on its own: a preferred size of 200 x 0 around that 116 x 24 title
    // gives 200 x 24.
    if (preferredSize_.width > 0 || preferredSize_.height > 0) {
        bg.width = preferredSize_.width > 0 ? preferredSize_.width : around.width;
        bg.height = preferredSize_.height > 0 ? preferredSize_.height : around.height;
    } else if (Scale9Sprite* model = normal ? normal : shown) {
        // The normal background sets the size even while another state's is shown, so a pressed
        // picture of a different size does not resize the button. A 90 x 40 model with the same
        // title gives 116 x 40.
        Size own = model->getPreferredSize();
        bg = Size(std::max(own.width, around.width), std::max(own.height, around.height));
    } else {
        bg = around;
    }
    for (auto& [s, sprite] : backgrounds_) {
        // Hidden backgrounds are sized too, so all states share one size. Visibility is compared
        // by pointer, which lets states without their own sprite show the normal one.
        if (!(sprite->getPreferredSize() == bg)) sprite->setPreferredSize(bg);
        sprite->setVisible(sprite.get() == shown);
    }

    // The title counts here without margins: a preferred 80 x 24 with a 100 x 20 title gives a 100
    // x 24 button, with the background still 80 wide and centred.
    Size size(std::max(bg.width, titleSize.width), std::max(bg.height, titleSize.height));
    setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    for (auto& [s, sprite] : backgrounds_) sprite->setPosition(centre);
    if (title_) title_->setPosition(centre);
    layingOut_ = false;
}

// --- state --------------------------------------------------------------------------------------

void ControlButton::setEnabled(bool enabled) {
    // Ending the press clears pushed_ but leaves touchId_, so later moves of the finger still
    // reach forwarder_ while the lift sends no event.
    if (!enabled && pushed_) endPress();  // the rest of this touch reports nothing
    Control::setEnabled(enabled);
}

void ControlButton::setHighlighted(bool highlighted) {
    if (highlighted == isHighlighted()) return;
    Control::setHighlighted(highlighted);
    // Losing the highlight passes false whatever the other flags say, so a button disabled or
    // selected while enlarged still shrinks back.
    zoom(highlighted && isEnabled() && !isSelected());
}

void ControlButton::zoom(bool in) {
    // With the option off there is nothing to do, unless the button was enlarged before it was
    // switched off; then it must still return to its own scale.
    if (!zoomOnTouchDown_ && !zoomed_) return;
    if (in == zoomed_) return;
    if (in) scaleBeforeZoom_ = getScale();
    zoomed_ = in;
    // A press and a quick release overlap, so the zoom still running is stopped first; otherwise
    // two actions would set the scale at once. From scale 2 the button grows to 2.2 and returns to
    // 2.
    stopActionByTag(kZoomActionTag);
    auto action = ScaleTo::create(kZoomDuration, in ? scaleBeforeZoom_ * ZoomScale : scaleBeforeZoom_);
    action->setTag(kZoomActionTag);
    runAction(action);
}

void ControlButton::endPress() {
    pushed_ = false;
    setHighlighted(false);
}

void ControlButton::onExit() {
    // Forgetting the touch makes its later callbacks fail the id test, and leaves the button free
    // for a new press when it returns to the stage. No TouchCancel is sent for the lost press.
    touchId_ = -1;
    pushed_ = false;
    // Calls the base directly to skip zoom(), which would start an action on a node that is
    // leaving; the scale is put back at once below.
    Control::setHighlighted(false);
    if (zoomed_) {  // a button taken off stage while held comes back at its own size
        stopActionByTag(kZoomActionTag);
        setScale(scaleBeforeZoom_);
        zoomed_ = false;
    }
    Control::onExit();
}

// --- touches ------------------------------------------------------------------------------------

bool ControlButton::isInsideNow(Touch* touch) const {
    // Unlike canClaim this leaves out the enabled and on-stage tests, as it is asked about a touch
    // already claimed. A button hidden while held therefore counts as left, and lifting gives
    // TouchUpOutside.
    return hasVisibleParents() && isTouchInside(touch) &&
           TouchInterceptor::isReachable(this, touch->getLocation());
}

bool ControlButton::onTouchBegan(Touch* touch) {
    // -1 means no touch is being followed, so a second finger is refused while the first is still
    // down.
    if (touchId_ != -1 || !canClaim(touch)) return false;
    touchId_ = touch->getId();
    pushed_ = true;
    forwarder_.began(this, touch);
    setHighlighted(true);
    // All press state is set before this call, and nothing after it touches a member, because a
    // handler may have reset the button through onExit.
    sendActionsForControlEvents(ControlEvent::TouchDown);  // may remove this button
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    if (forwarder_.moved(touch)) {  // a scroll view around the button now owns the touch
        // Cleared by endPress, so further moves owned by the scroll view do not send TouchCancel
        // again.
        if (pushed_) {
            endPress();
            sendActionsForControlEvents(ControlEvent::TouchCancel);
        }
        return;
    }
    // A button selected while held loses its highlight and sends no drag events, but pushed_ stays
    // set, so lifting the finger still reports.
    if (!pushed_ || !isEnabled() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    // The highlight doubles as a record of whether the finger was inside at the last move. Sliding
    // out gives DragExit, then DragOutside while it stays out; coming back gives DragEnter, then
    // DragInside.
    bool inside = isInsideNow(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::DragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::DragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    bool taken = forwarder_.ended(touch);
    // Read before endPress clears it. The id and the press are both reset before the event goes
    // out, so a handler finds the button at rest and may remove it.
    bool wasPushed = pushed_;
    endPress();
    if (taken || !wasPushed) return;
    sendActionsForControlEvents(isInsideNow(touch) ? ControlEvent::TouchUpInside
                                                   : ControlEvent::TouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    forwarder_.cancelled(touch);
    bool wasPushed = pushed_;
    endPress();
    // Silent when the press had already ended, for example because a scroll view took the touch
    // and TouchCancel was sent then.
    if (wasPushed) sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace engine
