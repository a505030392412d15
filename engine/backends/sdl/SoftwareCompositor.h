#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"

struct SDL_Surface;

namespace engine {

// A picture kept for the compositor: premultiplied ARGB words, rows top-down.
struct CpuImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool opaque = false;  // every pixel has full alpha

    // From RGBA8 rows (straight alpha) with `pitch` bytes per row.
    static CpuImage fromRgba(const uint8_t* rgba, int width, int height, int pitch);
};

// Draws unrotated quads straight into an ARGB8888 surface: pixel for pixel at their own size,
// bilinear when scaled, per-quad colour and alpha modulation, source-over blending, a clip
// rectangle.
//
// NOTE: this is the off-screen renderer's hot path. SDL's own software blitters were measured
// at about 3.5 ns per blended pixel, and about 10 ns once alpha modulation (a fading sprite)
// is on, which is several times the budget of a busy frame; these loops skip transparent
// pixels, copy opaque runs and blend with two multiplies per pixel.
class SoftwareCompositor {
public:
    // A filtered sample along one axis: two neighbouring source pixels and the second's weight
    // out of 256.
    struct Tap {
        int first, second;
        uint32_t weight;
    };

    // Where a blit lands: its source cut to the image (and the quad with it), the destination
    // pixels whose centres the quad covers, and whether it is scaled (filtered) or copied.
    struct Placement {
        int sx = 0, sy = 0, sw = 0, sh = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool flipX = false, flipY = false;
        int left = 0, top = 0, right = 0, bottom = 0;  // covered pixels, half-open, unclipped
        bool scaled = false;
    };
    // The pixels whose centres lie inside a rectangle (corners in pixels, y downwards), half-open.
    static void coveredPixels(float x0, float y0, float x1, float y1, int& left, int& top, int& right, int& bottom);
    // False when nothing would be drawn.
    static bool place(const CpuImage& image, int sx, int sy, int sw, int sh, float x0, float y0, float x1,
                      float y1, bool flipX, bool flipY, Placement& out);
    // A scaled placement drawn in advance: the filtered pixels of every covered pixel, before
    // any tint, as blit would compute them. Drawing it unscaled at (left, top) gives exactly
    // what blit gives for the placement.
    static CpuImage scaledCopy(const CpuImage& image, const Placement& at);

    // The surface must be ARGB8888 and outlive the compositor's use of it.
    explicit SoftwareCompositor(SDL_Surface* target) : target_(target) {}

    void setTarget(SDL_Surface* target) { target_ = target; }
    // Pixels outside the rectangle are never written.
    void setClip(int x, int y, int w, int h);
    void clear(Color4B color);
    // A solid rectangle with corners in pixel coordinates (x0 < x1, y0 < y1, y downwards).
    void fillRect(float x0, float y0, float x1, float y1, Color4B color);
    // The source rectangle of the image (pixels) into the destination rectangle (pixels,
    // y downwards), scaled to fit, mirrored when flipped, modulated by tint.
    void blit(const CpuImage& image, int sx, int sy, int sw, int sh, float x0, float y0, float x1, float y1,
              Color4B tint, bool flipX, bool flipY);

private:
    // The filtered source pixels of destination row y for columns [from, to) of a scaled placement.
    static void sampleRow(const CpuImage& image, const Placement& at, int y, const Tap* columnTaps, size_t count,
                          uint32_t* out);
    static void columnTaps(const Placement& at, int from, int to, std::vector<Tap>& taps);

    SDL_Surface* target_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<int> columns_;        // source column of each destination column of a blit
    std::vector<uint32_t> gathered_;  // a scaled or mirrored row's source pixels, in order
    std::vector<Tap> taps_;           // scaled: the two source columns of each destination column
};

}  // namespace engine
