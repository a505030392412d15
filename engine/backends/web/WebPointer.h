#pragma once

#include <unordered_map>

#include "engine/base/Geometry.h"

namespace engine {

// Fingers and the mouse of the page, through the same touch dispatcher. Positions come in CSS
// pixels of the canvas; the canvas has `pixelRatio` device pixels per CSS pixel, which is what
// the director's frame size counts. The mouse is touch 0 (its left button), as on the desktop;
// each finger is its browser identifier plus one. A finger that is already down is not begun
// again, and one the dispatcher never heard of does not move or end.
class WebPointer {
public:
    void setPixelRatio(float ratio) { ratio_ = ratio > 0 ? ratio : 1; }

    void touchStart(int identifier, float cssX, float cssY);
    void touchMove(int identifier, float cssX, float cssY);
    void touchEnd(int identifier, float cssX, float cssY);
    void touchCancel(int identifier);

    void mouseDown(int button, float cssX, float cssY);
    void mouseMove(float cssX, float cssY);
    void mouseUp(int button, float cssX, float cssY);
    // A wheel turned over the canvas: dy in CSS pixels, positive scrolls down the page.
    void wheel(float cssX, float cssY, float dy);

    // Every finger and the mouse are let go (the page was hidden or lost focus).
    void cancelAll();
    size_t downCount() const { return down_.size(); }

private:
    Vec2 toDesign(float cssX, float cssY) const;
    void begin(int id, Vec2 at);
    void move(int id, Vec2 at);
    void end(int id, Vec2 at);

    float ratio_ = 1;
    std::unordered_map<int, Vec2> down_;  // touch id -> last position in design units
};

}  // namespace engine
