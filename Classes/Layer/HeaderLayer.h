#pragma once

#include "Common/LayoutView.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Layer.h"

// The bar at the top of the character room, the story scene and the help screen: the screen
// title, the date count of the current character and its closeness as a heart gauge, which
// counts to a new value after hearts have flown into it.
class HeaderLayer : public LayoutView<HeaderLayer, engine::Layer> {
public:
    static const view::MemberTable<HeaderLayer>& members();
    static const view::ControlSelectorTable<HeaderLayer>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "HeaderLayer"; }

    // Shows the character's date count and moves the gauge to its stored closeness, counting up
    // (restarting from 0 when it would have to go down) or down (jumping up when it would rise).
    enum class Gauge { CountDown, CountUp };
    void setCloseness(int chara, Gauge motion);

    // The profile's help toggle is shown only while a profile is open over the bar; it does
    // nothing anywhere else. Each profile starts with its help shut, and so does the toggle.
    void showCharaDetailHelp(bool shown);
    void onCharaDetailHelp(engine::Ref* sender, engine::ControlEvent event);
    void onImgShare(engine::Ref* sender, engine::ControlEvent event);
    // On "closeness_add_header_anime": hearts fly to the gauge, then it counts to the new value.
    void closenessAddCallback(engine::Ref* object);
    // On "screen_shot_image_finish": the share button comes back.
    void finishScreenShotCallback(engine::Ref* object);

    engine::RefPtr<engine::Sprite> imgHeaderBar;
    engine::RefPtr<engine::Label> sceneTitleLabel;
    engine::RefPtr<engine::Sprite> statusFrame;
    engine::RefPtr<engine::Sprite> closenessFrame;
    engine::RefPtr<engine::Label> storyCountTitleLabel;
    engine::RefPtr<engine::Label> storyCountLabel;
    engine::RefPtr<engine::ControlButton> btnCharaDetailHelp;
    engine::RefPtr<engine::ControlButton> btnImgShare;

    // Made in code when the bar enters the stage; null before.
    engine::RefPtr<engine::ProgressTimer> gauge;
    engine::RefPtr<engine::Label> percentageLabel;

    float displayed = 0;
    float target = 0;
    bool sharing = false;

protected:
    friend LayoutView;
    HeaderLayer() = default;

private:
    void showGaugeValue(float value);
    void updateCloseness(float dt);
    void updateClosenessMinus(float dt);
    void setHelpIcon(const char* frameName, int tag);
};

using HeaderLayerLoader = ViewLoader<HeaderLayer, engine::LayerLoader>;

class HeaderLayerCreator {
public:
    static engine::RefPtr<HeaderLayer> createUi();
};
