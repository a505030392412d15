/*
 * Holds the actions by target node: an Entry keeps references to its node's actions and one paused
 * flag that covers them all.
 */
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node once a frame. Actions of a paused node wait.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActions(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    void removeAllActions();

private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    // Keyed by plain pointer, so an entry does not keep its node alive.
    std::unordered_map<Node*, Entry> entries_;
    // The map has no fixed iteration order; this vector does.
    std::vector<Node*> order_;
    bool updating_ = false;
};

}  // namespace engine
