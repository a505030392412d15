#pragma once

#include <set>

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

class FooterMenuLayer;

// The hub: buttons to the club room, the chat threads, the four jobs, help, the shop and the
// settings, the unread-message badge, the daily coin bonus and, during the first-run tutorial,
// only the button the current step asks for.
class MenuScene : public LayoutView<MenuScene, engine::Layer>, public engine::BackKeyHandler {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static const view::MemberTable<MenuScene>& members();
    static const view::ControlSelectorTable<MenuScene>& controlSelectors();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getTypeName() const override { return "MenuScene"; }
    // Where the program can end the game (the desktop window), asks whether to quit; on a phone
    // the key is the platform's.
    bool onBackKey() override;

    void onMenu(engine::Ref* sender, engine::ControlEvent event);
    void footerButtonRightCallback(engine::Ref* sender);
    void footerButtonLeftCallback(engine::Ref* sender);
    // The review reward has been granted: after 0.5 s the money shows and the thanks open.
    void reviewGrantCallback(engine::Ref* sender);

    // Whether a button whose table entry carries "enableCheckKey" is open now.
    static bool isUnlocked(int tag);
    // Whether the tutorial step lets this button through (every button once it is over).
    static bool tutorialAllows(int tag);

    engine::RefPtr<engine::Node> menus;
    engine::RefPtr<engine::Label> labelTalkBadge;
    engine::RefPtr<engine::Sprite> imgTalkBadge;

    engine::RefPtr<FooterMenuLayer> footer;
    engine::ValueMap menuTable;

protected:
    friend LayoutView;
    MenuScene() = default;

private:
    void setUpButtons();
    void setUpBadge();
    // A locked job's button still answers a tap, with why it is locked.
    void explainLock(int tag);

    std::set<int> lockedButtons_;
};

using MenuSceneLoader = ViewLoader<MenuScene, engine::LayerLoader>;
