#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/gl/GlPictureSource.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/render/Renderer.h"

namespace engine {

// The engine's renderer on OpenGL ES 2 / WebGL 1: the same code draws the desktop's GL window
// and the browser's canvas. Quads are batched by texture into one vertex stream and drawn with
// one shader (texture times premultiplied colour, source-over blending); clips are scissor
// rectangles. Design units are mapped to output pixels with the director's viewport, as the
// software renderer maps them, and outside the viewport stays black.
//
// File textures get their pixels from a GlPictureSource; generated ones are uploaded from their
// pixels again whenever their version changes. A picture still pending draws nothing and marks
// the frame incomplete. With `holdIncompleteFrames` every frame is drawn into a buffer of its
// own and copied to the output only when complete, so what the player sees never lacks a
// picture (the browser keeps showing the last complete frame meanwhile).
//
// Needs a current GL context for its whole life; all calls on that context's thread.
class GlRenderer : public Renderer {
public:
    struct Options {
        GlPictureSource* pictures = nullptr;
        // The output's size in pixels (the window's drawable, the canvas).
        std::function<void(int& width, int& height)> outputSize;
        // Writes RGBA8 rows, top-down, as a PNG file; without one no frame can be saved.
        std::function<bool(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)>
            writePng;
        bool holdIncompleteFrames = false;
    };

    // Null with a sentence when the context lacks what the renderer needs.
    static std::unique_ptr<GlRenderer> create(Options options, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void beginFrame() override;
    void drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                     const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) override;
    void drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    // The last finished frame; drawn again first when the window has shown (and so lost) it.
    bool saveFrameToPng(const std::string& path) override;

    // The window has shown the frame (after a buffer swap its pixels are gone).
    void framePresented() { presented_ = true; }
    // RGBA8 rows top-down of the last finished frame.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Drops the renderer's copy of a texture (the texture cache's removal listener).
    void forgetTexture(const Texture& texture);
    // Whether every picture of the last finished frame was there, and how many were not.
    bool lastFrameComplete() const { return lastPending_ == 0; }
    int lastFramePending() const { return lastPending_; }
    size_t cachedTextureCount() const { return files_.size() + generated_.size(); }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t colour[4];
    };
    struct FileTexture {
        unsigned id = 0;
        bool ready = false;   // the picture is in the texture
        bool failed = false;  // it cannot be had; nothing is asked again
    };
    struct Generated {
        unsigned id = 0;
        unsigned version = 0;
        std::shared_ptr<bool> alive;
    };
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    explicit GlRenderer(Options options);
    bool setUp(std::string& error);
    // The GL texture to draw a texture with, 0 when it has no pixels yet (or cannot have any).
    unsigned textureFor(const Texture& texture);
    unsigned uploadGenerated(const Texture& texture);
    void sweepGenerated();
    void quad(unsigned texture, const Vec2 (&corners)[4], const float (&uv)[8], Color4B colour);
    void flush();
    void applyClip();
    void toPixel(Vec2 design, float& px, float& py) const;
    void prepareTarget();
    void copyToOutput();
    void redrawScene();

    Options options_;
    GlProgram program_;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    unsigned frameBuffer_ = 0, frameTexture_ = 0;  // holdIncompleteFrames only
    int frameW_ = 0, frameH_ = 0;                  // the size frameTexture_ was made at
    int targetW_ = 0, targetH_ = 0;
    int maxTextureSize_ = 0;
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    std::unordered_map<std::string, FileTexture> files_;
    std::unordered_map<const Texture*, Generated> generated_;
    std::vector<PixelRect> clips_;
    PixelRect viewport_;
    float scale_ = 1, originX_ = 0, originY_ = 0, winHeight_ = 0;
    bool inFrame_ = false, clipEmpty_ = false, hasFrame_ = false, presented_ = false;
    int pending_ = 0, lastPending_ = 0;
    unsigned frames_ = 0;
};

}  // namespace engine
