#pragma once

#include <string>

#include "engine/backends/headless/HeadlessTextInput.h"

namespace engine {

// The page's hidden text field: focusing it brings up the phone's keyboard (and its IME).
class TextFieldPort {
public:
    virtual ~TextFieldPort() = default;
    virtual void focus() = 0;
    virtual void blur() = 0;
    // What a keyboard does in the focused field: the text goes in as one insertion, then Enter.
    virtual void typeAndEnter(const std::string& utf8) = 0;
};

// Text entry through a real text field of the page, so the phone's keyboard and input methods
// work as in any web form. The page reports what happens in the field: committed text (typed,
// pasted, or an IME's commit), the IME's pre-edit text, Backspace on an empty field, Enter, and
// the field losing focus (the keyboard closed), which ends editing as on a phone.
//
// It is also what the script driver types with in the page: `type` goes into the real field,
// as a keyboard would, and reaches the edit box only through the field's events.
class WebTextInput : public HeadlessTextInput {
public:
    explicit WebTextInput(TextFieldPort& field) : field_(field) {}

    bool type(const std::string& utf8) override;

    void fieldCommitted(const std::string& utf8);
    void fieldComposing(const std::string& utf8);
    void fieldBackspace();
    void fieldEnter();
    void fieldBlurred();

    bool isComposing() const { return !composition_.empty(); }

protected:
    void onStartEditing(TextInputClient* client) override;
    void onStopEditing() override;

private:
    TextFieldPort& field_;
    std::string composition_;
    bool stopping_ = false;  // our own blur, not the player's
};

}  // namespace engine
