/*
 * Runs a bar that shows the stored money and points and turns presses of its two buttons into
 * notifications for its owner. It keeps no amounts itself: each refresh reads DataManager again,
 * so the stored value has to change before a refresh notification is posted. Observers live from
 * onEnter to onExit. The captions are made on first need, by onEnter or by an earlier call that
 * sets a text.
 */
#include "Layer/FooterMenuLayer.h"

#include "Common/CommFunc.h"
#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<FooterMenuLayer>& FooterMenuLayer::members() {
    static const view::MemberTable<FooterMenuLayer> table = {
        view::member("buttonRight", &FooterMenuLayer::buttonRight),
        view::member("buttonLeft", &FooterMenuLayer::buttonLeft),
        view::member("labelPoint", &FooterMenuLayer::labelPoint),
        view::member("labelMoney", &FooterMenuLayer::labelMoney),
        view::member("imgMoney", &FooterMenuLayer::imgMoney),
    };
    return table;
}

const view::ControlSelectorTable<FooterMenuLayer>& FooterMenuLayer::controlSelectors() {
    static const view::ControlSelectorTable<FooterMenuLayer> table = {
        view::selector("onRight", &FooterMenuLayer::onRight),
        view::selector("onLeft", &FooterMenuLayer::onLeft),
    };
    return table;
}

engine::RefPtr<FooterMenuLayer> FooterMenuLayerCreator::createUi() {
    return createUi("");
}

// The prefix is set before the bar is returned and joined to the name at each press: "setting_"
// makes the left button post "setting_footer_button_left".
engine::RefPtr<FooterMenuLayer> FooterMenuLayerCreator::createUi(const std::string& prefix) {
    return view::makeLayer<FooterMenuLayer, FooterMenuLayerLoader>(
        "FooterMenuLayer", [&](FooterMenuLayer& f) { f.prefix = prefix; });
}

// With no button the caption is still returned and kept, just not shown, so later texts can be set
// all the same. It sits a little left of the middle, at x 45 on a button 100 wide.
engine::RefPtr<engine::Label> FooterMenuLayer::makeCaption(engine::ControlButton* button, const char* text) {
    auto caption =
        engine::Label::createWithBitmapFont("fonts/main.fnt", text, engine::TextHAlignment::Center);
    caption->setColor(engine::Color3B::black());
    caption->setScale(0.4f);
    if (button) {
        caption->setPosition(button->getContentSize().width * 0.45f, button->getContentSize().height / 2);
        button->addChild(caption);
    }
    return caption;
}

void FooterMenuLayer::onEnter() {
    LayoutView::onEnter();
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref*) { setMoney(Motion::Still); }, "footer_set_money");
    center.addObserver(
        this, [this](engine::Ref*) { setMoney(Motion::Still); }, "money_update");
    center.addObserver(
        this, [this](engine::Ref*) { setPoint(false); }, "footer_set_point");
    ensureCaptions();
}

void FooterMenuLayer::ensureCaptions() {
    // An owner may set a caption before the bar is on stage; that text must not be overwritten.
    if (!rightCaption) rightCaption = makeCaption(buttonRight, "道具");
    if (!leftCaption) leftCaption = makeCaption(buttonLeft, "菜单");
}

void FooterMenuLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (labelPoint) labelPoint->setScale(0.4f);
    if (labelMoney) labelMoney->setScale(0.44f);
    setMoney(Motion::Still);
    setPoint(false);
}

void FooterMenuLayer::onExit() {
    // onEnter registers anew each time; left in place, the old observers would pile up and hold a
    // pointer to a bar that may be gone.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

void FooterMenuLayer::setMoney(Motion motion) {
    if (labelMoney)
        labelMoney->setString(
            common::CommFunc::numberFormat(common::DataManager::getInstance().getMoney(), ""));
    // The icon grows to double size and back in 0.8 seconds; the number itself has already changed
    // by then.
    if (motion == Motion::Bounce && imgMoney)
        imgMoney->runAction(
            engine::Sequence::make(engine::ScaleTo::create(0.4f, 2.0f), engine::ScaleTo::create(0.4f, 1.0f)));
}

// The flag is ignored: both values do the same.
void FooterMenuLayer::setPoint(bool) {
    if (labelPoint) labelPoint->setString(std::to_string(common::DataManager::getInstance().getPoint()));
}

void FooterMenuLayer::setCaption(engine::Label* caption, engine::ControlButton* button,
                                 const std::string& text, Motion motion) {
    if (caption) caption->setString(text);
    if (motion == Motion::Bounce && button)
        button->runAction(
            engine::Sequence::make(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)));
}

// ensureCaptions comes first so that a call before onEnter has a label to write to; onEnter then
// finds that label and leaves its text alone.
void FooterMenuLayer::setRightButtonString(const std::string& text, Motion motion) {
    ensureCaptions();
    setCaption(rightCaption, buttonRight, text, motion);
}

void FooterMenuLayer::setLeftButtonString(const std::string& text, Motion motion) {
    ensureCaptions();
    setCaption(leftCaption, buttonLeft, text, motion);
}

void FooterMenuLayer::onRight(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    engine::NotificationCenter::getInstance().postNotification(prefix + "footer_button_right");
}

void FooterMenuLayer::onLeft(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("button");
    engine::NotificationCenter::getInstance().postNotification(prefix + "footer_button_left");
}
