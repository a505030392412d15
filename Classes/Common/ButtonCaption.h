#pragma once

#include <string>

namespace engine {
class ControlButton;
class Label;
}

namespace common {

// The caption every dialog puts on its buttons: a bitmap-font label, black, centred on the
// button; the button is made visible. Returns the label (null without a button).
engine::Label* setButtonCaption(engine::ControlButton* button, const std::string& caption, float scale = 0.6f);

}  // namespace common
