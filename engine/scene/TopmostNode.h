#pragma once

#include <functional>

namespace engine {

class Node;

// The node drawn last (so on top) among the visible nodes under root for which `accepts` holds;
// null when none does. Invisible nodes hide their whole subtree. The walk stops at the first
// node accepted, so `accepts` may act on it; if it takes the node off the stage, the pointer
// returned may no longer be valid (test it against null only).
Node* findTopmost(Node* root, const std::function<bool(Node*)>& accepts);

}  // namespace engine
