#pragma once

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

// The mascot's offer: a reward video for a coin when one is ready (and the dice allow),
// otherwise an interstitial ad. Its answer goes to the mascot as "training_inters_ad_ask".
class TrainingAdDialog : public LayoutView<TrainingAdDialog, ModalLayer> {
public:
    static const view::MemberTable<TrainingAdDialog>& members();
    static const view::ControlSelectorTable<TrainingAdDialog>& controlSelectors();

    void onEnter() override;
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "TrainingAdDialog"; }

    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);

    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::RefPtr<engine::Sprite> imgAdPr;

    int placeNo = 1;
    bool videoMode = false;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get()}; }
    TrainingAdDialog() = default;

private:
    void disableButtons();
    static void postAnswer(int tag);
    bool answered_ = false;
};

using TrainingAdDialogLoader = ViewLoader<TrainingAdDialog, engine::LayerLoader>;

class TrainingAdDialogCreator {
public:
    static engine::RefPtr<TrainingAdDialog> createLayer(int placeNo);
};
