/*
 * Keeps one flat list of observers and calls those that match a posted name, in the order they
 * were added. Removal marks an entry, and the list is compacted only when no post is running, so
 * callbacks may add, remove or post again.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return instance;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const Observer& o) { return !o.removed && o.target == target && o.name == name; });
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender) {
    // The sender plays no part in this test: a second registration for the same name is ignored
    // even if it names another sender.
    if (hasObserver(target, name)) return;
    // Target and sender are plain pointers that are compared but not retained, so registering
    // doesn't keep either alive.
    observers_.push_back(Observer{target, name, std::move(callback), sender, false, nextId_++});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : observers_)
        if (!o.removed && o.target == target && o.name == name) o.removed = true;
    sweep();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (auto& o : observers_)
        if (!o.removed && o.target == target) {
            o.removed = true;
            ++n;
        }
    sweep();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Snapshot by id: observers added during the post wait for the next one.
    std::vector<unsigned> ids;
    for (auto& o : observers_)
        if (!o.removed && o.name == name && (!o.sender || o.sender == object)) ids.push_back(o.id);
    ++posting_;
    for (unsigned id : ids) {
        // Looked up afresh by id, because a callback that adds observers may reallocate the vector
        // and invalidate iterators.
        auto it = std::find_if(observers_.begin(), observers_.end(), [id](const Observer& o) { return o.id == id; });
        if (it == observers_.end() || it->removed) continue;
        Callback cb = it->callback;  // the vector may grow while the callback runs
        cb(object);
    }
    --posting_;
    sweep();
}

void NotificationCenter::clear() {
    for (auto& o : observers_) o.removed = true;
    sweep();
}

void NotificationCenter::sweep() {
    // Nested posts raise the count further, so only the outermost one compacts the list.
    if (posting_ > 0) return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
                     observers_.end());
}

}  // namespace engine
