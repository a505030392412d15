/*
 * Each capture first draws the running scene through the real renderer, so the picture shows the
 * nodes as they stand at the call; with no scene running, the frame is begun and ended empty.
 */
#include "app/OnDemandRenderer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace app {

void OnDemandRenderer::drawNow() {
    real_.beginFrame();
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
        scene->visit(real_, engine::AffineTransform::identity());
    real_.endFrame();
}

bool OnDemandRenderer::saveFrameToPng(const std::string& path) {
    drawNow();
    return real_.saveFrameToPng(path);
}

bool OnDemandRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    drawNow();
    return real_.readFrame(rgba, width, height);
}

}  // namespace app
