#pragma once

namespace engine {
class ControlButton;
}

namespace common {

// The back key does what a screen's or a dialog's own back (or close, or No) button does, by
// pressing that button: its handler runs exactly as for a finger, with the same checks (a
// tutorial that refuses it, a dialog not yet ready).
class BackButton {
public:
    // Presses the button when it is on the screen (it and every ancestor shown, on stage) and
    // enabled; false when it was not there to press.
    static bool press(engine::ControlButton* button);
};

}  // namespace common
