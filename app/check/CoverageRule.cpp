// Parts of the screen no opaque picture covers: black bands where a background stops short.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/check/CheckedFrame.h"

namespace app {

namespace {
// Coverage is tested once per cell, at its centre, so a gap that reaches no cell centre goes
// unnoticed.
constexpr float Cell = 8;  // design units
// A dimming is not a background: the black shows through it.
constexpr float Covering = 0.75f;
// Smaller gaps are seams between pictures, not bands.
constexpr int SmallestBand = 4;

struct Band {
    int cells = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Flood fill with an explicit stack: cells join through their sides, not their corners. A cell is
// marked seen when it is pushed, so it enters the stack once and is counted once. In a grid 10
// wide, index 23 is x 3, y 2.
std::vector<Band> findBands(const std::vector<char>& bare, int w, int h) {
    std::vector<char> seen(bare.size(), 0);
    std::vector<Band> bands;
    for (int start = 0; start < w * h; ++start) {
        if (!bare[start] || seen[start]) continue;
        Band b;
        b.x0 = b.x1 = start % w;
        b.y0 = b.y1 = start / w;
        std::vector<int> todo{start};
        seen[start] = 1;
        while (!todo.empty()) {
            int c = todo.back();
            todo.pop_back();
            int x = c % w, y = c / w;
            ++b.cells;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                int k = n[1] * w + n[0];
                if (bare[k] && !seen[k]) {
                    seen[k] = 1;
                    todo.push_back(k);
                }
            }
        }
        if (b.cells >= SmallestBand) bands.push_back(b);
    }
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.cells > b.cells; });
    return bands;
}
}  // namespace

void checkUncovered(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    const engine::Rect& s = frame.drawn().screen();
    const auto& quads = frame.quads();
    int w = static_cast<int>(s.size.width / Cell), h = static_cast<int>(s.size.height / Cell);
    std::vector<char> bare(static_cast<size_t>(w) * static_cast<size_t>(h), 1);
    for (size_t j = 0; j < quads.size(); ++j) {
        // 0.75 * 255 is 191.25, so a tint alpha of 191 is skipped and 192 goes on to the test per
        // cell.
        if (frame.isFaded(j) || quads[j].tint.a < Covering * 255) continue;
        const engine::Rect& b = quads[j].bounds;
        // Cell range the bounds touch, clamped to the grid: on a screen starting at 0, a quad from
        // x 20 to 100 gives cells 2 to 12. Border cells whose centre lies outside the quad stay
        // bare, because alphaAt gives 0 there.
        int x0 = std::max(0, static_cast<int>((b.minX() - s.minX()) / Cell));
        int x1 = std::min(w - 1, static_cast<int>((b.maxX() - s.minX()) / Cell));
        int y0 = std::max(0, static_cast<int>((b.minY() - s.minY()) / Cell));
        int y1 = std::min(h - 1, static_cast<int>((b.maxY() - s.minY()) / Cell));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                char& cell = bare[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                if (!cell) continue;
                engine::Vec2 p(s.minX() + (x + 0.5f) * Cell, s.minY() + (y + 0.5f) * Cell);
                // One quad has to cover the cell by itself; two layers of 0.5 over each other
                // leave it bare.
                if (frame.drawn().alphaAt(j, p) >= Covering) cell = 0;
            }
    }
    std::vector<Band> bands = findBands(bare, w, h);
    // The bands come sorted by size, so the three largest are reported.
    for (size_t k = 0; k < bands.size() && k < 3; ++k) {
        const Band& b = bands[k];
        char buf[160];
        // The limits are the band's bounding box, while the percentage counts its bare cells.
        // Adding w * h / 2 rounds to the nearest: 110 of 7200 cells is 1.53 and prints as 2. A
        // band implies at least one cell, so the divisor is not zero.
        std::snprintf(buf, sizeof buf, "x %.0f to %.0f, y %.0f to %.0f (%d%% of the screen) shows no picture",
                      s.minX() + b.x0 * Cell, s.minX() + (b.x1 + 1) * Cell, s.minY() + b.y0 * Cell,
                      s.minY() + (b.y1 + 1) * Cell, (100 * b.cells + w * h / 2) / (w * h));
        faults.push_back({"uncovered", std::string("the screen area ") + buf});
    }
}

}  // namespace app
