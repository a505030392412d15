#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Node;

// The node properties a timeline animates.
enum class AnimatedProperty { Position, Scale, Rotation, Opacity, Color, Visible };

// How a keyframe's value moves towards the next keyframe's.
enum class KeyframeEasing { Linear, In, Out, InOut, Instant };

// Up to three numbers: position x, y; scale x, y; rotation; opacity; colour r, g, b; visible 0/1.
using AnimatedValue = std::array<float, 3>;

struct Keyframe {
    float time = 0;  // seconds from the start of the timeline
    AnimatedValue value{};
    KeyframeEasing easing = KeyframeEasing::Linear;
    float rate = 2;  // exponent of the in / out / inOut curves
};

// The keyframes of one property of one node, in time order.
struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Keyframe> keyframes;

    // Holds the first value before the first keyframe and the last after the last; visibility
    // and instant keyframes hold their value until the next keyframe.
    AnimatedValue valueAt(float time) const;
    float getEndTime() const { return keyframes.empty() ? 0 : keyframes.back().time; }

    static AnimatedValue read(const Node& node, AnimatedProperty property);
    static void apply(Node& node, AnimatedProperty property, const AnimatedValue& value);
};

// Plays one track on its node: an optional tween from where the node is to the first value,
// then the keyframes. Being an ordinary action, it pauses off stage and dies with the node.
class AnimationTrackAction : public IntervalAction {
public:
    static RefPtr<AnimationTrackAction> create(std::shared_ptr<const AnimationTrack> track, float tween,
                                               AnimatedValue from);
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(track_, tween_, from_); }

private:
    AnimationTrackAction(std::shared_ptr<const AnimationTrack> track, float tween, AnimatedValue from);

    std::shared_ptr<const AnimationTrack> track_;
    float tween_;
    AnimatedValue from_;
};

}  // namespace engine
