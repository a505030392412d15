/*
 * Checks SoftwareCompositor by drawing small pictures and rectangles on in-memory ARGB surfaces
 * and reading the pixels back. Random blits at picture size are compared with a floating-point
 * blend, while copying, mirroring, clipping, filtering and filling are checked against results
 * worked out by hand. Each test sets the clip before it draws, and starts from known pixels,
 * either random opaque ones or a clear to black.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/backends/sdl/SoftwareCompositor.h"

using namespace engine;

namespace {

// Owns one SDL surface and frees it at the end of the scope. The tests declare it before the
// compositor that draws on it, so it outlives that compositor.
struct Surface {
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surface() { SDL_FreeSurface(s); }
    uint32_t& at(int x, int y) {
        // The pitch is in bytes and may exceed four times the width, so the row is found on a byte
        // pointer before x counts whole pixels.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
    SDL_Surface* s;
};

// With ARGB8888 the shifts are 24 for alpha, 16 for red, 8 for green and 0 for blue.
int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xff);
}

// Straight-alpha source-over in floating point, the definition the integer loops approximate.
uint32_t reference(const uint8_t* rgba, uint32_t dst, Color4B tint) {
    // The tint's alpha scales the pixel's: 128 under a tint alpha of 128 gives about 0.25.
    double a = rgba[3] / 255.0 * tint.a / 255.0;
    auto mix = [&](double s, double tc, int shift) {
        double d = channel(dst, shift);
        return static_cast<uint32_t>(std::lround(s * tc / 255.0 * a + d * (1 - a)));
    };
    // Over an opaque target this comes to 255 whatever the source alpha, so the target must stay
    // opaque.
    uint32_t da = static_cast<uint32_t>(std::lround(a * 255 + channel(dst, 24) * (1 - a)));
    return (da << 24) | (mix(rgba[0], tint.r, 16) << 16) | (mix(rgba[1], tint.g, 8) << 8) |
           mix(rgba[2], tint.b, 0);
}

TEST(SoftwareCompositor, BlendsLikeStraightAlphaSourceOverForEveryTintAndWidth) {
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const Color4B tints[] = {
        {255, 255, 255, 255}, {255, 255, 255, 128}, {255, 128, 0, 200}, {0, 0, 0, 255}, {10, 20, 30, 1}};
    // Widths around the four-pixel steps of the vector loop, so its tail runs too.
    for (int w : {1, 3, 4, 5, 8, 9, 17}) {
        for (const Color4B& tint : tints) {
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * 2 * 4);
            for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(rng());
            rgba[3] = 0;  // a fully transparent and a fully opaque pixel in every row set
            if (w > 1) rgba[7] = 255;
            CpuImage img = CpuImage::fromRgba(rgba.data(), w, 2, w * 4);
            Surface target(w, 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x) target.at(x, y) = 0xff000000u | (rng() & 0xffffff);
            // The blit overwrites the target, so the reference needs the old pixels. SDL blends
            // surfaces with alpha by default; the copy relies on the target having been filled
            // with alpha 255.
            Surface before(w, 2);
            SDL_BlitSurface(target.s, nullptr, before.s, nullptr);
            SoftwareCompositor c(target.s);
            c.setClip(0, 0, w, 2);
            // The destination is given by its left, top, right and bottom edges, the source by a
            // corner and a size.
            c.blit(img, 0, 0, w, 2, 0, 0, static_cast<float>(w), 2, tint, false, false);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t want =
                        reference(&rgba[(static_cast<size_t>(y) * w + x) * 4], before.at(x, y), tint);
                    uint32_t got = target.at(x, y);
                    for (int shift : {0, 8, 16, 24})
                        ASSERT_NEAR(channel(got, shift), channel(want, shift), 2)
                            << "w " << w << " tint " << int(tint.r) << "," << int(tint.g) << ","
                            << int(tint.b) << "," << int(tint.a) << " pixel " << x << "," << y << " channel "
                            << shift;
                }
        }
    }
}

TEST(SoftwareCompositor, CopiesPixelForPixelAtItsOwnSizeMirroredAndClipped) {
    // Red, green, blue, white.
    uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    CpuImage img = CpuImage::fromRgba(rgba, 4, 1, 16);
    EXPECT_TRUE(img.opaque);
    Surface target(6, 2);
    SoftwareCompositor c(target.s);
    auto row = [&](int y) {
        std::string out;
        for (int x = 0; x < 6; ++x) {
            // Only pure colours get a letter, so a filtered or blended pixel shows as a dot, just
            // like the black background.
            uint32_t p = target.at(x, y) & 0xffffff;
            out += p == 0xff0000   ? 'R'
                   : p == 0x00ff00 ? 'G'
                   : p == 0x0000ff ? 'B'
                   : p == 0xffffff ? 'W'
                                   : '.';
        }
        return out;
    };
    struct Case {
        float x0;
        bool flipX;
        int clipX, clipW;
        int sx, sw;  // the source rectangle's columns
        const char* row;
    } cases[] = {
        {1, false, 0, 6, 0, 4, ".RGBW."},    {1, true, 0, 6, 0, 4, ".WBGR."},
        {1, false, 2, 2, 0, 4, "..GB.."},     // only columns 2 and 3 may change
        {0.5f, false, 0, 6, 0, 4, "RGBW.."},  // pixel centres 0.5 to 3.5 lie in [0.5, 4.5)
        {1, false, 0, 6, 2, 5, ".BW..."},     // a source overhanging the picture is cut to it
    };
    for (const Case& k : cases) {
        // An earlier case may have left a narrow clip, so it is opened to the whole target before
        // clearing.
        c.setClip(0, 0, 6, 2);
        c.clear(Color4B(0, 0, 0, 255));
        c.setClip(k.clipX, 0, k.clipW, 2);
        c.blit(img, k.sx, 0, k.sw, 1, k.x0, 0, k.x0 + static_cast<float>(k.sw), 1,
               Color4B(255, 255, 255, 255), k.flipX, false);
        EXPECT_EQ(row(0), k.row) << "x0 " << k.x0 << " flip " << k.flipX << " clip " << k.clipX << " source "
                                 << k.sx;
        // The destination is one pixel high, so the second row must stay black.
        EXPECT_EQ(row(1), "......");
    }
    // A width a rounding error away from the picture's (a sprite at a fractional position) is
    // still drawn pixel for pixel, not filtered.
    c.setClip(0, 0, 6, 2);
    c.clear(Color4B(0, 0, 0, 255));
    // The pixel centres 1.5 to 4.5 lie inside these edges, so columns 1 to 4 are drawn.
    c.blit(img, 0, 0, 4, 1, 1.25f, 0, 5.2500024f, 1, Color4B(255, 255, 255, 255), false, false);
    EXPECT_EQ(row(0), ".RGBW.");
}

TEST(SoftwareCompositor, FiltersWhenScaled) {
    // Red then blue, drawn twice as wide: the pixels between blend, the ends stay pure.
    uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    CpuImage img = CpuImage::fromRgba(rgba, 2, 1, 8);
    Surface target(4, 1);
    SoftwareCompositor c(target.s);
    c.setClip(0, 0, 4, 1);
    c.clear(Color4B(0, 0, 0, 255));
    c.blit(img, 0, 0, 2, 1, 0, 0, 4, 1, Color4B(255, 255, 255, 255), false, false);
    // Column 1 has its centre at 1.5, which maps to 0.75 in the source, a quarter of the way from
    // red's centre (0.5) to blue's (1.5): 255 * 0.75 = 191. Columns 0 and 3 map outside the two
    // centres and keep the end colours.
    const int red[] = {255, 191, 64, 0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(channel(target.at(x, 0), 16), red[x], 1) << x;
        EXPECT_NEAR(channel(target.at(x, 0), 0), 255 - red[x], 1) << x;
    }
    // Shrunk to one pixel, the two become one even mix.
    c.clear(Color4B(0, 0, 0, 255));
    // The one centre maps to 1.0 in the source, midway between both pixels.
    c.blit(img, 0, 0, 2, 1, 0, 0, 1, 1, Color4B(255, 255, 255, 255), false, false);
    EXPECT_NEAR(channel(target.at(0, 0), 16), 128, 1);
    EXPECT_NEAR(channel(target.at(0, 0), 0), 128, 1);
    EXPECT_EQ(target.at(1, 0), 0xff000000u);
}

TEST(SoftwareCompositor, FillsRectanglesOpaqueAndTranslucent) {
    Surface target(4, 1);
    SoftwareCompositor c(target.s);
    c.setClip(0, 0, 4, 1);
    c.clear(Color4B(0, 0, 0, 255));
    c.fillRect(0, 0, 2, 1, Color4B(200, 100, 50, 255));
    // The third and fourth numbers are edges, not a size: this covers columns 1 and 2, overlapping
    // the first fill in column 1 and leaving column 3 black.
    c.fillRect(1, 0, 3, 1, Color4B(255, 255, 255, 128));
    EXPECT_EQ(target.at(0, 0), 0xffc86432u);
    uint32_t half = target.at(1, 0);  // (200,100,50) halfway to white
    // 128 / 255 is about 0.502, so red becomes 200 + 55 * 0.502, about 228.
    EXPECT_NEAR(channel(half, 16), 228, 1);
    EXPECT_NEAR(channel(half, 8), 178, 1);
    EXPECT_NEAR(channel(half, 0), 153, 1);
    EXPECT_NEAR(channel(target.at(2, 0), 16), 128, 1);
    EXPECT_EQ(target.at(3, 0), 0xff000000u);
}

}  // namespace
