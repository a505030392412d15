#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class ControlButton;
class Label;
}

namespace common {

// The caption every dialog puts on its buttons: a bitmap-font label, black, centred on the
// button; the button is made visible. Returns the label (null without a button).
engine::Label* setButtonCaption(engine::ControlButton* button, const std::string& caption, float scale = 0.6f);

// A dialog's first answer: disables its buttons so a second tap does nothing. False when the
// dialog has answered already.
bool answerOnce(bool& answered, std::initializer_list<engine::ControlButton*> buttons);

}  // namespace common
