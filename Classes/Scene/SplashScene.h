#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The first screen: one picture hanging from the top centre for exactly 2 s.
class SplashScene : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<SplashScene> create();
    void onEnter() override;
    void sceneChange(float);
    const char* getTypeName() const override { return "SplashScene"; }

protected:
    SplashScene();
};
