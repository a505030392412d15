#pragma once

#include "Common/LayoutView.h"
#include "engine/scene/Layer.h"

class TrainingScene;

// Fever time over the job screen: an opening animation above the customers, then a countdown
// from 10 during which the screen keeps the place full, with the fever music.
class TrainingFeverLayer : public LayoutView<TrainingFeverLayer, engine::Layer> {
public:
    static constexpr int CountdownSeconds = 10;

    static const view::MemberTable<TrainingFeverLayer>& members();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onTimelineFinished(const char* name) override;
    const char* getTypeName() const override { return "TrainingFeverLayer"; }

    // One second of the countdown; below 0 the fever ends and the layer goes.
    void updateFever(float elapsed);

    engine::RefPtr<engine::Label> labelTime;
    int remainingSeconds = CountdownSeconds;
    // The screen that owns the layer (the parent of its parent), found on entering.
    TrainingScene* trainingScene = nullptr;

protected:
    friend LayoutView;
    TrainingFeverLayer() = default;

private:
    engine::Node* effectLayer() const;
    bool finished_ = false;
};

using TrainingFeverLayerLoader = ViewLoader<TrainingFeverLayer, engine::LayerLoader>;

class TrainingFeverLayerCreator {
public:
    static engine::RefPtr<TrainingFeverLayer> createLayer();
};
