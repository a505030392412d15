/*
 * Names nodes for the fault texts and answers questions of ancestry, in each case by following
 * getParent upwards until it gives null.
 */
#include "app/check/NodePath.h"

#include <algorithm>
#include <vector>

#include "app/NodeQuery.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace app {

namespace {
std::string stepOf(const engine::Node* n) {
    if (!n->getMemberName().empty()) return n->getMemberName();
    if (!n->getName().empty()) return n->getName();
    if (n->getTag() != engine::Node::InvalidTag) return "#" + std::to_string(n->getTag());
    return n->getTypeName();
}

bool names(const engine::Node* n, const std::string& name) {
    return n->getName() == name || n->getMemberName() == name;
}

// True when some node from `from` up lists a name that `to` or one of its ancestors carries.
bool lists(const engine::Node* from, const engine::Node* to) {
    // If a panel lists "badge", a label inside the panel may overlap a picture inside the node
    // named "badge": both ancestries are searched, starting with the nodes themselves.
    for (const engine::Node* a = from; a; a = a->getParent())
        for (const std::string& name : a->getMayOverlap())
            for (const engine::Node* b = to; b; b = b->getParent())
                if (names(b, name)) return true;
    return false;
}
}  // namespace

std::string nodePath(const engine::Node* node) {
    if (!node) return "(no node)";
    std::vector<std::string> steps;
    // The scene is left out of the path, so asking for the scene itself gives no steps and ends in
    // the type name below.
    for (const engine::Node* n = node; n && !dynamic_cast<const engine::Scene*>(n); n = n->getParent())
        steps.push_back(stepOf(n));
    std::reverse(steps.begin(), steps.end());
    std::string path;
    for (const std::string& s : steps) path += (path.empty() ? "" : "/") + s;
    if (auto* label = dynamic_cast<const engine::Label*>(node))
        path += " \"" + escapeText(label->getString(), false) + "\"";
    return path.empty() ? node->getTypeName() : path;
}

// A node counts as within itself, and a null node is within nothing.
bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// Either side may have made the declaration, so both directions are asked. A quad without a node
// has nothing declared.
bool overlapDeclared(const engine::Node* a, const engine::Node* b) {
    return a && b && (lists(a, b) || lists(b, a));
}

}  // namespace app
