#pragma once

#include <optional>
#include <string>

#include "engine/base/EscapedText.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace app {

// Finds a node by path from root: steps separated by '/', each matched among the descendants
// of the previous match (root for the first) by name, layout member name, or tag for "#N".
// Where several match, the topmost (drawn last) wins. Null when nothing matches; a malformed
// path (an empty step, "#" without a number) also sets `error`.
engine::Node* findNodeByPath(engine::Node* root, const std::string& path, std::string& error);

// On stage and visible together with every ancestor.
bool isShownOnScreen(const engine::Node* node);
// The centre of the node's bounding box in design (world) units.
engine::Vec2 worldCentre(const engine::Node* node);

// The states `expect` and `until` test: visible, hidden, enabled, disabled, exists, missing,
// typed (every letter of a label's line shows), typing (not yet), and text and letters, which
// take a value.
bool isNodeState(const std::string& word);
// Whether the node a path found (null when it found none) is in one of those states but text and
// letters; when it is not, `seen` says what was found instead.
bool nodeIsInState(const engine::Node* node, const std::string& path, const std::string& state,
                   std::string& seen);

// How many letters of a label's line show (a story types them one by one); nullopt for other nodes.
std::optional<int> shownLetters(const engine::Node* node);
// Enabled state of a control, menu, menu item, UI button or scroll view; nullopt otherwise.
std::optional<bool> enabledState(const engine::Node* node);
// Text of a label, edit box or button title; nullopt for nodes without text.
std::optional<std::string> nodeText(const engine::Node* node);

// One line: class, name (and member name), tag, visible, enabled, text, position, size.
std::string describeNode(const engine::Node* node);

// The running scene's name as the game set it; when it set none, the type name of the
// scene's child with tag 1 (the screen's main view); else the scene's own type name.
std::string sceneName(const engine::Scene* scene);

// The driver prints and reads texts with the engine's escapes.
using engine::escapeText;
using engine::unescapeText;

}  // namespace app
