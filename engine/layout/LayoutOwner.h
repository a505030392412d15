#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/ControlEvent.h"

namespace engine {

class Node;
class NodeLoader;

// The roles a view plays for the layout reader. The reader finds them on a binding's target
// (the owner or the layout's root) with a dynamic cast, so a view simply derives from them.

// Receives the layout's named members.
class MemberAssigner {
public:
    virtual ~MemberAssigner() = default;
    // True when the name is one of the target's members (the node is then the target's to keep);
    // false leaves the member unbound. The node's kind is the target's to check.
    virtual bool onAssignMember(Ref* target, const char* memberName, Node* node) = 0;
};

// Gives the handlers that the layout's buttons and menu items name.
class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;
    // An empty handler leaves the button without one.
    virtual ControlHandler onResolveControlSelector(Ref* target, const char* selectorName) {
        (void)target;
        (void)selectorName;
        return {};
    }
    virtual MenuHandler onResolveMenuItemSelector(Ref* target, const char* selectorName) {
        (void)target;
        (void)selectorName;
        return {};
    }
};

// Told once the whole tree is read and bound, children before their parents.
class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

}  // namespace engine
