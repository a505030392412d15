#include "engine/backends/sdl/FrameDamage.h"

#include <limits>

namespace engine {

namespace {

// Two small boxes close together are cheaper to draw as one.
constexpr int64_t MergeMargin = 64 * 64;
// How far ahead the lining up looks for the next pair of equal draws, and how many fruitless
// looks in a row it takes before it only compares draw with draw.
constexpr size_t LookAhead = 24;
constexpr int MaxMisses = 8;
// Damage over this share of the surface draws the whole surface: one box costs least.
constexpr int64_t WholeSharePercent = 70;

// Lines up the draws before and after: equal draws in the same order are matched; the bounds of
// the others are collected. Equal runs at both ends are matched first; inside, a greedy walk
// resynchronises at the nearest pair of equal draws within the look-ahead. False, early, once
// the left-overs cover more than `enough` pixels (the whole surface will be drawn anyway).
bool leftOvers(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b, int64_t enough,
               std::vector<PixelBox>& out) {
    size_t i = 0, j = 0, n = a.size(), m = b.size();
    while (i < n && j < m && a[i].sameAs(b[j])) ++i, ++j;
    while (n > i && m > j && a[n - 1].sameAs(b[m - 1])) --n, --m;
    int64_t area = 0;
    int misses = 0;  // searches in a row that found no pair
    auto leftOver = [&](const DrawCommand& c) {
        out.push_back(c.bounds);
        area += c.bounds.area();
    };
    while (i < n || j < m) {
        if (area > enough) return false;
        if (i < n && j < m && a[i].sameAs(b[j])) {
            ++i, ++j;
            misses = 0;
            continue;
        }
        // The smallest skip (k draws before, l after, k + l smallest) that lands on equal draws.
        // After many fruitless searches the frames differ throughout: only one step is tried.
        const size_t reach = misses > MaxMisses ? 1 : LookAhead;
        size_t skipA = n - i, skipB = m - j;  // what is left when one side has ended
        bool found = false;
        for (size_t total = 1; total <= 2 * reach && !found; ++total) {
            for (size_t k = 0; k <= total && !found; ++k) {
                size_t l = total - k;
                if (k > reach || l > reach || i + k >= n || j + l >= m) continue;
                if (a[i + k].sameAs(b[j + l])) {
                    skipA = k, skipB = l;
                    found = true;
                }
            }
        }
        if (!found && i < n && j < m) {
            skipA = skipB = 1;  // no pair ahead: taken as one draw replaced
            ++misses;
        }
        for (size_t k = 0; k < skipA; ++k) leftOver(a[i + k]);
        for (size_t l = 0; l < skipB; ++l) leftOver(b[j + l]);
        i += skipA;
        j += skipB;
    }
    return true;
}

int64_t growth(const PixelBox& p, const PixelBox& q) {
    return p.unite(q).area() - p.area() - q.area();
}

}  // namespace

void FrameDamage::add(std::vector<PixelBox>& boxes, PixelBox box, size_t limit) {
    // Every box the new one may take in cheaply is taken in, and again with the grown box.
    for (size_t p = 0; p < boxes.size();) {
        if (growth(boxes[p], box) <= MergeMargin || boxes[p].contains(box) || box.contains(boxes[p])) {
            box = box.unite(boxes[p]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(p));
            p = 0;
        } else {
            ++p;
        }
    }
    boxes.push_back(box);
    while (boxes.size() > limit) {
        size_t bp = 0, bq = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t p = 0; p < boxes.size(); ++p)
            for (size_t q = p + 1; q < boxes.size(); ++q)
                if (int64_t g = growth(boxes[p], boxes[q]); g < best) best = g, bp = p, bq = q;
        boxes[bp] = boxes[bp].unite(boxes[bq]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bq));
    }
}

std::vector<PixelBox> FrameDamage::between(const std::vector<DrawCommand>& before,
                                           const std::vector<DrawCommand>& after, const PixelBox& surface) {
    std::vector<PixelBox> raw;
    // A moved draw leaves its old and its new bounds, mostly overlapping: only left-overs of
    // well over the surface's area are sure to merge into more than the share.
    if (!leftOvers(before, after, surface.area() * 3 / 2, raw)) return {surface};
    std::vector<PixelBox> boxes;
    for (const PixelBox& b : raw) {
        PixelBox inside = b.intersect(surface);
        if (!inside.empty()) add(boxes, inside, MaxBoxes);
    }
    int64_t total = 0;
    for (const PixelBox& b : boxes) total += b.area();
    if (total * 100 > surface.area() * WholeSharePercent) return {surface};
    return boxes;
}

}  // namespace engine
