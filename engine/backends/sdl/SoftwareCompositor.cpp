#include "engine/backends/sdl/SoftwareCompositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// x / 255 rounded for each 16-bit lane of a pair of channels (exact for products of two bytes).
// The four-pixel loops round the same way, so a pixel comes out the same whichever loop draws it.
inline uint32_t div255Pair(uint32_t x) {
    uint32_t t = x + 0x00800080u;
    return (t + ((t >> 8) & 0x00ff00ffu)) >> 8;
}

// Source-over of a premultiplied source on the destination.
inline uint32_t over(uint32_t s, uint32_t d) {
    uint32_t ia = 255 - (s >> 24);
    uint32_t rb = div255Pair((d & 0x00ff00ffu) * ia) & 0x00ff00ffu;
    uint32_t ag = (div255Pair(((d >> 8) & 0x00ff00ffu) * ia) & 0x00ff00ffu) << 8;
    return s + rb + ag;
}

// Every channel scaled by f / 256 (f from 0 to 256).
inline uint32_t scaleAll(uint32_t s, uint32_t f) {
    uint32_t rb = (((s & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    uint32_t ag = (((s >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// Each channel scaled by its own factor / 256.
inline uint32_t scaleEach(uint32_t s, uint32_t fa, uint32_t fr, uint32_t fg, uint32_t fb) {
    uint32_t a = ((s >> 24) * fa) >> 8, r = (((s >> 16) & 0xff) * fr) >> 8;
    uint32_t g = (((s >> 8) & 0xff) * fg) >> 8, b = ((s & 0xff) * fb) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// a + (b - a) * w / 256 for every channel (w from 0 to 256).
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = (((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    uint32_t ag = (((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// Where a destination pixel centre falls in a source span of n pixels drawn over [lo, hi):
// the two source pixels around it and the weight of the second, out of 256.
using Tap = SoftwareCompositor::Tap;
inline Tap tapAt(int pixel, float lo, float hi, int n, bool mirrored) {
    float centre = static_cast<float>(pixel) + 0.5f;
    float u = (mirrored ? hi - centre : centre - lo) * static_cast<float>(n) / (hi - lo) - 0.5f;
    float base = std::floor(u);
    int a = static_cast<int>(base);
    auto w = static_cast<uint32_t>(std::lround((u - base) * 256));
    return Tap{std::clamp(a, 0, n - 1), std::clamp(a + 1, 0, n - 1), w};
}

// A byte factor (0..255) as a multiplier out of 256.
inline uint32_t to256(uint32_t f) {
    return f + (f >> 7);
}

inline uint32_t premultiplied(Color4B c) {
    auto pm = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return (static_cast<uint32_t>(c.a) << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
}

// The destination pixels whose centres lie in [lo, hi).
inline void coveredSpan(float lo, float hi, int& first, int& end) {
    first = static_cast<int>(std::ceil(lo - 0.5f));
    end = static_cast<int>(std::ceil(hi - 0.5f));
}

// The factors of a tint, each out of 256, in the order of the channels in a pixel word
// (blue, green, red, alpha from the lowest byte).
struct Tint {
    uint32_t fb, fg, fr, fa;
    bool plain;  // white and opaque: pixels are taken as they are
    bool white;  // only the alpha scales
};

inline uint32_t modulate(uint32_t p, const Tint& t) {
    if (t.plain) return p;
    return t.white ? scaleAll(p, t.fa) : scaleEach(p, t.fa, t.fr, t.fg, t.fb);
}

inline void blendPixel(uint32_t p, uint32_t& d) {
    uint32_t a = p >> 24;
    if (a == 0) return;
    d = a == 255 ? p : over(p, d);
}

// Blends n source pixels (already gathered in order) onto dst.
void blendSpan(const uint32_t* src, uint32_t* dst, size_t n, const Tint& t) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: two pixels per register half.
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors =
        _mm_set_epi16(static_cast<short>(t.fa), static_cast<short>(t.fr), static_cast<short>(t.fg),
                      static_cast<short>(t.fb), static_cast<short>(t.fa), static_cast<short>(t.fr),
                      static_cast<short>(t.fg), static_cast<short>(t.fb));
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // All four transparent: nothing to do (the common case around a sprite's edges).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xffff) continue;
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (!t.plain) {
            slo = _mm_srli_epi16(_mm_mullo_epi16(slo, factors), 8);
            shi = _mm_srli_epi16(_mm_mullo_epi16(shi, factors), 8);
        }
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        __m128i d = _mm_loadu_si128(dp);
        __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        // 255 - alpha of each pixel, spread over its four lanes.
        __m128i ialo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff));
        __m128i iahi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff));
        // d * (255 - a) / 255, rounded as div255Pair does.
        __m128i xlo = _mm_add_epi16(_mm_mullo_epi16(dlo, ialo), c128);
        __m128i xhi = _mm_add_epi16(_mm_mullo_epi16(dhi, iahi), c128);
        xlo = _mm_srli_epi16(_mm_add_epi16(xlo, _mm_srli_epi16(xlo, 8)), 8);
        xhi = _mm_srli_epi16(_mm_add_epi16(xhi, _mm_srli_epi16(xhi, 8)), 8);
        __m128i out = _mm_packus_epi16(_mm_add_epi16(slo, xlo), _mm_add_epi16(shi, xhi));
        _mm_storeu_si128(dp, out);
    }
#endif
    for (; i < n; ++i) blendPixel(modulate(src[i], t), dst[i]);
}

// Source-over of one premultiplied colour on n pixels, rounded exactly as over() rounds.
void fillSpan(uint32_t colour, uint32_t* dst, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - (colour >> 24)));
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    for (; i + 4 <= n; i += 4) {
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        __m128i d = _mm_loadu_si128(dp);
        __m128i xlo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia);
        __m128i xhi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia);
        // x / 255 rounded in each lane, as div255Pair does.
        xlo = _mm_add_epi16(xlo, c128);
        xhi = _mm_add_epi16(xhi, c128);
        xlo = _mm_srli_epi16(_mm_add_epi16(xlo, _mm_srli_epi16(xlo, 8)), 8);
        xhi = _mm_srli_epi16(_mm_add_epi16(xhi, _mm_srli_epi16(xhi, 8)), 8);
        _mm_storeu_si128(dp, _mm_packus_epi16(_mm_add_epi16(c, xlo), _mm_add_epi16(c, xhi)));
    }
#endif
    for (; i < n; ++i) dst[i] = over(colour, dst[i]);
}

}  // namespace

CpuImage CpuImage::fromRgba(const uint8_t* rgba, int width, int height, int pitch) {
    CpuImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * height);
    img.opaque = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgba + static_cast<size_t>(y) * pitch;
        uint32_t* out = img.pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, p += 4) {
            img.opaque = img.opaque && p[3] == 255;
            out[x] = premultiplied(Color4B(p[0], p[1], p[2], p[3]));
        }
    }
    return img;
}

void SoftwareCompositor::setClip(int x, int y, int w, int h) {
    clipX0_ = std::max(0, x);
    clipY0_ = std::max(0, y);
    clipX1_ = std::min(target_->w, x + std::max(0, w));
    clipY1_ = std::min(target_->h, y + std::max(0, h));
}

void SoftwareCompositor::clear(Color4B color) {
    uint32_t v = premultiplied(color);
    for (int y = 0; y < target_->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
        std::fill_n(row, target_->w, v);
    }
}

void SoftwareCompositor::fillRect(float x0, float y0, float x1, float y1, Color4B color) {
    int rx0, rx1, ry0, ry1;
    coveredSpan(x0, x1, rx0, rx1);
    coveredSpan(y0, y1, ry0, ry1);
    rx0 = std::max(rx0, clipX0_);
    ry0 = std::max(ry0, clipY0_);
    rx1 = std::min(rx1, clipX1_);
    ry1 = std::min(ry1, clipY1_);
    if (rx0 >= rx1 || ry0 >= ry1 || color.a == 0) return;
    uint32_t v = premultiplied(color);
    for (int y = ry0; y < ry1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch);
        if (color.a == 255) {
            std::fill(row + rx0, row + rx1, v);
        } else {
            fillSpan(v, row + rx0, static_cast<size_t>(rx1 - rx0));
        }
    }
}

void SoftwareCompositor::coveredPixels(float x0, float y0, float x1, float y1, int& left, int& top, int& right,
                                       int& bottom) {
    coveredSpan(x0, x1, left, right);
    coveredSpan(y0, y1, top, bottom);
}

bool SoftwareCompositor::place(const CpuImage& image, int sx, int sy, int sw, int sh, float x0, float y0,
                               float x1, float y1, bool flipX, bool flipY, Placement& out) {
    if (sw <= 0 || sh <= 0 || x1 <= x0 || y1 <= y0) return false;
    // The source rectangle must lie inside the image: a frame that overhangs it is cut to it,
    // and so is the part of the quad that showed the missing pixels.
    auto cut = [](int& s, int& n, int limit, float& lo, float& hi, bool mirrored) {
        float perPixel = (hi - lo) / static_cast<float>(n);
        int before = std::max(0, -s), after = std::max(0, s + n - limit);
        s += before;
        n -= before + after;
        (mirrored ? hi : lo) += (mirrored ? -1.0f : 1.0f) * perPixel * static_cast<float>(before);
        (mirrored ? lo : hi) -= (mirrored ? -1.0f : 1.0f) * perPixel * static_cast<float>(after);
    };
    cut(sx, sw, image.width, x0, x1, flipX);
    cut(sy, sh, image.height, y0, y1, flipY);
    if (sw <= 0 || sh <= 0) return false;
    out = Placement{sx, sy, sw, sh, x0, y0, x1, y1, flipX, flipY};
    coveredSpan(x0, x1, out.left, out.right);
    coveredSpan(y0, y1, out.top, out.bottom);
    // Drawn at its own size the picture is copied pixel for pixel, which keeps text crisp;
    // scaled (a window smaller or larger than the design) it is filtered, so thin strokes
    // neither vanish nor turn jagged.
    // (A quad at a fractional position has a width a rounding error away from its picture's.)
    out.scaled = std::fabs(x1 - x0 - static_cast<float>(sw)) > 1e-3f ||
                 std::fabs(y1 - y0 - static_cast<float>(sh)) > 1e-3f;
    return out.left < out.right && out.top < out.bottom;
}

void SoftwareCompositor::columnTaps(const Placement& at, int from, int to, std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(to - from));
    for (int x = from; x < to; ++x) taps[static_cast<size_t>(x - from)] = tapAt(x, at.x0, at.x1, at.sw, at.flipX);
}

void SoftwareCompositor::sampleRow(const CpuImage& image, const Placement& at, int y, const Tap* taps, size_t count,
                                   uint32_t* out) {
    Tap ty = tapAt(y, at.y0, at.y1, at.sh, at.flipY);
    auto rowAt = [&](int v) { return image.pixels.data() + static_cast<size_t>(at.sy + v) * image.width + at.sx; };
    const uint32_t *top = rowAt(ty.first), *bottom = rowAt(ty.second);
    for (size_t i = 0; i < count; ++i) {
        const Tap& tx = taps[i];
        uint32_t upper = lerp(top[tx.first], top[tx.second], tx.weight);
        uint32_t lower = lerp(bottom[tx.first], bottom[tx.second], tx.weight);
        out[i] = lerp(upper, lower, ty.weight);
    }
}

CpuImage SoftwareCompositor::scaledCopy(const CpuImage& image, const Placement& at) {
    CpuImage copy;
    copy.width = at.right - at.left;
    copy.height = at.bottom - at.top;
    copy.opaque = image.opaque;
    copy.pixels.resize(static_cast<size_t>(copy.width) * copy.height);
    std::vector<Tap> taps;
    columnTaps(at, at.left, at.right, taps);
    for (int y = at.top; y < at.bottom; ++y)
        sampleRow(image, at, y, taps.data(), taps.size(),
                  copy.pixels.data() + static_cast<size_t>(y - at.top) * copy.width);
    return copy;
}

void SoftwareCompositor::blit(const CpuImage& image, int sx, int sy, int sw, int sh, float x0, float y0,
                              float x1, float y1, Color4B tint, bool flipX, bool flipY) {
    if (tint.a == 0) return;
    Placement at;
    if (!place(image, sx, sy, sw, sh, x0, y0, x1, y1, flipX, flipY, at)) return;
    int cx0 = std::max(at.left, clipX0_), cy0 = std::max(at.top, clipY0_);
    int cx1 = std::min(at.right, clipX1_), cy1 = std::min(at.bottom, clipY1_);
    if (cx0 >= cx1 || cy0 >= cy1) return;

    const size_t run = static_cast<size_t>(cx1 - cx0);
    Tint t;
    t.white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    t.plain = t.white && tint.a == 255;
    t.fa = to256(tint.a);
    t.fr = to256((tint.r * tint.a + 127u) / 255u);
    t.fg = to256((tint.g * tint.a + 127u) / 255u);
    t.fb = to256((tint.b * tint.a + 127u) / 255u);
    auto dstRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + y * target_->pitch) + cx0;
    };
    std::vector<uint32_t>& gathered = gathered_;
    gathered.resize(run);

    if (at.scaled) {
        columnTaps(at, cx0, cx1, taps_);
        for (int y = cy0; y < cy1; ++y) {
            sampleRow(image, at, y, taps_.data(), run, gathered.data());
            blendSpan(gathered.data(), dstRow(y), run, t);
        }
        return;
    }
    columns_.resize(run);
    for (int x = cx0; x < cx1; ++x) {
        int u = std::clamp(static_cast<int>(static_cast<float>(x) + 0.5f - at.x0), 0, at.sw - 1);
        columns_[static_cast<size_t>(x - cx0)] = at.sx + (at.flipX ? at.sw - 1 - u : u);
    }
    // One source pixel per destination pixel, in order.
    const bool straight = !at.flipX;
    for (int y = cy0; y < cy1; ++y) {
        int v = std::clamp(static_cast<int>(static_cast<float>(y) + 0.5f - at.y0), 0, at.sh - 1);
        const uint32_t* src = image.pixels.data() + static_cast<size_t>(at.sy + (at.flipY ? at.sh - 1 - v : v)) * image.width;
        uint32_t* dst = dstRow(y);
        if (straight && t.plain && image.opaque) {
            std::memcpy(dst, src + columns_.front(), run * sizeof(uint32_t));
            continue;
        }
        const uint32_t* s = src + columns_.front();
        if (!straight) {
            for (size_t i = 0; i < run; ++i) gathered[i] = src[columns_[i]];
            s = gathered.data();
        }
        blendSpan(s, dst, run, t);
    }
}

}  // namespace engine
