#pragma once

#include "Common/LayoutView.h"
#include "engine/scene/Layer.h"

// The loading screen: its layout's "Default Timeline" plays, then the menu or, on the first
// run, the prologue follows.
class Loading : public LayoutView<Loading, engine::Layer> {
public:
    static engine::RefPtr<engine::Scene> createScene();
    void onEnter() override;
    void onExit() override;
    void onTimelineFinished(const char* name) override;
    const char* getTypeName() const override { return "Loading"; }

protected:
    friend LayoutView;
    Loading() = default;
};

using LoadingLoader = ViewLoader<Loading, engine::LayerLoader>;
