/*
 * Ties a notification count to an object's life: the constructor registers a lambda under a node
 * of its own, the destructor removes that node's observers, and copying is deleted because the
 * lambda holds `this`.
 */
#pragma once

#include <string>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Node.h"

namespace gametest {

// Counts the posts of one notification while it lives.
class PostCounter {
public:
    explicit PostCounter(const std::string& name) : observer_(engine::Node::create()) {
        engine::NotificationCenter::getInstance().addObserver(
            observer_, [this](engine::Ref*) { ++count; }, name);
    }
    ~PostCounter() { engine::NotificationCenter::getInstance().removeAllObservers(observer_); }
    PostCounter(const PostCounter&) = delete;
    PostCounter& operator=(const PostCounter&) = delete;
    int count = 0;

private:
    engine::RefPtr<engine::Node> observer_;
};

}  // namespace gametest
