#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "Common/ModalLayer.h"

// Asks whether to watch a reward video. Yes hands over to the host; the coin comes from the
// observers of "ad_movie_finish" once the host reports the end of the video, not from here.
class VideoDialog : public LayoutView<VideoDialog, ModalLayer> {
public:
    static const view::MemberTable<VideoDialog>& members();
    static const view::ControlSelectorTable<VideoDialog>& controlSelectors();

    void onEnter() override;
    void onYes(engine::Ref* sender, engine::ControlEvent event);
    void onNo(engine::Ref* sender, engine::ControlEvent event);
    bool onTouchBegan(engine::Touch*) override { return true; }
    const char* getTypeName() const override { return "VideoDialog"; }

    // Captions the button (bitmap font, black, centred) and makes it visible.
    void setBtn(engine::ControlButton* button, const std::string& caption);

    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Label> labelTitle;
    engine::RefPtr<engine::ControlButton> btnYes;
    engine::RefPtr<engine::ControlButton> btnNo;
    engine::RefPtr<engine::Sprite> imgLine;

protected:
    friend LayoutView;
    std::vector<engine::ControlButton*> backButtons() const override { return {btnNo.get()}; }
    VideoDialog() = default;

private:
    bool answer();
    bool answered_ = false;
};

using VideoDialogLoader = ViewLoader<VideoDialog, engine::LayerLoader>;

class VideoDialogCreator {
public:
    static engine::RefPtr<VideoDialog> createLayer();
};
