#pragma once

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
    SDL_Surface* target_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<int> columns_;        // source column of each destination column of a blit
    std::vector<uint32_t> gathered_;  // a scaled or mirrored row's source pixels, in order
    std::vector<Tap> taps_;           // scaled: the two source columns of each destination column
};

}  // namespace engine
