#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// One call made to a RecordingRenderer during a frame.
struct DrawCall {
    enum class Kind { Texture, Rect, PushClip, PopClip };
    Kind kind = Kind::Texture;
    // The texture's file path, or "generated" for a texture made in memory; empty for others.
    std::string texture;
    // Texture pixels drawn (top-left origin).
    Rect source;
    // Where the destination's corners land in design space, in the order bottom-left,
    // bottom-right, top-right, top-left of the local rectangle.
    Vec2 corners[4];
    Color4B tint;
    bool flipX = false, flipY = false;
    // pushClip's rectangle (intersected with the clips around it); for draws, the clip in force when
    // `clipped`.
    Rect clip;
    bool clipped = false;

    // Axis-aligned bounds of the corners.
    Rect bounds() const;
    // One line for logs and script checks, e.g. "texture ui/btn.png src=0,0,64,32 at=10,20,64,32
    // tint=255,255,255,255".
    std::string describe() const;
};

// The headless renderer: draws nothing and records the calls of the current frame, so tests and
// the script driver can check what would be drawn and where. beginFrame starts a fresh list;
// the list of the last frame stays readable after endFrame.
class RecordingRenderer : public Renderer {
public:
    void beginFrame() override;
    void drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                     const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) override;
    void drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;

    const std::vector<DrawCall>& getCalls() const { return calls_; }
    // Only the texture draws, in drawing order.
    std::vector<DrawCall> getTextureDraws() const;
    unsigned getFrameCount() const { return frames_; }
    bool isInFrame() const { return inFrame_; }
    void clear();

private:
    void fillCorners(DrawCall& call, const Rect& destination, const AffineTransform& transform) const;

    std::vector<DrawCall> calls_;
    std::vector<Rect> clips_;
    unsigned frames_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine
