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
    virtual void completedAnimationSequenceNamed(const char* name) = 0;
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
    bool addSequence(const std::string& name, float duration, const std::string& chained = "");
    // The node's current value of the property is remembered as its base value, restored when a
    // timeline that does not animate the property starts.
    void addTrack(const std::string& sequence, Node* node, AnimationTrack track);
    void setAutoPlaySequenceName(const std::string& name) { autoPlay_ = name; }
    const std::string& getAutoPlaySequenceName() const { return autoPlay_; }

    // --- playing ------------------------------------------------------------------------------
    // Stops the timeline that runs, puts every animated node at its first values and plays the
    // named one; the delegate hears of it exactly when its duration has passed on stage.
    void runAnimationsForSequenceNamed(const std::string& name) {
        runAnimationsForSequenceNamedTweenDuration(name, 0);
    }
    // As above, first moving each animated node from where it is to its first values in `tween` s.
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tween);
    // Stops the running timeline where it is; no completion is reported.
    void stopAnimations();
    // Empty when none runs, and once the layout's nodes are gone.
    const std::string& getRunningSequenceName() const;
    const std::string& getLastCompletedSequenceName() const { return lastCompleted_; }
    // 0 for an unknown name.
    float getSequenceDuration(const std::string& name) const;
    bool hasSequence(const std::string& name) const { return findSequence(name) != nullptr; }
    // In the order the layout declares them.
    std::vector<std::string> getSequenceNames() const;
    // Empty when the timeline chains to none.
    std::string getChainedSequenceName(const std::string& name) const;

    // A delegate that is itself a Ref is held weakly; any other must outlive the manager.
    void setDelegate(AnimationManagerDelegate* delegate);
    AnimationManagerDelegate* getDelegate() const;

protected:
    AnimationManager() = default;

private:
    struct Sequence {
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

    const Sequence* findSequence(const std::string& name) const;
    void sequenceCompleted(unsigned runId);

    WeakPtr<Node> root_;
    std::vector<Sequence> sequences_;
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
