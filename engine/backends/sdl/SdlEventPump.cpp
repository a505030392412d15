/*
 * Drains SDL's queue and passes each event to the engine. The text input sees an event first, and
 * one it uses goes no further. The left button becomes touch 0, tracked by touching_ and
 * lastPointer_, so that moves and releases count just between a press and its end or cancellation.
 * Window changes reach the application through hooks, each of which may be empty. Screenshots are
 * captured through the director, with the names still being written held in a set so that two do
 * not collide.
 */
#include "engine/backends/sdl/SdlEventPump.h"

#include <SDL.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/backends/sdl/SdlTextInput.h"
#include "engine/input/WheelTarget.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

bool SdlEventPump::pump() {
    SDL_Event e;
    bool keepGoing = true;
    // The queue is emptied even after a quit event, so the events behind it are still handled.
    while (SDL_PollEvent(&e))
        if (!handleEvent(e)) keepGoing = false;
    return keepGoing;
}

Vec2 SdlEventPump::toDesign(int x, int y) const {
    // SDL reports window points, the director takes output pixels: with a ratio of 2, point (100,
    // 50) is passed on as (200, 100).
    return Director::getInstance().convertToDesign(
        Vec2(static_cast<float>(x) * ratioX_, static_cast<float>(y) * ratioY_));
}

void SdlEventPump::cancelTouch() {
    if (!touching_) return;
    // Cleared before the dispatch, so the later button release finds no touch and does not end it
    // a second time.
    touching_ = false;
    Director::getInstance().getEventDispatcher().touchCancelled(0, lastPointer_);
}

bool SdlEventPump::handleEvent(const SDL_Event& e) {
    auto* text = dynamic_cast<SdlTextInput*>(&TextInput::getInstance());
    if (text && text->handleEvent(e)) return true;
    EventDispatcher& touches = Director::getInstance().getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // A second press during a touch is ignored, as touch 0 may begin again only after it
            // ended.
            if (e.button.button != SDL_BUTTON_LEFT || touching_) break;
            touching_ = true;
            lastPointer_ = toDesign(e.button.x, e.button.y);
            touches.touchBegan(0, lastPointer_);
            break;
        case SDL_MOUSEMOTION:
            if (!touching_) break;
            lastPointer_ = toDesign(e.motion.x, e.motion.y);
            touches.touchMoved(0, lastPointer_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !touching_) break;
            touching_ = false;
            lastPointer_ = toDesign(e.button.x, e.button.y);
            touches.touchEnded(0, lastPointer_);
            break;
        case SDL_MOUSEWHEEL: {
            // preciseY can hold parts of a notch: 0.25 upwards scrolls by -15 design units, a full
            // notch by -60.
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // Wheel up shows what lies above, as dragging the content down would.
            turnWheelAt(toDesign(e.wheel.mouseX, e.wheel.mouseY), -notches * WheelStep);
            break;
        }
        case SDL_KEYDOWN:
            // Holding a key down counts as one press, so Escape goes back a single step.
            if (e.key.repeat != 0) break;
            if (e.key.keysym.sym == SDLK_F12) lastScreenshot_ = saveScreenshot();
            // Escape is the desktop's back key (and SDL's own back key, where a device has one).
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                Director::getInstance().dispatchBackKey();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // The size in pixels comes from the hook, since the event's own numbers are
                    // window points. Without that hook both stay 0 and resized is not called.
                    int w = 0, h = 0;
                    if (hooks_.outputSize) hooks_.outputSize(w, h);
                    if (w > 0 && h > 0 && hooks_.resized) hooks_.resized(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                    if (hooks_.exposed) hooks_.exposed();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // A repeated minimise event must not report entering the background twice.
                    if (minimised_) break;
                    minimised_ = true;
                    // The release may happen while the window is hidden, so the touch is ended
                    // here rather than left hanging.
                    cancelTouch();
                    if (hooks_.enteredBackground) hooks_.enteredBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // Also sent when a maximised window is restored: only a minimised one comes back.
                    if (!minimised_) break;
                    minimised_ = false;
                    if (hooks_.willEnterForeground) hooks_.willEnterForeground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

namespace {
// Screenshots asked for whose files are not written yet (main thread only).
std::set<std::string>& beingWritten() {
    static std::set<std::string> paths;
    return paths;
}
}  // namespace

std::string SdlEventPump::saveScreenshot() {
    Director& director = Director::getInstance();
    if (!director.getRenderer()) return {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string folder = FileUtils::getInstance().getWritablePath();
    std::string path = folder + "screenshot-" + stamp + ".png";
    // Two presses within one second keep both pictures.
    for (int n = 2; std::filesystem::exists(path) || beingWritten().count(path); ++n)
        path = folder + "screenshot-" + stamp + "-" + std::to_string(n) + ".png";
    // The picture is written off the frame loop; a frame that cannot be read fails at once.
    auto failedAtOnce = std::make_shared<bool>(false);
    // Added before the capture is asked for, because the callback may run inside that call and
    // removes the name again.
    beingWritten().insert(path);
    director.captureLastFrame(path, [failedAtOnce](bool ok, const std::string& file) {
        beingWritten().erase(file);
        *failedAtOnce = !ok;
        if (ok)
            log("screenshot: %s", file.c_str());
        else
            log("screenshot: cannot write %s", file.c_str());
    });
    // Only a failure reported during the call gives an empty path; a later one is just logged. The
    // flag is shared because the callback can outlive this function.
    return *failedAtOnce ? std::string() : path;
}

bool SdlEventPump::turnWheelAt(Vec2 designPoint, float dy) {
    Scene* scene = Director::getInstance().getRunningScene();
    // The engine:: prefix is needed: inside the class the plain name means this method, not the
    // free function.
    return scene && engine::turnWheelAt(scene, designPoint, dy);
}

}  // namespace engine
