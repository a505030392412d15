/*
 * Turns keyframes into node property values over time. Every property travels as three floats,
 * which read takes from a node and apply writes back, so interpolation needs no case per type. On
 * each update the action works out its time, blends from the starting value during the tween or
 * asks valueAt afterwards, and applies the result.
 */
#include "engine/layout/AnimationTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

AnimatedValue lerp(const AnimatedValue& a, const AnimatedValue& b, float p) {
    return {a[0] + (b[0] - a[0]) * p, a[1] + (b[1] - a[1]) * p, a[2] + (b[2] - a[2]) * p};
}

float eased(KeyframeEasing easing, float rate, float p) {
    switch (easing) {
        case KeyframeEasing::In:
            return EaseAction::ease(EaseAction::Kind::In, rate, p);
        case KeyframeEasing::Out:
            return EaseAction::ease(EaseAction::Kind::Out, rate, p);
        case KeyframeEasing::InOut:
            return EaseAction::ease(EaseAction::Kind::InOut, rate, p);
        case KeyframeEasing::Instant:
            // Progress 0 holds the earlier value; valueAt returns before calling this for instant
            // keyframes.
            return 0;
        case KeyframeEasing::Linear:
            break;
    }
    return p;
}

uint8_t toByte(float v) {
    // Clamped before the cast, since converting an out-of-range number would not give the nearest
    // colour or opacity: 300 becomes 255, and 127.5 rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

AnimatedValue AnimationTrack::valueAt(float time) const {
    if (keyframes.empty()) return {};
    if (time <= keyframes.front().time) return keyframes.front().value;
    // The last keyframe at or before `time`.
    auto next = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The early return above means time lies past the first keyframe, so next - 1 exists. Of
    // several keyframes sharing a later time, the last one counts from that moment.
    if (next == keyframes.end()) return keyframes.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    if (property == AnimatedProperty::Visible || a.easing == KeyframeEasing::Instant) return a.value;
    if (span <= 0) return b.value;
    // The earlier keyframe's easing and rate shape the whole segment. From 10 at 1 s to 30 at 3 s,
    // linear, time 1.5 gives progress 0.25 and value 15.
    return lerp(a.value, b.value, eased(a.easing, a.rate, (time - a.time) / span));
}

AnimatedValue AnimationTrack::read(const Node& node, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position:
            return {node.getPositionX(), node.getPositionY(), 0};
        case AnimatedProperty::Scale:
            return {node.getScaleX(), node.getScaleY(), 0};
        case AnimatedProperty::Rotation:
            return {node.getRotation(), 0, 0};
        case AnimatedProperty::Opacity:
            return {static_cast<float>(node.getOpacity()), 0, 0};
        case AnimatedProperty::Color: {
            const Color3B& c = node.getColor();
            return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
        }
        case AnimatedProperty::Visible:
            return {node.isVisible() ? 1.0f : 0.0f, 0, 0};
    }
    return {};
}

void AnimationTrack::apply(Node& node, AnimatedProperty property, const AnimatedValue& v) {
    switch (property) {
        case AnimatedProperty::Position:
            node.setPosition(v[0], v[1]);
            break;
        case AnimatedProperty::Scale:
            node.setScale(v[0], v[1]);
            break;
        case AnimatedProperty::Rotation:
            node.setRotation(v[0]);
            break;
        case AnimatedProperty::Opacity:
            node.setOpacity(toByte(v[0]));
            break;
        case AnimatedProperty::Color:
            node.setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
            break;
        case AnimatedProperty::Visible:
            // read gives exactly 0 or 1; the threshold settles any number between.
            node.setVisible(v[0] >= 0.5f);
            break;
    }
}

RefPtr<AnimationTrackAction> AnimationTrackAction::create(std::shared_ptr<const AnimationTrack> track,
                                                          float tween, AnimatedValue from) {
    return RefPtr<AnimationTrackAction>(new AnimationTrackAction(std::move(track), tween, from));
}

AnimationTrackAction::AnimationTrackAction(std::shared_ptr<const AnimationTrack> track, float tween,
                                           AnimatedValue from)
    : IntervalAction(std::max(0.0f, tween) + track->getEndTime()),
      track_(std::move(track)),
      tween_(std::max(0.0f, tween)),
      from_(from) {}

void AnimationTrackAction::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    // The end uses the exact duration, so the last keyframe is reached without rounding loss.
    float time = t >= 1 ? duration_ : static_cast<float>(getElapsed());
    AnimatedValue value;
    if (time < tween_) {
        const AnimatedValue first = track_->valueAt(0);
        // Visibility cannot be blended, so it keeps its starting value until the tween ends. For
        // the rest, 0.2 s into a 0.5 s tween is progress 0.4.
        value = track_->property == AnimatedProperty::Visible ? from_ : lerp(from_, first, time / tween_);
    } else {
        value = track_->valueAt(time - tween_);
    }
    AnimationTrack::apply(*node, track_->property, value);
}

}  // namespace engine
