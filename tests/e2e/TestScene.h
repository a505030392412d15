#pragma once

namespace e2e {

// Registers "test-scene": a screen made of engine nodes only (buttons, labels, a sprite, an
// edit box, a modal dialog, host and sound calls), so the driver and the window can be tested
// without the game's screens.
void registerTestScene();

}  // namespace e2e
