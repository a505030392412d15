/*
 * Puts a yes or no question about watching a video. onYes and onNo both pass through answer()
 * first, which ties them to one shared flag, and then hide the dialog. Only the yes path starts
 * the video and stops the music.
 */
#include "Dialog/VideoDialog.h"

#include "Ads/Adfurikun.h"
#include "Common/ButtonCaption.h"
#include "Common/Sounds.h"
#include "engine/base/Log.h"

const view::MemberTable<VideoDialog>& VideoDialog::members() {
    static const view::MemberTable<VideoDialog> table = {
        view::member("labelText", &VideoDialog::labelText),
        view::member("labelTitle", &VideoDialog::labelTitle),
        view::member("btnYes", &VideoDialog::btnYes),
        view::member("btnNo", &VideoDialog::btnNo),
        view::member("imgLine", &VideoDialog::imgLine),
    };
    return table;
}

const view::ControlSelectorTable<VideoDialog>& VideoDialog::controlSelectors() {
    static const view::ControlSelectorTable<VideoDialog> table = {
        view::selector("onYes", &VideoDialog::onYes),
        view::selector("onNo", &VideoDialog::onNo),
    };
    return table;
}

// The dialog takes no data from its caller, so there is no setup callback to pass.
engine::RefPtr<VideoDialog> VideoDialogCreator::createLayer() {
    return view::makeLayer<VideoDialog, VideoDialogLoader>("VideoDialog", nullptr);
}

void VideoDialog::setBtn(engine::ControlButton* button, const std::string& caption) {
    common::setButtonCaption(button, caption);
}

void VideoDialog::onEnter() {
    LayoutView::onEnter();
    // Either label may be absent from the layout, hence the check inside the loop.
    for (engine::Label* label : {labelText.get(), labelTitle.get()})
        if (label) {
            label->setScale(0.5f);
            label->setColor(engine::Color3B::black());
        }
    setBtn(btnYes, "是");
    setBtn(btnNo, "否");
}

// Hands the shared flag and both buttons to answerOnce. A false result makes the handler return
// before any sound, video or hide, so yes and no cannot both take effect.
bool VideoDialog::answer() {
    return common::answerOnce(answered_, {btnYes.get(), btnNo.get()});
}

void VideoDialog::onYes(engine::Ref*, engine::ControlEvent) {
    if (!answer()) return;
    engine::log("VideoDialog::onYes");
    common::Sounds::playSE("ok");
    Ads::MyUnityAds::showVideo();
    // The dialog does not start the music again; that is left to whatever follows the video.
    common::Sounds::stopBgm();
    hide();
}

void VideoDialog::onNo(engine::Ref*, engine::ControlEvent) {
    if (!answer()) return;
    engine::log("VideoDialog::onNo");
    common::Sounds::playSE("cancel");
    hide();
}
