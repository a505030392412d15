#include "engine/backends/sdl/SdlTextInput.h"

#include <SDL.h>

namespace engine {

void SdlTextInput::onStartEditing(TextInputClient*) {
    composition_.clear();
    SDL_StartTextInput();
}

void SdlTextInput::onStopEditing() {
    composition_.clear();
    SDL_StopTextInput();
}

bool SdlTextInput::handleEvent(const SDL_Event& event) {
    TextInputClient* client = activeClient();
    if (!client) return false;
    switch (event.type) {
        case SDL_TEXTINPUT:
            // A commit ends the composition it came from.
            composition_.clear();
            client->insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            composition_ = event.edit.text;
            client->setComposition(composition_);
            return true;
        case SDL_KEYDOWN: {
            // While the IME composes, these keys edit the composition, not the text.
            if (!composition_.empty()) return false;
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_BACKSPACE) {
                client->deleteBackward();
                return true;
            }
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                // returnPressed may end editing or remove the client: nothing is used after it.
                client->returnPressed();
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace engine
