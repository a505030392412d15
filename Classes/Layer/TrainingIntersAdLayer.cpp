/*
 * Shows one of four mascots, chosen by placeNo, and takes it away by one of two routes. The stay
 * timer or a first refusal starts the fade-out timeline, whose end removes the layer; a yes
 * removes it at once. The offer's dialog is not kept here: the answer comes in through the
 * "training_inters_ad_ask" notification, observed from entering until leaving.
 */
#include "Layer/TrainingIntersAdLayer.h"

#include <cstring>
#include <string>

#include "Common/Sounds.h"
#include "Dialog/TrainingAdDialog.h"
#include "engine/events/NotificationCenter.h"

const view::MemberTable<TrainingIntersAdLayer>& TrainingIntersAdLayer::members() {
    using L = TrainingIntersAdLayer;
    static const view::MemberTable<L> table = {
        view::member("training1", &L::training1),
        view::member("training2", &L::training2),
        view::member("training3", &L::training3),
        view::member("training4", &L::training4),
        view::member("imgAdCharacter1", &L::imgAdCharacter1),
        view::member("imgAdCharacter2", &L::imgAdCharacter2),
        view::member("imgAdCharacter3", &L::imgAdCharacter3),
        view::member("imgAdCharacter4", &L::imgAdCharacter4),
        view::member("enemy1", &L::enemy1),
        view::member("enemy2", &L::enemy2),
        view::member("enemy3", &L::enemy3),
        view::member("enemy4", &L::enemy4),
    };
    return table;
}

const view::ControlSelectorTable<TrainingIntersAdLayer>& TrainingIntersAdLayer::controlSelectors() {
    static const view::ControlSelectorTable<TrainingIntersAdLayer> table = {
        view::selector("onAd", &TrainingIntersAdLayer::onAd)};
    return table;
}

engine::RefPtr<TrainingIntersAdLayer> TrainingIntersAdLayerCreator::createLayer(int placeNo) {
    return view::makeLayer<TrainingIntersAdLayer, TrainingIntersAdLayerLoader>(
        "TrainingIntersAdLayer", [placeNo](TrainingIntersAdLayer& l) { l.placeNo = placeNo; },
        view::Animations::Keep);
}

void TrainingIntersAdLayer::onEnter() {
    LayoutView::onEnter();
    engine::NotificationCenter::getInstance().addObserver(
        this, [this](engine::Ref* s) { adAskCallback(s); }, "training_inters_ad_ask");
    engine::Sprite* mascots[] = {imgAdCharacter1, imgAdCharacter2, imgAdCharacter3, imgAdCharacter4};
    engine::Sprite* enemies[] = {enemy1, enemy2, enemy3, enemy4};
    engine::Node* groups[] = {training1, training2, training3, training4};
    // Place numbers start at 1 and the arrays at 0: place 4 gives index 3, and a number outside 1
    // to 4, such as 7, falls back to index 0.
    int i = (placeNo >= 1 && placeNo <= 4 ? placeNo : 1) - 1;
    if (engine::Sprite* mascot = mascots[i]) {
        // With a window 1000 high, a mascot at y 300 gets order 1200 and one at y 200 gets 1300,
        // in front.
        float winHeight = engine::Director::getInstance().getWinSize().height;
        // Lower on the screen is drawn in front, as the customers are.
        setLocalZOrder(2500 - static_cast<int>(winHeight + static_cast<int>(mascot->getPositionY())));
        mascot->setScale(0.8f);
    }
    if (enemies[i]) enemies[i]->setScale(0.8f);
    if (placeNo == 4) {
        if (auto* animations = getAnimationManager()) animations->playTimeline("ad4Move");
    } else if (groups[i]) {
        groups[i]->setVisible(true);
    }
    scheduleOnce([this](float dt) { updateFadeOutStart(dt); }, StaySeconds, "updateFadeOutStart");
}

void TrainingIntersAdLayer::onExit() {
    // The observer and the timers capture this layer, so they must not outlive its time on stage.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleAllCallbacks();
    LayoutView::onExit();
}

void TrainingIntersAdLayer::startFadeOut() {
    if (auto* animations = getAnimationManager())
        animations->playTimeline("adFadeOut" + std::to_string(placeNo));
}

// Called as the fade starts, so a fading mascot can still be tapped for its first three seconds.
void TrainingIntersAdLayer::disableTapLater() {
    scheduleOnce([this](float) { tapEnabled = false; }, FadeSeconds, "disableTap");
}

void TrainingIntersAdLayer::updateFadeOutStart(float) {
    startFadeOut();
    disableTapLater();
}

// Only a fade-out's end removes the layer; "ad4Move" matches none of the four names and leaves it
// in place.
void TrainingIntersAdLayer::onTimelineFinished(const char* name) {
    for (int n = 1; n <= 4; ++n)
        if (std::string("adFadeOut") + std::to_string(n) == name) {
            removeFromParent(true);
            // NOTE: `this` may be gone from here on.
            return;
        }
}

void TrainingIntersAdLayer::onAd(engine::Ref*, engine::ControlEvent) {
    if (!tapEnabled) return;
    common::Sounds::playSE("button");
    // Keeps a pending fade from starting behind the offer; a tap made during the fade finds
    // nothing left to stop.
    unschedule("updateFadeOutStart");
    if (auto dialog = TrainingAdDialogCreator::createLayer(placeNo)) dialog->showPriority();
}

void TrainingIntersAdLayer::adAskCallback(engine::Ref* sender) {
    auto* answer = dynamic_cast<engine::Node*>(sender);
    if (!answer) return;
    ++answerCount;
    if (answer->getTag() == 1) {
        removeFromParent(true);
        // NOTE: `this` may be gone from here on.
        return;
    }
    // A tag other than 1 counts as no. After the first no he fades but can be tapped again for a
    // while; a further no shuts taps at once, with the fade already begun.
    if (answerCount == 1) {
        startFadeOut();
        disableTapLater();
    } else {
        tapEnabled = false;
    }
}
