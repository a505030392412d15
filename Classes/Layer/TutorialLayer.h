#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"

// The first-run tutorial overlay: the current step's message and at most one arrow at the
// control the step asks for. It watches every touch without taking any from the screen.
class TutorialLayer : public LayoutView<TutorialLayer, engine::Layer> {
public:
    static const view::MemberTable<TutorialLayer>& members();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "TutorialLayer"; }

    // Shows the step stored in "tutorial_no"; a step the table lacks shows nothing.
    void showCurrentTtutorial();
    // Shows the arrow of that name ("menuConbini", "footBtnRight", ...); other names do nothing.
    void showArrow(const std::string& name);
    void hideAllArrow();

    engine::RefPtr<engine::Label> labelText;
    engine::RefPtr<engine::Sprite> imgTextBox;
    engine::RefPtr<engine::Sprite> arrowMenuConbini;
    engine::RefPtr<engine::Sprite> arrowTraStatus;
    engine::RefPtr<engine::Sprite> arrowFootBtnLeft;
    engine::RefPtr<engine::Sprite> arrowMenuFamires;
    engine::RefPtr<engine::Sprite> arrowMenuRoom;
    engine::RefPtr<engine::Sprite> arrowBushitu;
    engine::RefPtr<engine::Sprite> arrowFootBtnRight;

protected:
    friend LayoutView;
    TutorialLayer();
    ~TutorialLayer() override;

private:
    engine::Sprite* arrowNamed(const std::string& name) const;
    // The step's "boxTop" (units from the top of the screen to the box), else the layout's place.
    void placeBox(const engine::ValueMap& step);
    void touchEnded();

    engine::RefPtr<engine::TouchListener> listener_;
    float layoutBoxY_ = -1;
};

using TutorialLayerLoader = ViewLoader<TutorialLayer, engine::LayerLoader>;

class TutorialLayerCreator {
public:
    static engine::RefPtr<TutorialLayer> createUi();
};
