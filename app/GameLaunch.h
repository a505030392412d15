#pragma once

namespace app {

// The game's application object, as the host drives it. Launch once the frame size, renderer
// and services are in place; the lifecycle calls follow the window (minimise and restore) or
// the script (background and foreground).
void launchGame();
void gameDidEnterBackground();
void gameWillEnterForeground();
// Refits the design space to the director's frame size with the game's screen-fit rule.
void refitScreen();

}  // namespace app
