#pragma once

#include <string>

namespace engine {
class Node;
}

namespace app {

// A readable path from the running scene down to the node, one step per ancestor: its layout
// member name, else its name, else "#tag", else its kind; a label adds its text.
// For example `#1/menus/#5/Label "便利店"`.
std::string nodePath(const engine::Node* node);

// Whether node is ancestor or lies below it.
bool isWithin(const engine::Node* node, const engine::Node* ancestor);

// Whether a layout or the code declared that a and b may overlap: a node of either one's
// ancestry lists a name or member name of a node of the other's ancestry (Node::setMayOverlap).
bool overlapDeclared(const engine::Node* a, const engine::Node* b);

}  // namespace app
