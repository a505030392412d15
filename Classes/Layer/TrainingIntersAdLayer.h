#pragma once

#include "Common/LayoutView.h"
#include "engine/scene/Layer.h"

// The mascot who now and then walks into the job screen: tapped within his first seconds he
// opens the ad offer; ignored, he fades out and goes.
class TrainingIntersAdLayer : public LayoutView<TrainingIntersAdLayer, engine::Layer> {
public:
    static constexpr float StaySeconds = 6.0f;
    static constexpr float FadeSeconds = 3.0f;

    static const view::MemberTable<TrainingIntersAdLayer>& members();
    static const view::ControlSelectorTable<TrainingIntersAdLayer>& controlSelectors();

    void onEnter() override;
    void onExit() override;
    void onTimelineFinished(const char* name) override;
    const char* getTypeName() const override { return "TrainingIntersAdLayer"; }

    void onAd(engine::Ref* sender, engine::ControlEvent event);
    // The offer's answer: a node with tag 1 (yes) or 0 (no).
    void adAskCallback(engine::Ref* sender);
    void updateFadeOutStart(float elapsed);

    engine::RefPtr<engine::Node> training1, training2, training3, training4;
    engine::RefPtr<engine::Sprite> imgAdCharacter1, imgAdCharacter2, imgAdCharacter3, imgAdCharacter4;
    engine::RefPtr<engine::Sprite> enemy1, enemy2, enemy3, enemy4;

    int placeNo = 1;
    bool tapEnabled = true;
    int answerCount = 0;

protected:
    friend LayoutView;
    TrainingIntersAdLayer() = default;

private:
    void startFadeOut();
    void disableTapLater();
};

using TrainingIntersAdLayerLoader = ViewLoader<TrainingIntersAdLayer, engine::LayerLoader>;

class TrainingIntersAdLayerCreator {
public:
    static engine::RefPtr<TrainingIntersAdLayer> createLayer(int placeNo);
};
