#include "engine/input/TextInput.h"

#include "engine/backends/headless/HeadlessTextInput.h"

namespace engine {

namespace {
std::unique_ptr<TextInput>& slot() {
    static std::unique_ptr<TextInput> instance;
    return instance;
}
}  // namespace

TextInput& TextInput::getInstance() {
    if (!slot()) slot() = std::make_unique<HeadlessTextInput>();
    return *slot();
}

void TextInput::setInstance(std::unique_ptr<TextInput> input) {
    slot() = std::move(input);
}

void TextInput::startEditing(TextInputClient* client) {
    if (client == client_) return;
    if (!client) {
        stopEditing();
        return;
    }
    TextInputClient* previous = client_;
    client_ = client;
    onStartEditing(client);
    // Told last, so that a previous client that reacts by starting or stopping editing itself
    // sees the new state and not a half-made one.
    if (previous) previous->editingStopped();
}

void TextInput::stopEditing() {
    TextInputClient* previous = client_;
    if (!previous) return;
    client_ = nullptr;
    onStopEditing();
    previous->editingStopped();
}

void TextInput::forgetClient(TextInputClient* client) {
    if (!client || client != client_) return;
    client_ = nullptr;
    onStopEditing();
}

}  // namespace engine
