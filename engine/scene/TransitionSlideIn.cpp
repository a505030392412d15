/*
 * Acts as a scene that draws two others while the new one moves into place. The outgoing scene
 * must be passed to start before onEnter, which announces its exit and launches the move. When the
 * move ends, finish retires the old scene and hands the screen to the new one.
 */
#include "engine/scene/TransitionSlideIn.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<TransitionSlideIn> TransitionSlideIn::create(float duration, Scene* scene, From from) {
    return RefPtr<TransitionSlideIn>(new TransitionSlideIn(duration, scene, from));
}

TransitionSlideIn::TransitionSlideIn(float duration, Scene* scene, From from)
    : duration_(duration), from_(from), in_(scene) {}

void TransitionSlideIn::start(Scene* outgoing) { out_ = outgoing; }

void TransitionSlideIn::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    if (!in_) return;
    float width = Director::getInstance().getWinSize().width;
    // With a width of 800 the scene starts at x = -800 or 800 and ends at 0.
    in_->setPosition(from_ == From::Left ? -width : width, 0);
    in_->onEnter();
    RefPtr<TransitionSlideIn> self(this);
    in_->runAction(Sequence::make(MoveTo::create(duration_, Vec2(0, 0)), CallFunc::create([self] { self->finish(); })));
}

void TransitionSlideIn::finish() {
    if (finished_) return;
    finished_ = true;
    Director& director = Director::getInstance();
    if (out_) {
        out_->onExit();
        out_->cleanup();
        out_.reset();
    }
    in_->setPosition(0, 0);
    // The handover may drop the last other reference to this transition, so these locals keep both
    // scenes valid until the final call.
    RefPtr<Scene> in = in_;
    RefPtr<TransitionSlideIn> keep(this);
    // The incoming scene takes over the screen without entering a second time.
    if (director.getRunningScene() == this) {
        onExit();
        director.runningSceneHandOver(in.get());
    }
    in->onEnterTransitionDidFinish();
}

void TransitionSlideIn::onExit() { Scene::onExit(); }

void TransitionSlideIn::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Drawn first, so the incoming scene covers it.
    if (out_) out_->visit(renderer, parentTransform);
    if (in_) in_->visit(renderer, parentTransform);
}

}  // namespace engine
