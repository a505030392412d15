#pragma once

#include <memory>
#include <vector>

#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/TouchInterceptor.h"

namespace engine {

class Touch;

// Base of the interactive nodes that report control events (buttons, the edit box). While on
// stage a control listens to touches with scene-graph priority and swallows those it claims;
// it claims a touch only when it is enabled, shown together with all its ancestors and under
// the finger. Colour and opacity cascade to its pictures and labels.
class Control : public Node {
public:
    enum class State { Normal, Highlighted, Disabled, Selected };

    static RefPtr<Control> create();
    const char* getTypeName() const override { return "Control"; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // The state the control shows: disabled before highlighted before selected.
    State getState() const;

    // Calls handler for each event of eventMask (several ControlEvent flags or'ed together). A target may
    // register several handlers; a handler whose target is gone is skipped, so a handler bound to a
    // destroyed view never runs.
    void addTargetWithActionForControlEvents(Ref* target, ControlHandler handler, uint32_t eventMask);
    void addTargetWithActionForControlEvents(Ref* target, ControlHandler handler, ControlEvent event) {
        addTargetWithActionForControlEvents(target, std::move(handler), static_cast<uint32_t>(event));
    }
    // Stops calling target's handlers for the events of eventMask; a null target means every target.
    void removeTargetWithActionForControlEvents(Ref* target, uint32_t eventMask);
    void removeTargetWithActionForControlEvents(Ref* target, ControlEvent event) {
        removeTargetWithActionForControlEvents(target, static_cast<uint32_t>(event));
    }
    // Calls the handlers registered for event, in order of registration. Handlers may disable,
    // hide or remove this control, or destroy the screen it is on.
    void sendActionsForControlEvents(ControlEvent event);
    // Sends each event of the mask, lowest flag first.
    void sendActionsForControlEvents(uint32_t eventMask);

    // Whether the touch lies inside the content rectangle, in this node's space.
    bool isTouchInside(Touch* touch) const;
    // Whether this control and all its ancestors are visible.
    bool hasVisibleParents() const;

    void onEnter() override;
    void onExit() override;

protected:
    Control();
    ~Control() override;

    // The touch callbacks of the control's listener; the base claims nothing.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
    // The common test of onTouchBegan: enabled, on stage, visible, under the finger and not
    // clipped away by a scroll view.
    bool canClaim(Touch* touch) const;
    // Called when the state changes, so subclasses show the matching pictures.
    virtual void needsLayout() {}

    TouchListener* getTouchListener() const { return listener_.get(); }
    // Shares the claimed touch with a scroll view around the control.
    TouchForwarder forwarder_;

private:
    struct Binding {
        WeakPtr<Ref> target;
        bool hasTarget = false;
        ControlHandler handler;
        uint32_t mask = 0;
    };
    std::vector<std::shared_ptr<Binding>> bindings_;
    RefPtr<TouchListener> listener_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace engine
