#pragma once

#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows part of a sprite by a percentage. As a bar, the shown part grows from the mid-point
// along the axes whose change rate is 1; an axis with rate 0 is always shown whole. Rate (1, 0)
// with mid-point (0, y) fills from the left; rate (0, 1) with mid-point (x, 0) from the bottom.
class ProgressTimer : public Node {
public:
    enum class Type { Bar, Radial };

    // A null sprite gives a timer that draws nothing.
    static RefPtr<ProgressTimer> create(Sprite* sprite);

    const char* getTypeName() const override { return "ProgressTimer"; }

    // Radial timers are not drawn as such: they are logged once and drawn as bars.
    void setType(Type type);
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Clamped to 0..1 on each axis.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    // The shown part as fractions (0..1, y up) of the sprite's picture.
    Rect getVisibleFraction() const;
    // The shown part in local coordinates; zero-sized at 0 percent.
    Rect getVisibleRect() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reportedRadial_ = false;
};

}  // namespace engine
