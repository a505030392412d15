#pragma once

#include <string>

#include "engine/input/TextInput.h"

namespace engine {

// Text input with no keyboard: the script driver and tests type on behalf of the player.
// Each call returns false when no client is being edited, so a script typing into nothing fails.
class HeadlessTextInput : public TextInput {
public:
    // Inserts text and presses return, as a player who types a line and sends it.
    // Virtual so that a text input of a real platform can type through that platform's own
    // text field for the driver (the web build's WebTextInput).
    virtual bool type(const std::string& utf8);
    bool insert(const std::string& utf8);
    bool compose(const std::string& utf8);
    bool deleteBackward(int count = 1);
    bool pressReturn();
};

}  // namespace engine
