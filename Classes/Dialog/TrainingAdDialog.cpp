/*
 * Offers one of two ads and reports the player's answer. onEnter decides once between them and
 * keeps the choice in videoMode, which onYes reads later. Both handlers share answered_, so one
 * dialog gives a single answer, posted as 1 for yes and 0 for no.
 */
#include "Dialog/TrainingAdDialog.h"

#include "Ads/AdManager.h"
#include "Ads/Adfurikun.h"
#include "Common/ButtonCaption.h"
#include "Common/CommFunc.h"
#include "Common/Sounds.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<TrainingAdDialog>& TrainingAdDialog::members() {
    static const view::MemberTable<TrainingAdDialog> table = {
        view::member("labelText", &TrainingAdDialog::labelText),
        view::member("btnYes", &TrainingAdDialog::btnYes),
        view::member("btnNo", &TrainingAdDialog::btnNo),
        view::member("imgAdPr", &TrainingAdDialog::imgAdPr),
    };
    return table;
}

const view::ControlSelectorTable<TrainingAdDialog>& TrainingAdDialog::controlSelectors() {
    static const view::ControlSelectorTable<TrainingAdDialog> table = {
        view::selector("onYes", &TrainingAdDialog::onYes),
        view::selector("onNo", &TrainingAdDialog::onNo),
    };
    return table;
}

engine::RefPtr<TrainingAdDialog> TrainingAdDialogCreator::createLayer(int placeNo) {
    return view::makeLayer<TrainingAdDialog, TrainingAdDialogLoader>(
        "TrainingAdDialog", [placeNo](TrainingAdDialog& d) { d.placeNo = placeNo; });
}

void TrainingAdDialog::onEnter() {
    LayoutView::onEnter();
    if (labelText) {
        labelText->setScale(0.48f);
        labelText->setColor(engine::Color3B::black());
        labelText->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    }
    // The order matters: the probability is drawn only if a video can be shown. If either test
    // fails, videoMode stays false, the label keeps its present text and a yes leads to the
    // interstitial.
    if (Ads::MyUnityAds::canShowVideo() &&
        common::CommFunc::execProbability(Ads::AdManager::getFrequency("movie_training_chara"))) {
        videoMode = true;
        if (labelText)
            labelText->setString(
                "托米一直盯着这边，\n好像想让你看一段视频！\n看完视频就能获得硬币哦。\n要看视频吗？");
    }
    common::setButtonCaption(btnYes, "是");
    common::setButtonCaption(btnNo, "否");
    if (imgAdPr) {
        // The video picture is set last and so wins: place 4 with a video on offer ends with
        // torumi_douga.png, not baito04_koukoku.png.
        if (placeNo == 4) imgAdPr->setSpriteFrame("baito04_koukoku.png");
        if (videoMode) imgAdPr->setSpriteFrame("torumi_douga.png");
    }
}

void TrainingAdDialog::disableButtons() {
    if (btnYes) btnYes->setEnabled(false);
    if (btnNo) btnNo->setEnabled(false);
}

// The answer travels as the tag of an otherwise empty node, because the notification carries an
// object and not a number.
void TrainingAdDialog::postAnswer(int tag) {
    auto answer = engine::Node::create();
    answer->setTag(tag);
    engine::NotificationCenter::getInstance().postNotification("training_inters_ad_ask", answer);
}

void TrainingAdDialog::onYes(engine::Ref*, engine::ControlEvent) {
    if (answered_) return;
    // Set before anything else, so that neither a second yes nor a no during the 0.6 second wait
    // below can post another answer.
    answered_ = true;
    engine::log("TrainingAdDialog::onYes");
    common::Sounds::playSE("ok");
    setVisible(false);
    postAnswer(1);
    disableButtons();
    // The video path closes the dialog at once and returns, so a single yes never also asks for
    // the interstitial.
    if (videoMode) {
        Ads::MyUnityAds::showVideo();
        common::Sounds::stopBgm();
        hide();
        return;
    }
    // Hidden but still on stage until the interstitial is asked for, so the delay runs.
    runAction(engine::Sequence::make(engine::DelayTime::create(0.6f), engine::CallFunc::create([this] {
                                         Ads::AdManager::showAllScreenImage("inters");
                                         hide();
                                         // NOTE: `this` may be gone from here on.
                                     })));
}

// Unlike a yes, a no has nothing to wait for: it posts 0 and hides in the same call.
void TrainingAdDialog::onNo(engine::Ref*, engine::ControlEvent) {
    if (answered_) return;
    answered_ = true;
    engine::log("TrainingAdDialog::onNo");
    common::Sounds::playSE("cancel");
    disableButtons();
    postAnswer(0);
    hide();
}
