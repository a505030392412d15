#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/base/Color.h"

namespace engine {

struct SdlPicture;

// A rectangle of output pixels, half-open: columns x0 to x1 - 1, rows y0 to y1 - 1 (rows run
// downwards).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    PixelBox intersect(const PixelBox& o) const {
        return PixelBox{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // The smallest box holding both (an empty one adds nothing).
    PixelBox unite(const PixelBox& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool intersects(const PixelBox& o) const { return !intersect(o).empty(); }
    // Every pixel of o lies in this box (an empty o lies in every box).
    bool contains(const PixelBox& o) const {
        return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1);
    }
    bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// One draw of a frame in output pixels, as the software renderer recorded it: enough to draw it
// again, and to tell whether the next frame draws exactly the same.
struct DrawCommand {
    enum class Kind : uint8_t {
        Picture,        // an unrotated picture: source pixels into a destination rectangle
        Solid,          // an unrotated solid rectangle
        TurnedPicture,  // a picture with any other transform, through SDL's geometry
        TurnedSolid,    // a solid quad with any other transform, through SDL's geometry
    };
    Kind kind = Kind::Solid;
    // The picture. Held, so no other picture can take its address while a recorded frame
    // names it.
    std::shared_ptr<const SdlPicture> picture;
    int sx = 0, sy = 0, sw = 0, sh = 0;     // source rectangle (Picture)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // destination rectangle (Picture, Solid)
    float corners[8] = {};                  // turned: x, y of four corners
    float uv[8] = {};                       // turned picture: texture coordinates of the corners
    Color4B color;                          // tint of a picture, colour of a solid
    bool flipX = false, flipY = false;
    PixelBox clip;    // where it may draw
    PixelBox bounds;  // every pixel it may change (inside the clip)
    PixelBox cover;   // pixels it certainly overwrites with opaque colour; empty when none

    // Draws the same pixels the same way (what is drawn under it aside).
    bool sameAs(const DrawCommand& o) const;
};

}  // namespace engine
