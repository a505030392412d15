#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/base/Value.h"

// Confirms a purchase in the shop. Yes only announces the choice ("item_buy"); the row of the
// item takes the money or coins, because it also knows the stock and the 99 cap.
class ItemBuyDialog : public LayoutView<ItemBuyDialog, ModalLayer> {
public:
    static const view::MemberTable<ItemBuyDialog>& members();
    static const view::ControlSelectorTable<ItemBuyDialog>& controlSelectors();

    void onEnter() override;
    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "ItemBuyDialog"; }

    // "1,234金钱\n要购买吗？" for a present, "5硬币\n要购买吗？" for a training item.
    static std::string priceText(const engine::ValueMap& item);

    engine::RefPtr<engine::Label> labelItemName;
    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Sprite> imgItem;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::ValueMap item;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get()}; }
    ItemBuyDialog() = default;

private:
    // Disables both answers; false when the dialog has already been answered.
    bool answer();
    bool answered_ = false;
};

using ItemBuyDialogLoader = ViewLoader<ItemBuyDialog, engine::LayerLoader>;

class ItemBuyDialogCreator {
public:
    static engine::RefPtr<ItemBuyDialog> createLayer(const engine::ValueMap& item);
};
