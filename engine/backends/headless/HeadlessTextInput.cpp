#include "engine/backends/headless/HeadlessTextInput.h"

namespace engine {

bool HeadlessTextInput::type(const std::string& utf8) {
    if (!insert(utf8)) return false;
    // insertText may have ended editing (a delegate that closes the box at its length limit);
    // return then goes to whichever client is edited now, or nowhere, as with a real keyboard.
    pressReturn();
    return true;
}

bool HeadlessTextInput::insert(const std::string& utf8) {
    TextInputClient* client = activeClient();
    if (!client) return false;
    client->insertText(utf8);
    return true;
}

bool HeadlessTextInput::compose(const std::string& utf8) {
    TextInputClient* client = activeClient();
    if (!client) return false;
    client->setComposition(utf8);
    return true;
}

bool HeadlessTextInput::deleteBackward(int count) {
    if (!activeClient()) return false;
    for (int i = 0; i < count; ++i) {
        TextInputClient* client = activeClient();
        if (!client) break;
        client->deleteBackward();
    }
    return true;
}

bool HeadlessTextInput::pressReturn() {
    TextInputClient* client = activeClient();
    if (!client) return false;
    client->returnPressed();
    return true;
}

}  // namespace engine
