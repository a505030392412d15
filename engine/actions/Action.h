#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The target is held weakly: a node that goes away
// simply ends its actions. step() returns the part of dt the action did not use once it is
// done, so a sequence hands the remainder on and a call after a 0.5 s move fires in the right frame.
class Action : public Ref {
public:
    static constexpr int InvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt; returns the unused time once done (0 while running).
    virtual float step(float dt) = 0;
    virtual bool isDone() const { return done_; }
    virtual RefPtr<Action> clone() const = 0;
    // Total length in seconds (0 for instant actions, infinite for repeat-forever).
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_.get(); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    bool done_ = false;

private:
    WeakPtr<Node> target_;
    int tag_ = InvalidTag;
};

// An action with a fixed duration that maps elapsed time to progress t in [0, 1].
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    float getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    // Applies progress t in [0, 1].
    virtual void update(float t) = 0;

protected:
    explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    double elapsed_ = 0;
};

// An action that happens at once.
class InstantAction : public Action {
public:
    float step(float dt) override;
    virtual void execute() = 0;
};

}  // namespace engine
