/*
 * Acts out a tap on a button in code, provided the button could be tapped at that moment.
 */
#include "Common/BackButton.h"

#include "engine/ui/ControlButton.h"

namespace common {

bool BackButton::press(engine::ControlButton* button) {
    if (!button || !button->isRunning() || !button->isEnabled() || !button->hasVisibleParents()) return false;
    engine::RefPtr<engine::ControlButton> keep(button);  // its handler may close what holds it
    // Down goes before up, the order in which a real tap delivers them.
    button->sendActionsForControlEvents(engine::ControlEvent::TouchDown);
    button->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    return true;
}

}  // namespace common
