/*
 * Creates menus and picture menu items and applies their layout properties. Both loaders check the
 * node's type first, set what is special to their kind, then pass on to the base loader for the
 * common properties. An item starts without pictures and receives them, and later its callback,
 * through separate calls.
 */
#include "engine/layout/MenuLoaders.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace engine {

RefPtr<Node> MenuLoader::createKindNode() {
    return Menu::create();
}

void MenuLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    Menu* menu = asKind<Menu>(node, props);
    if (!menu) return;
    if (auto v = props.getBool("enabled")) menu->setEnabled(*v);
    // This checks the node again, as a Layer, before the common properties are applied.
    LayerLoader::applyProperties(node, props, reader);
}

RefPtr<Node> MenuItemImageLoader::createKindNode() {
    return MenuItemImage::createWithSpriteFrames(nullptr, nullptr);
}

// Reached from the common properties only when "size" is given; it reports an error and leaves the
// node's size alone.
void MenuItemImageLoader::applySize(Node*, Size, NodeProperties& props) {
    props.failWith(
        "a MenuItemImage takes its size from its normal picture; use \"scale\" instead of \"size\"");
}

void MenuItemImageLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    MenuItemImage* item = asKind<MenuItemImage>(node, props);
    if (!item) return;
    using Setter = void (MenuItemImage::*)(SpriteFrame*);
    const std::pair<const char*, Setter> images[] = {
        {"normal", &MenuItemImage::setNormalSpriteFrame},
        {"selected", &MenuItemImage::setSelectedSpriteFrame},
        {"disabled", &MenuItemImage::setDisabledSpriteFrame},
    };
    // A state whose key is absent or whose picture gives no frame is skipped, so it keeps what the
    // item already had.
    for (const auto& [key, setter] : images)
        if (auto picture = LayoutPicture::fromKey(props, key))
            if (RefPtr<SpriteFrame> frame = picture->load(reader, props.getNodePath()))
                (item->*setter)(frame.get());
    if (auto v = props.getBool("enabled")) item->setEnabled(*v);
    NodeLoader::applyProperties(node, props, reader);
}

// The cast is unchecked: node must be a MenuItem.
void MenuItemImageLoader::setMenuHandler(Node* node, MenuHandler handler) {
    static_cast<MenuItem*>(node)->setCallback(std::move(handler));
}

}  // namespace engine
