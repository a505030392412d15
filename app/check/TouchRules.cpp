// Buttons the player can see and press: none may lie off the screen or under another node
// that takes its touches first.
#include <cstdio>
#include <functional>

#include "app/NodeQuery.h"
#include "app/check/CheckedFrame.h"
#include "app/check/NodePath.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Control.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollViewBase.h"
#include "engine/ui/TouchInterceptor.h"
#include "engine/ui/UIButton.h"

namespace app {

namespace {
// The point goes into the node's own space, so a moved, scaled or turned node is still tested as a
// plain rectangle. All four edges count as inside: at 100 by 40, the point (100, 40) passes and
// (100.5, 40) does not.
bool inside(const engine::Node* n, engine::Vec2 world) {
    engine::Vec2 local = n->convertToNodeSpace(world);
    const engine::Size& s = n->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

// Whether a node would take a touch that begins at p, as its listener decides.
bool claims(const engine::Node* n, engine::Vec2 p) {
    if (!isShownOnScreen(n)) return false;
    // The kinds are tried in turn and the first match decides, so the final fallback is reached
    // only by nodes of none of these kinds. A scroll view is judged by its view rectangle, not its
    // content size.
    if (auto* s = dynamic_cast<const engine::ScrollViewBase*>(n))
        return s->isTouchEnabled() && s->getViewRectInWorld().containsPoint(p) &&
               engine::TouchInterceptor::isReachable(n, p);
    if (auto* c = dynamic_cast<const engine::Control*>(n))
        return c->isEnabled() && inside(n, p) && engine::TouchInterceptor::isReachable(n, p);
    if (auto* b = dynamic_cast<const engine::UIButton*>(n))
        return b->isEnabled() && b->isTouchEnabled() && inside(n, p) && engine::TouchInterceptor::isReachable(n, p);
    // An enabled menu claims a point only where getItemAt finds an item, so the gaps between its
    // items block nothing.
    if (auto* m = dynamic_cast<const engine::Menu*>(n)) return m->isEnabled() && m->getItemAt(p);
    // Anything else that swallows: a dialog takes every touch; a smaller node, those on it.
    return dynamic_cast<const engine::Layer*>(n) || n->getContentSize().width <= 0 || inside(n, p);
}

// The node whose listener hears the button's touches.
const engine::Node* listenerNode(const engine::Node* button) {
    // A menu item's touches are heard by its parent, so it is the parent that must be looked up in
    // the dispatch order.
    if (dynamic_cast<const engine::MenuItem*>(button)) return button->getParent();
    return button;
}

bool pressable(const engine::Node* n) {
    if (!isShownOnScreen(n)) return false;
    if (dynamic_cast<const engine::ScrollViewBase*>(n)) return false;
    if (auto* c = dynamic_cast<const engine::Control*>(n)) return c->isEnabled();
    if (auto* b = dynamic_cast<const engine::UIButton*>(n)) return b->isEnabled() && b->isTouchEnabled();
    // An item whose parent is not a Menu is never pressable, whatever its own state.
    if (auto* i = dynamic_cast<const engine::MenuItem*>(n)) {
        auto* menu = dynamic_cast<const engine::Menu*>(n->getParent());
        return i->isEnabled() && menu && menu->isEnabled();
    }
    return false;
}

std::string percent(int part, int whole) {
    char buf[16];
    // Adding half of whole before dividing rounds to the nearest percent: 2 of 3 gives (200 + 1) /
    // 3 = 67. A whole of zero gives 0% instead of a division by zero.
    std::snprintf(buf, sizeof buf, "%d%%", whole ? (100 * part + whole / 2) / whole : 0);
    return buf;
}

void checkButton(const CheckedFrame& frame, const engine::Node* button,
                 const std::vector<engine::TouchListener*>& order, std::vector<ScreenFault>& faults) {
    // Its own pictures in the top layer; a button drawn with nothing opaque is not seen.
    std::vector<size_t> own;
    for (size_t j = frame.top() + 1; j < frame.quads().size(); ++j)
        if (!frame.labelOf(j) && !frame.isFaded(j) && isWithin(frame.quads()[j].node, button)) own.push_back(j);
    if (own.empty()) return;
    DrawnQuad area;
    engine::AffineTransform world = button->getNodeToWorldTransform();
    const engine::Size& s = button->getContentSize();
    // Each corner is transformed on its own, going round the rectangle, so a rotated or skewed
    // button keeps its true outline.
    area.corners[0] = world.apply(engine::Vec2(0, 0));
    area.corners[1] = world.apply(engine::Vec2(s.width, 0));
    area.corners[2] = world.apply(engine::Vec2(s.width, s.height));
    area.corners[3] = world.apply(engine::Vec2(0, s.height));

    // If no listener belongs to the button, mine stays at order.size() and the whole order counts
    // as ahead of it.
    size_t mine = order.size();
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k]->getNode() == listenerNode(button)) {
            mine = k;
            break;
        }
    // These count sample points. A point adds to off or to covered but never both, and drawn is
    // the whole for both percentages.
    int drawn = 0, off = 0, covered = 0;
    const engine::Node* coveredBy = nullptr;
    for (engine::Vec2 p : CheckedFrame::samplePoints(area, 0.06f, 7)) {
        bool seen = false;
        // A point counts only where one of the button's own pictures is opaque, so transparent
        // corners can be off screen or covered without a fault.
        for (size_t j : own) seen = seen || frame.drawn().alphaAt(j, p) >= CheckedFrame::Opaque;
        if (!seen) continue;
        ++drawn;
        if (!frame.drawn().onScreen(p, 1)) {
            ++off;
            continue;
        }
        // Only listeners before the button's own can take the touch first; with mine at 3, those
        // are 0, 1 and 2.
        for (size_t k = 0; k < mine; ++k) {
            const engine::TouchListener* l = order[k];
            const engine::Node* other = l->getNode();
            if (!other || !l->isEnabled() || !l->isSwallowTouches()) continue;
            // Ancestors and descendants of the button are not rivals, so a scroll view holding the
            // button does not count as covering it.
            if (isWithin(button, other) || isWithin(other, button) || overlapDeclared(button, other)) continue;
            if (claims(other, p)) {
                ++covered;
                // Later points overwrite this, so the message names the node found at the last
                // covered point, while the percentage adds up the points under all covering nodes.
                coveredBy = other;
                break;
            }
        }
    }
    if (off)
        faults.push_back({"button-off-screen", nodePath(button) + " lies " + percent(off, drawn) + " off the screen"});
    if (covered)
        faults.push_back({"button-covered", nodePath(button) + " is covered by " + nodePath(coveredBy) +
                                                " over " + percent(covered, drawn) + " of it"});
}

void visitPressable(const engine::Node* n, const std::function<void(const engine::Node*)>& f) {
    // A hidden node ends the walk for its whole subtree. A pressable node does not, so a button
    // nested in another gets its own check.
    if (!n->isVisible()) return;
    if (pressable(n)) f(n);
    for (const auto& child : n->getChildren()) visitPressable(child.get(), f);
}
}  // namespace

void checkButtons(const CheckedFrame& frame, std::vector<ScreenFault>& faults) {
    auto& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene) return;
    // The order is taken once and shared by all the buttons of this walk. The frame must come from
    // this same running scene, because checkButton matches its quads to these nodes.
    std::vector<engine::TouchListener*> order = director.getEventDispatcher().dispatchOrder();
    visitPressable(scene, [&](const engine::Node* button) { checkButton(frame, button, order, faults); });
}

}  // namespace app
