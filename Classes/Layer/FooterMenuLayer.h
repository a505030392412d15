#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "engine/scene/Layer.h"

// The bar at the bottom of most screens: money, coins and two buttons whose meaning belongs to
// the owner. A press posts prefix + "footer_button_left" / "footer_button_right", so a footer
// inside a pop-up (prefix "item_list_", "setting_") never works the screen beneath it.
class FooterMenuLayer : public LayoutView<FooterMenuLayer, engine::Layer> {
public:
    static const view::MemberTable<FooterMenuLayer>& members();
    static const view::ControlSelectorTable<FooterMenuLayer>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "FooterMenuLayer"; }

    // Whether a change pops what it changed (the money icon, the button of a caption).
    enum class Motion { Still, Bounce };

    // Shows the stored money with thousands separators; with a bounce the money icon pops.
    void setMoney(Motion motion);
    // Shows the stored coins as a plain number.
    void setPoint(bool unused);
    void setRightButtonString(const std::string& text, Motion motion);
    void setLeftButtonString(const std::string& text, Motion motion);

    void onRight(engine::Ref* sender, engine::ControlEvent event);
    void onLeft(engine::Ref* sender, engine::ControlEvent event);

    engine::RefPtr<engine::ControlButton> buttonRight;
    engine::RefPtr<engine::ControlButton> buttonLeft;
    engine::RefPtr<engine::Label> labelPoint;
    engine::RefPtr<engine::Label> labelMoney;
    engine::RefPtr<engine::Sprite> imgMoney;

    // Made in code when the bar enters the stage; null before.
    engine::RefPtr<engine::Label> rightCaption;
    engine::RefPtr<engine::Label> leftCaption;
    std::string prefix;

protected:
    friend LayoutView;
    FooterMenuLayer() = default;

private:
    void ensureCaptions();
    engine::RefPtr<engine::Label> makeCaption(engine::ControlButton* button, const char* text);
    static void setCaption(engine::Label* caption, engine::ControlButton* button, const std::string& text,
                           Motion motion);
};

using FooterMenuLayerLoader = ViewLoader<FooterMenuLayer, engine::LayerLoader>;

class FooterMenuLayerCreator {
public:
    static engine::RefPtr<FooterMenuLayer> createUi();
    // `prefix` goes before the names of the notifications the buttons post.
    static engine::RefPtr<FooterMenuLayer> createUi(const std::string& prefix);
};
