#pragma once

#include <string>

#include "engine/input/TextInput.h"

union SDL_Event;

namespace engine {

// Keyboard and IME text for the edit box being edited. SDL's text input is on only while a
// client is edited, so keys typed elsewhere (F12, say) never turn into text.
class SdlTextInput : public TextInput {
public:
    // Delivers a text, composition, backspace or return event to the client edited; true when
    // the event was meant for it.
    bool handleEvent(const SDL_Event& event);
    // The IME's pre-edit text as last reported; empty when nothing is being composed.
    const std::string& composition() const { return composition_; }

protected:
    void onStartEditing(TextInputClient* client) override;
    void onStopEditing() override;

private:
    std::string composition_;
};

}  // namespace engine
