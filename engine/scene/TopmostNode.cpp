#include "engine/scene/TopmostNode.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Walks in reverse drawing order: children above the node (z >= 0) from the last, the node,
// then the children below it. Nothing of a subtree is touched once a node has been accepted.
Node* topmost(Node* node, const std::function<bool(Node*)>& accepts) {
    if (!node->isVisible()) return nullptr;
    RefPtr<Node> keep(node);
    const auto children = node->getChildren();
    size_t below = 0;
    while (below < children.size() && children[below]->getLocalZOrder() < 0) ++below;
    for (size_t i = children.size(); i > below; --i)
        if (Node* hit = topmost(children[i - 1].get(), accepts)) return hit;
    if (accepts(node)) return node;
    for (size_t i = below; i > 0; --i)
        if (Node* hit = topmost(children[i - 1].get(), accepts)) return hit;
    return nullptr;
}
}  // namespace

Node* findTopmost(Node* root, const std::function<bool(Node*)>& accepts) {
    return root ? topmost(root, accepts) : nullptr;
}

}  // namespace engine
