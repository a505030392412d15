#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen: fills the visible area.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    const char* getTypeName() const override { return "Scene"; }

    // Optional name of the screen, read by code that asks which screen is running.
    const std::string& getSceneName() const { return sceneName_; }
    void setSceneName(const std::string& n) { sceneName_ = n; }

protected:
    Scene();

private:
    std::string sceneName_;
};

}  // namespace engine
