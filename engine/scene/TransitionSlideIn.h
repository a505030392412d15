#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// The new scene slides in over the old one from the left or the right edge.
class TransitionSlideIn : public Scene {
public:
    enum class From { Left, Right };
    static RefPtr<TransitionSlideIn> create(float duration, Scene* scene, From from);
    const char* getTypeName() const override { return "TransitionSlideIn"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }

    // Called by the director when the transition becomes the running scene.
    void start(Scene* outgoing);
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onExit() override;

private:
    TransitionSlideIn(float duration, Scene* scene, From from);
    void finish();

    float duration_;
    From from_;
    RefPtr<Scene> in_, out_;
    bool finished_ = false;
};

}  // namespace engine
