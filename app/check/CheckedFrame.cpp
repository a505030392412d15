/*
 * Works out which drawn quads of a frame can be seen, for checks on the screen. The constructor
 * finds the topmost quad that covers the whole screen, then groups the visible letters above it by
 * label. The search methods use that base and the drawing order, where a higher index lies on top,
 * to find what is opaque under or over a point.
 */
#include "app/check/CheckedFrame.h"

#include "engine/nodes/Label.h"

namespace app {

namespace {
// Whether the quad hides the whole screen: a dimming or a picture opaque all over it.
bool coversScreen(const DrawnScene& drawn, size_t i) {
    const DrawnQuad& q = drawn.quads()[i];
    const engine::Rect& s = drawn.screen();
    // Alpha runs to 255, so a dimming of about 39 percent or more counts as a cover.
    if (q.tint.a < 100) return false;
    if (q.bounds.minX() > s.minX() + 1 || q.bounds.minY() > s.minY() + 1 || q.bounds.maxX() < s.maxX() - 1 ||
        q.bounds.maxY() < s.maxY() - 1)
        return false;
    if (!q.texture) return true;
    // Samples the centres of a 7 by 7 grid. The threshold follows the tint: at alpha 128 each
    // point needs about 0.4.
    for (int iy = 0; iy < 7; ++iy)
        for (int ix = 0; ix < 7; ++ix) {
            engine::Vec2 p(s.minX() + s.size.width * (ix + 0.5f) / 7, s.minY() + s.size.height * (iy + 0.5f) / 7);
            if (drawn.alphaAt(i, p) < 0.8f * q.tint.a / 255.0f) return false;
        }
    return true;
}
}  // namespace

CheckedFrame::CheckedFrame(const DrawnScene& drawn) : drawn_(drawn) {
    const auto& qs = drawn.quads();
    // Runs from the last drawn quad down, so the first hit is the topmost cover.
    for (size_t i = qs.size(); i-- > 0;)
        if (coversScreen(drawn, i)) {
            top_ = i;
            break;
        }
    labelOf_.assign(qs.size(), nullptr);
    for (size_t i = 0; i < qs.size(); ++i) {
        if (!qs[i].node || !qs[i].node->getParent()) continue;
        auto* label = dynamic_cast<const engine::Label*>(qs[i].node->getParent());
        if (!label) continue;
        // Recorded even for letters that are hidden or faded; only letters_ is limited to visible
        // ones.
        labelOf_[i] = label;
        // A letter a list has scrolled out of view is not seen at all.
        engine::Rect shown = shownBounds(i);
        if (i > top_ && !isFaded(i) && shown.size.width > 0 && shown.size.height > 0) letters_[label].push_back(i);
    }
}

engine::Rect CheckedFrame::shownBounds(size_t i) const {
    const DrawnQuad& q = quads()[i];
    return q.clipped ? q.bounds.intersection(q.clip) : q.bounds;
}

size_t CheckedFrame::opaqueBelow(engine::Vec2 p, size_t before, const std::function<bool(size_t)>& take) const {
    // Down to the base of the top layer, which hides everything beneath it.
    for (size_t j = before; j-- > top_;)
        if (!isFaded(j) && take(j) && drawn_.alphaAt(j, p) >= Opaque) return j;
    return quads().size();
}

size_t CheckedFrame::opaqueAbove(engine::Vec2 p, size_t after, const std::function<bool(size_t)>& take) const {
    for (size_t j = after + 1; j < quads().size(); ++j)
        if (!isFaded(j) && take(j) && drawn_.alphaAt(j, p) >= Opaque) return j;
    return quads().size();
}

std::vector<engine::Vec2> CheckedFrame::samplePoints(const DrawnQuad& q, float inset, int n) {
    std::vector<engine::Vec2> out;
    // The two edges from corner 0 span the quad, so the points also follow a rotated one. With n 3
    // and inset 0.1, u and v take 0.1, 0.5 and 0.9; n 1 gives the centre and avoids dividing by
    // zero.
    engine::Vec2 e(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y);
    engine::Vec2 f(q.corners[3].x - q.corners[0].x, q.corners[3].y - q.corners[0].y);
    for (int iy = 0; iy < n; ++iy)
        for (int ix = 0; ix < n; ++ix) {
            float u = n == 1 ? 0.5f : inset + (1 - 2 * inset) * static_cast<float>(ix) / static_cast<float>(n - 1);
            float v = n == 1 ? 0.5f : inset + (1 - 2 * inset) * static_cast<float>(iy) / static_cast<float>(n - 1);
            out.emplace_back(q.corners[0].x + u * e.x + v * f.x, q.corners[0].y + u * e.y + v * f.y);
        }
    return out;
}

}  // namespace app
