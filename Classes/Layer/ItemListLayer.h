#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/ui/ScrollView.h"

class FooterMenuLayer;

// The pop-up that lists the items of "gameInfos/Item.plist" two to a line: the held items
// (kind 1, opened in a job), the shop (kind 2) or the presents for one character (kind 3). It
// has its own footer, whose buttons post with the "item_list_" prefix so the screen beneath
// never hears them.
class ItemListLayer : public LayoutView<ItemListLayer, ModalLayer> {
public:
    static const view::MemberTable<ItemListLayer>& members();

    // Geometry of the list, in design units.
    static constexpr float LineHeight = 165;
    static constexpr float RightColumnX = 600;
    static constexpr float RightButtonShift = 305;
    static constexpr int VideoWaitSeconds = 300;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "ItemListLayer"; }

    void leftBtnCallback(engine::Ref* sender);
    void rightBtnCallback(engine::Ref* sender);
    // A present was given or a training item used: the list has done its work.
    void closenessAddCallback(engine::Ref* sender);
    void itemUseCallback(engine::Ref* sender);
    // A reward video watched from the shop: one coin, then the wait for the next video.
    void videoAdCallback(engine::Ref* sender);
    void showVideoAdFinishDialog(float dt);
    void updateVideoAdLoad(float dt);

    static const char* headerText(int listKind);

    engine::RefPtr<engine::Label> labelHeader;

    int listKind = 0;
    int charaId = 0;
    int returnKind = 0;
    engine::RefPtr<engine::ScrollView> scrollView;
    engine::RefPtr<FooterMenuLayer> footerMenu;
    bool backEnabled = true;

protected:
    friend LayoutView;
    // The footer's close button.
    std::vector<engine::ControlButton*> backButtons() const override;
    ItemListLayer() = default;

private:
    void setUpFooter();
    void setUpVideoButton();
    void buildRows();
};

using ItemListLayerLoader = ViewLoader<ItemListLayer, engine::LayerLoader>;

class ItemListLayerCreator {
public:
    // A list that is no member's (charaId), and one whose close goes back to nothing (returnKind).
    static constexpr int NoCharacter = 0;
    static constexpr int NoReturn = 0;

    static engine::RefPtr<ItemListLayer> createLayer(int listKind, int charaId, int returnKind);
};
