#pragma once

#include <vector>

#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchInterceptor.h"

namespace engine {

class MenuItem;
class Touch;

// A full-screen container of menu items, placed at the screen's centre like engines do (an item
// at (0, 0) sits in the middle). It claims a touch when an enabled, visible item lies under the
// finger (the topmost one), shows that item selected while the finger stays over it and
// activates it when the finger is lifted over it; lifting over another item or over nothing
// activates nothing.
class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    const char* getTypeName() const override { return "Menu"; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item a finger is pressing, or null.
    MenuItem* getSelectedItem() const { return pressed_.get(); }
    // The topmost enabled, visible item under a world point.
    MenuItem* getItemAt(Vec2 world) const;

    void onEnter() override;
    void onExit() override;

protected:
    Menu();
    ~Menu() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    void dropPressedItem();

    RefPtr<TouchListener> listener_;
    TouchForwarder forwarder_;
    WeakPtr<MenuItem> pressed_;
    int touchId_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
