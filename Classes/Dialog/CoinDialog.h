/*
 * Declares a modal dialog that tells the player about granted coins and credits them itself.
 * CoinDialogCreator fills in the title number and the amount before the dialog enters.
 */
#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

// Announces coins granted (reward video, story-clear bonus, daily bonus) and credits them.
class CoinDialog : public LayoutView<CoinDialog, ModalLayer> {
public:
    static const view::MemberTable<CoinDialog>& members();
    static const view::ControlSelectorTable<CoinDialog>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "CoinDialog"; }

    // This and the next two are bound by name through members(); the code checks them for null
    // before calling them.
    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Node> titles;
    engine::RefPtr<engine::ControlButton> btnNo;
    // The tag of the child of titles that onEnter makes visible.
    int titleNo = 1;
    int coins = 0;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get()}; }
    CoinDialog() = default;

private:
    // Lasts as long as the dialog object, so each dialog credits its coins at most once.
    bool credited_ = false;
};

using CoinDialogLoader = ViewLoader<CoinDialog, engine::LayerLoader>;

class CoinDialogCreator {
public:
    static engine::RefPtr<CoinDialog> createLayer(int titleNo, int coins);
};
