#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/ControlEvent.h"

namespace engine {

class SpriteFrame;

// An entry of a Menu. The menu selects it while a finger presses it and activates it when the
// finger is lifted over it again; activation calls the callback with the item as sender.
class MenuItem : public Node {
public:
    static RefPtr<MenuItem> create(MenuHandler callback = {});
    const char* getTypeName() const override { return "MenuItem"; }

    void setCallback(MenuHandler callback) { callback_ = std::move(callback); }
    // Calls the callback when the item is enabled. The callback may remove the item.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

protected:
    explicit MenuItem(MenuHandler callback);

private:
    MenuHandler callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item drawn by one of three images: the normal one, the selected one while pressed and the
// disabled one while disabled (each falls back to the normal image when absent). The item's
// size is the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr,
                                         MenuHandler callback = {});
    const char* getTypeName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite(Node* normal, Node* selected, Node* disabled, MenuHandler callback);
    void updateImages();

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);

    RefPtr<Node> normal_, selected_, disabled_;
};

// An image item whose pictures come from files or from sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile = "", MenuHandler callback = {});
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        MenuHandler callback) {
        return create(normalFile, selectedFile, "", std::move(callback));
    }
    // Pictures taken from sprite frames (a null frame leaves that state without its picture).
    static RefPtr<MenuItemImage> createWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected,
                                                        SpriteFrame* disabled = nullptr,
                                                        MenuHandler callback = {});
    const char* getTypeName() const override { return "MenuItemImage"; }

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    explicit MenuItemImage(MenuHandler callback);
};

// An item showing a label (any node); it grows by a fifth while pressed and turns grey while
// disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr float ZoomScale = 1.2f;

    static RefPtr<MenuItemLabel> create(Node* label, MenuHandler callback = {});
    const char* getTypeName() const override { return "MenuItemLabel"; }

    void setLabel(Node* label);
    Node* getLabel() const { return label_.get(); }
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel(Node* label, MenuHandler callback);

private:
    RefPtr<Node> label_;
    float originalScale_ = 1;
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
};

}  // namespace engine
