/*
 * Holds the items a Menu selects, unselects and activates. The base class keeps the enabled and
 * selected flags and calls the handler; the subclasses turn those flags into a look. Sprite items
 * keep up to three child nodes and show one of them, image items build those nodes from files or
 * sprite frames, and label items zoom while pressed and change colour when disabled.
 */
#include "engine/ui/MenuItem.h"

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// Marks the zoom so that MenuItemLabel can find and stop it without touching other actions on the
// item.
constexpr int kZoomActionTag = 0x4d49;  // "MI"
}

// --- MenuItem -----------------------------------------------------------------------------------

RefPtr<MenuItem> MenuItem::create(MenuHandler callback) {
    return RefPtr<MenuItem>(new MenuItem(std::move(callback)));
}

MenuItem::MenuItem(MenuHandler callback) : callback_(std::move(callback)) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The visible parts are child nodes, so the item's colour and opacity must reach them;
    // MenuItemLabel::setEnabled() relies on this.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove this item or its whole screen
    // Runs a copy, so the function object being executed survives if callback_ is replaced from
    // inside it.
    auto callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// --- MenuItemSprite -----------------------------------------------------------------------------

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              MenuHandler callback) {
    return RefPtr<MenuItemSprite>(new MenuItemSprite(normal, selected, disabled, std::move(callback)));
}

MenuItemSprite::MenuItemSprite(Node* normal, Node* selected, Node* disabled, MenuHandler callback)
    : MenuItem(std::move(callback)) {
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image) return;
    if (slot) Node::removeChild(slot.get(), true);
    // The slot takes its reference before removeFromParent(), which might otherwise release the
    // last one and destroy the image.
    slot = image;
    if (image) {
        image->removeFromParent(false);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        Node::addChild(image);
    }
    // A new child must not show over the current picture, so visibility is settled again after
    // each replacement.
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The normal image alone sets the item's size, and with it the area Menu::getItemAt() tests;
    // the selected and disabled images do not change it.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

void MenuItemSprite::selected() {
    // The base goes first because updateImages() reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Picks one picture from the two flags, falling back to the normal one where the fitting picture
// is absent. An item that is both disabled and selected shows the disabled image, or the normal
// one if it has none, never the selected one.
void MenuItemSprite::updateImages() {
    Node* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    // Compares nodes, not slots, so a node used in two slots gets the same answer both times.
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

// --- MenuItemImage ------------------------------------------------------------------------------

MenuItemImage::MenuItemImage(MenuHandler callback)
    : MenuItemSprite(nullptr, nullptr, nullptr, std::move(callback)) {}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, MenuHandler callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage(std::move(callback)));
    // A missing file gives an empty picture and one log line from the texture cache.
    item->setNormalImage(Sprite::create(normalFile).get());
    // An empty name leaves the slot null instead of loading an empty picture, which would hide the
    // normal image in that state.
    if (!selectedFile.empty()) item->setSelectedImage(Sprite::create(selectedFile).get());
    if (!disabledFile.empty()) item->setDisabledImage(Sprite::create(disabledFile).get());
    return item;
}

RefPtr<MenuItemImage> MenuItemImage::createWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected,
                                                            SpriteFrame* disabled, MenuHandler callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage(std::move(callback)));
    item->setNormalSpriteFrame(normal);
    item->setSelectedSpriteFrame(selected);
    item->setDisabledSpriteFrame(disabled);
    return item;
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // The temporary RefPtr lives to the end of the statement, by when the slot holds its own
    // reference. A null frame empties the slot.
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame).get() : nullptr);
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame).get() : nullptr);
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame).get() : nullptr);
}

// --- MenuItemLabel ------------------------------------------------------------------------------

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, MenuHandler callback) {
    return RefPtr<MenuItemLabel>(new MenuItemLabel(label, std::move(callback)));
}

MenuItemLabel::MenuItemLabel(Node* label, MenuHandler callback) : MenuItem(std::move(callback)) {
    setLabel(label);
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_.get() == label) return;
    if (label_) Node::removeChild(label_.get(), true);
    // As in replaceImage(), the reference is taken before the label leaves its old parent.
    label_ = label;
    if (label) {
        label->removeFromParent(false);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, 0));
        Node::addChild(label);
        setContentSize(label->getContentSize());
    } else {
        setContentSize(Size());
    }
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // Menu unselects an item before activating it, so a shrink has usually just begun. Ending it
    // here lets the callback find the item at its original scale.
    stopActionByTag(kZoomActionTag);
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // A running zoom means getScale() is somewhere in between, so the stored scale is kept. If an
    // item of scale 1 were pressed again while shrinking through 1.05, storing 1.05 would make it
    // grow with each quick press.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    else
        originalScale_ = getScale();
    auto zoom = ScaleTo::create(0.1f, originalScale_ * ZoomScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    auto zoom = ScaleTo::create(0.1f, originalScale_);
    // The shrink carries the same tag as the growth, which is how selected() recognises an
    // unfinished return.
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Needed for the colour backup: disabling twice would save disabledColor_ as the original, and
    // enabling would then leave the label looking disabled.
    if (enabled == isEnabled()) return;
    if (!enabled) {
        colorBackup_ = getColor();
        setColor(disabledColor_);
    } else {
        setColor(colorBackup_);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
