/*
 * Runs the fever as a chain: entering plays the opening timeline, its end starts the fever on the
 * job scene and schedules the countdown, and the last tick ends it and removes the layer. The
 * scene pointer is looked up on entering and cleared on leaving, and its uses are guarded, so the
 * countdown also runs when no job scene is found. Leaving hands the music back to the job's own
 * track.
 */
#include "Layer/TrainingFeverLayer.h"

#include <cstring>

#include "Common/Sounds.h"
#include "Scene/TrainingScene.h"

const view::MemberTable<TrainingFeverLayer>& TrainingFeverLayer::members() {
    static const view::MemberTable<TrainingFeverLayer> table = {
        view::member("labelTime", &TrainingFeverLayer::labelTime),
    };
    return table;
}

engine::RefPtr<TrainingFeverLayer> TrainingFeverLayerCreator::createLayer() {
    common::Sounds::preloadBgm("job_fever");
    return view::makeLayer<TrainingFeverLayer, TrainingFeverLayerLoader>("TrainingFeverLayer", nullptr,
                                                                         view::Animations::Keep);
}

engine::Node* TrainingFeverLayer::effectLayer() const {
    return getParent();
}

void TrainingFeverLayer::onEnter() {
    LayoutView::onEnter();
    remainingSeconds = CountdownSeconds;
    if (labelTime) {
        labelTime->setScale(0.5f);
        labelTime->setString(std::to_string(remainingSeconds));
    }
    engine::Node* effects = effectLayer();
    trainingScene = effects ? dynamic_cast<TrainingScene*>(effects->getParent()) : nullptr;
    // Above the customers while the opening plays: a sibling raised to an equal z-order is drawn
    // after them.
    if (effects) effects->setLocalZOrder(1);
    if (auto* animations = getAnimationManager()) animations->playTimeline("startFever");
}

void TrainingFeverLayer::onEnterTransitionDidFinish() {
    LayoutView::onEnterTransitionDidFinish();
    common::Sounds::playBgm("job_fever", common::Sounds::Repeat::Loop);
}

void TrainingFeverLayer::onTimelineFinished(const char* name) {
    // The end of another timeline, such as "feverTime", must not start the fever and its countdown
    // again.
    if (std::strcmp(name, "startFever") != 0) return;
    if (engine::Node* effects = effectLayer()) effects->setLocalZOrder(0);
    if (trainingScene) trainingScene->startFeverTime();
    if (auto* animations = getAnimationManager()) animations->playTimeline("feverTime");
    // The first call after one second, then one a second: 11 calls, showing 9 … 0, then the end.
    schedule([this](float dt) { updateFever(dt); }, "updateFever", 1.0f,
             static_cast<unsigned>(remainingSeconds), 0);
}

void TrainingFeverLayer::updateFever(float) {
    // A tick still arriving after the end must not report it twice.
    if (finished_) return;
    --remainingSeconds;
    if (remainingSeconds >= 0) {
        if (labelTime) labelTime->setString(std::to_string(remainingSeconds));
        return;
    }
    finished_ = true;
    // Told before the removal, since onExit clears the scene pointer.
    if (trainingScene) trainingScene->finishFeverTime();
    unschedule("updateFever");
    removeFromParent(true);
    // NOTE: `this` may be gone from here on.
}

void TrainingFeverLayer::onExit() {
    // Falls back to a lookup when entering found no scene, so the job's music can still return. A
    // null "bgm" entry requests no change.
    TrainingScene* scene = trainingScene ? trainingScene : TrainingScene::findFrom(nullptr);
    if (scene) {
        const engine::Value& bgm = engine::valueAt(scene->trainingInfo, "bgm");
        if (!bgm.isNull()) common::Sounds::playBgm(bgm.asString(), common::Sounds::Repeat::Loop);
    }
    trainingScene = nullptr;
    LayoutView::onExit();
}
