/*
 * Turns the page's finger and mouse events into touches of the director's dispatcher. The public
 * methods translate the id and the position, then go through begin, move and end, which keep down_
 * in step with what the dispatcher was told. An event for a touch that is not in down_ goes no
 * further.
 */
#include "engine/backends/web/WebPointer.h"

#include "engine/input/WheelTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr int MouseTouch = 0;
// Shifted by one because a browser may number fingers from 0, which is the mouse's id: finger 0
// becomes touch 1.
int fingerTouch(int identifier) { return identifier + 1; }
}  // namespace

Vec2 WebPointer::toDesign(float cssX, float cssY) const {
    // At ratio 2, CSS (100, 50) goes to the director as (200, 100) device pixels.
    return Director::getInstance().convertToDesign(Vec2(cssX * ratio_, cssY * ratio_));
}

void WebPointer::begin(int id, Vec2 at) {
    if (down_.count(id)) return;
    down_[id] = at;
    Director::getInstance().getEventDispatcher().touchBegan(id, at);
}

void WebPointer::move(int id, Vec2 at) {
    auto it = down_.find(id);
    if (it == down_.end()) return;
    it->second = at;
    Director::getInstance().getEventDispatcher().touchMoved(id, at);
}

void WebPointer::end(int id, Vec2 at) {
    if (!down_.erase(id)) return;
    Director::getInstance().getEventDispatcher().touchEnded(id, at);
}

void WebPointer::touchStart(int identifier, float cssX, float cssY) {
    begin(fingerTouch(identifier), toDesign(cssX, cssY));
}

void WebPointer::touchMove(int identifier, float cssX, float cssY) {
    move(fingerTouch(identifier), toDesign(cssX, cssY));
}

void WebPointer::touchEnd(int identifier, float cssX, float cssY) {
    end(fingerTouch(identifier), toDesign(cssX, cssY));
}

void WebPointer::touchCancel(int identifier) {
    auto it = down_.find(fingerTouch(identifier));
    if (it == down_.end()) return;
    // A cancel brings no position, so the last known one is used; it is copied before erase
    // invalidates the iterator.
    Vec2 at = it->second;
    down_.erase(it);
    Director::getInstance().getEventDispatcher().touchCancelled(fingerTouch(identifier), at);
}

void WebPointer::mouseDown(int button, float cssX, float cssY) {
    if (button == 0) begin(MouseTouch, toDesign(cssX, cssY));
}

void WebPointer::mouseMove(float cssX, float cssY) {
    // With no button held the mouse has no entry in down_, so mere hovering sends nothing.
    move(MouseTouch, toDesign(cssX, cssY));
}

void WebPointer::mouseUp(int button, float cssX, float cssY) {
    if (button == 0) end(MouseTouch, toDesign(cssX, cssY));
}

void WebPointer::wheel(float cssX, float cssY, float dy) {
    // Without a running scene the turn is dropped. At ratio 2 and view scale 4, a dy of 100 is
    // passed on as 100 * 2 / 4 = 50.
    Scene* scene = Director::getInstance().getRunningScene();
    // Wheel down shows what lies below, as dragging the content up would; CSS pixels are
    // design units near enough for a page that shows the game at about its design width.
    if (scene) turnWheelAt(scene, toDesign(cssX, cssY), dy * ratio_ / Director::getInstance().getViewScale());
}

void WebPointer::cancelAll() {
    // Taken out first, so a handler that begins or ends a touch changes the emptied down_ and not
    // the map being walked.
    auto down = std::move(down_);
    down_.clear();
    for (auto& [id, at] : down) Director::getInstance().getEventDispatcher().touchCancelled(id, at);
}

}  // namespace engine
