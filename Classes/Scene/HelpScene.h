#pragma once

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"

class FooterMenuLayer;
class HeaderLayer;

// How to play: a column of topics from "gameInfos/Help.plist"; a topic shows its description
// over a grey veil, and its selected twin closes it again.
class HelpScene : public LayoutView<HelpScene, engine::Layer>, public engine::BackKeyHandler {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static const view::MemberTable<HelpScene>& members();
    static const view::ControlSelectorTable<HelpScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "HelpScene"; }
    // Closes the topic on show, else the footer's left button.
    bool onBackKey() override;

    void onMenu(engine::Ref* sender, engine::ControlEvent event);
    void onSelectedMenu(engine::Ref* sender, engine::ControlEvent event);
    void footerButtonLeftCallback(engine::Ref* sender);
    void footerButtonRightCallback(engine::Ref* sender);

    engine::RefPtr<engine::Node> menus;
    engine::RefPtr<engine::Node> selectedMenus;
    engine::RefPtr<engine::Sprite> textBox;
    engine::RefPtr<engine::LayerColor> layerGray;
    engine::RefPtr<engine::Label> labelDescription;

    engine::RefPtr<HeaderLayer> header;
    engine::RefPtr<FooterMenuLayer> footer;
    engine::ValueMap helpMap;

protected:
    friend LayoutView;
    HelpScene();
    ~HelpScene() override;

private:
    void caption(engine::Node* button, const std::string& text, const engine::Color3B& color);
    void showBrowsing();

    engine::RefPtr<engine::TouchListener> listener_;
};

using HelpSceneLoader = ViewLoader<HelpScene, engine::LayerLoader>;
