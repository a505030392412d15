/*
 * Routes one finger at a time to the menu item beneath it. A scene-graph listener, registered
 * while the menu is on stage, passes touches to four private handlers that share touchId_ (the
 * claimed touch) and pressed_ (the item it began on). The two are separate: the item can be
 * dropped while the touch stays claimed, so that the forwarder still hears it to the end. A lift
 * activates the item only if the same item is hit again.
 */
#include "engine/ui/Menu.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return RefPtr<Menu>(new Menu());
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu = create();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> menu = create();
    for (auto& item : items) menu->addChild(item.get());
    return menu;
}

Menu::Menu() {
    Size win = Director::getInstance().getWinSize();
    setContentSize(win);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    listener_ = TouchListener::create();
    // A touch this menu claims goes no further to the listeners behind it.
    listener_->setSwallowTouches(true);
    // The callbacks keep the menu alive: an item's callback may remove the whole screen.
    listener_->onTouchBegan = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        return touchBegan(t);
    };
    listener_->onTouchMoved = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        touchMoved(t);
    };
    listener_->onTouchEnded = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        touchEnded(t);
    };
    listener_->onTouchCancelled = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        touchCancelled(t);
    };
}

Menu::~Menu() {
    // The listener's callbacks capture a raw this, so it must not stay registered once the menu is
    // gone.
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
}

void Menu::onEnter() {
    Layer::onEnter();
    // Guards against adding the same listener twice.
    if (!listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    forwarder_.abandon();
    dropPressedItem();
    // The end of a touch under way will not arrive after the listener is removed, and a leftover
    // id would block new touches when the menu enters again.
    touchId_ = -1;
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) dropPressedItem();
}

MenuItem* Menu::getItemAt(Vec2 world) const {
    const auto& children = getChildren();
    // Walks the children backwards because later ones count as on top. A hidden or disabled item
    // is passed over, so it does not shield an enabled one beneath it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes account of its scale and rotation.
        Vec2 local = item->convertToNodeSpace(world);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (touchId_ != -1 || !enabled_ || !isRunning()) return false;
    // A node's own flag says nothing about its ancestors, so a menu inside a hidden panel is
    // refused by walking up.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!TouchInterceptor::isReachable(this, touch->getLocation())) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    touchId_ = touch->getId();
    // Held weakly: if the item is destroyed during the press, pressed_.get() gives null and the
    // handlers do nothing with it.
    pressed_ = WeakPtr<MenuItem>(item);
    item->selected();
    forwarder_.began(this, touch);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    if (forwarder_.moved(touch)) {  // a scroll view around the menu has taken the touch
        dropPressedItem();
        return;
    }
    MenuItem* item = pressed_.get();
    if (!item) return;
    bool over = getItemAt(touch->getLocation()) == item;
    // Calls the item only when its state changes, so a MenuItemLabel does not restart its zoom on
    // each move.
    if (over && !item->isSelected())
        item->selected();
    else if (!over && item->isSelected())
        item->unselected();
}

void Menu::touchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    bool taken = forwarder_.ended(touch);
    // Taken before dropPressedItem() empties pressed_. The menu's state is reset before
    // activation, so the callback finds no press in progress.
    RefPtr<MenuItem> item(pressed_.get());
    dropPressedItem();
    touchId_ = -1;
    if (taken || !item || !enabled_) return;
    // Hit-testing again also rules out an item that was hidden, disabled or covered by another
    // item during the press.
    if (getItemAt(touch->getLocation()) == item.get()) item->activate();  // may remove this menu
}

void Menu::touchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    forwarder_.cancelled(touch);
    dropPressedItem();
    touchId_ = -1;
}

// Drops the pressed item; the touch itself stays claimed until it ends, so that a scroll view
// around the menu keeps hearing it.
void Menu::dropPressedItem() {
    if (MenuItem* item = pressed_.get())
        if (item->isSelected()) item->unselected();
    pressed_ = WeakPtr<MenuItem>();
}

}  // namespace engine
