#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// A turn of the wheel by dy design units (positive moves content up), as a finger would feel
// it: the topmost scroll view or touch-swallowing node under the point takes it. A scroll view scrolls; any other node passes it to the nearest
// WheelHandler among itself and its ancestors (the screen whose button it is); with nothing under
// the point, the topmost WheelHandler hears it. False when nothing used it.
bool turnWheelAt(Node* root, Vec2 worldPoint, float dy);

}  // namespace engine
