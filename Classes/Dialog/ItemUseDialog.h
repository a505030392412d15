#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/base/Value.h"

// Confirms the use of a training item. It has two states: asking (yes / no) and used (close
// only). Only the close button hands the item to the job screen ("training_item_use"), so the
// effect starts once the player can see the screen again.
class ItemUseDialog : public LayoutView<ItemUseDialog, ModalLayer> {
public:
    static const view::MemberTable<ItemUseDialog>& members();
    static const view::ControlSelectorTable<ItemUseDialog>& controlSelectors();

    void onEnter() override;
    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    void onUseClose(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "ItemUseDialog"; }

    bool isUsed() const { return used_; }

    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Sprite> imgItem;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::RefPtr<engine::ControlButton> btnClose;
    engine::ValueMap item;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get(), btnClose.get()}; }
    ItemUseDialog() = default;

private:
    void disableAll();
    bool used_ = false;
    bool closed_ = false;
};

using ItemUseDialogLoader = ViewLoader<ItemUseDialog, engine::LayerLoader>;

class ItemUseDialogCreator {
public:
    static engine::RefPtr<ItemUseDialog> createLayer(const engine::ValueMap& item);
};
