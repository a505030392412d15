#pragma once

namespace engine {

// A node that answers a turn of the mouse wheel that no scroll view took: the backend gives it
// to the nearest handler around the node under the pointer (a screen hears the wheel over its own
// buttons, not over a dialog laid over it).
class WheelHandler {
public:
    // dy in design units as a scroll view would move its content: negative for the wheel turned
    // up (towards what lies above). True when the turn was used.
    virtual bool onWheel(float dy) = 0;
    virtual ~WheelHandler() = default;
};

}  // namespace engine
