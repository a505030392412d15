#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/layout/AnimationTrack.h"

namespace engine {

class Node;

// Told when a timeline has played to its end.
class AnimationManagerDelegate {
public:
    virtual ~AnimationManagerDelegate() = default;
    virtual void onTimelineFinished(const char* name) = 0;
};

// The named timelines ("sequences") of one layout. Playing one runs an action per animated
// property on its node and one completion action on the layout's root, so a timeline pauses
// while its nodes are off stage and ends with them. The manager keeps its nodes weakly: the view
// that keeps the manager owns the nodes, never the other way round, and once the nodes are gone
// the manager does nothing.
class AnimationManager : public Ref {
public:
    static RefPtr<AnimationManager> create() { return RefPtr<AnimationManager>(new AnimationManager()); }

    // --- building (the layout reader) ---------------------------------------------------------
    void setRootNode(Node* root);
    Node* getRootNode() const { return root_.get(); }
    // False when the name is taken. An empty chained name means none.
    bool addTimeline(const std::string& name, float duration, const std::string& chained = "");
    // The node's current value of the property is remembered as its base value, restored when a
    // timeline that does not animate the property starts.
    void addTrack(const std::string& sequence, Node* node, AnimationTrack track);
    void setAutoPlayTimeline(const std::string& name) { autoPlay_ = name; }
    const std::string& getAutoPlayTimeline() const { return autoPlay_; }

    // --- playing ------------------------------------------------------------------------------
    // Stops the timeline that runs, puts every animated node at its first values and plays the
    // named one; the delegate hears of it exactly when its duration has passed on stage.
    void playTimeline(const std::string& name) { playTimelineWithTween(name, 0); }
    // As above, first moving each animated node from where it is to its first values in `tween` s.
    void playTimelineWithTween(const std::string& name, float tween);
    // Stops the running timeline where it is; no completion is reported.
    void stopAnimations();
    // Empty when none runs, and once the layout's nodes are gone.
    const std::string& getRunningTimeline() const;
    const std::string& getLastFinishedTimeline() const { return lastCompleted_; }
    // 0 for an unknown name.
    float getTimelineDuration(const std::string& name) const;
    bool hasTimeline(const std::string& name) const { return findTimeline(name) != nullptr; }
    // In the order the layout declares them.
    std::vector<std::string> getTimelineNames() const;
    // Empty when the timeline chains to none.
    std::string getChainedTimeline(const std::string& name) const;

    // A delegate that is itself a Ref is held weakly; any other must outlive the manager.
    void setDelegate(AnimationManagerDelegate* delegate);
    AnimationManagerDelegate* getDelegate() const;

protected:
    AnimationManager() = default;

private:
    struct Timeline {
        std::string name;
        float duration = 0;
        std::string chained;
        std::vector<std::pair<WeakPtr<Node>, std::shared_ptr<const AnimationTrack>>> tracks;
    };
    struct BaseValue {
        WeakPtr<Node> node;
        const Node* key;
        AnimatedProperty property;
        AnimatedValue value;
    };

    const Timeline* findTimeline(const std::string& name) const;
    void timelineFinished(unsigned runId);

    WeakPtr<Node> root_;
    std::vector<Timeline> timelines_;
    std::vector<BaseValue> bases_;
    std::string autoPlay_;

    std::vector<std::pair<WeakPtr<Node>, RefPtr<Action>>> actions_;
    std::string running_;
    std::string lastCompleted_;
    unsigned runId_ = 0;

    AnimationManagerDelegate* delegate_ = nullptr;
    WeakPtr<Ref> delegateRef_;
    bool delegateIsRef_ = false;
};

}  // namespace engine
