// Text over other text, text that a picture covers, and text that does not sit on one
// background (a price half on its icon, a caption running off its button).
#include <algorithm>
#include <map>

#include "app/check/CheckedFrame.h"
#include "app/check/NodePath.h"
#include "engine/nodes/Label.h"

namespace app {

namespace {
// Glyph quads carry a little room around the drawn letter.
constexpr float LetterInset = 0.15f;

// Takes the fraction f off each side: 0.15 on a 20 x 40 letter moves the corner by 3 and 6 and
// leaves 14 x 28.
engine::Rect inset(const engine::Rect& r, float f) {
    float dx = r.size.width * f, dy = r.size.height * f;
    return engine::Rect(r.minX() + dx, r.minY() + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

engine::Rect unionOf(const CheckedFrame& frame, const std::vector<size_t>& letters) {
    // Needs at least one letter; labels without letters have no entry in the frame's map.
    engine::Rect u = frame.shownBounds(letters.front());
    for (size_t i : letters) {
        engine::Rect b = frame.shownBounds(i);
        float x0 = std::min(u.minX(), b.minX()), y0 = std::min(u.minY(), b.minY());
        float x1 = std::max(u.maxX(), b.maxX()), y1 = std::max(u.maxY(), b.maxY());
        u = engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return u;
}

// Compares letter by letter, because the spans of two labels can cross where neither has a letter.
// The shared area must exceed half a unit both ways, so letters that merely touch do not count.
bool lettersMeet(const CheckedFrame& frame, const std::vector<size_t>& a, const std::vector<size_t>& b) {
    for (size_t i : a) {
        engine::Rect ra = inset(frame.shownBounds(i), LetterInset);
        for (size_t j : b) {
            engine::Rect m = ra.intersection(inset(frame.shownBounds(j), LetterInset));
            if (m.size.width > 0.5f && m.size.height > 0.5f) return true;
        }
    }
    return false;
}

void checkLabelPairs(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    std::vector<std::pair<const engine::Label*, engine::Rect>> spans;
    for (const auto& [label, letters] : frame.letters()) spans.emplace_back(label, unionOf(frame, letters));
    for (size_t a = 0; a < spans.size(); ++a)
        for (size_t b = a + 1; b < spans.size(); ++b) {
            // The spans are a cheap first test; the comparison of letters with letters runs just
            // for pairs that pass it.
            if (!spans[a].second.intersects(spans[b].second)) continue;
            if (overlapDeclared(spans[a].first, spans[b].first)) continue;
            if (lettersMeet(frame, frame.letters().at(spans[a].first), frame.letters().at(spans[b].first)))
                faults.push_back({"text-overlap", nodePath(spans[a].first) + " and " + nodePath(spans[b].first) +
                                                      " are drawn over each other"});
        }
}

// What lies under and over the letters of one label, sampled inside each letter.
struct Surroundings {
    // The counts are sample points, up to nine from each letter.
    std::map<const engine::Node*, int> under;  // null: nothing opaque (the bare screen)
    std::map<const engine::Node*, int> over;
};

Surroundings surroundingsOf(const CheckedFrame& frame, const engine::Label* label, const std::vector<size_t>& letters) {
    Surroundings s;
    // What counts as a picture here: no letters of a label, since text over text has its own rule,
    // nothing drawn by the label or its children, and nothing declared as an allowed overlap.
    // Quads without a node do count.
    auto picture = [&](size_t j) {
        const engine::Node* n = frame.quads()[j].node;
        return !frame.labelOf(j) && !isWithin(n, label) && !overlapDeclared(label, n);
    };
    for (size_t i : letters) {
        const DrawnQuad& q = frame.quads()[i];
        for (engine::Vec2 p : CheckedFrame::samplePoints(q, 0.25f, 3)) {
            // Points off the screen or cut away by the letter's clip are not visible, so what lies
            // around them does not matter.
            if (!frame.drawn().onScreen(p) || (q.clipped && !q.clip.containsPoint(p))) continue;
            size_t below = frame.opaqueBelow(p, i, picture);
            // opaqueBelow answers quads().size() for no hit, which is counted under the null key
            // as the bare screen.
            ++s.under[below < frame.quads().size() ? frame.quads()[below].node : nullptr];
            size_t above = frame.opaqueAbove(p, i, picture);
            if (above < frame.quads().size()) ++s.over[frame.quads()[above].node];
        }
    }
    return s;
}

std::string nameOf(const engine::Node* n) { return n ? nodePath(n) : "the bare screen"; }

void checkSurroundings(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    for (const auto& [label, letters] : frame.letters()) {
        Surroundings s = surroundingsOf(frame, label, letters);
        // A single covered sample point is enough, and each covering node gives one fault however
        // many points it hides.
        for (const auto& [cover, count] : s.over)
            faults.push_back({"text-covered", nodePath(label) + " is covered by " + nameOf(cover)});
        // One entry means that the samples all found the same background; no entry means that none
        // was visible.
        if (s.under.size() < 2) continue;
        std::vector<std::pair<int, const engine::Node*>> ranked;
        for (const auto& [node, count] : s.under) ranked.emplace_back(count, node);
        // Sorting through reverse iterators puts the highest count first: with 12, 40 and 3
        // points, the backgrounds with 40 and 12 are named.
        std::sort(ranked.rbegin(), ranked.rend());
        faults.push_back({"text-background", nodePath(label) + " lies partly on " + nameOf(ranked[0].second) +
                                                 " and partly on " + nameOf(ranked[1].second)});
    }
}
}  // namespace

void checkTextOverlap(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    checkLabelPairs(frame, faults);
    checkSurroundings(frame, faults);
}

}  // namespace app
