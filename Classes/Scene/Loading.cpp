#include "Scene/Loading.h"

#include <cstring>

#include "Common/CommFunc.h"
#include "Common/ScreenPrefetch.h"
#include "Common/TutorialProgress.h"
#include "Scene/CharacterRoomScene.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "Scene/TrainingScene.h"

engine::RefPtr<engine::Scene> Loading::createScene() {
    // The loading layer is the one view that gets no tag.
    return view::makeScene<Loading, LoadingLoader>("Loading", nullptr, /*tagOne=*/false);
}

void Loading::onEnter() {
    LayoutView::onEnter();
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->setSceneName("loading");
    // The menu follows for a player past the tutorial (with the day's coin dialog over it); its
    // pictures are decoded while this plays.
    if (common::TutorialProgress::isComplete()) common::prefetchScreens({"MenuScene", "FooterMenuLayer", "CoinDialog"});
}

engine::RefPtr<engine::Scene> Loading::nextScene() {
    using common::TutorialProgress;
    if (TutorialProgress::isComplete()) return MenuScene::createScene();
    // The prologue's end starts the tutorial afresh; played again it would show a story already
    // seen, so a game closed after it goes straight back to where the player was.
    if (!TutorialProgress::isPrologueSeen()) return StoryScene::createScene("TUTORIAL", 0);
    const int step = TutorialProgress::step();
    switch (TutorialProgress::screenOf(step)) {
        case TutorialProgress::Screen::Job:
            return TrainingScene::createScene(TutorialProgress::jobOf(step));
        case TutorialProgress::Screen::Room:
            return CharacterRoomScene::createScene();
        case TutorialProgress::Screen::Menu:
            break;
    }
    return MenuScene::createScene();
}

void Loading::onTimelineFinished(const char* name) {
    if (std::strcmp(name, "Default Timeline") != 0) return;
    engine::Director::getInstance().replaceScene(nextScene());
}

void Loading::onExit() {
    LayoutView::onExit();
    if (common::TutorialProgress::isComplete()) common::CommFunc::loadAd();
}
