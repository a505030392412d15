#pragma once

#include <vector>

#include "engine/events/BackKeyHandler.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class ControlButton;
class Touch;
}

// The base of every pop-up: a full-screen dimmed layer whose swallowing listener keeps every
// touch from what lies beneath. Dialogs claim all touches by returning true from onTouchBegan.
// The back key stops at a pop-up too: it presses the pop-up's own way out (backButtons), and
// does nothing while the pop-up is still appearing or has no way out.
class ModalLayer : public engine::Layer, public engine::BackKeyHandler {
public:
    // Adds the layer to the screen's dialog container (child 88 of the screen's view, tag 1).
    virtual void show();
    // Adds the layer to the running scene at z-order 10000, above everything of the screen.
    virtual void showPriority();
    // As showPriority(), but the layer stays hidden and deaf until `before` is hidden (at once
    // when `before` is null or not shown), so pop-ups that come together are read one after the
    // other. It is on the scene meanwhile: what it does on appearing (a coin dialog's credit)
    // is done at once.
    void showPriorityAfter(ModalLayer* before);
    // The pop-up above everything that is shown, the one drawn on top; null when none is.
    static ModalLayer* topShown();
    // Removes the layer, stopping its actions and timers.
    virtual void hide();
    // As hide(), then posts `name`, so the opener may react with a new dialog unhindered.
    virtual void hide(const char* name);

    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);
    virtual void onTouchCancelled(engine::Touch* touch);

    // Whether a pop-up is open over the running scene (shown either way).
    static bool isAnyOpen();

    // False for the first 0.4 s on stage, while the dialog is still appearing.
    bool isReady() const { return ready_; }
    bool onBackKey() override;
    const char* getTypeName() const override { return "ModalLayer"; }

    static constexpr int PriorityZOrder = 10000;
    static constexpr int DialogContainerTag = 88;

protected:
    ModalLayer();
    void onEnter() override;
    // The buttons the back key stands for, the preferred first (No before Close); the first one
    // shown and enabled is pressed. None by default.
    virtual std::vector<engine::ControlButton*> backButtons() const { return {}; }

private:
    void reveal();

    engine::RefPtr<engine::TouchListener> listener_;
    engine::RefPtr<ModalLayer> next_;  // waits for this one to be hidden
    bool ready_ = false;
};
