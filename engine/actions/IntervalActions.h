/*
 * Declares the actions that take time and those that combine other actions. A timed action keeps
 * its goal from construction and fills in its start values in startWithTarget(), which makes it
 * reusable: starting it again measures from the node's state at that moment. The "To" variants aim
 * at a fixed value, the "By" variants at a change relative to the start. Sequence, Spawn, Repeat
 * and EaseAction hold references to their parts and pass start, stop and time on to them. clone()
 * rebuilds an action from its construction arguments, so a copy begins without the progress of the
 * original.
 */
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Changes nothing on the node; it only takes up its duration, for example as a gap inside a
// Sequence.
class DelayTime : public IntervalAction {
public:
    static RefPtr<DelayTime> create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }
    void update(float) override {}
    RefPtr<Action> clone() const override { return create(duration_); }

private:
    explicit DelayTime(float d) : IntervalAction(d) {}
};

// Moves relative to the start and adds to what others do to the position, so two such moves can
// run on one node at the same time.
class MoveBy : public IntervalAction {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, delta_); }

protected:
    MoveBy(float d, const Vec2& delta) : IntervalAction(d), delta_(delta) {}
    // previous_ is the position this action set last; a difference from it at the next update() is
    // movement by someone else.
    Vec2 delta_, start_, previous_;
};

// A MoveBy whose delta is not known until the start.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    // Passes end_ and not delta_, which holds only the distance measured at the latest start.
    RefPtr<Action> clone() const override { return create(duration_, end_); }

private:
    MoveTo(float d, const Vec2& p) : MoveBy(d, Vec2()), end_(p) {}
    Vec2 end_;
};

// Jumps along parabolic arcs; a negative height arcs downwards.
class JumpBy : public IntervalAction {
public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, delta_, height_, jumps_); }

protected:
    JumpBy(float d, const Vec2& delta, float h, int j) : IntervalAction(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

// A JumpBy that measures its delta at the start, so clone() has to hand on end_ here too.
class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return create(duration_, end_, height_, jumps_); }

private:
    JumpTo(float d, const Vec2& p, float h, int j) : JumpBy(d, Vec2(), h, j), end_(p) {}
    Vec2 end_;
};

// Sets the scale outright at each update(), unlike the moves: a change made by another action
// meanwhile is overwritten.
class ScaleTo : public IntervalAction {
public:
    static RefPtr<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, endX_, endY_); }

protected:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale found at the start, on both axes by the same factor.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return create(duration_, factor_); }

private:
    // The end scales given to the base are provisional; startWithTarget() replaces them with start
    // scale times factor.
    ScaleBy(float d, float f) : ScaleTo(d, f, f), factor_(f) {}
    float factor_;
};

class FadeTo : public IntervalAction {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, to_); }

protected:
    FadeTo(float d, uint8_t o) : IntervalAction(d), to_(o) {}
    // from_ is read from the node at the start, so a fade may begin at any opacity.
    uint8_t from_ = 255, to_;
};

// Fades from the current opacity, not from 0: a node that is already opaque shows no change.
inline RefPtr<FadeTo> FadeIn(float duration) { return FadeTo::create(duration, 255); }
inline RefPtr<FadeTo> FadeOut(float duration) { return FadeTo::create(duration, 0); }

class TintTo : public IntervalAction {
public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, to_); }

private:
    TintTo(float d, const Color3B& c) : IntervalAction(d), to_(c) {}
    Color3B from_, to_;
};

// Shifts each colour channel by a signed amount, with results held to 0..255. A channel that hits
// the limit loses the excess, so the opposite tint may not bring the old colour back.
class TintBy : public IntervalAction {
public:
    static RefPtr<TintBy> create(float duration, int dr, int dg, int db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(duration_, dr_, dg_, db_); }

private:
    TintBy(float d, int r, int g, int b) : IntervalAction(d), dr_(r), dg_(g), db_(b) {}
    int dr_, dg_, db_;
    Color3B from_;
};

// Runs actions one after the other, handing each the time the previous one left over.
class Sequence : public Action {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<Action>> actions);
    // Takes raw pointers and RefPtrs mixed; each argument is wrapped in a RefPtr before the list
    // is built.
    template <typename... A>
    static RefPtr<Sequence> make(A... actions) {
        return create(std::vector<RefPtr<Action>>{RefPtr<Action>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    float getDuration() const override;
    RefPtr<Action> clone() const override;

private:
    explicit Sequence(std::vector<RefPtr<Action>> a);
    std::vector<RefPtr<Action>> actions_;
    // Index of the part that is running; equals the number of parts once all have finished.
    size_t current_ = 0;
    float duration_ = 0;  // fixed at creation: the parts never change
};

// Runs actions at the same time; done when the longest is.
class Spawn : public Action {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<Action>> actions);
    template <typename... A>
    static RefPtr<Spawn> make(A... actions) {
        return create(std::vector<RefPtr<Action>>{RefPtr<Action>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    float getDuration() const override;
    RefPtr<Action> clone() const override;

private:
    explicit Spawn(std::vector<RefPtr<Action>> a);
    std::vector<RefPtr<Action>> actions_;
    // Summed over all frames, in double so that many small steps lose little precision.
    double elapsed_ = 0;
    float duration_ = 0;
};

// Runs an action a number of times (RepeatForever: without end).
class Repeat : public Action {
public:
    // Reserved as a marker, so it cannot serve as an actual count.
    static constexpr unsigned Forever = 0xffffffffu;
    static RefPtr<Repeat> create(Action* action, unsigned times);
    static RefPtr<Repeat> forever(Action* action) { return create(action, Forever); }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    float getDuration() const override;
    // The temporary clone lives until the end of the full expression, long enough for the new
    // Repeat to take its own reference.
    RefPtr<Action> clone() const override { return create(inner_ ? inner_->clone().get() : nullptr, times_); }

private:
    Repeat(Action* a, unsigned t);
    // May be null; times_ is then 0 and the first step() finishes.
    RefPtr<Action> inner_;
    unsigned times_;
    // Decided once from the duration at construction; limits such an action to one run per step().
    bool instantInner_ = false;
    // Finished runs since the last start, compared with times_.
    unsigned done_count_ = 0;
};

inline RefPtr<Repeat> RepeatForever(Action* action) { return Repeat::forever(action); }

// Easing of an interval action's progress.
class EaseAction : public IntervalAction {
public:
    enum class Kind { In, Out, InOut, SineIn, SineOut, SineInOut, BackOut, BounceOut };
    static RefPtr<EaseAction> create(IntervalAction* inner, Kind kind, float rate = 2.0f);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // Depends only on its arguments, so a curve can be evaluated without an action.
    static float ease(Kind kind, float rate, float t);

private:
    // The inner action must not be null, as its duration is read here. Both share that duration,
    // so easing changes the pace within the run but not its length.
    EaseAction(IntervalAction* inner, Kind kind, float rate)
        : IntervalAction(inner->getDuration()), inner_(inner), kind_(kind), rate_(rate) {}
    RefPtr<IntervalAction> inner_;
    Kind kind_;
    float rate_;
};

}  // namespace engine
