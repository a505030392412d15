#include "engine/backends/web/WebTextInput.h"

namespace engine {

void WebTextInput::onStartEditing(TextInputClient*) {
    composition_.clear();
    field_.focus();
}

void WebTextInput::onStopEditing() {
    composition_.clear();
    stopping_ = true;
    field_.blur();
    stopping_ = false;
}

bool WebTextInput::type(const std::string& utf8) {
    if (!activeClient()) return false;
    field_.typeAndEnter(utf8);
    return true;
}

void WebTextInput::fieldCommitted(const std::string& utf8) {
    TextInputClient* client = activeClient();
    if (!client || utf8.empty()) return;
    // A commit ends the composition it came from.
    if (!composition_.empty()) {
        composition_.clear();
        client->setComposition("");
    }
    client->insertText(utf8);
}

void WebTextInput::fieldComposing(const std::string& utf8) {
    TextInputClient* client = activeClient();
    if (!client) return;
    composition_ = utf8;
    client->setComposition(utf8);
}

void WebTextInput::fieldBackspace() {
    TextInputClient* client = activeClient();
    // While the IME composes, Backspace edits the composition, not the text.
    if (client && composition_.empty()) client->deleteBackward();
}

void WebTextInput::fieldEnter() {
    TextInputClient* client = activeClient();
    // returnPressed may end editing or remove the client: nothing is used after it.
    if (client && composition_.empty()) client->returnPressed();
}

void WebTextInput::fieldBlurred() {
    if (stopping_ || !activeClient()) return;
    stopEditing();
}

}  // namespace engine
