#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"

namespace engine {

class Node;
class Touch;
class TouchListener;

// Routes touches to listeners. Order: fixed-priority listeners below 0 (lowest first), then the
// scene-graph listeners (the topmost drawn node first), then fixed-priority listeners above 0.
// A scene-graph listener hears touches only while its node is on stage.
class EventDispatcher {
public:
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // priority must not be 0 (that is the scene graph's place).
    void addListenerWithFixedPriority(TouchListener* listener, int priority);
    void removeListener(TouchListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllListeners();

    // Touch entry points, in design units. Began creates the touch with this id.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);

    // Listeners in the order a new touch would reach them (for tests and the script driver).
    std::vector<TouchListener*> dispatchOrder() const;

private:
    enum class Phase { Moved, Ended, Cancelled };
    void finish(int id, Vec2 location, Phase phase);
    void sweep();

    std::vector<RefPtr<TouchListener>> listeners_;
    struct Active {
        RefPtr<Touch> touch;
        std::vector<RefPtr<TouchListener>> claimants;
    };
    std::map<int, Active> active_;
    unsigned nextArrival_ = 0;
    int dispatching_ = 0;
};

}  // namespace engine
