#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/base/Value.h"

// Confirms giving a present to a character; Yes adds the present's closeness for him, takes
// one piece and lets the header show the gain.
class ItemPresentDialog : public LayoutView<ItemPresentDialog, ModalLayer> {
public:
    static const view::MemberTable<ItemPresentDialog>& members();
    static const view::ControlSelectorTable<ItemPresentDialog>& controlSelectors();

    void onEnter() override;
    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "ItemPresentDialog"; }

    // Where the header's hearts start.
    static engine::Vec2 heartsStart();

    engine::RefPtr<engine::Label> labelItemName;
    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Sprite> imgItem;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::ValueMap item;
    int charaId = 0;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get()}; }
    ItemPresentDialog() = default;

private:
    bool answer();
    bool answered_ = false;
};

using ItemPresentDialogLoader = ViewLoader<ItemPresentDialog, engine::LayerLoader>;

class ItemPresentDialogCreator {
public:
    static engine::RefPtr<ItemPresentDialog> createLayer(const engine::ValueMap& item, int charaId);
};
