#pragma once

#include <memory>
#include <string>

namespace engine {

// What receives typed text: the edit box being edited. All calls come on the main thread.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;

    // Committed text, UTF-8; may hold several characters (a paste, an IME commit).
    virtual void insertText(const std::string& utf8) = 0;
    // Deletes the character before the caret.
    virtual void deleteBackward() = 0;
    // IME pre-edit text shown but not yet committed; empty clears it.
    virtual void setComposition(const std::string& utf8) = 0;
    virtual void returnPressed() = 0;
    // This client is no longer the one edited (another started, or editing was stopped).
    virtual void editingStopped() {}
};

// The platform's text entry (on-screen keyboard, IME). At most one client is edited at a time.
// Backends deliver what the player types to activeClient(); the start and stop hooks switch the
// platform's text input on and off.
class TextInput {
public:
    virtual ~TextInput() = default;

    // The text input in use: a HeadlessTextInput until a real one is set.
    static TextInput& getInstance();
    // Replaces the text input in use; null restores a fresh HeadlessTextInput.
    static void setInstance(std::unique_ptr<TextInput> input);

    // Makes client the one edited. A client edited before is told through editingStopped().
    void startEditing(TextInputClient* client);
    // Ends editing and tells the client edited through editingStopped().
    void stopEditing();
    // For a client that goes away: ends editing without calling it back if it is the one
    // edited, does nothing otherwise. Call it from the client's destructor.
    void forgetClient(TextInputClient* client);

    TextInputClient* activeClient() const { return client_; }

protected:
    TextInput() = default;
    // The platform side: called when editing begins (or moves to another client) and ends.
    virtual void onStartEditing(TextInputClient* /*client*/) {}
    virtual void onStopEditing() {}

private:
    TextInputClient* client_ = nullptr;
};

}  // namespace engine
