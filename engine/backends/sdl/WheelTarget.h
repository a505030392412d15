#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// The node drawn last (so on top) among the visible nodes under root for which `accepts` holds;
// null when none does. Invisible nodes hide their whole subtree.
Node* findTopmost(Node* root, const std::function<bool(Node*)>& accepts);

// Scrolls the topmost visible scroll view whose view rectangle holds the world point by dy
// design units (positive moves the content up); false when no scroll view is there.
bool scrollTopmostAt(Node* root, Vec2 worldPoint, float dy);

}  // namespace engine
