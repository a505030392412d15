/*
 * Shows the settings and, within the same layer, the credits. The switch and slider handlers share
 * one path: they stop if the layer is not ready, store the new value in DataManager, let Sounds
 * follow where it concerns sound, and redraw the switch or caption from what is stored. The stored
 * data is therefore the single source for what the screen shows. Footer presses come as
 * notifications, subscribed on entering and dropped on leaving, and the left button closes either
 * the credits or the whole layer, depending on which is in view.
 */
#include "Layer/SettingLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/DataManager.h"
#include "Common/Sounds.h"
#include "Dialog/CommonDialog.h"
#include "Layer/FooterMenuLayer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/textures/SpriteFrameCache.h"

// Pairs names with the fields they fill. The code below tests these fields for null before using
// them, and a new one should be treated the same way.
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
        view::member("sliderMusic", &SettingLayer::sliderMusic),
        view::member("sliderEffects", &SettingLayer::sliderEffects),
        view::member("sliderTextSpeed", &SettingLayer::sliderTextSpeed),
        view::member("sliderAutoSpeed", &SettingLayer::sliderAutoSpeed),
        view::member("labelMusicValue", &SettingLayer::labelMusicValue),
        view::member("labelEffectsValue", &SettingLayer::labelEffectsValue),
        view::member("labelTextSpeed", &SettingLayer::labelTextSpeed),
        view::member("labelTextSpeedValue", &SettingLayer::labelTextSpeedValue),
        view::member("labelAutoSpeed", &SettingLayer::labelAutoSpeed),
        view::member("labelAutoSpeedValue", &SettingLayer::labelAutoSpeedValue),
    };
    return table;
}

const view::ControlSelectorTable<SettingLayer>& SettingLayer::controlSelectors() {
    static const view::ControlSelectorTable<SettingLayer> table = {
        view::selector("onBgm", &SettingLayer::onBgm),
        view::selector("onSe", &SettingLayer::onSe),
        view::selector("onReview", &SettingLayer::onReview),
        view::selector("onCredit", &SettingLayer::onCredit),
        view::selector("onMusicVolume", &SettingLayer::onMusicVolume),
        view::selector("onEffectsVolume", &SettingLayer::onEffectsVolume),
        view::selector("onTextSpeed", &SettingLayer::onTextSpeed),
        view::selector("onAutoSpeed", &SettingLayer::onAutoSpeed),
    };
    return table;
}

// No setup function is passed, because the layer takes no parameters and reads its state from
// DataManager.
engine::RefPtr<SettingLayer> SettingLayerCreator::createLayer() {
    return view::makeLayer<SettingLayer, SettingLayerLoader>("SettingLayer", nullptr);
}

void SettingLayer::onEnter() {
    LayoutView::onEnter();
    auto& center = engine::NotificationCenter::getInstance();
    // The observed names begin with the prefix given to the footer below. The two must agree, or
    // the buttons would post names that nobody here listens for.
    center.addObserver(
        this, [this](engine::Ref* o) { leftBtnCallback(o); }, "setting_footer_button_left");
    center.addObserver(
        this, [this](engine::Ref* o) { rightBtnCallback(o); }, "setting_footer_button_right");
    // This check stands after the observers because onExit removes them, so they have to be added
    // on every entry, while the bar is kept.
    if (footer) return;  // entering again must not add a second bar
    footer = FooterMenuLayerCreator::createUi("setting_");
    if (!footer) return;
    addChild(footer);
    if (footer->buttonRight) footer->buttonRight->setVisible(false);
    footer->setLeftButtonString("返回", FooterMenuLayer::Motion::Still);
}

// Styles the labels and then loads the stored state into the controls. The switches and sliders
// are set here and not in onEnter, so they show the saved values once the transition is over.
void SettingLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    if (labelHeader) labelHeader->setScale(0.6f);
    for (auto* label : {labelBgm.get(), labelSe.get(), labelReview.get(), labelCredit.get(),
                        labelMember.get(), labelSounds.get(), labelImages.get()})
        if (label) label->setScale(0.54f);
    for (auto* label : {labelSpecialThanks.get(), labelSound.get(), labelImage.get()})
        if (label) label->setScale(0.6f);
    // The three credit lists are centred and start at the top of their label area.
    for (auto* label : {labelMember.get(), labelSounds.get(), labelImages.get()})
        if (label) label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    for (auto* label :
         {labelBgm.get(), labelSe.get(), labelReview.get(), labelCredit.get(), labelMember.get(),
          labelSounds.get(), labelImages.get(), labelSpecialThanks.get(), labelSound.get(), labelImage.get()})
        if (label) label->setColor(engine::Color3B::black());
    for (auto* label : {labelTextSpeed.get(), labelAutoSpeed.get()})
        if (label) {
            label->setScale(0.54f);
            label->setColor(engine::Color3B::black());
        }
    // The value captions get a smaller scale and their own colour, which sets them apart from the
    // black names beside them.
    for (auto* label :
         {labelMusicValue.get(), labelEffectsValue.get(), labelTextSpeedValue.get(), labelAutoSpeedValue.get()})
        if (label) {
            label->setScale(0.46f);
            label->setColor(engine::Color3B(107, 79, 99));
        }
    setBgmBtn();
    setSeBtn();
    showSliders();
}

void SettingLayer::onExit() {
    // The observers capture this as a plain pointer and must not outlive the layer's stay on the
    // stage.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    LayoutView::onExit();
}

// Gives a switch the picture for its state. The atlas is loaded first so that the frame can be
// found by name. If the button or the frame is missing, the picture simply stays as it was.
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
    // The click comes before the change and depends on the effects, not on the music, so it
    // accompanies switching in both directions.
    common::Sounds::playSE("button");
    auto& data = common::DataManager::getInstance();
    if (data.isBgmEnable()) {
        data.setBgmEnable(false);
        common::Sounds::stopBgm();
    } else {
        data.setBgmEnable(true);
        // Switching on starts the menu tune in a loop; it does not resume an earlier one.
        common::Sounds::playBgm("menu", common::Sounds::Repeat::Loop);
    }
    setBgmBtn();
}

void SettingLayer::onSe(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    auto& data = common::DataManager::getInstance();
    // Switching the effects off makes no click, unlike onBgm, which clicks either way.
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

// Swaps the two groups of nodes and the title without opening another layer. leftBtnCallback
// undoes exactly these three changes, so anything added here needs its counterpart there.
void SettingLayer::onCredit(engine::Ref*, engine::ControlEvent) {
    if (!isReady()) return;
    common::Sounds::playSE("button");
    if (settings) settings->setVisible(false);
    if (credits) credits->setVisible(true);
    if (labelHeader) labelHeader->setString("制作名单");
}

namespace {
// The stored speed is the index into these names, so their order is part of the saved setting. The
// clamps below use the counts from DataManager, which must not exceed the number of names, or the
// lookup would read past the end.
const char* const TextSpeedNames[] = {"慢", "普通", "快", "瞬间"};
const char* const AutoSpeedNames[] = {"很慢", "慢", "普通", "快", "很快"};

std::string percent(int value) {
    return std::to_string(value) + "%";
}
}  // namespace

// A stored value out of range takes the nearest name. With four speeds, 7 becomes index 3 and
// gives 瞬间, and -1 becomes 0 and gives 慢.
const char* SettingLayer::textSpeedName(int speed) {
    return TextSpeedNames[std::clamp(speed, 0, common::DataManager::TextSpeeds - 1)];
}

const char* SettingLayer::autoSpeedName(int speed) {
    return AutoSpeedNames[std::clamp(speed, 0, common::DataManager::AutoSpeeds - 1)];
}

// Moves the sliders to the stored values and then refreshes the captions. It serves both the first
// display and the undoing of a drag that came while the layer was not ready.
void SettingLayer::showSliders() {
    auto& data = common::DataManager::getInstance();
    if (sliderMusic) sliderMusic->setValue(static_cast<float>(data.getBgmVolume()));
    if (sliderEffects) sliderEffects->setValue(static_cast<float>(data.getSeVolume()));
    if (sliderTextSpeed) sliderTextSpeed->setValue(static_cast<float>(data.getTextSpeed()));
    if (sliderAutoSpeed) sliderAutoSpeed->setValue(static_cast<float>(data.getAutoSpeed()));
    showSliderCaptions();
}

// Reads the values back from DataManager instead of taking them from the sliders, so a caption
// shows what was really kept even if a setter limits it.
void SettingLayer::showSliderCaptions() {
    auto& data = common::DataManager::getInstance();
    if (labelMusicValue) labelMusicValue->setString(percent(data.getBgmVolume()));
    if (labelEffectsValue) labelEffectsValue->setString(percent(data.getSeVolume()));
    if (labelTextSpeedValue) labelTextSpeedValue->setString(textSpeedName(data.getTextSpeed()));
    if (labelAutoSpeedValue) labelAutoSpeedValue->setString(autoSpeedName(data.getAutoSpeed()));
}

// Common first step of the slider handlers. On false the value is left untouched and the caller
// must store nothing.
bool SettingLayer::takeSliderValue(engine::Slider* slider, int& value) {
    if (!slider) return false;
    if (!isReady()) {
        // The control has already moved by the time the event arrives, so it is put back.
        // Otherwise it would show a value that was not stored.
        showSliders();
        return false;
    }
    // The slider gives a fraction but the settings are whole numbers. Rounding makes 2.7 into 3,
    // where a plain cast would cut it to 2 and make the highest step hard to reach.
    value = static_cast<int>(std::lround(slider->getValue()));
    return true;
}

void SettingLayer::onMusicVolume(engine::Ref*, engine::ControlEvent) {
    int value = 0;
    if (!takeSliderValue(sliderMusic, value)) return;
    common::DataManager::getInstance().setBgmVolume(value);
    // Applied after storing and on each change, so music that is playing follows the slider during
    // the drag.
    common::Sounds::applyBgmVolume();
    showSliderCaptions();
}

void SettingLayer::onEffectsVolume(engine::Ref*, engine::ControlEvent event) {
    // Lifting the finger, on the slider or beside it, only plays the click and stores nothing. The
    // other events go on to the part below, which makes no sound, so a drag does not set off a row
    // of clicks.
    if (event == engine::ControlEvent::TouchUpInside || event == engine::ControlEvent::TouchUpOutside) {
        // The finger lifted: the click at the new level, so the player hears it at once.
        if (isReady()) common::Sounds::playSE("button");
        return;
    }
    int value = 0;
    if (!takeSliderValue(sliderEffects, value)) return;
    common::DataManager::getInstance().setSeVolume(value);
    common::Sounds::applySeVolume();
    showSliderCaptions();
}

void SettingLayer::onTextSpeed(engine::Ref*, engine::ControlEvent) {
    int value = 0;
    if (!takeSliderValue(sliderTextSpeed, value)) return;
    common::DataManager::getInstance().setTextSpeed(value);
    // Only the captions are refreshed. showSliders would also set the slider to the rounded value
    // and make it jump under the finger.
    showSliderCaptions();
}

void SettingLayer::onAutoSpeed(engine::Ref*, engine::ControlEvent) {
    int value = 0;
    if (!takeSliderValue(sliderAutoSpeed, value)) return;
    common::DataManager::getInstance().setAutoSpeed(value);
    showSliderCaptions();
}

// The left button goes back one step. With the credits open it restores the settings and their
// title and stays; a further press then closes the layer.
void SettingLayer::leftBtnCallback(engine::Ref*) {
    if (credits && credits->isVisible()) {
        credits->setVisible(false);
        if (settings) settings->setVisible(true);
        if (labelHeader) labelHeader->setString("设置");
        return;
    }
    hideLayer();
}

// The right button is hidden in onEnter, so its notification has nothing to do here.
void SettingLayer::rightBtnCallback(engine::Ref*) {}

// The entry is null when the footer could not be made.
std::vector<engine::ControlButton*> SettingLayer::backButtons() const {
    return {footer ? footer->buttonLeft.get() : nullptr};
}

void SettingLayer::hideLayer() {
    // Called from our own footer's notification: keep this alive until the post has returned.
    engine::RefPtr<SettingLayer> keep(this);
    removeFromParent(false);
}
