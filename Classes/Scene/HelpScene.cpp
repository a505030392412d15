/*
 * Runs the how-to-play screen, where one number, the tag, joins a topic button, its selected twin
 * and the topic's entry in the help table. Entering the stage loads that table and captions both
 * sets of buttons from it. A press then looks its topic up again to fill and show the text box.
 * showBrowsing is the resting state to which entry and closing a topic both return. The touch
 * listener and the footer notices are registered on entry and must be dropped on exit, while the
 * header and footer bars are created once and kept.
 */
#include "Scene/HelpScene.h"

#include "Common/BackButton.h"
#include "Common/Sounds.h"
#include "Ext/GoogleAnalytics.h"
#include "Layer/FooterMenuLayer.h"
#include "Layer/HeaderLayer.h"
#include "Scene/MenuScene.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {
constexpr int ListenerPriority = -127;
}

engine::RefPtr<engine::Scene> HelpScene::createScene() {
    // No set-up callback is passed, because this screen takes no arguments.
    return view::makeScene<HelpScene, HelpSceneLoader>("HelpScene", nullptr);
}

const view::MemberTable<HelpScene>& HelpScene::members() {
    static const view::MemberTable<HelpScene> table = {
        view::member("menus", &HelpScene::menus),
        view::member("selectedMenus", &HelpScene::selectedMenus),
        view::member("textBox", &HelpScene::textBox),
        view::member("layerGray", &HelpScene::layerGray),
        view::member("labelDescription", &HelpScene::labelDescription),
    };
    return table;
}

const view::ControlSelectorTable<HelpScene>& HelpScene::controlSelectors() {
    static const view::ControlSelectorTable<HelpScene> table = {
        view::selector("onMenu", &HelpScene::onMenu),
        view::selector("onSelectedMenu", &HelpScene::onSelectedMenu),
    };
    return table;
}

// The listener is created once and kept for the life of the screen, so onEnter and onExit register
// and remove the same object however often the screen comes and goes. Its callback captures
// nothing and so does not depend on the screen.
HelpScene::HelpScene() {
    listener_ = engine::TouchListener::create();
    listener_->onTouchBegan = [](engine::Touch*) { return true; };
}

// Repeats the removal made in onExit, for a screen destroyed without having passed through it.
HelpScene::~HelpScene() {
    engine::Director::getInstance().getEventDispatcher().removeListener(listener_);
}

void HelpScene::onEnter() {
    LayoutView::onEnter();
    // Registered only while on stage: a fixed-priority listener is not tied to its node.
    engine::Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(listener_,
                                                                                      ListenerPriority);
    Ext::GoogleAnalytics::trackView("ヘルプシーン");
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->setSceneName("HelpScene");
    auto& center = engine::NotificationCenter::getInstance();
    // Both callbacks hold a bare pointer to this screen, which is why onExit has to remove them.
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonRightCallback(o); }, "footer_button_right");
    center.addObserver(
        this, [this](engine::Ref* o) { footerButtonLeftCallback(o); }, "footer_button_left");
    if (labelDescription) {
        labelDescription->setScale(0.4f);
        labelDescription->setColor(engine::Color3B::black());
        labelDescription->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlases/Menu/menu.plist");
    // Must be loaded before the captions below are made; onMenu reads the same map later for the
    // descriptions.
    helpMap = engine::FileUtils::getInstance().getValueMapFromFile("gameInfos/Help.plist");

    if (menus) {
        for (const auto& child : menus->getChildren()) {
            // The key is the button's tag as text: button 3 takes the topic "3". A button whose
            // topic is missing or is not a map is logged and left without a caption, and the loop
            // goes on with the next.
            auto entry = helpMap.find(std::to_string(child->getTag()));
            if (entry == helpMap.end() || entry->second.getType() != engine::Value::Type::Map) {
                engine::log("gameInfos/Help.plist: no topic for the button %d", child->getTag());
                continue;
            }
            const engine::Value& value = entry->second;
            const engine::ValueMap& topic = value.asValueMap();
            auto name = topic.find("name");
            // A topic without a "name" gets an empty caption instead of being skipped.
            std::string text = name != topic.end() ? name->second.asString() : "";
            caption(child, text, engine::Color3B::black());
            // The twin is found by the same tag and gets the same text in white instead of black.
            // If there is no twin, only the plain button is captioned.
            if (engine::Node* twin = selectedMenus ? selectedMenus->getChildByTag(child->getTag()) : nullptr)
                caption(twin, text, engine::Color3B::white());
        }
    }
    showBrowsing();

    // The bars outlive onExit, so a second entry finds them set and does not add another pair.
    if (!header) {
        header = HeaderLayerCreator::createUi();
        if (header) {
            if (header->btnImgShare) header->btnImgShare->setVisible(false);
            addChild(header);
        }
    }
    if (!footer) {
        footer = FooterMenuLayerCreator::createUi();
        if (footer) addChild(footer);
    }
}

void HelpScene::caption(engine::Node* button, const std::string& text, const engine::Color3B& color) {
    auto label = engine::Label::createWithBitmapFont("fonts/main.fnt", text, engine::TextHAlignment::Center);
    // The caption hangs under its button, at the menu's caption size.
    label->setScale(0.42f);
    label->setColor(color);
    // Measured from the button's lower left corner: on a button 200 wide the caption goes to x =
    // 100, and -21 puts it below the lower edge. As a child of the button it moves and hides with
    // it.
    label->setPosition(button->getContentSize().width / 2, -21);
    button->addChild(label);
}

void HelpScene::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (header) {
        if (header->sceneTitleLabel) header->sceneTitleLabel->setString("玩法");
        if (header->statusFrame) header->statusFrame->setVisible(false);
    }
    if (footer) {
        footer->setRightButtonString("菜单", FooterMenuLayer::Motion::Still);
        // Hidden because the right button has nothing to do here: its callback only writes a log
        // line.
        if (footer->buttonRight) footer->buttonRight->setVisible(false);
    }
}

void HelpScene::onExit() {
    engine::Director::getInstance().getEventDispatcher().removeListener(listener_);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

// Hides the box, the veil and all the twins, and leaves the plain buttons untouched. Each part is
// checked by itself, so a layout without one of them still gets the others hidden.
void HelpScene::showBrowsing() {
    if (textBox) textBox->setVisible(false);
    if (layerGray) layerGray->setVisible(false);
    if (selectedMenus)
        for (const auto& twin : selectedMenus->getChildren()) twin->setVisible(false);
}

void HelpScene::onMenu(engine::Ref* sender, engine::ControlEvent) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    common::Sounds::playSE("button");
    int tag = button->getTag();
    auto entry = helpMap.find(std::to_string(tag));
    // Starts empty, so a topic without a description clears the text of the one shown before
    // instead of leaving it in the box.
    std::string description;
    if (entry != helpMap.end()) {
        const engine::Value& value = entry->second;
        const engine::ValueMap& topic = value.asValueMap();
        if (auto d = topic.find("description"); d != topic.end()) description = d->second.asString();
    }
    if (labelDescription) labelDescription->setString(description);
    if (textBox) textBox->setVisible(true);
    if (layerGray) layerGray->setVisible(true);
    // Exactly the twins with the pressed tag are shown: after button 2, twin 2 is visible and the
    // rest are hidden, including one left from an earlier topic.
    if (selectedMenus)
        for (const auto& twin : selectedMenus->getChildren()) twin->setVisible(twin->getTag() == tag);
}

// Ignores both arguments, which lets onBackKey call it with a null sender.
void HelpScene::onSelectedMenu(engine::Ref*, engine::ControlEvent) {
    common::Sounds::playSE("cancel");
    if (menus)
        for (const auto& child : menus->getChildren())
            if (auto* control = dynamic_cast<engine::Control*>(child.get())) control->setEnabled(true);
    showBrowsing();
}

void HelpScene::footerButtonLeftCallback(engine::Ref*) {
    engine::Director::getInstance().replaceScene(MenuScene::createScene());
}

void HelpScene::footerButtonRightCallback(engine::Ref*) {
    engine::log("HelpScene::footerButtonRightCallback");
}

bool HelpScene::onBackKey() {
    // A topic on show is closed first, by its selected twin as a finger would; only then does the
    // key leave the screen.
    if (textBox && textBox->isVisible()) {
        // The twins are tried in turn until one reports that it took the press; that press does
        // the closing, so nothing more is done here.
        if (selectedMenus)
            for (const auto& twin : selectedMenus->getChildren())
                if (common::BackButton::press(dynamic_cast<engine::ControlButton*>(twin.get()))) return true;
        // Reached when no twin took the press, so that the key still closes the topic.
        onSelectedMenu(nullptr, engine::ControlEvent::TouchUpInside);
        return true;
    }
    common::BackButton::press(footer ? footer->buttonLeft.get() : nullptr);
    return true;
}
