#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = entries_.try_emplace(target);
    if (inserted) order_.push_back(target);
    it->second.paused = paused;
    it->second.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getTarget();
    for (auto& [node, entry] : entries_) {
        (void)node;
        for (auto& a : entry.actions)
            if (a.get() == action) {
                a->stop();
                if (!updating_) {
                    RefPtr<Action> keep = a;  // the erase may drop the last owner
                    entry.actions.erase(std::find(entry.actions.begin(), entry.actions.end(), keep));
                }
                (void)target;
                return;
            }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& a : it->second.actions) a->stop();
    if (!updating_) {
        // The target may be in its destructor: forget it now.
        order_.erase(std::find(order_.begin(), order_.end(), target));
        entries_.erase(it);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& a : it->second.actions)
        if (!a->isDone() && a->getTag() == tag) {
            removeAction(a.get());
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (auto& a : it->second.actions)
        if (!a->isDone() && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.actions.begin(), it->second.actions.end(), [](auto& a) { return !a->isDone(); }));
}

void ActionManager::pauseTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Nothing is erased while updating, and map elements keep their address when others are
    // added, so the entry reference stays valid through every step.
    const size_t targetCount = order_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Node* target = order_[i];
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused) continue;
        Entry& entry = it->second;
        if (std::none_of(entry.actions.begin(), entry.actions.end(), [](auto& a) { return !a->isDone(); })) continue;
        RefPtr<Node> guard(target->referenceCount() > 0 ? target : nullptr);
        // Actions started during this pass wait for the next frame.
        const size_t count = entry.actions.size();
        for (size_t k = 0; k < count && !entry.paused; ++k) {
            Action* action = entry.actions[k].get();
            if (action->isDone()) continue;
            RefPtr<Action> keep(action);  // a step may stop and drop it
            action->step(dt);
        }
    }
    updating_ = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& actions = it->second.actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](auto& a) { return a->isDone(); }),
                      actions.end());
        if (actions.empty()) {
            order_.erase(std::find(order_.begin(), order_.end(), it->first));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ActionManager::removeAllActions() {
    for (auto& [t, e] : entries_)
        for (auto& a : e.actions) a->stop();
    if (!updating_) {
        // Emptied before the actions are destroyed: one may hold the last reference to a node
        // whose destructor removes its actions here.
        std::unordered_map<Node*, Entry> dropped;
        dropped.swap(entries_);
        order_.clear();
    }
}

}  // namespace engine
