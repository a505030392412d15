#include "hosts/desktop/HostOverlays.h"

#include <climits>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace desktop {

using engine::Color4B;
using engine::Director;
using engine::Label;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {
// Any name that is not a font file maps to the installed CJK font.
constexpr const char* FontName = "sans-serif";
// Before every listener of the game, so nothing beneath the ad hears a touch.
constexpr int OverlayTouchPriority = INT_MIN + 1;
}  // namespace

RefPtr<AdOverlay> AdOverlay::create() {
    return RefPtr<AdOverlay>(new AdOverlay());
}

// Sizes and label positions come from the window size at creation. The countdown label starts
// empty and stays so until setSecondsLeft() is called with a positive number.
AdOverlay::AdOverlay() {
    Size win = Director::getInstance().getWinSize();
    setContentSize(win);
    auto title = Label::createWithSystemFont("广告", FontName, 120);
    title->setTextColor(Color4B(255, 255, 255, 255));
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(win.width / 2, win.height / 2 + 60);
    addChild(title);
    countdown_ = Label::createWithSystemFont("", FontName, 64);
    countdown_->setTextColor(Color4B(255, 255, 255, 200));
    countdown_->setAnchorPoint(Vec2(0.5f, 0.5f));
    countdown_->setPosition(win.width / 2, win.height / 2 - 100);
    countdown_->setName("countdown");
    addChild(countdown_);
}

void AdOverlay::setSecondsLeft(int seconds) {
    countdown_->setString(seconds > 0 ? std::to_string(seconds) : "");
}

const std::string& AdOverlay::getCountdownText() const {
    return countdown_->getString();
}

// Registers the touch listener once per stay on stage; the check on listener_ prevents a second
// registration.
void AdOverlay::onEnter() {
    Layer::onEnter();
    if (listener_) return;
    listener_ = engine::TouchListener::create();
    listener_->setSwallowTouches(true);
    // Returning true claims the touch, and a swallowing listener passes a claimed touch to no
    // later one.
    listener_->onTouchBegan = [](engine::Touch*) { return true; };
    Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(listener_,
                                                                              OverlayTouchPriority);
}

// The dispatcher is separate from the node tree, so the listener has to be removed here, or it
// would go on swallowing touches after the ad has left. Resetting it lets the next onEnter()
// register a new one.
void AdOverlay::onExit() {
    if (listener_) {
        Director::getInstance().getEventDispatcher().removeListener(listener_);
        listener_.reset();
    }
    Layer::onExit();
}

void AdOverlay::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    // Wider than the view, so show-all bars and resizes never let the game peek through.
    Size s = getContentSize();
    // Starts one full size left of and below the layer and spans three: for 640 x 1136, x runs
    // from -640 to 1280 and y from -1136 to 2272.
    renderer.drawRect(Rect(-s.width, -s.height, 3 * s.width, 3 * s.height), transform,
                      Color4B(16, 16, 24, 240));
}

// The label gets no position here; onEnter() finds it by its name and centres it, so the two names
// must stay the same.
RefPtr<BannerStrip> BannerStrip::create(Kind kind) {
    RefPtr<BannerStrip> b(new BannerStrip(kind));
    auto label = Label::createWithSystemFont("广告", FontName, 36);
    label->setTextColor(Color4B(255, 255, 255, 220));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setName("bannerLabel");
    b->addChild(label);
    return b;
}

// The width is read on each entry, and draw() then uses the stored content size. The label sits at
// half of Height, 45 units up.
void BannerStrip::onEnter() {
    Node::onEnter();
    Size win = Director::getInstance().getWinSize();
    setContentSize(Size(win.width, Height));
    setPosition(0, 0);
    if (Node* label = getChildByName("bannerLabel")) label->setPosition(win.width / 2, Height / 2);
}

void BannerStrip::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    Color4B color = kind_ == Kind::Main ? Color4B(70, 70, 80, 235) : Color4B(90, 60, 90, 235);
    renderer.drawRect(Rect(0, 0, getContentSize().width, Height), transform, color);
}

}  // namespace desktop
