#pragma once

#include <string>

#include "Common/DataManager.h"
#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/layout/PictureLoaders.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/UIButton.h"

// One row of an item list: picture, name, description, held count and one action button.
// The row also carries the rules of the item economy: money for presents and coins for
// training items, the cap of 99 held pieces, the restock wait of presents with a limited stock,
// and the lock of the two training items that cannot be used during a fever or a full place.
class ItemButton : public LayoutView<ItemButton, engine::Sprite> {
public:
    // The list kinds, shared with the item list.
    enum ListKind { KindHeld = 1, KindShop = 2, KindPresent = 3 };
    static constexpr int MaxCount = common::DataManager::MaxItemCount;
    // Posted after a purchase has changed a held count, so every count on screen follows.
    static constexpr const char* ItemCountChanged = "item_count_update";
    static constexpr const char* ActionButtonName = "btn";

    static const view::MemberTable<ItemButton>& members();

    void onEnter() override;
    void onExit() override;
    const char* getTypeName() const override { return "ItemButton"; }

    // Action handlers; they act when the finger is lifted over the button.
    void onUse(engine::Ref* sender, engine::UIButton::TouchEventType type);
    void onBuyTrainig(engine::Ref* sender, engine::UIButton::TouchEventType type);
    void onBuy(engine::Ref* sender, engine::UIButton::TouchEventType type);
    void onPresent(engine::Ref* sender, engine::UIButton::TouchEventType type);
    // On "item_buy": the player confirmed a purchase; only the row of that item acts.
    void itemBuyCallback(engine::Ref* sender);

    // Availability of the action, called by the list once the row is placed and by timers.
    void setSoldOut();
    void stockCheck();
    void updateStockTime(float dt);
    void setUseEnabled(float dt);

    static std::string getDateTime(int seconds);

    // The action button: the list's copy beside the row (named with the item key) when there
    // is one, else the row's own; null when the row has none.
    engine::UIButton* actionButton() const;
    // The item's "key", also before the row enters the stage.
    std::string itemKey() const;

    engine::RefPtr<engine::Sprite> imgItem;
    engine::RefPtr<engine::Label> labelItemName;
    engine::RefPtr<engine::Label> labelDescription;
    engine::RefPtr<engine::Sprite> coverDisabled;
    engine::RefPtr<engine::Label> labelCover;
    engine::RefPtr<engine::Sprite> batchItemCount;
    engine::RefPtr<engine::Label> labelItemCount;

    int listKind = 0;
    engine::ValueMap item;
    int charaId = 0;

protected:
    friend LayoutView;
    ItemButton() = default;

private:
    // The two money items: bought, they pay at once and are never held.
    bool paysMoneyAtOnce() const;
    void createActionButton();
    void cover(const std::string& text);
    void lockAction();
    void showCount();
    // Restock: the stored buy time plus the wait, and whether the present restocks at all.
    bool hasRestockWait() const;
    int restockEnd() const;
    void showRestockWait();

    std::string key_;
};

using ItemButtonLoader = ViewLoader<ItemButton, engine::SpriteLoader>;

class ItemButtonCreator {
public:
    static engine::RefPtr<ItemButton> createUi(int listKind, const engine::ValueMap& item, int charaId);
};
