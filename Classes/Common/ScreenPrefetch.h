#pragma once

#include <initializer_list>

namespace common {

// Decodes ahead, off the main thread, the pictures of the screens the player is likely to open
// next (by their layout names, "MenuScene" for layouts/MenuScene.json), so that the first frame
// of each does not wait for its pictures.
void prefetchScreens(std::initializer_list<const char*> layouts);

}  // namespace common
