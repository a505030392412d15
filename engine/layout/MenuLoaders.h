#pragma once

#include "engine/layout/NodeLoader.h"

namespace engine {

// A container of menu items: "enabled".
class MenuLoader : public LayerLoader {
public:
    static RefPtr<MenuLoader> loader() { return RefPtr<MenuLoader>(new MenuLoader()); }
    const char* getKindName() const override { return "Menu"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;

protected:
    MenuLoader() = default;
    RefPtr<Node> createKindNode() override;
};

// A menu item of pictures: "normal", "selected", "disabled", "enabled", and a "selector" called
// when the item is activated.
class MenuItemImageLoader : public NodeLoader {
public:
    static RefPtr<MenuItemImageLoader> loader() {
        return RefPtr<MenuItemImageLoader>(new MenuItemImageLoader());
    }
    const char* getKindName() const override { return "MenuItemImage"; }
    void applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) override;
    SelectorKind getSelectorKind() const override { return SelectorKind::MenuItem; }
    void setMenuHandler(Node* node, MenuHandler handler) override;

protected:
    MenuItemImageLoader() = default;
    RefPtr<Node> createKindNode() override;
    void applySize(Node* node, Size size, NodeProperties& props) override;
};

}  // namespace engine
