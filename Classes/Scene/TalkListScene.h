#pragma once

#include <string>

#include "Common/LayoutView.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"

// The chat thread list: one row per character whose thread the story progress has opened,
// in two tabs over the same rows (friends: names only; talk: newest message and badge).
class TalkListScene : public LayoutView<TalkListScene, engine::Layer>, public engine::BackKeyHandler {
public:
    // Tab modes.
    static constexpr int ModeFriends = 0;
    static constexpr int ModeTalk = 1;

    static engine::RefPtr<engine::Scene> createScene(int mode);

    static const view::MemberTable<TalkListScene>& members();
    static const view::ControlSelectorTable<TalkListScene>& controlSelectors();
    static const view::MenuSelectorTable<TalkListScene>& menuSelectors();

    void onEnter() override;
    void onExit() override;
    void onMenu(engine::Ref* sender);
    void onBack(engine::Ref* sender, engine::ControlEvent event);
    const char* getTypeName() const override { return "TalkListScene"; }
    // The screen's back button.
    bool onBackKey() override;

    // Whether the story progress has opened the character's thread: the entry has
    // "talkEnableStoryNo" and the story it names has been viewed at least "count" times.
    static bool isTalkEnabled(const engine::ValueMap& characterInfo);

    // The newest post of a thread, as the talk tab shows it.
    struct LastTalk {
        std::string text;
        std::string time;  // "%H:%M", local time
    };
    // Empty text and time when the thread is empty or its newest key is missing.
    static LastTalk getLastTalk(const engine::ValueMap& thread);

    engine::RefPtr<engine::Label> labelTitle;
    engine::RefPtr<engine::Label> labelBack;
    engine::RefPtr<engine::Node> characters;
    engine::RefPtr<engine::Menu> menus;

    int mode = ModeTalk;

protected:
    friend LayoutView;
    TalkListScene() = default;

private:
    void addRows();
    // Replaces the running scene with the menu.
    void goToMenu();
};

using TalkListSceneLoader = ViewLoader<TalkListScene, engine::LayerLoader>;
