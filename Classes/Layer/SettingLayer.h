#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

class FooterMenuLayer;

// The settings pop-up: music and effect switches with their volumes, the text and auto speeds
// of the stories, the review request and a credits page; its own footer's left button goes back
// from the credits and closes the pop-up from the settings. Every setting is stored and takes
// effect at once; the switches stay mutes over the volumes.
class SettingLayer : public LayoutView<SettingLayer, ModalLayer> {
public:
    static const view::MemberTable<SettingLayer>& members();
    static const view::ControlSelectorTable<SettingLayer>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "SettingLayer"; }

    // Show the switch picture for the stored flag.
    void setBgmBtn();
    void setSeBtn();
    void onBgm(engine::Ref* sender, engine::ControlEvent event);
    void onSe(engine::Ref* sender, engine::ControlEvent event);
    void onReview(engine::Ref* sender, engine::ControlEvent event);
    void onCredit(engine::Ref* sender, engine::ControlEvent event);
    void onMusicVolume(engine::Ref* sender, engine::ControlEvent event);
    void onEffectsVolume(engine::Ref* sender, engine::ControlEvent event);
    void onTextSpeed(engine::Ref* sender, engine::ControlEvent event);
    void onAutoSpeed(engine::Ref* sender, engine::ControlEvent event);
    // The captions of the text and auto speeds ("慢", "普通", ...).
    static const char* textSpeedName(int speed);
    static const char* autoSpeedName(int speed);
    void leftBtnCallback(engine::Ref* sender);
    void rightBtnCallback(engine::Ref* sender);
    // Takes the layer off the screen without cleanup.
    void hideLayer();

    engine::RefPtr<engine::Label> labelHeader;
    engine::RefPtr<engine::Node> settings;
    engine::RefPtr<engine::Label> labelBgm;
    engine::RefPtr<engine::Label> labelSe;
    engine::RefPtr<engine::Label> labelReview;
    engine::RefPtr<engine::Label> labelCredit;
    engine::RefPtr<engine::ControlButton> btnBgm;
    engine::RefPtr<engine::ControlButton> btnSe;
    engine::RefPtr<engine::ControlButton> btnReview;
    engine::RefPtr<engine::ControlButton> btnCredit;
    engine::RefPtr<engine::Node> credits;
    engine::RefPtr<engine::Label> labelMember;
    engine::RefPtr<engine::Label> labelSounds;
    engine::RefPtr<engine::Label> labelImages;
    engine::RefPtr<engine::Label> labelSpecialThanks;
    engine::RefPtr<engine::Label> labelSound;
    engine::RefPtr<engine::Label> labelImage;
    engine::RefPtr<engine::Slider> sliderMusic;
    engine::RefPtr<engine::Slider> sliderEffects;
    engine::RefPtr<engine::Slider> sliderTextSpeed;
    engine::RefPtr<engine::Slider> sliderAutoSpeed;
    engine::RefPtr<engine::Label> labelMusicValue;
    engine::RefPtr<engine::Label> labelEffectsValue;
    engine::RefPtr<engine::Label> labelTextSpeed;
    engine::RefPtr<engine::Label> labelTextSpeedValue;
    engine::RefPtr<engine::Label> labelAutoSpeed;
    engine::RefPtr<engine::Label> labelAutoSpeedValue;

    engine::RefPtr<FooterMenuLayer> footer;

protected:
    friend LayoutView;
    // The footer's 返回: back from the credits, else closed.
    std::vector<engine::ControlButton*> backButtons() const override;
    SettingLayer() = default;

private:
    static void setSwitch(engine::ControlButton* button, bool on);
    // Shows the stored reading and sound settings on the sliders and their captions.
    void showSliders();
    void showSliderCaptions();
    // The slider's value as a whole step; a drag before the pop-up is ready puts it back.
    bool takeSliderValue(engine::Slider* slider, int& value);
};

using SettingLayerLoader = ViewLoader<SettingLayer, engine::LayerLoader>;

class SettingLayerCreator {
public:
    static engine::RefPtr<SettingLayer> createLayer();
};
