#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"
#include "engine/base/Value.h"

// Announces a job's new level: the class names before and after, the money per customer
// before and after, the new picture, and the coin of the level reached, granted once per level.
class TrainingLevelUpDialog : public LayoutView<TrainingLevelUpDialog, ModalLayer> {
public:
    static constexpr int CoinReward = 1;

    static const view::MemberTable<TrainingLevelUpDialog>& members();
    static const view::ControlSelectorTable<TrainingLevelUpDialog>& controlSelectors();

    void onEnter() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "TrainingLevelUpDialog"; }

    void onClose(engine::Ref* sender, engine::ControlEvent event);

    engine::RefPtr<engine::Label> labelText1;
    engine::RefPtr<engine::Label> labelMoney;
    engine::RefPtr<engine::Label> labelCoinBonus;
    engine::RefPtr<engine::Sprite> imgCharacter;
    engine::RefPtr<engine::ControlButton> btnClose;

    engine::ValueMap nextLevelInfo;
    engine::ValueMap currentLevelInfo;
    int trainingType = 1;
    // The level announced, when the caller knows it: its coin is granted only if it never was
    // before (a level reached again). 0 grants the coin unasked.
    int reachedLevel = 0;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnClose.get()}; }
    TrainingLevelUpDialog() = default;

private:
    bool rewarded_ = false;
    bool grantsCoin_ = false;
};

using TrainingLevelUpDialogLoader = ViewLoader<TrainingLevelUpDialog, engine::LayerLoader>;

class TrainingLevelUpDialogCreator {
public:
    static engine::RefPtr<TrainingLevelUpDialog> createLayer(const engine::ValueMap& nextLevelInfo,
                                                             const engine::ValueMap& currentLevelInfo,
                                                             int trainingType);
};
