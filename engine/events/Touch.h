/*
 * Tracks a touch's start, previous and current positions; all three begin equal, so the delta is
 * zero until the first move.
 */
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger on the screen, in design units.
class Touch : public Ref {
public:
    static RefPtr<Touch> create(int id, Vec2 location) { return RefPtr<Touch>(new Touch(id, location)); }
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) {
        // Must come before the overwrite: moving from (10, 10) to (13, 10) then leaves a delta of
        // (3, 0).
        previous_ = location_;
        location_ = p;
    }

private:
    Touch(int id, Vec2 p) : id_(id), location_(p), previous_(p), start_(p) {}
    int id_;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
