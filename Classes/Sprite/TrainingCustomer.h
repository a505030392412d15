#pragma once

#include <string>

#include "engine/nodes/Sprite.h"
#include "engine/ui/ControlButton.h"

// A customer of the job screen: walks between random points of the place's band until it is
// tapped, then pays through the screen, shows the money it gave and leaves. An invisible button
// over the picture takes the tap, so whatever covers the customer takes it instead. Of a few
// random points it walks to the one farthest from the other customers, so they spread over the
// band instead of crowding one spot.
class TrainingCustomer : public engine::Sprite {
public:
    // Null when the customer cannot be made.
    static engine::RefPtr<TrainingCustomer> create(const std::string& framePath, int maxY, int minY);
    bool init(const std::string& framePath, int maxY, int minY);
    const char* getTypeName() const override { return "TrainingCustomer"; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The ordinary tap; only the touch-down acts.
    void onCharacter(engine::Ref* sender, engine::ControlEvent event);
    // The arrow of the first-run tutorial; when this customer leaves, five more come.
    void setTutorialArrow();
    // A walk target inside the place's band (the argument is not used).
    engine::Vec2 getWalkRandomPoint(engine::Vec2 unused);
    // A random point of the band, as the place gives it.
    engine::Vec2 randomBandPoint() const;
    void runWalkAnimation();

    // The house-ad visitor: its tap opens the house-ad dialog instead of paying.
    void setEventHouseAd();
    void onHouseAdCharacter(engine::Ref* sender, engine::ControlEvent event);

    // Margin kept free at the top of the window, and the lowest y of a walk point.
    int maxY = 0;
    int minY = 0;
    engine::RefPtr<engine::ControlButton> touchButton;

protected:
    TrainingCustomer() = default;

private:
    void showMoneyPopup(const std::string& text);
    // How close the nearest other customer is (or will be, where it walks) to the point.
    float roomAround(engine::Vec2 point) const;

    engine::Vec2 target_;
};
