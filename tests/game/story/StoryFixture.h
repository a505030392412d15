#pragma once

#include <cmath>
#include <string>

#include "Common/Sounds.h"
#include "Scene/StoryScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameFixture.h"

namespace storytest {

// Small story scripts (tests/data/game/story/gameInfos/Story1.plist) in front of the shipped
// content, so the scene plays them with the real layout, header, pictures and sounds.
class StoryTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({std::string(CLUBROOM_TEST_DATA) + "/game/story",
                                                         CLUBROOM_RESOURCES, CLUBROOM_GENERATED_RESOURCES});
    }

    StoryScene* run(engine::RefPtr<engine::Scene> s) {
        scene = s;
        auto& director = engine::Director::getInstance();
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        if (director.getNextScene()) frames(1);
        story = scene->getChildByTag<StoryScene>(1);
        return story;
    }
    // A text set of the fixture played as a story of its own.
    StoryScene* openSet(const std::string& key, int chara = 1) {
        return run(StoryScene::createScene(key, chara));
    }
    StoryScene* openStory(int chara, int no) { return run(StoryScene::createScene(chara, no, 1)); }

    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        GameTest::tap(node);
    }
    void tapText() { tap(story->btnScreen); }
    engine::Node* answer(int tag) {
        return story->frameChoice ? story->frameChoice->getChildByTag(tag) : nullptr;
    }
    static void wait(float seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    engine::Node* character(const std::string& name) const {
        return story->characters ? story->characters->getChildByName(name) : nullptr;
    }
    // The view of the scene the story asked the director to show next; null when none.
    static engine::Node* nextView() {
        engine::Scene* next = engine::Director::getInstance().getNextScene();
        return next ? next->getChildByTag(1) : nullptr;
    }

    engine::RefPtr<engine::Scene> scene;
    StoryScene* story = nullptr;
};

}  // namespace storytest
