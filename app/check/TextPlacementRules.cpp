// Text that leaves its label's box, the screen, or is cut by the edge of a list it cannot be
// scrolled past.
#include <algorithm>
#include <cstdio>

#include "app/check/CheckedFrame.h"
#include "app/check/NodePath.h"
#include "engine/nodes/Label.h"
#include "engine/ui/ScrollViewBase.h"

namespace app {

namespace {
// An overrun has to be larger than this to be reported; exactly 1.5 units still passes.
constexpr float Tolerance = 1.5f;

// The sides index the arrays of overruns, flags and names, so SideNames must keep this order.
enum Side { Left, Right, Bottom, Top, SideCount };
const char* const SideNames[SideCount] = {"left", "right", "bottom", "top"};

// How far each side of `r` reaches past the same side of `area` (negative: inside).
void overruns(const engine::Rect& r, const engine::Rect& area, float out[SideCount]) {
    // With the area's left side at 100, a letter starting at 96 gives 4 and one starting at 110
    // gives -10.
    out[Left] = area.minX() - r.minX();
    out[Right] = r.maxX() - area.maxX();
    out[Bottom] = area.minY() - r.minY();
    out[Top] = r.maxY() - area.maxY();
}

struct Worst {
    // Starting at the tolerance makes the first accepted overrun exceed it, and side stays -1 when
    // none does. Overruns of 1.2, 4 and 3 end with 4.
    float by = Tolerance;
    int side = -1;
    void take(const float o[SideCount], const bool wanted[SideCount]) {
        for (int s = 0; s < SideCount; ++s)
            if (wanted[s] && o[s] > by) {
                by = o[s];
                side = s;
            }
    }
};

std::string units(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

void checkScreenEdges(const CheckedFrame& frame, const engine::Label* label, const std::vector<size_t>& letters,
                      std::vector<ScreenFault>& faults) {
    const bool all[SideCount] = {true, true, true, true};
    Worst worst;
    for (size_t i : letters) {
        float o[SideCount];
        // The shown part is measured, so letters that a clip hides beyond the screen edge are not
        // reported.
        overruns(frame.shownBounds(i), frame.drawn().screen(), o);
        worst.take(o, all);
    }
    if (worst.side >= 0)
        faults.push_back({"text-off-screen", nodePath(label) + " runs " + units(worst.by) + " units off the " +
                                                 SideNames[worst.side] + " of the screen"});
}

void checkBox(const CheckedFrame& frame, const engine::Label* label, const std::vector<size_t>& letters,
              std::vector<ScreenFault>& faults) {
    const engine::Size& box = label->getDimensions();
    // A dimension of 0 sets no limit in that direction: a box 200 wide and 0 high is checked at
    // the left and right, and a label without either has no box to leave.
    if (box.width <= 0 && box.height <= 0) return;
    const bool sides[SideCount] = {box.width > 0, box.width > 0, box.height > 0, box.height > 0};
    // On the screen, so that the tolerance is the same for a label drawn at any scale.
    engine::Rect area = label->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, box.width, box.height));
    Worst worst;
    for (size_t i : letters) {
        float o[SideCount];
        overruns(frame.shownBounds(i), area, o);
        worst.take(o, sides);
    }
    if (worst.side >= 0)
        faults.push_back({"text-box", nodePath(label) + " runs " + units(worst.by) + " units past the " +
                                          SideNames[worst.side] + " edge of its " + units(box.width) + " x " +
                                          units(box.height) + " box"});
}

// The nearest ancestor that clips; scroll views that let their content show outside are passed
// over.
const engine::ScrollViewBase* clippingList(const engine::Node* node) {
    for (const engine::Node* n = node->getParent(); n; n = n->getParent())
        if (auto* s = dynamic_cast<const engine::ScrollViewBase*>(n))
            if (s->isClippingToBounds()) return s;
    return nullptr;
}

// Sides at which the list cannot be scrolled any further, so what it cuts there stays cut.
void sidesAtLimit(const engine::ScrollViewBase& list, bool out[SideCount]) {
    engine::ScrollDirection d = list.getDirection();
    bool vertical = d == engine::ScrollDirection::Vertical || d == engine::ScrollDirection::Both;
    bool horizontal = d == engine::ScrollDirection::Horizontal || d == engine::ScrollDirection::Both;
    engine::Vec2 o = list.getOffset(), lo = list.minOffset();
    // The offset runs from minOffset up to 0. With a minimum y of -300, an offset of -300 puts the
    // top at its limit, 0 puts the bottom there, and at -150 neither is. A direction the list does
    // not scroll in has both sides at the limit. Half a unit of slack absorbs offsets that stop
    // just short.
    out[Top] = !vertical || o.y <= lo.y + 0.5f;
    out[Bottom] = !vertical || o.y >= -0.5f;
    out[Left] = !horizontal || o.x >= -0.5f;
    out[Right] = !horizontal || o.x <= lo.x + 0.5f;
}

void checkListEdges(const CheckedFrame& frame, const engine::Label* label, const std::vector<size_t>& letters,
                    std::vector<ScreenFault>& faults) {
    const engine::ScrollViewBase* list = clippingList(label);
    if (!list) return;
    engine::Rect view = list->getViewRectInWorld();
    bool atLimit[SideCount];
    sidesAtLimit(*list, atLimit);
    Worst worst;
    for (size_t i : letters) {
        // The full bounds are needed here, because shownBounds has already lost the part that the
        // clip cuts off.
        const engine::Rect& b = frame.quads()[i].bounds;
        // A letter wholly outside the view is scrolled out of sight rather than cut, so it is
        // passed over.
        if (!b.intersects(view)) continue;
        float o[SideCount];
        overruns(b, view, o);
        worst.take(o, atLimit);
    }
    if (worst.side >= 0)
        faults.push_back({"text-clipped", nodePath(label) + " is cut by the " + SideNames[worst.side] + " edge of " +
                                              nodePath(list) + ", which cannot be scrolled further that way"});
}
}  // namespace

void checkTextPlacement(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    // Each check reports at most its worst side, so one label can add up to three faults.
    for (const auto& [label, letters] : frame.letters()) {
        checkScreenEdges(frame, label, letters, faults);
        checkBox(frame, label, letters, faults);
        checkListEdges(frame, label, letters, faults);
    }
}

}  // namespace app
