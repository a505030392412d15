#pragma once

#include <vector>

#include "app/check/CheckedFrame.h"

namespace engine {
class Scene;
}

namespace app {

class PictureAlpha;

// Looks at the scene as the next frame would draw it and returns what a player would see as
// broken: text out of its box, off the screen, cut by a list, over other text or half on a
// picture; buttons off the screen or under something that takes their touches; screen areas
// no picture covers; tutorial arrows whose target is hidden. docs/driver.md lists the rules.
std::vector<ScreenFault> checkScreen(engine::Scene& scene, PictureAlpha& pictures);

}  // namespace app
