/*
 * Plays named timelines by running one action per track on its node and a timed completion action
 * on the root. Timelines are added first, then their tracks, which also record base values.
 * Playing stops the current run, restores properties the new timeline leaves alone and collects
 * the new actions in actions_ for stopAnimations. Each start or stop raises runId_, so a
 * completion from an earlier run finds another number and does nothing. A run that reaches its end
 * settles the final values, starts the chained timeline and then tells the delegate.
 */
#include "engine/layout/AnimationManager.h"

#include <algorithm>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void AnimationManager::setRootNode(Node* root) {
    root_ = WeakPtr<Node>(root);
}

bool AnimationManager::addTimeline(const std::string& name, float duration, const std::string& chained) {
    if (findTimeline(name)) return false;
    // A negative duration is stored as 0. The chained name is not checked here, so it may belong
    // to a timeline added later.
    timelines_.push_back(Timeline{name, std::max(0.0f, duration), chained, {}});
    return true;
}

void AnimationManager::addTrack(const std::string& sequence, Node* node, AnimationTrack track) {
    // A null node, a track without keyframes or an unknown sequence name is dropped silently, so a
    // timeline has to be added before its tracks.
    if (!node || track.keyframes.empty()) return;
    auto seq = std::find_if(timelines_.begin(), timelines_.end(),
                            [&](const Timeline& s) { return s.name == sequence; });
    if (seq == timelines_.end()) return;
    bool known = std::any_of(bases_.begin(), bases_.end(), [&](const BaseValue& b) {
        return b.key == node && b.property == track.property;
    });
    // Read once per node and property, and shared by later timelines. Add tracks before playing,
    // or a value already animated would be taken as the base.
    if (!known)
        bases_.push_back(BaseValue{WeakPtr<Node>(node), node, track.property,
                                   AnimationTrack::read(*node, track.property)});
    seq->tracks.emplace_back(WeakPtr<Node>(node), std::make_shared<const AnimationTrack>(std::move(track)));
}

const AnimationManager::Timeline* AnimationManager::findTimeline(const std::string& name) const {
    for (const Timeline& s : timelines_)
        if (s.name == name) return &s;
    return nullptr;
}

const std::string& AnimationManager::getRunningTimeline() const {
    static const std::string none;
    return root_.get() ? running_ : none;
}

float AnimationManager::getTimelineDuration(const std::string& name) const {
    const Timeline* s = findTimeline(name);
    return s ? s->duration : 0;
}

std::vector<std::string> AnimationManager::getTimelineNames() const {
    std::vector<std::string> names;
    for (const Timeline& s : timelines_) names.push_back(s.name);
    return names;
}

std::string AnimationManager::getChainedTimeline(const std::string& name) const {
    const Timeline* s = findTimeline(name);
    return s ? s->chained : std::string();
}

void AnimationManager::setDelegate(AnimationManagerDelegate* delegate) {
    delegate_ = delegate;
    Ref* ref = dynamic_cast<Ref*>(delegate);
    // Tells apart the two reasons for an empty delegateRef_: a delegate that is no Ref, which
    // getDelegate still returns, and a Ref that has died, for which it returns null.
    delegateIsRef_ = ref != nullptr;
    delegateRef_ = WeakPtr<Ref>(ref);
}

AnimationManagerDelegate* AnimationManager::getDelegate() const {
    if (delegateIsRef_ && !delegateRef_.get()) return nullptr;
    return delegate_;
}

void AnimationManager::stopAnimations() {
    for (auto& [node, action] : actions_)
        if (Node* n = node.get()) n->stopAction(action.get());
    actions_.clear();
    running_.clear();
    ++runId_;
}

void AnimationManager::playTimelineWithTween(const std::string& name, float tween) {
    Node* root = root_.get();
    if (!root) {
        engine::log("layout timeline \"%s\" not run: the layout's nodes are gone", name.c_str());
        return;
    }
    const Timeline* seq = findTimeline(name);
    if (!seq) {
        engine::log("layout timeline \"%s\" not run: the layout has no timeline of that name", name.c_str());
        return;
    }
    // Comes after both checks, so a request that cannot be met leaves the running timeline
    // playing.
    stopAnimations();
    tween = std::max(0.0f, tween);

    // Whatever another timeline moved and this one does not goes back to where the layout put it.
    for (const BaseValue& base : bases_) {
        Node* node = base.node.get();
        if (!node) continue;
        bool animated = std::any_of(seq->tracks.begin(), seq->tracks.end(), [&](const auto& t) {
            return t.first.get() == node && t.second->property == base.property;
        });
        if (!animated) AnimationTrack::apply(*node, base.property, base.value);
    }

    for (const auto& [weakNode, track] : seq->tracks) {
        Node* node = weakNode.get();
        if (!node) continue;
        AnimatedValue from = AnimationTrack::read(*node, track->property);
        // Without a tween the first values show at once, not one frame late.
        if (tween == 0) AnimationTrack::apply(*node, track->property, track->valueAt(0));
        RefPtr<Action> action = AnimationTrackAction::create(track, tween, from);
        node->runAction(action.get());
        actions_.emplace_back(weakNode, action);
    }

    const unsigned runId = ++runId_;
    WeakPtr<AnimationManager> self(this);
    // The callback holds the manager weakly, so an action on the root does not keep it alive. With
    // a tween of 0.5 and a duration of 2 it fires after 2.5 s.
    RefPtr<Action> completion =
        engine::Sequence::make(DelayTime::create(tween + seq->duration), CallFunc::create([self, runId] {
        if (AnimationManager* manager = self.get()) manager->timelineFinished(runId);
                               }));
    root->runAction(completion.get());
    actions_.emplace_back(WeakPtr<Node>(root), completion);
    running_ = name;
}

void AnimationManager::timelineFinished(unsigned runId) {
    if (runId != runId_) return;
    // The delegate may drop the last reference to this manager.
    RefPtr<AnimationManager> keep(this);
    const Timeline* seq = findTimeline(running_);
    if (!seq) return;
    // Every track ends on its last value in this very frame, whatever order the actions ran in.
    for (const auto& [weakNode, track] : seq->tracks)
        if (Node* node = weakNode.get())
            AnimationTrack::apply(*node, track->property, track->valueAt(seq->duration));
    // Copied because seq points into timelines_, whose elements can move if the delegate adds a
    // timeline.
    std::string name = seq->name;
    std::string chained = seq->chained;
    actions_.clear();
    running_.clear();
    lastCompleted_ = name;
    // The chained timeline starts before the delegate is told, so the delegate sees it as running,
    // and a timeline the delegate plays replaces it.
    if (!chained.empty()) playTimeline(chained);
    if (AnimationManagerDelegate* delegate = getDelegate()) delegate->onTimelineFinished(name.c_str());
}

}  // namespace engine
