/*
 * Finds nodes in the scene tree by a path and reports on them in words. findNodeByPath walks the
 * tree in the order a touch would meet it, and nodeIsInState compares the node it is given with a
 * state word, explaining any mismatch. Both rest on isShownOnScreen for visibility; the smaller
 * readers return an empty optional when a node's kind lacks the property asked about. Nothing here
 * changes a node.
 */
#include "app/NodeQuery.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollViewBase.h"
#include "engine/ui/UIButton.h"

namespace app {

using engine::Node;

namespace {
// Visits the node (unless it is the root of the search) and its descendants in reverse
// drawing order, topmost first: children at z >= 0 draw after their parent, those below before
// it. Stops as soon as visit returns true.
bool topmostFirst(Node* node, bool self, const std::function<bool(Node*)>& visit) {
    const auto& children = node->getChildren();
    // Counts the leading children with negative z, which relies on the list being sorted by z.
    // With z of -1, 0 and 2, below is 1 and the visit order is 2, 0, the node, -1.
    size_t below = 0;
    while (below < children.size() && children[below]->getLocalZOrder() < 0) ++below;
    for (size_t i = children.size(); i > below; --i)
        if (topmostFirst(children[i - 1].get(), true, visit)) return true;
    if (self && visit(node)) return true;
    for (size_t i = below; i > 0; --i)
        if (topmostFirst(children[i - 1].get(), true, visit)) return true;
    return false;
}

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
}  // namespace

// Each step matches any descendant of the previous match, not just a direct child, and the root
// itself is never matched. A step settles on one node and is not retried if a later step fails. A
// null result with error untouched means that nothing matched; error is written only for a
// malformed path.
Node* findNodeByPath(Node* root, const std::string& path, std::string& error) {
    // The whole path is checked before the search, so a malformed one is reported as such
    // even when an early step matches nothing.
    std::vector<std::function<bool(Node*)>> steps;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Refuses an empty path, a slash at either end and a doubled slash, as in "a//b".
        if (step.empty()) {
            error = "the path \"" + path + "\" has an empty step";
            return nullptr;
        }
        if (step[0] == '#') {
            int tag = 0;
            auto [end, ec] = std::from_chars(step.data() + 1, step.data() + step.size(), tag);
            // The size check catches a lone "#", and the end check catches "#12x". A negative tag
            // such as "#-1" is accepted.
            if (step.size() < 2 || ec != std::errc() || end != step.data() + step.size()) {
                error = "the step \"" + step + "\" must be # followed by a tag number";
                return nullptr;
            }
            steps.push_back([tag](Node* n) { return n->getTag() == tag; });
        } else {
            // A step without # is compared as text, so "3" looks for a node named 3, not for tag
            // 3. The lambda copies step, which changes with each turn of the loop.
            steps.push_back([step](Node* n) { return n->getName() == step || n->getMemberName() == step; });
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    Node* at = root;
    for (const auto& matches : steps) {
        // Reached when the root is null or the step before matched nothing.
        if (!at) return nullptr;
        // A finger meets the topmost node that is shown; a hidden one only when none is.
        Node* found = nullptr;
        Node* hidden = nullptr;
        // Returning false for a hidden match keeps the search going. Only the first hidden one is
        // kept, so it is the topmost of them, and it is used if no shown match turns up.
        topmostFirst(at, false, [&](Node* n) {
            if (!matches(n)) return false;
            if (!isShownOnScreen(n)) {
                if (!hidden) hidden = n;
                return false;
            }
            found = n;
            return true;
        });
        at = found ? found : hidden;
    }
    return at;
}

// Needs the node to be running and the node and every ancestor to be visible. Position and opacity
// play no part, so a node outside the frame can still count as shown.
bool isShownOnScreen(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The matrix carries the position, scale and anchor of the node and its parents, so the box starts
// at (0, 0). A 100 by 40 node whose corner lands at (10, 20) has its centre at (60, 40).
engine::Vec2 worldCentre(const Node* node) {
    const engine::Size& s = node->getContentSize();
    engine::Rect box = node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, s.width, s.height));
    return engine::Vec2(box.midX(), box.midY());
}

// Accepts two words, "text" and "letters", that nodeIsInState has no branch for. A caller has to
// deal with those itself, because any word not matched earlier there is treated as a question
// about being enabled.
bool isNodeState(const std::string& word) {
    static const char* const states[] = {"visible", "hidden", "enabled", "disabled", "exists",
                                         "missing", "text",   "typed",   "typing",   "letters"};
    return std::find(std::begin(states), std::end(states), word) != std::end(states);
}

// Fills seen only when the answer is false, so it must not be read after a match. A null node is a
// valid input: it satisfies "missing" and fails every other state.
bool nodeIsInState(const Node* node, const std::string& path, const std::string& state, std::string& seen) {
    if (state == "missing") {
        if (node) seen = "found " + describeNode(node);
        return !node;
    }
    if (!node) {
        seen = "no node matches " + path;
        return false;
    }
    if (state == "exists") return true;
    if (state == "typed" || state == "typing") {
        auto letters = shownLetters(node);
        auto* label = dynamic_cast<const engine::Label*>(node);
        if (!letters || !label) {
            seen = std::string("a ") + node->getTypeName() + " types no text";
            return false;
        }
        // With 3 of 5 letters showing, typed is false: "typing" holds, and "typed" fails with "3
        // of its 5 letters show". An empty label counts as typed, since 0 equals 0.
        bool typed = *letters == label->getStringLength();
        if (typed == (state == "typed")) return true;
        seen = std::to_string(*letters) + " of its " + std::to_string(label->getStringLength()) + " letters show";
        return false;
    }
    if (state == "visible" || state == "hidden") {
        bool shown = isShownOnScreen(node);
        if (shown == (state == "visible")) return true;
        // Separates a node's own flag from the other causes, so the message tells whether to look
        // at the node or above it.
        seen = shown               ? "it is visible"
               : node->isVisible() ? "it is hidden by an ancestor (or off stage)"
                                   : "it is hidden";
        return false;
    }
    auto enabled = enabledState(node);
    if (!enabled) {
        seen = std::string("a ") + node->getTypeName() + " has no enabled state";
        return false;
    }
    if (*enabled == (state == "enabled")) return true;
    seen = *enabled ? "it is enabled" : "it is disabled";
    return false;
}

// An empty result means the node is no label, while 0 means a label with no letter showing yet.
// Positions without a letter sprite are not counted.
std::optional<int> shownLetters(const Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    if (!label) return std::nullopt;
    int shown = 0;
    for (int k = 0; k < label->getStringLength(); ++k)
        if (const engine::Sprite* letter = label->getLetter(k); letter && letter->isVisible()) ++shown;
    return shown;
}

// Asks only the node itself and does not walk up the parents. The empty result lets describeNode
// leave the field out and nodeIsInState give its own message.
std::optional<bool> enabledState(const Node* node) {
    if (auto* c = dynamic_cast<const engine::Control*>(node)) return c->isEnabled();
    if (auto* b = dynamic_cast<const engine::UIButton*>(node)) return b->isEnabled();
    if (auto* m = dynamic_cast<const engine::Menu*>(node)) return m->isEnabled();
    if (auto* i = dynamic_cast<const engine::MenuItem*>(node)) return i->isEnabled();
    if (auto* s = dynamic_cast<const engine::ScrollViewBase*>(node)) return s->isEnabled();
    return std::nullopt;
}

// A ControlButton without a title label has no text at all, which differs from a label whose
// string is empty: describeNode prints text="" for the latter and nothing for the former.
std::optional<std::string> nodeText(const Node* node) {
    if (auto* l = dynamic_cast<const engine::Label*>(node)) return l->getString();
    if (auto* e = dynamic_cast<const engine::EditBox*>(node)) return e->getText();
    if (auto* b = dynamic_cast<const engine::ControlButton*>(node))
        return b->getTitleLabel() ? std::optional<std::string>(b->getTitleLabel()->getString())
                                  : std::nullopt;
    if (auto* u = dynamic_cast<const engine::UIButton*>(node)) return u->getTitleText();
    return std::nullopt;
}

// The node must not be null. The visible field is the node's own flag, so it can say yes under a
// hidden ancestor where isShownOnScreen says no.
std::string describeNode(const Node* node) {
    std::string line = node->getTypeName();
    line += " name=\"" + escapeText(node->getName()) + "\"";
    if (!node->getMemberName().empty()) line += " member=\"" + escapeText(node->getMemberName()) + "\"";
    line += " tag=" + std::to_string(node->getTag());
    line += std::string(" visible=") + (node->isVisible() ? "yes" : "no");
    if (auto e = enabledState(node)) line += std::string(" enabled=") + (*e ? "yes" : "no");
    if (auto t = nodeText(node)) line += " text=\"" + escapeText(*t) + "\"";
    line += " position=(" + fmt(node->getPositionX()) + "," + fmt(node->getPositionY()) + ")";
    line += " size=(" + fmt(node->getContentSize().width) + "," + fmt(node->getContentSize().height) + ")";
    return line;
}

// Falls back from the scene's own name to the type of its child with tag 1, and last to the type
// of the scene itself.
std::string sceneName(const engine::Scene* scene) {
    if (!scene) return "(none)";
    if (!scene->getSceneName().empty()) return scene->getSceneName();
    if (Node* view = scene->getChildByTag(1)) return view->getTypeName();
    return scene->getTypeName();
}

}  // namespace app
