#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

class FooterMenuLayer;

// The settings pop-up: music and effect switches, the review request and a credits page; its
// own footer's left button goes back from the credits and closes the pop-up from the settings.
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

    engine::RefPtr<FooterMenuLayer> footer;

protected:
    friend LayoutView;
    SettingLayer() = default;

private:
    static void setSwitch(engine::ControlButton* button, bool on);
};

using SettingLayerLoader = ViewLoader<SettingLayer, engine::LayerLoader>;

class SettingLayerCreator {
public:
    static engine::RefPtr<SettingLayer> createLayer();
};
