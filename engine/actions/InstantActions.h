/*
 * Actions that do their whole work in one execute() call, mostly on the node from getTarget(). The
 * static create() functions hand out the new object already held in a RefPtr, and clone() goes
 * through create() again with the stored arguments.
 */
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class CallFunc : public InstantAction {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn) { return RefPtr<CallFunc>(new CallFunc(std::move(fn))); }
    void execute() override;
    // Copies the function object, so values captured by copy are separate in each clone, while
    // captured pointers and references still lead to the same objects. An empty function is
    // allowed; execute() skips it.
    RefPtr<Action> clone() const override { return create(fn_); }

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class Show : public InstantAction {
public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show()); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

class Hide : public InstantAction {
public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide()); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

class Place : public InstantAction {
public:
    static RefPtr<Place> create(const Vec2& p) { return RefPtr<Place>(new Place(p)); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(p_); }

private:
    explicit Place(const Vec2& p) : p_(p) {}
    Vec2 p_;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public InstantAction {
public:
    static RefPtr<RemoveSelf> create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }
    void execute() override;
    RefPtr<Action> clone() const override { return create(); }
};

}  // namespace engine
