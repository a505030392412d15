/*
 * Decides which listeners hear a touch and keeps each claimed touch bound to them until it ends. A
 * new touch walks a freshly computed order and records the listeners that accept it under the
 * touch id; later phases look up that record and skip the ordering. Handlers may add or remove
 * listeners while they run, so the loops work on retained copies, and removal only clears a flag
 * until no dispatch is in progress.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Draw order of every node under root: children below z 0, the node, then the rest.
void collectDrawOrder(Node* node, std::unordered_map<Node*, int>& order, int& counter) {
    // Relies on the children being in ascending z order, since the first loop stops at the first z
    // of 0 or more. With childless children at z -1, 0 and 2, the numbers are 0 for the first
    // child, 1 for the node, then 2 and 3.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children[i].get(), order, counter);
    order[node] = counter++;
    for (; i < children.size(); ++i) collectDrawOrder(children[i].get(), order, counter);
}
}  // namespace

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->registered_ = true;
    listener->sceneGraph_ = true;
    listener->node_ = WeakPtr<Node>(node);
    // Only compared with other pointers, never dereferenced, so it may outlast the node.
    listener->nodeKey_ = node;
    listener->fixedPriority_ = 0;
    listener->arrival_ = nextArrival_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    if (priority == 0) {
        log("addListenerWithFixedPriority: priority 0 belongs to the scene graph; using 1");
        priority = 1;
    }
    listener->registered_ = true;
    listener->sceneGraph_ = false;
    listener->fixedPriority_ = priority;
    listener->arrival_ = nextArrival_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->nodeKey_ = nullptr;
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool any = false;
    for (auto& l : listeners_)
        if (l->registered_ && l->nodeKey_ == node) {
            l->registered_ = false;
            l->nodeKey_ = nullptr;
            any = true;
        }
    if (any) sweep();
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : listeners_) l->registered_ = false;
    sweep();
}

void EventDispatcher::sweep() {
    // During a dispatch the entries stay, merely unregistered; the outermost dispatch sweeps them
    // once its count is back to 0.
    if (dispatching_ > 0) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return !l->registered_; }),
                     listeners_.end());
}

std::vector<TouchListener*> EventDispatcher::dispatchOrder() const {
    std::unordered_map<Node*, int> drawOrder;
    int counter = 0;
    if (Node* root = Director::getInstance().getRunningScene()) collectDrawOrder(root, drawOrder, counter);

    std::vector<TouchListener*> negative, graph, positive;
    for (auto& l : listeners_) {
        if (!l->registered_) continue;
        if (!l->sceneGraph_) {
            (l->fixedPriority_ < 0 ? negative : positive).push_back(l.get());
            continue;
        }
        Node* node = l->node_.get();
        // Nodes outside the running scene have no draw number. Dropping them here also keeps the
        // at() calls in the sort below from throwing; with no running scene, no scene-graph
        // listener is left.
        if (!node || !node->isRunning() || !drawOrder.count(node)) continue;
        graph.push_back(l.get());
    }
    auto byPriority = [](TouchListener* a, TouchListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->arrival_ < b->arrival_;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    // Topmost first; two listeners on one node: the later registered first.
    std::stable_sort(graph.begin(), graph.end(), [&](TouchListener* a, TouchListener* b) {
        // A higher number was drawn later and so lies on top: a node numbered 5 is asked before
        // one numbered 3.
        int da = drawOrder.at(a->node_.get()), db = drawOrder.at(b->node_.get());
        if (da != db) return da > db;
        return a->arrival_ > b->arrival_;
    });
    std::vector<TouchListener*> all;
    all.reserve(negative.size() + graph.size() + positive.size());
    all.insert(all.end(), negative.begin(), negative.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), positive.begin(), positive.end());
    return all;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // An id that is still active gets a cancel first, so its old claimants can close their gesture
    // before the new touch replaces the record.
    if (active_.count(id)) finish(id, location, Phase::Cancelled);
    Active entry;
    entry.touch = Touch::create(id, location);
    std::vector<RefPtr<TouchListener>> order;
    // Takes a reference to each listener, because a handler may remove one that is still to come
    // in this loop.
    for (TouchListener* l : dispatchOrder()) order.emplace_back(l);
    ++dispatching_;
    for (auto& l : order) {
        // Checked again at each step, since an earlier handler may have removed or disabled this
        // listener after the order was computed.
        if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) continue;
        if (l->sceneGraph_) {
            Node* node = l->node_.get();
            if (!node || !node->isRunning()) continue;
        }
        auto began = l->onTouchBegan;  // the handler may replace itself
        if (began(entry.touch.get())) {
            entry.claimants.push_back(l);
            if (l->swallow_) break;
        }
    }
    --dispatching_;
    sweep();
    // An unclaimed touch is not stored, so its later moves and end find no record and are ignored.
    if (!entry.claimants.empty()) active_[id] = std::move(entry);
}

void EventDispatcher::touchMoved(int id, Vec2 location) { finish(id, location, Phase::Moved); }
void EventDispatcher::touchEnded(int id, Vec2 location) { finish(id, location, Phase::Ended); }
void EventDispatcher::touchCancelled(int id, Vec2 location) { finish(id, location, Phase::Cancelled); }

void EventDispatcher::finish(int id, Vec2 location, Phase phase) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    RefPtr<Touch> touch = it->second.touch;
    // Copied because a handler can start or end touches and so change or erase the record.
    std::vector<RefPtr<TouchListener>> claimants = it->second.claimants;
    // Erased before the handlers run, so a handler that begins a touch with the same id gets a new
    // record rather than cancelling this one.
    if (phase != Phase::Moved) active_.erase(it);
    touch->moveTo(location);
    ++dispatching_;
    for (auto& l : claimants) {
        // Only registration is checked: a listener disabled in mid-touch still hears the end of
        // what it claimed.
        if (!l->registered_) continue;
        std::function<void(Touch*)> fn = phase == Phase::Moved   ? l->onTouchMoved
                                         : phase == Phase::Ended ? l->onTouchEnded
                                                                 : l->onTouchCancelled;
        if (fn) fn(touch.get());
    }
    --dispatching_;
    sweep();
}

}  // namespace engine
