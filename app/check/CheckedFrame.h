#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/check/DrawnScene.h"

namespace engine {
class Label;
}

namespace app {

// One fault the screen checker found: the rule and one line naming the nodes involved.
struct ScreenFault {
    std::string rule;
    std::string text;
};

// A drawn frame as the screen rules look at it: which quads are letters of which label, and
// where the top layer starts — what a full-screen dimming or picture leaves beneath it is not
// the screen the player is looking at.
class CheckedFrame {
public:
    // A pixel at least this opaque hides what lies beneath it.
    static constexpr float Opaque = 0.5f;
    // A quad drawn at most this opaque is as good as not drawn (a faded-out picture).
    static constexpr int FadedOut = 24;

    explicit CheckedFrame(const DrawnScene& drawn);

    const DrawnScene& drawn() const { return drawn_; }
    const std::vector<DrawnQuad>& quads() const { return drawn_.quads(); }
    // The first quad of the top layer.
    size_t top() const { return top_; }
    // Labels with letters in the top layer, each with its letters' quads in drawing order.
    const std::map<const engine::Label*, std::vector<size_t>>& letters() const { return letters_; }
    // The label quad i is a letter of; null for other quads.
    const engine::Label* labelOf(size_t i) const { return labelOf_[i]; }
    bool isFaded(size_t i) const { return quads()[i].tint.a <= FadedOut; }
    // The part of quad i that its clip lets through (all of it when unclipped).
    engine::Rect shownBounds(size_t i) const;

    // The topmost quad under `before` (down to the top layer's base) that is opaque at p and
    // passes `take`; quads().size() when none.
    size_t opaqueBelow(engine::Vec2 p, size_t before, const std::function<bool(size_t)>& take) const;
    // The lowest quad above `after` that is opaque at p and passes `take`; quads().size() when none.
    size_t opaqueAbove(engine::Vec2 p, size_t after, const std::function<bool(size_t)>& take) const;

    // Points spread over the quad, `inset` (0..0.5) in from its sides, n x n of them.
    static std::vector<engine::Vec2> samplePoints(const DrawnQuad& q, float inset, int n);

private:
    const DrawnScene& drawn_;
    size_t top_ = 0;
    std::vector<const engine::Label*> labelOf_;
    std::map<const engine::Label*, std::vector<size_t>> letters_;
};

// The rules, each adding what it finds to `faults`.
void checkTextPlacement(const CheckedFrame& frame, std::vector<ScreenFault>& faults);
void checkTextOverlap(const CheckedFrame& frame, std::vector<ScreenFault>& faults);
void checkButtons(const CheckedFrame& frame, std::vector<ScreenFault>& faults);
void checkUncovered(const CheckedFrame& frame, std::vector<ScreenFault>& faults);
void checkPointers(const CheckedFrame& frame, std::vector<ScreenFault>& faults);

}  // namespace app
