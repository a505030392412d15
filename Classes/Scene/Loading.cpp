#include "Scene/Loading.h"

#include <cstring>

#include "Common/CommFunc.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "engine/store/KeyValueStore.h"

engine::RefPtr<engine::Scene> Loading::createScene() {
    // The loading layer is the one view that gets no tag.
    return view::makeScene<Loading, LoadingLoader>("Loading", nullptr, /*tagOne=*/false);
}

void Loading::onEnter() {
    LayoutView::onEnter();
    if (auto* running = engine::Director::getInstance().getRunningScene()) running->setSceneName("loading");
}

void Loading::onTimelineFinished(const char* name) {
    if (std::strcmp(name, "Default Timeline") != 0) return;
    auto& director = engine::Director::getInstance();
    if (engine::KeyValueStore::getInstance().getBoolForKey("TUTORIAL_END", false)) {
        director.replaceScene(MenuScene::createScene());
    } else {
        director.replaceScene(StoryScene::createScene("TUTORIAL", 0));
    }
}

void Loading::onExit() {
    LayoutView::onExit();
    if (engine::KeyValueStore::getInstance().getBoolForKey("TUTORIAL_END", false)) common::CommFunc::loadAd();
}
