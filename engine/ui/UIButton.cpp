/*
 * Draws a button from up to three picture sprites and a title label, and turns one touch at a time
 * into reports to a single callback. updateLook() derives the visible picture and the scales from
 * the state flags, and runs after changes that affect them. The listener made in the constructor
 * hears touches only between onEnter() and onExit(). The phases of a claimed touch also go through
 * forwarder_, so a scroll view around the button can take it over, which ends the press.
 */
#include "engine/ui/UIButton.h"

#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Children sort by z, so the pictures stay behind the title whichever of them is loaded last.
constexpr int kRendererZ = -1;
constexpr int kTitleZ = 1;
}  // namespace

RefPtr<UIButton> UIButton::create() {
    return RefPtr<UIButton>(new UIButton());
}

RefPtr<UIButton> UIButton::create(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureSource source) {
    RefPtr<UIButton> button = create();
    button->loadTextures(normal, pressed, disabled, source);
    return button;
}

UIButton::UIButton() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The listener is only created here; onEnter() registers it, once the button is part of a
    // running scene.
    listener_ = TouchListener::forwardingTo<UIButton>(this, &UIButton::touchBegan, &UIButton::touchMoved,
                                                      &UIButton::touchEnded, &UIButton::touchCancelled);
}

UIButton::~UIButton() {
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
}

// --- pictures -----------------------------------------------------------------------------------

void UIButton::loadTextures(const std::string& normal, const std::string& pressed,
                            const std::string& disabled, TextureSource source) {
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

// Replaces one state's sprite. The old one is removed first, and the name and source are stored
// even when no sprite results, because clone() loads from them.
void UIButton::loadPicture(Picture& picture, const std::string& name, TextureSource source) {
    if (picture.sprite) Node::removeChild(picture.sprite.get(), true);
    picture.sprite.reset();
    picture.name = name;
    picture.source = source;
    if (name.empty()) return;
    // A missing file or frame gives an empty sprite and one log line from the cache.
    picture.sprite =
        source == TextureSource::SpriteFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!picture.sprite) return;
    picture.sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    Node::addChild(picture.sprite.get(), kRendererZ);
}

void UIButton::loadTextureNormal(const std::string& name, TextureSource source) {
    loadPicture(normal_, name, source);
    // The button takes the picture's size here, replacing one set earlier through
    // setContentSize(). With no normal sprite the size becomes Size().
    Node::setContentSize(getVirtualRendererSize());
    updateLook();
}

void UIButton::loadTexturePressed(const std::string& name, TextureSource source) {
    loadPicture(pressed_, name, source);
    updateLook();
}

void UIButton::loadTextureDisabled(const std::string& name, TextureSource source) {
    loadPicture(disabled_, name, source);
    updateLook();
}

Size UIButton::getVirtualRendererSize() const {
    return normal_.sprite ? normal_.sprite->getContentSize() : Size();
}

// Dimmed wins over highlighted: a button that is not bright never shows its pressed picture. A
// state without a sprite falls back to the normal one, which may be null.
Sprite* UIButton::getShownRenderer() const {
    if (!bright_ && disabled_.sprite) return disabled_.sprite.get();
    if (bright_ && highlighted_ && pressed_.sprite) return pressed_.sprite.get();
    return normal_.sprite.get();
}

void UIButton::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateLook();
}

// Applies the whole look from the current flags, so it can be called again at any time. Example:
// with zoomScale_ 0.1 and no pressed picture, a held bright button draws its normal picture and
// title at scale 1.1, and both return to 1 when highlighted_ clears.
void UIButton::updateLook() {
    Sprite* shown = getShownRenderer();
    // Without a pressed picture the normal one grows while held.
    bool grow = bright_ && highlighted_ && !pressed_.sprite;
    float scale = grow ? 1 + zoomScale_ : 1;
    const Size& size = getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    for (Picture* p : {&normal_, &pressed_, &disabled_}) {
        if (!p->sprite) continue;
        p->sprite->setVisible(p->sprite.get() == shown);
        p->sprite->setPosition(centre);
        p->sprite->setScale(p == &normal_ ? scale : 1);
    }
    if (title_) {
        title_->setPosition(centre);
        title_->setScale(scale);
    }
}

// --- title --------------------------------------------------------------------------------------

void UIButton::setTitleText(const std::string& text) {
    // The title_ test matters for the first call: titleText_ starts empty, so setting an empty
    // text still builds the label.
    if (text == titleText_ && title_) return;
    titleText_ = text;
    if (title_)
        title_->setString(text);
    else
        rebuildTitle();
}

void UIButton::setTitleFontName(const std::string& name) {
    if (name == titleFont_) return;
    titleFont_ = name;
    if (title_) rebuildTitle();
}

void UIButton::setTitleFontSize(float size) {
    if (size == titleFontSize_) return;
    titleFontSize_ = size;
    if (title_) rebuildTitle();
}

void UIButton::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

// Builds a new label from the stored text, font, size and colour, since a font change may switch
// between the bitmap and system kinds.
void UIButton::rebuildTitle() {
    if (title_) Node::removeChild(title_.get(), true);
    // The length must exceed 4, so "a.fnt" is a bitmap font (compared from index 1), while a bare
    // ".fnt" counts as a system font name.
    bool bitmap = titleFont_.size() > 4 && titleFont_.compare(titleFont_.size() - 4, 4, ".fnt") == 0;
    if (bitmap) {
        title_ = Label::createWithBitmapFont(titleFont_, titleText_);
        title_->setBitmapFontSize(titleFontSize_);
    } else {
        title_ = Label::createWithSystemFont(titleText_, titleFont_, titleFontSize_);
    }
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setColor(titleColor_);
    Node::addChild(title_.get(), kTitleZ);
    updateLook();
}

// --- state --------------------------------------------------------------------------------------

void UIButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // touchId_ stays set, so later phases of this touch still reach the interceptor and no new
    // press starts until it ends.
    if (!enabled && pressing_) {  // the rest of this touch reports nothing
        pressing_ = false;
        highlighted_ = false;
    }
    setBright(enabled);
}

void UIButton::setBright(bool bright) {
    bright_ = bright;
    updateLook();
}

void UIButton::setTouchEnabled(bool enabled) {
    // Read only in touchBegan(), so turning it off does not stop a press already in progress.
    touchEnabled_ = enabled;
}

void UIButton::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

bool UIButton::isSwallowTouches() const {
    return listener_->isSwallowTouches();
}

void UIButton::setZoomScale(float scale) {
    zoomScale_ = scale;
    updateLook();
}

// The order matters: loading the normal picture sets the size, so the size is copied afterwards,
// and the font fields are set before the text so the label is built once.
RefPtr<UIButton> UIButton::clone() const {
    RefPtr<UIButton> copy = create();
    copy->loadTextureNormal(normal_.name, normal_.source);
    copy->loadTexturePressed(pressed_.name, pressed_.source);
    copy->loadTextureDisabled(disabled_.name, disabled_.source);
    copy->titleFont_ = titleFont_;
    copy->titleFontSize_ = titleFontSize_;
    copy->titleColor_ = titleColor_;
    // Without a label here the copy gets none either, which keeps its getTitleRenderer() null.
    if (title_) copy->setTitleText(titleText_);
    copy->Node::setContentSize(getContentSize());
    copy->setTag(getTag());
    copy->setName(getName());
    copy->setLocalZOrder(getLocalZOrder());
    copy->setPosition(getPosition());
    copy->setAnchorPoint(getAnchorPoint());
    copy->setScale(getScaleX(), getScaleY());
    copy->setRotation(getRotation());
    copy->setVisible(isVisible());
    copy->setColor(getColor());
    copy->setOpacity(getOpacity());
    copy->zoomScale_ = zoomScale_;
    // Written directly because setEnabled() also sets bright_, which would lose a button that is
    // enabled but dimmed.
    copy->enabled_ = enabled_;
    copy->bright_ = bright_;
    copy->touchEnabled_ = touchEnabled_;
    copy->setSwallowTouches(isSwallowTouches());
    copy->callback_ = callback_;
    copy->updateLook();
    return copy;
}

// --- touches ------------------------------------------------------------------------------------

void UIButton::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void UIButton::onExit() {
    // Leaving the stage drops the press without a report to the callback. The interceptor is still
    // told through abandon(), and clearing touchId_ lets the button accept a touch when it enters
    // again.
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    forwarder_.abandon();
    touchId_ = -1;
    pressing_ = false;
    highlighted_ = false;
    updateLook();
    Node::onExit();
}

// True when the button and all its ancestors are visible, the point lies in its own rectangle, and
// no interceptor above clips it away. Testing in node space takes account of position, scale and
// rotation.
bool UIButton::hit(Touch* touch) const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local) &&
           TouchInterceptor::isReachable(this, touch->getLocation());
}

void UIButton::report(TouchEventType type) {
    if (!callback_) return;
    auto callback = callback_;  // the handler may replace itself or remove this button
    callback(this, type);
}

bool UIButton::touchBegan(Touch* touch) {
    // A touchId_ other than -1 means a touch is already claimed, so a second finger is refused.
    if (touchId_ != -1 || !touchEnabled_ || !enabled_ || !isRunning() || !hit(touch)) return false;
    touchId_ = touch->getId();
    pressing_ = true;
    highlighted_ = true;
    updateLook();
    // Forwarded before the report: if the handler removes the button, onExit() then finds the
    // touch in forwarder_ and can cancel it.
    forwarder_.began(this, touch);
    report(TouchEventType::Began);
    return true;
}

void UIButton::touchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Forwarding comes before the pressing_ test because the interceptor needs the moves even
    // after the press has ended. Canceled is reported once, as pressing_ is cleared first.
    if (forwarder_.moved(touch)) {  // a scroll view around the button now owns the touch
        if (pressing_) {
            pressing_ = false;
            highlighted_ = false;
            updateLook();
            report(TouchEventType::Canceled);
        }
        return;
    }
    if (!pressing_) return;
    bool over = hit(touch);
    // Sliding off the button removes the highlight but keeps the press, so sliding back restores
    // it.
    if (over != highlighted_) {
        highlighted_ = over;
        updateLook();
    }
    report(TouchEventType::Moved);
}

void UIButton::touchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // The touch is released and the look reset before the report, so the handler sees a button at
    // rest that can take a new touch.
    touchId_ = -1;
    bool taken = forwarder_.ended(touch);
    bool wasPressing = pressing_;
    pressing_ = false;
    highlighted_ = false;
    updateLook();
    // A taken touch, or a press ended by setEnabled(false), has nothing left to report.
    if (taken || !wasPressing) return;
    report(hit(touch) ? TouchEventType::Ended : TouchEventType::Canceled);
}

void UIButton::touchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    forwarder_.cancelled(touch);
    bool wasPressing = pressing_;
    pressing_ = false;
    highlighted_ = false;
    updateLook();
    // Silent when the press was already over, so Canceled is not reported a second time.
    if (wasPressing) report(TouchEventType::Canceled);
}

}  // namespace engine
