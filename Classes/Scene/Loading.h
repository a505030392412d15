#pragma once

#include "Common/LayoutView.h"
#include "engine/scene/Layer.h"

// The loading screen: its layout's "Default Timeline" plays, then the menu or, on the first
// run, the prologue follows. A tutorial left half-way resumes on the screen of its stored step.
class Loading : public LayoutView<Loading, engine::Layer> {
public:
    static engine::RefPtr<engine::Scene> createScene();
    void onEnter() override;
    void onExit() override;
    void onTimelineFinished(const char* name) override;
    const char* getTypeName() const override { return "Loading"; }

    // What follows the loading screen: the menu once the tutorial is done; before that the
    // prologue until it has been played to its end, then the screen of the stored step.
    static engine::RefPtr<engine::Scene> nextScene();

protected:
    friend LayoutView;
    Loading() = default;
};

using LoadingLoader = ViewLoader<Loading, engine::LayerLoader>;
