#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

// An ending's still picture over the whole screen; a tap anywhere closes it. The main banner
// makes way while it is open.
class StillDialog : public LayoutView<StillDialog, ModalLayer> {
public:
    static const view::MemberTable<StillDialog>& members();
    static const view::ControlSelectorTable<StillDialog>& controlSelectors();

    void onEnter() override;
    void onExit() override;
    void onScreen(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    // A tap anywhere closes it; so does the back key, once it is ready.
    bool onBackKey() override;
    const char* getTypeName() const override { return "StillDialog"; }

    engine::RefPtr<engine::Sprite> imgStill;
    // The image file of the still.
    std::string stillPath;

protected:
    friend LayoutView;
    StillDialog() = default;
};

using StillDialogLoader = ViewLoader<StillDialog, engine::LayerLoader>;

class StillDialogCreator {
public:
    static engine::RefPtr<StillDialog> createLayer(const std::string& stillPath);
};
