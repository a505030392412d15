#include "Layer/SettingLayer.h"

#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CommonDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/textures/SpriteFrameCache.h"

const view::MemberTable<SettingLayer>& SettingLayer::members() {
    static const view::MemberTable<SettingLayer> table = {
        view::member("labelHeader", &SettingLayer::labelHeader),
        view::member("settings", &SettingLayer::settings),
        view::member("labelBgm", &SettingLayer::labelBgm),
        view::member("labelSe", &SettingLayer::labelSe),
        view::member("labelReview", &SettingLayer::labelReview),
        view::member("labelCredit", &SettingLayer::labelCredit),
        view::member("btnBgm", &SettingLayer::btnBgm),
        view::member("btnSe", &SettingLayer::btnSe),
        view::member("btnReview", &SettingLayer::btnReview),
        view::member("btnCredit", &SettingLayer::btnCredit),
        view::member("credits", &SettingLayer::credits),
        view::member("labelMember", &SettingLayer::labelMember),
        view::member("labelSounds", &SettingLayer::labelSounds),
        view::member("labelImages", &SettingLayer::labelImages),
        view::member("labelSpecialThanks", &SettingLayer::labelSpecialThanks),
        view::member("labelSound", &SettingLayer::labelSound),
        view::member("labelImage", &SettingLayer::labelImage),
    };
    return table;
}

const view::ControlSelectorTable<SettingLayer>& SettingLayer::controlSelectors() {
    static const view::ControlSelectorTable<SettingLayer> table = {
        view::selector("onBgm", &SettingLayer::onBgm),
        view::selector("onSe", &SettingLayer::onSe),
        view::selector("onReview", &SettingLayer::onReview),
        view::selector("onCredit", &SettingLayer::onCredit),
    };
    return table;
}

engine::RefPtr<SettingLayer> SettingLayerCreator::createLayer() {
    return view::makeLayer<SettingLayer, SettingLayerLoader>("SettingLayer", nullptr);
}

void SettingLayer::onEnter() {
    LayoutView::onEnter();
    auto& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this](engine::Ref* o) { leftBtnCallback(o); }, "setting_footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* o) { rightBtnCallback(o); }, "setting_footer_button_right");
    if (footer) return;  // entering again must not add a second bar
    footer = FooterMenuLayerCreator::createUi("setting_");
    if (!footer) return;
    addChild(footer);
    if (footer->buttonRight) footer->buttonRight->setVisible(false);
    footer->setLeftButtonString("返回", false);
}

void SettingLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (labelHeader) labelHeader->setScale(0.6f);
    for (auto* label : {labelBgm.get(), labelSe.get(), labelReview.get(), labelCredit.get(),
                        labelMember.get(), labelSounds.get(), labelImages.get()})
        if (label) label->setScale(0.54f);
    for (auto* label : {labelSpecialThanks.get(), labelSound.get(), labelImage.get()})
        if (label) label->setScale(0.6f);
    for (auto* label : {labelMember.get(), labelSounds.get(), labelImages.get()})
        if (label) label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    for (auto* label :
         {labelBgm.get(), labelSe.get(), labelReview.get(), labelCredit.get(), labelMember.get(),
          labelSounds.get(), labelImages.get(), labelSpecialThanks.get(), labelSound.get(), labelImage.get()})
        if (label) label->setColor(engine::Color3B::black());
    setBgmBtn();
    setSeBtn();
}

void SettingLayer::onExit() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    LayoutView::onExit();
}

void SettingLayer::setSwitch(engine::ControlButton* button, bool on) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("atlases/setting.plist");
    if (!button) return;
    if (auto* frame = frames.getSpriteFrameByName(on ? "on_button.png" : "off_button.png"))
        button->setBackgroundSpriteFrameForState(frame, engine::Control::State::Normal);
}

void SettingLayer::setBgmBtn() {
    setSwitch(btnBgm, common::DataManager::getInstance().isBgmEnable());
}

void SettingLayer::setSeBtn() {
    setSwitch(btnSe, common::DataManager::getInstance().isSeEnable());
}

void SettingLayer::onBgm(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    common::Sounds::playSE("button");
    auto& data = common::DataManager::getInstance();
    if (data.isBgmEnable()) {
        data.setBgmEnable(false);
        common::Sounds::stopBgm();
    } else {
        data.setBgmEnable(true);
        common::Sounds::playBgm("menu", true);
    }
    setBgmBtn();
}

void SettingLayer::onSe(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    auto& data = common::DataManager::getInstance();
    if (data.isSeEnable()) {
        data.setSeEnable(false);
    } else {
        // Switched on first, so the click is heard only when the effects come back.
        data.setSeEnable(true);
        common::Sounds::playSE("button");
    }
    setSeBtn();
}

void SettingLayer::onReview(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    common::Sounds::playSE("button");
    if (auto review = CommonDialogCreator::createReview()) review->showPriority();
}

void SettingLayer::onCredit(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    common::Sounds::playSE("button");
    if (settings) settings->setVisible(false);
    if (credits) credits->setVisible(true);
    if (labelHeader) labelHeader->setString("制作名单");
}

void SettingLayer::leftBtnCallback(engine::Ref*) {
    if (credits && credits->isVisible()) {
        credits->setVisible(false);
        if (settings) settings->setVisible(true);
        if (labelHeader) labelHeader->setString("设置");
        return;
    }
    hideLayer();
}

void SettingLayer::rightBtnCallback(engine::Ref*) {}

void SettingLayer::hideLayer() {
    // Called from our own footer's notification: keep this alive until the post has returned.
    engine::RefPtr<SettingLayer> keep(this);
    removeFromParent(false);
}
