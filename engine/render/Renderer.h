#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture;

// What a backend draws. Coordinates are design units with the origin at the bottom left;
// the backend maps them to its pixels with the director's viewport.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    // Draws the pixels `source` of a texture into the local rectangle `destination`, mapped to
    // design space by `transform`. Flip swaps the texture's edges.
    virtual void drawTexture(const Texture& texture, const Rect& source, const Rect& destination,
                             const AffineTransform& transform, Color4B tint, bool flipX, bool flipY) = 0;
    // A solid rectangle in local coordinates.
    virtual void drawRect(const Rect& destination, const AffineTransform& transform, Color4B color) = 0;
    // Restricts drawing to a design-space rectangle until the matching pop (nested clips intersect).
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // Writes the last finished frame to a PNG file; false when the backend cannot.
    virtual bool saveFrameToPng(const std::string& path) {
        (void)path;
        return false;
    }
    // The last finished frame as RGBA8 rows, top-down; false when the backend cannot read it.
    // Must be quick: the director reads a captured frame here and writes it elsewhere.
    virtual bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
        (void)rgba;
        width = height = 0;
        return false;
    }
    // A picture a screen about to be shown will draw: the backend may decode it ahead, off the
    // main thread, so the frame that first draws it does not wait for it. Does nothing here.
    virtual void prefetch(const Texture& texture) { (void)texture; }
};

}  // namespace engine
