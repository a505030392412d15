#include "app/OnDemandRenderer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace app {

bool OnDemandRenderer::saveFrameToPng(const std::string& path) {
    real_.beginFrame();
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
        scene->visit(real_, engine::AffineTransform::identity());
    real_.endFrame();
    return real_.saveFrameToPng(path);
}

}  // namespace app
