#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

union SDL_Event;

namespace engine {

class Node;

// Turns SDL events into the engine's: the left mouse button is a finger (touch id 0, design
// units through the director), the wheel scrolls the scroll view under the pointer (or reaches
// the screen's wheel handler), keys and text go to the edit box being edited, Escape is the back
// key, F12 saves a screenshot into the writable folder.
// Window events reach the application through its hooks.
class SdlEventPump {
public:
    struct Hooks {
        std::function<void()> enteredBackground;             // the window was minimised
        std::function<void()> willEnterForeground;           // ... and restored
        std::function<void(int width, int height)> resized;  // new output size in pixels
        // Finds the output size in pixels (the window's drawable size) after a resize.
        std::function<void(int& width, int& height)> outputSize;
        // The window must show its whole picture again (it was uncovered).
        std::function<void()> exposed;
    };

    // Design units scrolled per wheel notch.
    static constexpr float WheelStep = 60.0f;

    explicit SdlEventPump(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Handles every pending event; false once the player has closed the window.
    bool pump();
    // One event; false when it asks the application to quit.
    bool handleEvent(const SDL_Event& event);

    // Output pixels per window point (more than 1 on high-density screens).
    void setPixelRatio(float x, float y) {
        ratioX_ = x;
        ratioY_ = y;
    }
    bool isMinimised() const { return minimised_; }
    // The file the last F12 press wrote ("" when none or it failed).
    const std::string& lastScreenshot() const { return lastScreenshot_; }

    // Saves the current frame as screenshot-YYYYmmdd-HHMMSS.png (local time) in the writable
    // folder; returns the path, or "" when there is no renderer or its frame cannot be read.
    // The file is written off the frame loop (Director::captureLastFrame) and logged when done.
    static std::string saveScreenshot();
    // A wheel turn at the design point: a scroll view there scrolls, else the screen's wheel
    // handler hears it (engine::turnWheelAt); false when nothing used it.
    static bool turnWheelAt(Vec2 designPoint, float dy);

private:
    Vec2 toDesign(int x, int y) const;
    void cancelTouch();

    Hooks hooks_;
    float ratioX_ = 1, ratioY_ = 1;
    bool touching_ = false;
    bool minimised_ = false;
    Vec2 lastPointer_;
    std::string lastScreenshot_;
};

}  // namespace engine
