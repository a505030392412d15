#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Named notifications between screens. Observers are identified by their target object;
// a view removes all of its observers when it leaves the stage.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();

    // The same target may observe a name once; a second registration is ignored.
    void addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(Ref* target);
    // Observers removed by an earlier observer of the same post are not called.
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(Ref* target, const std::string& name) const;
    void clear();

private:
    struct Observer {
        Ref* target;
        std::string name;
        Callback callback;
        Ref* sender;
        bool removed = false;
        unsigned id;
    };
    std::vector<Observer> observers_;
    unsigned nextId_ = 0;
    int posting_ = 0;
    void sweep();
};

}  // namespace engine
