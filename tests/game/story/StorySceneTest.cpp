/*
 * Checks what a story scene sets up when it opens: the opening count and skip button, the story
 * file for a character, the character nodes with their sprite sheet, and the header. The tests
 * read the scene's own members, the saved data and the sprite frame cache. Order matters where a
 * test opens a scene twice, since the second opening builds on what the first one stored.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Common/DataManager.h"
#include "engine/textures/SpriteFrameCache.h"
#include "tests/game/story/StoryFixture.h"

using namespace engine;

class StorySceneTest : public storytest::StoryTest {
protected:
    common::DataManager& data = common::DataManager::getInstance();
};

TEST_F(StorySceneTest, SkipAppearsFromTheSecondOpeningOn) {
    ASSERT_TRUE(openStory(1, 3));
    EXPECT_FALSE(story->btnSkip->isVisible());
    EXPECT_EQ(data.getCharaStoryCountLog(1, 3), 1);  // counted before the first line
    EXPECT_TRUE(data.isStoryPlaying(1, 3));
    // The first opening has already stored a count of 1, so this one shows the button and raises
    // the count to 2.
    ASSERT_TRUE(openStory(1, 3));
    EXPECT_TRUE(story->btnSkip->isVisible());
    EXPECT_EQ(data.getCharaStoryCountLog(1, 3), 2);
}

TEST_F(StorySceneTest, TheStoryFileFollowsTheCharacter) {
    auto view = StoryScene::create();
    // Ids 2 and 5 name their own file, while 0, 6 and -1 fall back to the file of character 1.
    for (auto [chara, file] :
         {std::pair{0, "gameInfos/Story1.plist"}, std::pair{1, "gameInfos/Story1.plist"},
          std::pair{2, "gameInfos/Story2.plist"}, std::pair{5, "gameInfos/Story5.plist"},
          std::pair{6, "gameInfos/Story1.plist"}, std::pair{-1, "gameInfos/Story1.plist"}}) {
        view->charaId = chara;
        EXPECT_EQ(view->_getStoryPlislt(), file) << chara;
    }
}

TEST_F(StorySceneTest, ANodeIsBuiltOncePerExpressionAndItsSheetLoadedAndReleasedOnce) {
    ASSERT_TRUE(openSet("TUTORIAL", 0));
    ASSERT_TRUE(story->characters);
    EXPECT_EQ(story->characters->getChildrenCount(), 2u);  // 1_normal twice, 1_smile once
    ASSERT_EQ(story->loadedPlistFiles.size(), 1u);
    const std::string sheet = story->loadedPlistFiles[0].asString();
    EXPECT_EQ(sheet, "atlases/Effect/effect.plist");
    EXPECT_TRUE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(sheet));

    std::vector<std::string> lines;
    // Set before the scene is replaced, because the sheet's removal is logged as the old scene
    // goes away. The sink holds the local `lines` by reference, so it is taken out again before
    // the test returns.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    Director::getInstance().replaceScene(Scene::create());
    frames(1);
    setLogSink(nullptr);
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(sheet));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "plistを削除！:" + sheet), 1);
}

TEST_F(StorySceneTest, TheHeaderShowsTheCharactersNameOrThePrologueWithoutHearts) {
    ASSERT_TRUE(openStory(1, 3));
    ASSERT_TRUE(story->headerLayer && story->headerLayer->sceneTitleLabel && story->headerLayer->statusFrame);
    EXPECT_EQ(story->headerLayer->sceneTitleLabel->getString(), "日向翔太");
    EXPECT_TRUE(story->headerLayer->statusFrame->isVisible());

    ASSERT_TRUE(openSet("TUTORIAL", 0));
    ASSERT_TRUE(story->headerLayer && story->headerLayer->sceneTitleLabel && story->headerLayer->statusFrame);
    EXPECT_EQ(story->headerLayer->sceneTitleLabel->getString(), "序章");
    EXPECT_FALSE(story->headerLayer->statusFrame->isVisible());
}
