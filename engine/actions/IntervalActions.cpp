/*
 * Turns progress or frame time into changes of a node. The timed actions record the node's state
 * in startWithTarget() and work out each value from that record in update(t), so a start has to
 * come before any update. Sequence, Spawn and Repeat instead implement step(dt): they start, step
 * and stop their parts and return the time they did not use, which lets nested actions follow one
 * another without losing part of a frame. EaseAction sits between the two, bending t before it
 * passes it to the inner action's update().
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Repeat treats an inner action of this duration or less as instant.
constexpr double kTolerance = 1e-6;

// Works in float so that b may be smaller than a: 255 to 0 at t = 0.5 gives 127.5, rounded to 128.
// The clamp matters when easing pushes t past 1: 0 to 255 at t = 1.1 gives 281, which would wrap
// to 25 as a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = a + (static_cast<float>(b) - a) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// --- moves ------------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float d, const Vec2& delta) { return RefPtr<MoveBy>(new MoveBy(d, delta)); }

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Both start equal, so the first update() sees only movement that happened after this point.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // Someone else moved the node meanwhile (another action): keep their offset.
    Vec2 current = target->getPosition();
    // Example: with a delta of 100 from 0, t = 0.5 puts the node at 50. If another action then
    // shifts it to 60, start_ becomes 10 and t = 0.6 gives 70.
    start_ = start_ + (current - previous_);
    Vec2 p = start_ + delta_ * t;
    target->setPosition(p);
    previous_ = p;
}

RefPtr<MoveTo> MoveTo::create(float d, const Vec2& p) { return RefPtr<MoveTo>(new MoveTo(d, p)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out anew at each start, so a repeated or cloned move still aims at end_: from 20 to
    // 100 the delta is 80. Movement added by others during the run shifts the final position as
    // well.
    delta_ = end_ - target->getPosition();
}

RefPtr<JumpBy> JumpBy::create(float d, const Vec2& delta, float h, int j) {
    return RefPtr<JumpBy>(new JumpBy(d, delta, h, j));
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // Position within the current hop, 0 to 1. With 2 jumps, t = 0.25 and t = 0.75 both give 0.5,
    // the top of an arc. With no jumps it stays 0 and the path is a straight line.
    float frac = 0;
    if (jumps_ > 0) frac = std::fmod(t * jumps_, 1.0f);
    // Easing can push t past 1, where fmod would begin another hop; the node has to stay on the
    // ground there.
    if (t >= 1.0f) frac = 0;
    // The factor 4 makes the peak exactly height_: 4 * 0.5 * 0.5 = 1.
    float y = height_ * 4 * frac * (1 - frac);
    Vec2 current = target->getPosition();
    start_ = start_ + (current - previous_);
    Vec2 p(start_.x + delta_.x * t, start_.y + y + delta_.y * t);
    target->setPosition(p);
    // Includes the arc's height, so the next update() does not mistake this action's own hop for
    // outside movement.
    previous_ = p;
}

RefPtr<JumpTo> JumpTo::create(float d, const Vec2& p, float h, int j) {
    return RefPtr<JumpTo>(new JumpTo(d, p, h, j));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // As in MoveTo, the distance depends on where the node stands at the start, so it replaces the
    // zero delta given to the constructor.
    delta_ = end_ - target->getPosition();
}

// --- scale, fade, tint ------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy) { return RefPtr<ScaleTo>(new ScaleTo(d, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (Node* target = getTarget())
        target->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float d, float f) { return RefPtr<ScaleBy>(new ScaleBy(d, f)); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale that the base call has just read. Each restart multiplies again: a
    // factor of 2 run twice from 1 ends at 4.
    endX_ = startX_ * factor_;
    endY_ = startY_ * factor_;
}

RefPtr<FadeTo> FadeTo::create(float d, uint8_t o) { return RefPtr<FadeTo>(new FadeTo(d, o)); }

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (Node* target = getTarget()) target->setOpacity(lerpByte(from_, to_, t));
}

RefPtr<TintTo> TintTo::create(float d, const Color3B& c) { return RefPtr<TintTo>(new TintTo(d, c)); }

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (Node* target = getTarget())
        target->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

RefPtr<TintBy> TintBy::create(float d, int r, int g, int b) { return RefPtr<TintBy>(new TintBy(d, r, g, b)); }

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The deltas are signed and may lead out of the byte range, so the sum is clamped before the
    // cast: 200 with a delta of 100 ends at 255, not at 44.
    auto channel = [t](uint8_t from, int delta) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(from + delta * t)), 0, 255));
    };
    target->setColor(Color3B(channel(from_.r, dr_), channel(from_.g, dg_), channel(from_.b, db_)));
}

// --- composition ------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> actions) {
    // Null entries are dropped here because the constructor and the other methods dereference
    // every part unchecked.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

Sequence::Sequence(std::vector<RefPtr<Action>> a) : actions_(std::move(a)) {
    for (auto& action : actions_) duration_ += action->getDuration();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    // Only the first part starts now. The others start when their turn comes, so that a MoveTo,
    // for instance, measures from where the part before it left the node.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // Parts before current_ are finished and parts after it have not been started in this run, so
    // only the current one may need a stop.
    if (current_ < actions_.size() && !actions_[current_]->isDone()) actions_[current_]->stop();
    Action::stop();
}

float Sequence::step(float dt) {
    // Nothing is used once finished, so the caller gets all of its time back.
    if (done_) return dt;
    float remaining = dt;
    // Goes through as many parts as the time allows. If a part finishes with 0.1 of a 0.4 step
    // left, the next one starts at once and is stepped by 0.1. A part without duration therefore
    // runs in the same frame as its neighbours.
    while (current_ < actions_.size()) {
        if (!getTarget()) {
            done_ = true;
            return 0;
        }
        Action* a = actions_[current_].get();
        remaining = a->step(remaining);
        if (done_) return 0;  // the step stopped this sequence (e.g. a call removed the node)
        if (!a->isDone()) return 0;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(getTarget());
    }
    // An empty sequence comes straight here and returns the whole dt.
    done_ = true;
    return remaining;
}

float Sequence::getDuration() const { return duration_; }

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<Action>> copies;
    for (auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<Action>> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return RefPtr<Spawn>(new Spawn(std::move(actions)));
}

Spawn::Spawn(std::vector<RefPtr<Action>> a) : actions_(std::move(a)) {
    for (auto& action : actions_) duration_ = std::max(duration_, action->getDuration());
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Shorter parts may have finished long before; only those still running are stopped.
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
    Action::stop();
}

float Spawn::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    bool all = true;
    for (auto& a : actions_) {
        // Each running part gets the full dt, and what it returns is ignored; the leftover is
        // worked out once below.
        if (!a->isDone()) a->step(dt);
        // A part's step can stop this spawn, for example by removing the node; the remaining parts
        // must not be stepped then.
        if (done_) return 0;
        all = all && a->isDone();
    }
    if (!all) return 0;
    done_ = true;
    // Time past the longest part. With parts of 1 and 2 and steps of 1.5, the second step brings
    // elapsed_ to 3 and returns 1. The max keeps rounding from making it negative.
    return static_cast<float>(std::max(0.0, elapsed_ - getDuration()));
}

float Spawn::getDuration() const { return duration_; }

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<Action>> copies;
    for (auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

RefPtr<Repeat> Repeat::create(Action* action, unsigned times) { return RefPtr<Repeat>(new Repeat(action, times)); }

Repeat::Repeat(Action* a, unsigned t)
    : inner_(a), times_(a ? t : 0), instantInner_(!a || a->getDuration() <= kTolerance) {}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_count_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    Action::stop();
}

float Repeat::step(float dt) {
    if (done_) return dt;
    if (times_ == 0) {
        done_ = true;
        return dt;
    }
    float remaining = dt;
    // An instant inner action runs once a frame; otherwise loop while time is left.
    const bool instant = instantInner_;
    // Example: an inner action of 0.2, three times, with dt = 0.5: two runs finish, and the third
    // starts and gets the remaining 0.1.
    while (true) {
        remaining = inner_->step(remaining);
        if (done_) return 0;
        if (!inner_->isDone()) return 0;
        ++done_count_;
        // Checked before the restart, so the last run is not started once more. Forever skips the
        // count, which may then wrap harmlessly.
        if (times_ != Forever && done_count_ >= times_) {
            done_ = true;
            return remaining;
        }
        if (!getTarget()) {
            done_ = true;
            return 0;
        }
        inner_->startWithTarget(getTarget());
        // An instant inner action uses up no time, so without this return an endless repeat would
        // never leave the loop. The restart comes first, so the next step() finds the inner action
        // ready.
        if (instant || remaining <= 0) return 0;
    }
}

float Repeat::getDuration() const {
    if (!inner_) return 0;
    // A Sequence or Spawn holding an endless repeat gets an infinite duration too.
    if (times_ == Forever) return INFINITY;
    return inner_->getDuration() * times_;
}

// --- easing -----------------------------------------------------------------------------------

RefPtr<EaseAction> EaseAction::create(IntervalAction* inner, Kind kind, float rate) {
    return RefPtr<EaseAction>(new EaseAction(inner, kind, rate));
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The inner action must record its own start values, because update() drives it directly and
    // its step() is not called from here.
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    IntervalAction::stop();
}

void EaseAction::update(float t) { inner_->update(ease(kind_, rate_, t)); }

RefPtr<Action> EaseAction::clone() const {
    // The local reference keeps the copy alive until the new EaseAction holds its own. The cast
    // relies on an interval action cloning to an interval action.
    RefPtr<Action> c = inner_->clone();
    return create(static_cast<IntervalAction*>(c.get()), kind_, rate_);
}

// Maps linear progress to eased progress; the curves run from 0 to 1. Only In, Out and InOut use
// rate: at rate 2, t = 0.5 gives 0.25 for In and about 0.71 for Out. InOut joins two halves at
// 0.5.
float EaseAction::ease(Kind kind, float rate, float t) {
    constexpr float pi = 3.14159265358979f;
    switch (kind) {
        case Kind::In: return std::pow(t, rate);
        case Kind::Out: return std::pow(t, 1.0f / rate);
        case Kind::InOut: {
            float u = t * 2;
            return u < 1 ? 0.5f * std::pow(u, rate) : 1.0f - 0.5f * std::pow(2 - u, rate);
        }
        case Kind::SineIn: return 1 - std::cos(t * pi / 2);
        case Kind::SineOut: return std::sin(t * pi / 2);
        case Kind::SineInOut: return -0.5f * (std::cos(pi * t) - 1);
        case Kind::BackOut: {
            constexpr float s = 1.70158f;
            float u = t - 1;
            // Overshoots before it settles: t = 0.5 gives about 1.09, so inner actions must cope
            // with progress above 1.
            return u * u * ((s + 1) * u + s) + 1;
        }
        // Four parabolas that meet at 1, since 7.5625 is 2.75 squared. Between the meeting points
        // the value dips to 0.75, 0.9375 and 0.984375, each bounce smaller than the last.
        case Kind::BounceOut: {
            if (t < 1 / 2.75f) return 7.5625f * t * t;
            if (t < 2 / 2.75f) {
                t -= 1.5f / 2.75f;
                return 7.5625f * t * t + 0.75f;
            }
            if (t < 2.5f / 2.75f) {
                t -= 2.25f / 2.75f;
                return 7.5625f * t * t + 0.9375f;
            }
            t -= 2.625f / 2.75f;
            return 7.5625f * t * t + 0.984375f;
        }
    }
    return t;
}

}  // namespace engine
