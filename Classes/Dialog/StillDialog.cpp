#include "Dialog/StillDialog.h"

#include "Ads/AdManager.h"
#include "Common/Sounds.h"

const view::MemberTable<StillDialog>& StillDialog::members() {
    static const view::MemberTable<StillDialog> table = {
        view::member("imgStill", &StillDialog::imgStill),
    };
    return table;
}

const view::ControlSelectorTable<StillDialog>& StillDialog::controlSelectors() {
    static const view::ControlSelectorTable<StillDialog> table = {
        view::selector("onScreen", &StillDialog::onScreen),
    };
    return table;
}

engine::RefPtr<StillDialog> StillDialogCreator::createLayer(const std::string& stillPath) {
    return view::makeLayer<StillDialog, StillDialogLoader>("StillDialog",
                                                           [&](StillDialog& d) { d.stillPath = stillPath; });
}

void StillDialog::onEnter() {
    LayoutView::onEnter();
    // A still that cannot be read leaves the picture empty (the texture cache logs it).
    if (imgStill) imgStill->setTexture(stillPath);
}

void StillDialog::onExit() {
    Ads::AdManager::showBanner();
    LayoutView::onExit();
}

bool StillDialog::onBackKey() {
    if (isReady() && getParent()) onScreen(nullptr, engine::ControlEvent::TouchUpInside);
    return true;
}

void StillDialog::onScreen(engine::Ref* sender, engine::ControlEvent) {
    engine::log("StillDialog::onScreen");
    common::Sounds::playSE("cancel");
    // A second tap while the dialog goes away must not close it twice.
    if (auto* button = dynamic_cast<engine::ControlButton*>(sender)) button->setEnabled(false);
    hide();
}
