#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

void CallFunc::execute() {
    // Copy: the call may destroy the action's owner and with it this object.
    auto fn = fn_;
    if (fn) fn();
}

void Show::execute() { getTarget()->setVisible(true); }
void Hide::execute() { getTarget()->setVisible(false); }
void Place::execute() { getTarget()->setPosition(p_); }

void RemoveSelf::execute() {
    // NOTE: the target may be destroyed here; nothing touches it afterwards.
    getTarget()->removeFromParent(true);
}

}  // namespace engine
