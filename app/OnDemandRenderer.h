#pragma once

#include <string>

#include "engine/render/Renderer.h"

namespace app {

// The headless run's renderer: frames visit the scene as usual but draw nothing, and a frame
// is drawn for real only when one is saved. A script that waits ten minutes of game time runs
// 36000 frames; drawing each one would cost far more than the game's logic.
class OnDemandRenderer : public engine::Renderer {
public:
    explicit OnDemandRenderer(engine::Renderer& real) : real_(real) {}

    void beginFrame() override {}
    void drawTexture(const engine::Texture&, const engine::Rect&, const engine::Rect&,
                     const engine::AffineTransform&, engine::Color4B, bool, bool) override {}
    void drawRect(const engine::Rect&, const engine::AffineTransform&, engine::Color4B) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    // Draws the running scene as it stands with the real renderer, then saves that frame.
    bool saveFrameToPng(const std::string& path) override;
    // The same, read for the director's captures.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void prefetch(const engine::Texture& texture) override { real_.prefetch(texture); }

private:
    // The running scene as it stands, drawn by the real renderer.
    void drawNow();

    engine::Renderer& real_;
};

}  // namespace app
